#pragma once
// The entry panel's logic: its controls are generated from the open list's fields; "录入" adds a
// record made from them, "修改" writes them into the record selected in the grid, a grid click
// copies a record into them, and a key field's "▼" offers the values the tree knows for it.
// Each entered or modified record is one committed batch of the record table.
#include <cstdint>
#include <string>
#include <vector>

#include "entry/EntryLayout.h"
#include "platform/TableFile.h"

class Dialogs;
class ListSession;

// What the logic needs of the panel's window. Inputs are addressed by their index in the layout.
class EntryPanelView {
  public:
    virtual ~EntryPanelView() = default;
    virtual int clientWidth() const = 0;
    // Replaces the generated controls by those of the layout, every input empty.
    virtual void showLayout(const EntryLayout& layout) = 0;
    // A text box's text (GBK), a check box's state as "真" or "假".
    virtual std::string inputText(int input) const = 0;
    // A check box is ticked exactly when text is "真".
    virtual void setInputText(int input, const std::string& text) = 0;
};

// One value of a key field, and the bookmark of the record that first showed it.
struct KeyValueItem {
    std::string text;
    int32_t bookmark = 0;
};

class EntryPanel {
  public:
    EntryPanel(ListSession& session, EntryPanelView& view);

    // Generates the controls for the open list's fields.
    void buildEntryControls();
    const EntryLayout& layout() const { return layout_; }

    // The grid's hand-over: the record with the bookmark is copied into the inputs.
    void recordChosen(int32_t bookmark);
    // False when nothing was written (refused, or the table failed, which a message tells).
    bool enterRecord();
    bool modifyRecord();

    // The values of the key field of key button `button` (index in the layout), in tree order;
    // the field is remembered for keyValueChosen.
    std::vector<KeyValueItem> keyValues(int button);
    // A link field takes all parts of the value from the record it came from.
    void keyValueChosen(const KeyValueItem& item);

  private:
    // The texts of one field's boxes, parts 1, 2, 3 as its type has them.
    struct TypedField {
        int field;
        int32_t type;
        std::vector<std::string> parts;
    };

    // A field check, an import or an export runs, or no list is open: nothing may be written.
    bool refused();
    // A box holds what its field cannot store (a number or date that does not read, a text longer
    // than its column): a message names the field, nothing is written and the boxes keep it all.
    bool refusedValues();
    std::vector<TypedField> typedFields() const;
    void transferToPanel(const Record& record);
    // The text form of field n (from 1) of the record as stored (all parts of a link).
    static void storedText(const Record& record, int field, std::string& text);
    // The inputs' values, one change per field that has boxes.
    std::vector<ColumnChange> typedChanges() const;
    // Shows the record in the grid (a new row, or row `replaceRow`), saves the list.
    void showEntered(int32_t bookmark, int replaceRow);
    int firstInput(int field, int part) const;
    void warn(const std::string& text, const std::string& title);

    ListSession& session_;
    Dialogs& dialogs_;
    EntryPanelView& view_;
    EntryLayout layout_;
    int popupField_ = 0;
};
