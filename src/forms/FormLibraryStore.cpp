#include "forms/FormLibraryStore.h"

#include <algorithm>

#include "forms/FieldText.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace {

// A damaged count must not make start-up read millions of missing keys; no designed library
// comes near this.
constexpr double kMaxStoredForms = 10000;

// Every read and write yields to the window, whose handlers may select another section: the
// library's section is selected again before each one.
std::string readLibraryText(SettingsStore& settings, const std::string& key) {
    settings.selectSection(formLibraryKeys().section);
    return settings.readText(key);
}

void writeLibraryText(SettingsStore& settings, const std::string& key, const std::string& text) {
    settings.selectSection(formLibraryKeys().section);
    settings.writeText(key, text);
}

int storedFormCount(SettingsStore& settings) {
    double count = settings.read(formLibraryKeys().count);
    if (!(count >= 1)) return 0;  // also NaN
    return static_cast<int>(std::min(count, kMaxStoredForms));
}

}  // namespace

void loadLibrary(FormLibrary& library, SettingsStore& settings) {
    // Built apart and put in place at the end: handlers that run during the reads see the library
    // whole, and one that loads it meanwhile is not added to.
    FormLibrary loaded;
    int count = storedFormCount(settings);
    for (int n = 1; n <= count; ++n) {
        FormSpec form;
        form.name = readLibraryText(settings, formLibraryKeys().nameKey(n));
        form.fields = parseFormFieldText(readLibraryText(settings, formLibraryKeys().fieldsKey(n)));
        loaded.push_back(std::move(form));
    }
    library = std::move(loaded);
}

void saveLibrary(const FormLibrary& library, SettingsStore& settings, int selectedIndex) {
    const FormLibraryKeys& keys = formLibraryKeys();
    settings.write(keys.count, static_cast<double>(library.size()));
    for (size_t i = 0; i < library.size(); ++i) {
        int n = static_cast<int>(i) + 1;
        writeLibraryText(settings, keys.nameKey(n), library[i].name);
        writeLibraryText(settings, keys.fieldsKey(n), formatFieldText(library[i].fields));
    }
    settings.write(keys.selectedForm, selectedIndex);
}

void seedSampleForm(FormLibrary& library, SettingsStore& settings) {
    const FormLibraryKeys& keys = formLibraryKeys();
    settings.write(keys.count, 1);
    writeLibraryText(settings, keys.nameKey(1), GBK("示例表单"));
    writeLibraryText(settings, keys.fieldsKey(1), sampleFieldText());
    loadLibrary(library, settings);
}
