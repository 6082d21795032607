/*
 * Keeps the designer's control state in c_ and the selected form's fields in the working copy
 * fields_, with one handler per user action. Field edits go through applyField to commitForm, and
 * form name edits go straight to commitForm, which copies fields_ and any storable form name into
 * library_, saves the whole library with the selected index and refills the selector.
 * loadingField_ holds both off while fieldSelected fills the controls from a stored field. PING
 * links are 1-based positions, so swaps and deletes rewrite them through relink.
 */
#include "forms/FormDesigner.h"

#include "forms/FormLibraryStore.h"
#include "forms/NameRules.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

namespace {

// Item order of the type list: item i shows designerTypeNames()[i] and stores kTypeCodes[i]; item
// 0, Text, is the only one whose length is editable.
constexpr int32_t kTypeCodes[] = {FieldType::Text,         FieldType::DateTime, FieldType::Integer,
                                  FieldType::Decimal,      FieldType::Logical,  FieldType::LongText,
                                  FieldType::FreeDateTime, FieldType::Link,     FieldType::FtpLink,
                                  FieldType::QqLink,       FieldType::Ping};
constexpr int kTypeCount = sizeof kTypeCodes / sizeof kTypeCodes[0];
constexpr int kMaxTextLength = 512;

}  // namespace

const std::vector<std::string>& designerTypeNames() {
    static const std::vector<std::string> names = {
        GBK("文本型"),    GBK("时间型"),   GBK("整数型"),     GBK("小数型"),
        GBK("逻辑型"),    GBK("长文本型"), GBK("自由时间型"), GBK("链接型"),
        GBK("FTP链接型"), GBK("QQ链接型"), GBK("PING型")};
    return names;
}

int32_t designerTypeCode(int item) {
    // An item outside the list stores Text.
    return item >= 0 && item < kTypeCount ? kTypeCodes[item] : FieldType::Text;
}

int designerTypeItem(int32_t code) {
    for (int i = 0; i < kTypeCount; ++i)
        if (kTypeCodes[i] == code) return i;
    return 0;
}

std::string formNameProblem(const std::string& name) {
    // A list made from the form is named after it.
    return listNameRefusal(name);
}

std::string fieldNameProblem(const std::string& name, const std::vector<FieldSpec>& fields,
                             int self) {
    // Each name becomes a column of the lists made from the form.
    if (name.empty()) return GBK("字段名不能为空！");
    // Index self is skipped so a field never clashes with itself; self -1 checks the name against
    // all fields.
    for (size_t i = 0; i < fields.size(); ++i)
        if (static_cast<int>(i) != self && fields[i].name == name)
            return GBK("已有同名的字段，字段名不能重复！");
    return fieldNameRefusal(name);
}

FormDesigner::FormDesigner(FormLibrary& library, SettingsStore& settings, Dialogs& dialogs,
                           std::string messageTitle,
                           std::function<void(std::optional<int>)> fillFormSelector)
    : library_(library),
      settings_(settings),
      dialogs_(dialogs),
      messageTitle_(std::move(messageTitle)),
      fillFormSelector_(std::move(fillFormSelector)) {}

void FormDesigner::designerCreated() {
    c_.formNames.clear();
    for (const FormSpec& form : library_) c_.formNames.push_back(form.name);
    // The index saved with the library reselects the last form; one out of range leaves no form
    // selected.
    selectForm(saturatedInteger<int>(settings_.read(formLibraryKeys().selectedForm)));
    formSelected(c_.selectedForm);
}

void FormDesigner::selectForm(int index) {
    c_.selectedForm = index >= 0 && index < static_cast<int>(c_.formNames.size()) ? index : -1;
}

void FormDesigner::selectField(int index) {
    c_.selectedField = index >= 0 && index < static_cast<int>(c_.fieldNames.size()) ? index : -1;
}

void FormDesigner::formSelected(int index) {
    selectForm(index);
    const int form = c_.selectedForm;
    c_.formEnabled = form != -1;
    // Without a form the field list empties and fieldSelected(-1) disables the field controls.
    if (form == -1) {
        c_.fieldNames.clear();
        fields_.clear();
        fieldSelected(-1);
        return;
    }
    // fields_ is a working copy; only commitForm writes it back into library_.
    fields_ = library_[static_cast<size_t>(form)].fields;
    // Showing the name commits the form, as any change of the name box does.
    formNameEdited(library_[static_cast<size_t>(form)].name);
    c_.fieldNames.clear();
    for (const FieldSpec& f : fields_) c_.fieldNames.push_back(f.name);
    // An empty form gets no field: selectField checks 0 against the just-filled names and gives
    // -1.
    fieldSelected(0);
    // Set after fieldSelected, which asked for the field name box, so a newly shown form focuses
    // its name.
    focus_ = DesignerFocus::FormName;
}

