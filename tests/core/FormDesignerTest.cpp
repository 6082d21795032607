/*
 * Drives FormDesigner, the logic behind form design, against a real SettingsStore in a temporary
 * folder and scripted message boxes. The fixture saves a three-form library with form C remembered
 * as selected. open() builds a designer over that library, records each index handed to its fill
 * callback, and calls designerCreated. Each test then calls the designer's edit and selection
 * methods. It checks both controls() and the library as loadLibrary reads it back from the
 * settings file, which shows what each edit has already committed.
 */
#include "forms/FormDesigner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fields/FieldText.h"
#include "forms/FormLibraryStore.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

const std::string kTitle = "title";

// The name is given in UTF-8 and converted with utf8ToGbk; the field is a plain non-key Text field
// with link 0.
FieldSpec textField(const char* name, int32_t length = 20) {
    return {utf8ToGbk(name), FieldType::Text, length, 0, false};
}

class FormDesignerTest : public testing::Test {
  protected:
    FormDesignerTest() {
        settings.open(dir.file("settings.ini"));
        library = {{"A", {textField("a1")}},
                   {"B", {}},
                   {"C", {textField("c1"), {"c2", FieldType::Integer, 0, 0, true}}}};
        // The last argument is the remembered form index, here 2 (form C), which storedIndex reads
        // back.
        saveLibrary(library, settings, 2);
    }
    FormDesigner& open() {
        // A fresh designer is made on each call and edits the fixture's library and settings in
        // place, so a test may change and save the library before calling open.
        designer = std::make_unique<FormDesigner>(
            library, settings, dialogs, kTitle,
            [this](std::optional<int> selected) { fills.push_back(selected); });
        // Once this returns, form C is in the controls and the callback has already run with 2, as
        // the first test shows.
        designer->designerCreated();
        return *designer;
    }
    // The library as the settings file holds it now.
    FormLibrary stored() {
        FormLibrary reloaded;
        loadLibrary(reloaded, settings);
        return reloaded;
    }
    double storedIndex() {
        settings.selectSection(formLibraryKeys().section);
        // -99 is never a stored index, so it tells a missing key apart from the -1 written when no
        // form is left.
        return settings.readNumber(formLibraryKeys().selectedForm.name, -99);
    }
    const DesignerControls& controls() { return designer->controls(); }

    TempDir dir;
    SettingsStore settings;
    ScriptedDialogs dialogs;
    FormLibrary library;
    std::unique_ptr<FormDesigner> designer;
    std::vector<std::optional<int>> fills;
};

// This is the warning expected whenever a Text length above 512 is met.
const std::string& clampMessage() {
    return GBK("文本型最大长度512，如需要更长请选择超长文本型");
}

}  // namespace

