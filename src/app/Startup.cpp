/*
 * Supplies the product title and the settings file path, and runs the start-up steps that need no
 * window. settingsFilePath reads context.productTitle, which only openSettingsFile sets, so
 * openSettingsFile has to run before keepProgramFolderPrivate and sweepLeftoverTemporaries, which
 * both reach the side-file folder through that path.
 */
#include "app/Startup.h"

#include <filesystem>
#include <vector>

#include "app/AppContext.h"

#include "forms/FormLibraryStore.h"
#include "lists/ListStore.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "settings/ControlStates.h"

const std::string& productTitle() {
    return GBK("澄溪·表单录入台");
}

std::string settingsFilePath(const AppContext& context) {
    // A run directory "run" and a title "T" give "run/T.ini".
    return context.runDirectory + "/" + context.productTitle + ".ini";
}

namespace {

// The folders besides the run directory that hold only the program's own files.
std::vector<std::string> privateFoldersOf(const AppContext& context) {
    // The side-file folder is derived from the settings path, so it follows the product title.
    return {listDataFolder(context.runDirectory), sideFileFolder(settingsFilePath(context))};
}

}  // namespace

void keepProgramFolderPrivate(const AppContext& context) {
    makePrivateFolder(context.runDirectory);
    for (const std::string& folder : privateFoldersOf(context)) {
        std::error_code missing;
        // A missing folder is skipped; the error_code overload does not throw, and a failed check
        // also counts as missing.
        if (!std::filesystem::exists(diskPath(folder), missing)) continue;
        makePrivateFolder(folder);
        tightenFilesIn(folder);
    }
}

void sweepLeftoverTemporaries(const AppContext& context) {
    // Only a writable run sweeps; a read-only run leaves every folder untouched.
    if (!context.settings.writable()) return;
    removeLeftoverTemporaries(context.runDirectory);
    for (const std::string& folder : privateFoldersOf(context)) removeLeftoverTemporaries(folder);
}

void openSettingsFile(AppContext& context) {
    context.productTitle = productTitle();
    context.settings.open(settingsFilePath(context));
}

std::string prepareFormLibrary(AppContext& context) {
    const std::vector<int> leftOut = loadLibrary(context.formLibrary, context.settings);
    // An empty library after loading gets the sample form.
    if (context.formLibrary.empty()) seedSampleForm(context.formLibrary, context.settings);
    return leftOutFormsMessage(leftOut);
}