void FormDesigner::fieldSelected(int index) {
    selectField(index);
    c_.fieldEnabled = c_.selectedField != -1;
    if (c_.selectedField == -1) return;
    // While set, applyField and commitForm return at once, so the handlers called below don't
    // write a half-loaded field back.
    loadingField_ = true;
    const FieldSpec f = fields_[static_cast<size_t>(c_.selectedField)];
    c_.fieldName = f.name;
    c_.fieldNameProblem = fieldNameProblem(f.name, fields_, c_.selectedField);
    typeSelected(designerTypeItem(f.type));
    c_.lengthText = std::to_string(f.length);
    // A stored length over 512 warns and shows 512; a new field's 0 shows as "50", only in the box
    // until an edit of the field stores it.
    clampLength();
    focus_ = DesignerFocus::FieldName;
    // After typeSelected, so a PING field's link list is already filled when its link is looked
    // up.
    selectLinkItem(f.link);
    c_.key = f.key;
    loadingField_ = false;
}

std::vector<std::string> FormDesigner::fieldNameProblems() const {
    std::vector<FieldSpec> named = fields_;
    if (c_.selectedField != -1) named[static_cast<size_t>(c_.selectedField)].name = c_.fieldName;
    std::vector<std::string> problems;
    for (size_t i = 0; i < named.size(); ++i)
        problems.push_back(fieldNameProblem(named[i].name, named, static_cast<int>(i)));
    return problems;
}

void FormDesigner::typeSelected(int item) {
    c_.typeItem = item >= 0 && item < kTypeCount ? item : 0;
    c_.lengthEnabled = c_.typeItem == 0;
    const bool ping = designerTypeCode(c_.typeItem) == FieldType::Ping;
    if (ping) fillLinkItems();
    c_.linkVisible = ping;
    applyField();
}

void FormDesigner::fillLinkItems() {
    c_.linkNames.clear();
    c_.linkValues.clear();
    // The field being made a PING field cannot check itself.
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Example: fields A, B (PING, selected) and C give items A and C with values 1 and 3.
        if (fields_[i].type == FieldType::Ping || static_cast<int>(i) == c_.selectedField) continue;
        c_.linkNames.push_back(fields_[i].name);
        c_.linkValues.push_back(static_cast<int>(i + 1));
    }
    c_.linkSelected = -1;
}

void FormDesigner::selectLinkItem(int32_t link) {
    for (size_t i = 0; i < c_.linkValues.size(); ++i)
        if (c_.linkValues[i] == link) c_.linkSelected = static_cast<int>(i);
}

void FormDesigner::relink(const std::function<int32_t(int32_t)>& newPosition) {
    // Links below 1 mean none and are left so.
    for (FieldSpec& f : fields_)
        if (f.type == FieldType::Ping && f.link >= 1) f.link = newPosition(f.link);
    // A PING field on show lists the fields at their new places.
    const int shown = c_.selectedField;
    if (shown == -1 || fields_[static_cast<size_t>(shown)].type != FieldType::Ping) return;
    fillLinkItems();
    selectLinkItem(fields_[static_cast<size_t>(shown)].link);
}

void FormDesigner::swapFields(int a, int b) {
    std::swap(fields_[static_cast<size_t>(a)], fields_[static_cast<size_t>(b)]);
    std::swap(c_.fieldNames[static_cast<size_t>(a)], c_.fieldNames[static_cast<size_t>(b)]);
    // Selected before relink, which rebuilds the link list of the field at the selected position,
    // now the moved one.
    selectField(b);
    // Links name positions: each keeps naming the field it named.
    relink([a, b](int32_t link) { return link == a + 1 ? b + 1 : link == b + 1 ? a + 1 : link; });
    commitForm();
}

void FormDesigner::clampLength() {
    if (integerValue(c_.lengthText) > kMaxTextLength) {
        c_.lengthText = std::to_string(kMaxTextLength);
        dialogs_.showMessage(GBK("文本型最大长度512，如需要更长请选择超长文本型"), messageTitle_,
                             MessageIcon::Warning);
    }
    // Checked after the cap, so a length whose value is not above 0 becomes "50".
    if (integerValue(c_.lengthText) <= 0) c_.lengthText = "50";
}

void FormDesigner::lengthEdited(const std::string& text) {
    c_.lengthText = text;
    clampLength();
    applyField();
}

void FormDesigner::fieldNameEdited(const std::string& text) {
    c_.fieldName = text;
    c_.fieldNameProblem = fieldNameProblem(text, fields_, c_.selectedField);
    applyField();
}

void FormDesigner::linkSelected(int item) {
    // An item out of range clears the choice, which applyField stores as link -1.
    c_.linkSelected = item >= 0 && item < static_cast<int>(c_.linkValues.size()) ? item : -1;
    applyField();
}

