#pragma once
// The form library in the settings, in the section and keys of formLibraryKeys().
#include <string>
#include <vector>

#include "fields/FieldModel.h"

class SettingsStore;

// Replaces library with the stored forms, read in one pass. A count above the stored forms gives
// forms with empty names and no fields; safe to call repeatedly. A form whose name or field text
// is far beyond any designed form, or whose fields would pass what the library may hold, is left
// out: its number (from 1) is returned.
std::vector<int> loadLibrary(FormLibrary& library, SettingsStore& settings);

// Why the forms loadLibrary left out are missing (GBK), empty when none are.
std::string leftOutFormsMessage(const std::vector<int>& numbers);

// What the library read refuses, far beyond what the designer stores (names of at most 239 bytes,
// a dozen fields): a stored text is copied only below these, and memory stays bounded.
constexpr size_t kMaxStoredFormNameBytes = 4096;
constexpr size_t kMaxStoredFieldTextBytes = 64 * 1024;
constexpr size_t kMaxLibraryFields = 1000000;

// Writes every form of library and the selected index.
void saveLibrary(const FormLibrary& library, SettingsStore& settings, int selectedIndex);

// Writes the sample form as form 1 of a library of one, then loads the library again.
void seedSampleForm(FormLibrary& library, SettingsStore& settings);
