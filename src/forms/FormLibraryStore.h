#pragma once
// The form library in the settings, in the section and keys of formLibraryKeys().
#include <string>

#include "forms/FieldModel.h"

class SettingsStore;

// Replaces library with the stored forms. A count above the stored forms gives forms with empty
// names and no fields; safe to call repeatedly.
void loadLibrary(FormLibrary& library, SettingsStore& settings);

// Writes every form of library and the selected index.
void saveLibrary(const FormLibrary& library, SettingsStore& settings, int selectedIndex);

// Writes the sample form as form 1 of a library of one, then loads the library again.
void seedSampleForm(FormLibrary& library, SettingsStore& settings);