TEST_F(FormDesignerTest, OpensOnTheRememberedFormAndSavesItAgain) {
    open();
    EXPECT_EQ(controls().formNames, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(controls().selectedForm, 2);
    EXPECT_EQ(controls().formName, "C");
    EXPECT_EQ(controls().fieldNames, (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(controls().selectedField, 0);
    EXPECT_EQ(controls().fieldName, "c1");
    EXPECT_EQ(controls().lengthText, "20");
    EXPECT_TRUE(controls().fieldEnabled);
    // On opening, focus goes to the form name.
    EXPECT_EQ(designer->takeFocus(), DesignerFocus::FormName);
    // Showing the name committed the form: the selector now shows it too.
    EXPECT_EQ(fills, (std::vector<std::optional<int>>{2}));
    EXPECT_EQ(storedIndex(), 2);
}

TEST_F(FormDesignerTest, DeletingTheOnlyFormLeavesAnEmptyLibraryAndNothingToEdit) {
    // Only form A is left, saved as the selected form.
    library.resize(1);
    saveLibrary(library, settings, 0);
    open().deleteForm();
    EXPECT_TRUE(library.empty());
    EXPECT_TRUE(stored().empty());
    // With the last form gone, the stored index is -1, the count is 0 and the selector is told -1.
    EXPECT_EQ(storedIndex(), -1);
    settings.selectSection(formLibraryKeys().section);
    EXPECT_EQ(settings.readNumber(formLibraryKeys().count.name, -99), 0);
    EXPECT_FALSE(controls().formEnabled);
    EXPECT_FALSE(controls().fieldEnabled);
    EXPECT_TRUE(controls().fieldNames.empty());
    EXPECT_EQ(fills.back(), std::optional<int>(-1));
    designer->deleteForm();  // nothing selected: nothing happens
    // The warning is scripted before deleteField, the call expected to show it, since no field is
    // selected.
    dialogs.expectMessage(GBK("请先选中一个字段再删除！"), MessageIcon::Warning);
    designer->deleteField();
}

TEST_F(FormDesignerTest, LengthAbove512IsClampedWithAMessageAndEmptyBecomes50) {
    open();
    dialogs.expectMessage(clampMessage(), MessageIcon::Warning);
    // A typed 600 is shown and stored as 512; an empty or negative length gives 50 instead.
    designer->lengthEdited("600");
    EXPECT_EQ(controls().lengthText, "512");
    EXPECT_EQ(stored()[2].fields[0].length, 512);
    designer->lengthEdited("");
    EXPECT_EQ(controls().lengthText, "50");
    designer->lengthEdited("-3");
    EXPECT_EQ(controls().lengthText, "50");
    EXPECT_EQ(stored()[2].fields[0].length, 50);
}

TEST_F(FormDesignerTest, AStoredLengthAbove512IsShownClampedButKeptUntilEdited) {
    library[2].fields[1] = textField("long", 900);
    saveLibrary(library, settings, 2);
    open();
    dialogs.expectMessage(clampMessage(), MessageIcon::Warning);
    // Showing the 900-long field clamps the box to 512 with the warning. The settings keep 900
    // until another edit, here the key click, commits the field with what the controls hold.
    designer->fieldSelected(1);
    EXPECT_EQ(controls().lengthText, "512");
    EXPECT_EQ(stored()[2].fields[1].length, 900);
    designer->keyClicked(true);
    EXPECT_EQ(stored()[2].fields[1].length, 512);
}

TEST_F(FormDesignerTest, APingFieldLinksToTheFieldsBeforeAndAfterIt) {
    open();
    designer->addField();
    designer->fieldNameEdited("p");
    // The link list holds the form's other fields, not the new one. -1 means no link and is stored
    // as such, and the length box is disabled.
    designer->typeSelected(designerTypeItem(FieldType::Ping));
    EXPECT_TRUE(controls().linkVisible);
    EXPECT_FALSE(controls().lengthEnabled);
    EXPECT_EQ(controls().linkNames, (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(controls().linkSelected, -1);
    EXPECT_EQ(stored()[2].fields[2].link, -1);
    // Picking list item 1, c2, stores link 2, the 1-based position of c2 among the fields. The
    // length of 50 that addField gave stays.
    designer->linkSelected(1);
    EXPECT_EQ(stored()[2].fields[2], (FieldSpec{"p", FieldType::Ping, 50, 2, false}));
    // Shown again, the field selects its link.
    designer->fieldSelected(0);
    EXPECT_FALSE(controls().linkVisible);
    designer->fieldSelected(2);
    EXPECT_EQ(controls().linkSelected, 1);
}

TEST_F(FormDesignerTest, PingLinksKeepNamingTheirFieldsWhenFieldsMoveOrGo) {
    library[2].fields = {textField("a"),
                         textField("b"),
                         textField("c"),
                         {"p", FieldType::Ping, 50, 2, false},
                         {"q", FieldType::Ping, 50, 3, false}};
    saveLibrary(library, settings, 2);
    open();
    // The name of the field a Ping field's link names, as stored; "-" for none.
    auto linked = [this](const std::string& ping) {
        const std::vector<FieldSpec> fields = stored()[2].fields;
        for (const FieldSpec& f : fields)
            if (f.name == ping)
                return f.link >= 1 && f.link <= static_cast<int>(fields.size())
                           ? fields[static_cast<size_t>(f.link - 1)].name
                       : f.link == -1 ? std::string("-")
                                      : "?" + std::to_string(f.link);
        return std::string("no field ") + ping;
    };
    enum Step { Up, Down, Delete };
    struct Case {
        const char* select;
        Step step;
        std::vector<std::string> order;
        const char* p;
        const char* q;
    } cases[] = {
        {"b", Up, {"b", "a", "c", "p", "q"}, "b", "c"},
        {"p", Up, {"b", "a", "p", "c", "q"}, "b", "c"},
        {"p", Up, {"b", "p", "a", "c", "q"}, "b", "c"},
        {"c", Down, {"b", "p", "a", "q", "c"}, "b", "c"},
        {"b", Down, {"p", "b", "a", "q", "c"}, "b", "c"},
        {"b", Delete, {"p", "a", "q", "c"}, "-", "c"},
        {"a", Delete, {"p", "q", "c"}, "-", "c"},
    };
    // Each step starts from the order the previous one left. Moving b above a makes b field 1, so
    // p's link turns from 2 to 1 and still names b. Deleting b, which p names, leaves p with link
    // -1, while q's link goes from 5 to 4 as c moves up.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.select) + " " + std::to_string(c.step));
        const std::vector<std::string>& names = controls().fieldNames;
        // Fields are chosen by name, since their positions change from case to case.
        designer->fieldSelected(
            static_cast<int>(std::find(names.begin(), names.end(), c.select) - names.begin()));
        if (c.step == Up) designer->moveFieldUp();
        if (c.step == Down) designer->moveFieldDown();
        if (c.step == Delete) designer->deleteField();
        EXPECT_EQ(controls().fieldNames, c.order);
        EXPECT_EQ(linked("p"), c.p);
        EXPECT_EQ(linked("q"), c.q);
        // A Ping field on show lists the fields where they are now, its own one chosen.
        designer->fieldSelected(0);
        // Committing another field must leave p's stored link as the step set it.
        designer->keyClicked(true);
        EXPECT_EQ(linked("p"), c.p);
    }
    // The moved Ping field on show keeps its choice when edited after the move.
    designer->fieldSelected(1);
    ASSERT_EQ(controls().fieldName, "q");
    // q moves below c; the link list shown for it is rebuilt in the new order and must still
    // select c, and the key click then commits q with that choice.
    designer->moveFieldDown();
    EXPECT_EQ(controls().fieldNames, (std::vector<std::string>{"p", "c", "q"}));
    ASSERT_GE(controls().linkSelected, 0);
    EXPECT_EQ(controls().linkNames[static_cast<size_t>(controls().linkSelected)], "c");
    designer->keyClicked(true);
    EXPECT_EQ(linked("q"), "c");
}

TEST_F(FormDesignerTest, NewFormsAndCopiesWithCtrl) {
    open();
    // addForm(true) appends a copy of the current form C, both its name and its fields, and
    // selects it.
    designer->addForm(true);
    EXPECT_EQ(library.size(), 4u);
    EXPECT_EQ(stored()[3].name, "C");
    EXPECT_EQ(stored()[3].fields, library[2].fields);
    EXPECT_EQ(controls().selectedForm, 3);
    // addForm(false) appends an unnamed form with no fields.
    designer->addForm(false);
    EXPECT_EQ(controls().formNames.back(), "");
    EXPECT_TRUE(controls().fieldNames.empty());
    designer->formNameEdited("D");
    EXPECT_EQ(stored()[4].name, "D");
    EXPECT_EQ(controls().formNames[4], "D");
}

TEST_F(FormDesignerTest, AnAddedFieldIsStoredAsItIsWhenAMoveCommitsTheForm) {
    open();
    designer->addField();
    // The new field lives only in the controls: it shows type item 0 and length 50, while the
    // stored form still has two fields.
    EXPECT_EQ(designer->takeFocus(), DesignerFocus::FieldName);
    EXPECT_EQ(controls().typeItem, 0);
    EXPECT_EQ(controls().lengthText, "50");
    EXPECT_EQ(stored()[2].fields.size(), 2u);  // not committed yet
    // Moving commits the form. The new field is stored with its own empty values, name "", type 0
    // and length 0, not the 50 the box shows.
    designer->moveFieldUp();
    ASSERT_EQ(stored()[2].fields.size(), 3u);
    EXPECT_EQ(stored()[2].fields[1], (FieldSpec{"", 0, 0, 0, false}));
    EXPECT_EQ(controls().selectedField, 1);
    designer->moveFieldDown();
    EXPECT_EQ(stored()[2].fields[2], (FieldSpec{"", 0, 0, 0, false}));
    designer->fieldSelected(0);
    // Deleting c1 leaves c2 at position 0, selected.
    designer->deleteField();
    EXPECT_EQ(stored()[2].fields.size(), 2u);
    EXPECT_EQ(controls().selectedField, 0);
    EXPECT_EQ(controls().fieldName, "c2");
}

TEST_F(FormDesignerTest, NamesThatCannotBeStoredAreMarkedAndTheLastGoodOneStays) {
    open();
    struct Case {
        std::string typed;
        bool storable;
    };
    // A field name is refused when it holds "|" or a tab, is empty, or equals another field's
    // name. GBK("廣東") is accepted although one of its bytes is "|", "=" is allowed, and c1, the
    // field's own name, is fine.
    for (const Case& c : std::vector<Case>{{"a|b", false},
                                           {"a\tb", false},
                                           {"", false},
                                           {"c2", false},        // the other field's name
                                           {GBK("廣東"), true},  // second byte "|"
                                           {"a=b", true},
                                           {"c1", true}}) {
        SCOPED_TRACE(c.typed);
        const std::string before = stored()[2].fields[0].name;
        // The name box keeps what was typed and shows a problem text, while the settings keep the
        // last accepted name.
        designer->fieldNameEdited(c.typed);
        EXPECT_EQ(controls().fieldNameProblem.empty(), c.storable);
        EXPECT_EQ(stored()[2].fields[0].name, c.storable ? c.typed : before);
        EXPECT_EQ(controls().fieldName, c.typed);
    }
    // Form names are stricter: "=", "[", "]", "/", a line break, 300 characters and an empty name
    // are each refused.
    for (const Case& c : std::vector<Case>{{"x=y", false},
                                           {"[x", false},
                                           {"x]", false},
                                           {"a/b", false},
                                           {"a\nb", false},
                                           {std::string(300, 'n'), false},
                                           {"", false},
                                           {GBK("表单"), true}}) {
        SCOPED_TRACE(c.typed);
        const std::string before = stored()[2].name;
        designer->formNameEdited(c.typed);
        EXPECT_EQ(controls().formNameProblem.empty(), c.storable);
        EXPECT_EQ(stored()[2].name, c.storable ? c.typed : before);
    }
}

TEST_F(FormDesignerTest, EveryFieldWhoseNameClashesIsMarkedAsSoonAsANameChanges) {
    // Two fields of one name, as an older settings file may hold them.
    library = {{"D", {textField("x"), textField("x"), textField("y")}}};
    saveLibrary(library, settings, 0);
    open();
    const struct {
        int field;
        const char* typed;
        std::vector<bool> marked;
    } steps[] = {
        {0, "x", {true, true, false}},
        {1, "z", {false, false, false}},  // the other one renamed away
        {2, "x", {true, false, true}},    // renamed to another field's name
        {2, "w", {false, false, false}},
        {0, "", {true, false, false}},
    };
    // fieldNameProblems has one entry per field and marks every field in a clash, not only the one
    // edited. Typing "x" again into field 0 marks both holders of "x". Renaming field 2 to "x",
    // while field 0 is "x" and field 1 is "z", marks fields 0 and 2. Emptying field 0 marks it
    // alone.
    for (const auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.field) + " " + step.typed);
        designer->fieldSelected(step.field);
        designer->fieldNameEdited(step.typed);
        std::vector<bool> marked;
        for (const std::string& problem : designer->fieldNameProblems())
            marked.push_back(!problem.empty());
        EXPECT_EQ(marked, step.marked);
    }
}
