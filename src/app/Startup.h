#pragma once
// The start-up steps that need no window: the settings file and the form library.
#include <string>

struct AppContext;

// The program's full title; also the settings file's base name.
const std::string& productTitle();

// Makes the run directory and, where they exist, its program-data and side-file folders private
// to the owner (0700), and every file in those two private (0600): earlier versions made them
// with the umask's modes. A folder the user does not own stays as it is.
void keepProgramFolderPrivate(const AppContext& context);

// Removes the temporary files a killed run left in the run directory and its program-data and
// side-file folders. Only a run whose settings are writable holds the folder's lock: a read-only
// run leaves them, as the run that holds the lock may be writing them.
void sweepLeftoverTemporaries(const AppContext& context);

// Records the product title and opens the settings file in the run directory (created empty when
// missing). Without write access the store works in memory; start-up goes on either way.
void openSettingsFile(AppContext& context);

// Loads the form library and, when it is empty, seeds the sample form and loads again. Returns
// why stored forms were left out (GBK), empty when none were.
std::string prepareFormLibrary(AppContext& context);

// The settings file's path: run directory + "/" + product title + ".ini".
std::string settingsFilePath(const AppContext& context);
