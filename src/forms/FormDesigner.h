#pragma once
// The form designer's logic. It edits the form library directly: every change of a form is saved
// at once and the main window's form selector refilled, so there is no save or cancel. The
// controls' state lives here; the window shows it after each handler and reports what the user
// did. Names are checked as they are typed: one that cannot be stored is marked with the reason
// while the last storable name stays stored, so typing is never interrupted.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fields/FieldModel.h"

class Dialogs;
class SettingsStore;

struct DesignerControls {
    std::vector<std::string> formNames;
    int selectedForm = -1;
    std::string formName;
    bool formEnabled = false;  // the form name box and the form delete button
    std::string formNameProblem;

    std::vector<std::string> fieldNames;
    int selectedField = -1;
    bool fieldEnabled = false;  // field name, type, length and the field delete button
    std::string fieldName;
    std::string fieldNameProblem;
    int typeItem = 0;
    bool key = false;
    std::string lengthText = "50";
    bool lengthEnabled = true;
    // Shown in the length's place for a PING field: the fields it may check.
    bool linkVisible = false;
    std::vector<std::string> linkNames;
    std::vector<int> linkValues;  // 1-based field positions
    int linkSelected = -1;
};

enum class DesignerFocus { None, FormName, FieldName };

// The type list's items, in order, and the type code each stands for.
const std::vector<std::string>& designerTypeNames();
int32_t designerTypeCode(int item);
// The item of a code; a code not in the list shows as item 0.
int designerTypeItem(int32_t code);

// Why a name cannot be stored, or empty when it can. A field's name must differ from those of
// the other fields, all but fields[self].
std::string formNameProblem(const std::string& name);
std::string fieldNameProblem(const std::string& name, const std::vector<FieldSpec>& fields,
                             int self);

class FormDesigner {
  public:
    // fillFormSelector(form to select, if any) refills the main window's selector.
    FormDesigner(FormLibrary& library, SettingsStore& settings, Dialogs& dialogs,
                 std::string messageTitle,
                 std::function<void(std::optional<int>)> fillFormSelector);

    const DesignerControls& controls() const { return c_; }
    const std::vector<FieldSpec>& designerFields() const { return fields_; }
    // For each field, why its name cannot be stored, or empty when it can: the name being typed
    // for the field on show, the stored name for the others. A clash marks both of its fields.
    std::vector<std::string> fieldNameProblems() const;
    // The control the last handlers gave the focus, once: the window moves it there.
    DesignerFocus takeFocus() { return std::exchange(focus_, DesignerFocus::None); }

    void designerCreated();
    void formSelected(int index);
    void fieldSelected(int index);
    void typeSelected(int item);
    void formNameEdited(const std::string& text);
    void fieldNameEdited(const std::string& text);
    void lengthEdited(const std::string& text);
    void linkSelected(int item);
    void keyClicked(bool checked);
    // ctrlHeld: the new form is a copy of the selected one.
    void addForm(bool ctrlHeld);
    void deleteForm();
    void addField();
    void deleteField();
    void moveFieldUp();
    void moveFieldDown();

  private:
    void applyField();
    void commitForm();
    void clampLength();
    void selectForm(int index);
    void selectField(int index);
    // The link list of a PING field: every other field that is not a PING field.
    void fillLinkItems();
    void selectLinkItem(int32_t link);
    // Every PING field's link becomes newPosition(link); the link list on show follows.
    void relink(const std::function<int32_t(int32_t)>& newPosition);
    // Swaps fields a and b, selects b (a's field, now there) and commits.
    void swapFields(int a, int b);

    FormLibrary& library_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    std::string messageTitle_;
    std::function<void(std::optional<int>)> fillFormSelector_;
    DesignerControls c_;
    std::vector<FieldSpec> fields_;  // the selected form's fields as edited
    bool loadingField_ = false;
    DesignerFocus focus_ = DesignerFocus::None;
};
