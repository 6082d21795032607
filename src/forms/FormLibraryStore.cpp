#include "forms/FormLibraryStore.h"

#include <algorithm>
#include <optional>

#include "fields/FieldText.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace {

// A damaged count must not make start-up read millions of missing keys; no designed library
// comes near this.
constexpr int kMaxStoredForms = 10000;

// The stored values of one form: the first line of each key, as the store's reads find it.
struct StoredForm {
    std::optional<std::string_view> name, fields;
};

// The library's lines sorted by form number in one walk (index 0 unused), and the stored count.
struct StoredLibrary {
    std::vector<StoredForm> forms;
    int count = 0;
};

// The number n of a key "n_名称" or "n_字段" spelled as nameKey(n) and fieldsKey(n) spell it,
// from 1 to the most forms read, and whether it names the fields; 0 for any other key.
std::pair<int, bool> formKeyNumber(std::string_view key) {
    static const std::string& nameSuffix = GBK("_名称");
    static const std::string& fieldsSuffix = GBK("_字段");
    int number = 0;
    size_t digits = 0;
    for (; digits < key.size() && key[digits] >= '0' && key[digits] <= '9'; ++digits) {
        number = number * 10 + (key[digits] - '0');
        if (number > kMaxStoredForms) return {0, false};
    }
    if (digits == 0 || key[0] == '0') return {0, false};
    const std::string_view suffix = key.substr(digits);
    if (suffix == nameSuffix) return {number, false};
    if (suffix == fieldsSuffix) return {number, true};
    return {0, false};
}

StoredLibrary storedLibrary(const SettingsSection& section) {
    StoredLibrary library;
    std::optional<std::string_view> count;
    for (const SettingsLine& line : section.lines()) {
        if (line.key == formLibraryKeys().count.name) {
            if (!count) count = line.value;
            continue;
        }
        const auto [number, isFields] = formKeyNumber(line.key);
        if (number == 0) continue;
        if (library.forms.size() <= static_cast<size_t>(number)) library.forms.resize(number + 1);
        StoredForm& form = library.forms[static_cast<size_t>(number)];
        std::optional<std::string_view>& value = isFields ? form.fields : form.name;
        if (!value) value = line.value;
    }
    const double stored =
        SettingsSection::number(count.value_or(""), formLibraryKeys().count.defaultValue);
    if (stored >= 1)  // not NaN either
        library.count = static_cast<int>(std::min<double>(stored, kMaxStoredForms));
    return library;
}

// Form n of the stored library, unless it is beyond any designed form.
std::optional<FormSpec> storedForm(const StoredLibrary& library, int n, size_t fieldsBefore) {
    const StoredForm none;
    const StoredForm& stored = static_cast<size_t>(n) < library.forms.size()
                                   ? library.forms[static_cast<size_t>(n)]
                                   : none;
    const std::string_view name = stored.name.value_or(""), fields = stored.fields.value_or("");
    if (name.size() > kMaxStoredFormNameBytes || fields.size() > kMaxStoredFieldTextBytes)
        return std::nullopt;
    FormSpec form{SettingsSection::text(name), parseFormFieldText(SettingsSection::text(fields))};
    if (form.fields.size() > kMaxLibraryFields - fieldsBefore) return std::nullopt;
    return form;
}

}  // namespace

std::vector<int> loadLibrary(FormLibrary& library, SettingsStore& settings) {
    // Built apart and put in place at the end: handlers that run during the read see the library
    // whole, and one that loads it meanwhile is not added to.
    const SettingsSection section = settings.readSection(formLibraryKeys().section);
    const StoredLibrary stored = storedLibrary(section);
    FormLibrary loaded;
    loaded.reserve(static_cast<size_t>(stored.count));
    std::vector<int> leftOut;
    size_t fields = 0;
    for (int n = 1; n <= stored.count; ++n) {
        std::optional<FormSpec> form = storedForm(stored, n, fields);
        if (!form) {
            leftOut.push_back(n);
            continue;
        }
        fields += form->fields.size();
        loaded.push_back(std::move(*form));
    }
    library = std::move(loaded);
    return leftOut;
}

std::string leftOutFormsMessage(const std::vector<int>& numbers) {
    if (numbers.empty()) return {};
    // A hostile file may hold thousands: the first few say enough.
    constexpr size_t kNamed = 10;
    std::string named;
    for (size_t i = 0; i < numbers.size() && i < kNamed; ++i) {
        if (i > 0) named += GBK("、");
        named += std::to_string(numbers[i]);
    }
    if (numbers.size() > kNamed) named += GBK("等");
    return GBK("表单库中第 ") + named + GBK(" 个表单的名称或字段长得远超常理，未载入。");
}

void saveLibrary(const FormLibrary& library, SettingsStore& settings, int selectedIndex) {
    const FormLibraryKeys& keys = formLibraryKeys();
    // One walk of the section and one replace of the file for the whole library: never a count
    // beside forms of another save, nor a search and a rewrite per key.
    SettingsStore::KeyTexts texts;
    texts.reserve(2 * library.size() + 2);
    texts.emplace_back(keys.count.name, numberText(static_cast<double>(library.size())));
    for (size_t i = 0; i < library.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        texts.emplace_back(keys.nameKey(n), library[i].name);
        texts.emplace_back(keys.fieldsKey(n), formatFieldText(library[i].fields));
    }
    texts.emplace_back(keys.selectedForm.name, numberText(selectedIndex));
    SettingsStore::failureShownByStore(settings.writeTexts(keys.section, texts));
}

void seedSampleForm(FormLibrary& library, SettingsStore& settings) {
    const FormLibraryKeys& keys = formLibraryKeys();
    SettingsStore::failureShownByStore(
        settings.writeTexts(keys.section, {{keys.count.name, numberText(1)},
                                           {keys.nameKey(1), GBK("示例表单")},
                                           {keys.fieldsKey(1), sampleFieldText()}}));
    loadLibrary(library, settings);
}
