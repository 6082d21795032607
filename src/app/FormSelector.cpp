/*
 * Fills the form selector from the library and puts the designer item last. A choice either asks
 * the caller to open the designer or stores the chosen form's index in the settings.
 */
#include "app/FormSelector.h"

#include "forms/FormLibraryStore.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

const std::string& openDesignerItemText() {
    return GBK("打开表单设计器..");
}

void fillFormSelector(DropDownList& selector, const FormLibrary& library,
                      std::optional<int> selected) {
    selector.clear();
    for (const FormSpec& form : library) selector.addItem(form.name);
    selector.addItem(openDesignerItemText());
    if (!selected) return;
    const int index = *selected;
    selector.setSelectedIndex(index >= 0 && index < selector.count() ? index : -1);
}

bool formSelectorChosen(DropDownList& selector, SettingsStore& settings, int chosen) {
    // The designer item is always last, because fillFormSelector adds it after every form.
    if (chosen == selector.count() - 1) return true;
    SettingsStore::failureShownByStore(settings.write(formLibraryKeys().selectedForm, chosen));
    return false;
}