void FormDesigner::keyClicked(bool checked) {
    c_.key = checked;
    applyField();
}

void FormDesigner::applyField() {
    if (loadingField_ || c_.selectedField == -1) return;
    FieldSpec& f = fields_[static_cast<size_t>(c_.selectedField)];
    // A name that cannot be stored leaves the last storable one in place.
    if (c_.fieldNameProblem.empty()) f.name = c_.fieldName;
    f.type = designerTypeCode(c_.typeItem);
    f.length = integerValue(c_.lengthText);
    f.link = c_.linkSelected >= 0 ? c_.linkValues[static_cast<size_t>(c_.linkSelected)] : -1;
    f.key = c_.key;
    c_.fieldNames[static_cast<size_t>(c_.selectedField)] = f.name;
    commitForm();
}

void FormDesigner::formNameEdited(const std::string& text) {
    c_.formName = text;
    c_.formNameProblem = formNameProblem(text);
    commitForm();
}

void FormDesigner::commitForm() {
    // Blocked while a field loads; with no form selected nothing is stored.
    if (loadingField_ || c_.selectedForm == -1) return;
    const size_t form = static_cast<size_t>(c_.selectedForm);
    FormSpec& stored = library_[form];
    if (c_.formNameProblem.empty()) stored.name = c_.formName;
    stored.fields = fields_;
    c_.formNames[form] = stored.name;
    // The whole library is written with the selected index, which designerCreated reads back at
    // the next start.
    saveLibrary(library_, settings_, c_.selectedForm);
    if (fillFormSelector_) fillFormSelector_(c_.selectedForm);
}

void FormDesigner::addForm(bool ctrlHeld) {
    // The copy is saved and the selector refilled here, with no form to select passed.
    if (ctrlHeld && c_.selectedForm != -1) {
        library_.push_back(library_[static_cast<size_t>(c_.selectedForm)]);
        c_.formNames.push_back(library_.back().name);
        selectForm(static_cast<int>(c_.formNames.size()) - 1);
        saveLibrary(library_, settings_, c_.selectedForm);
        if (fillFormSelector_) fillFormSelector_(std::nullopt);
    } else {
        // The empty form is saved by formSelected below, whose formNameEdited commits it.
        library_.push_back(FormSpec{});
        c_.fieldNames.clear();
        c_.formNames.emplace_back();
        selectForm(static_cast<int>(c_.formNames.size()) - 1);
    }
    formSelected(c_.selectedForm);
}

void FormDesigner::deleteForm() {
    const int i = c_.selectedForm;
    if (i == -1) return;
    library_.erase(library_.begin() + i);
    c_.formNames.erase(c_.formNames.begin() + i);
    selectForm(i);
    // The next form takes the deleted one's place, or the previous one when the last was deleted;
    // for three forms, deleting index 2 selects 1.
    if (c_.selectedForm == -1) selectForm(i - 1);
    formSelected(c_.selectedForm);
    // formSelected already committed any remaining form; this save also writes the library when it
    // has become empty.
    saveLibrary(library_, settings_, c_.selectedForm);
    if (fillFormSelector_) fillFormSelector_(c_.selectedForm);
}

void FormDesigner::addField() {
    // Stored as it is (type 0, length 0) until its first edit, or a move or delete commits it.
    fields_.push_back(FieldSpec{});
    c_.key = false;
    c_.fieldNames.emplace_back();
    selectField(static_cast<int>(c_.fieldNames.size()) - 1);
    // fieldSelected puts the focus into the name box: the new field is named next.
    fieldSelected(c_.selectedField);
}

void FormDesigner::deleteField() {
    const int i = c_.selectedField;
    if (i == -1) {
        dialogs_.showMessage(GBK("请先选中一个字段再删除！"), messageTitle_, MessageIcon::Warning);
        return;
    }
    fields_.erase(fields_.begin() + i);
    c_.fieldNames.erase(c_.fieldNames.begin() + i);
    selectField(i);
    if (c_.selectedField == -1) selectField(i - 1);
    // Links to the deleted field name none; those to the fields after it follow them up.
    const int32_t gone = i + 1;
    // Example: deleting 0-based 1 gives gone 2; link 2 becomes -1, link 3 becomes 2 and link 1
    // stays.
    relink([gone](int32_t link) { return link == gone ? -1 : link > gone ? link - 1 : link; });
    fieldSelected(c_.selectedField);
    // fieldSelected's own edits were blocked while loading, so the deletion is saved here.
    commitForm();
}

void FormDesigner::moveFieldUp() {
    const int i = c_.selectedField;
    if (i <= 0) return;
    swapFields(i, i - 1);
}

void FormDesigner::moveFieldDown() {
    const int i = c_.selectedField;
    if (i == -1 || i + 1 >= static_cast<int>(fields_.size())) return;
    swapFields(i, i + 1);
}
