/*
 * Connects the generated entry form to the open list's table, grid and tree. buildEntryControls
 * lays out and shows the inputs. enterRecord and modifyRecord first pass refused and
 * refusedValues, then gather the boxes per field with typedFields, turn them into column values
 * and write them through TableFile. After that, showEntered shows the record and saves the list.
 * recordChosen and keyValueChosen go the other way, from a stored record or a tree value into the
 * boxes. keyValues and keyValueChosen share popupField_, so the first must run before the second.
 */
#include "entry/EntryPanel.h"

#include "entry/EntryChecks.h"
#include "entry/EntryValues.h"
#include "fields/FieldText.h"
#include "grid/RecordGrid.h"
#include "lists/FieldColumn.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "lists/RecordValueText.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "session/ListSession.h"

EntryPanel::EntryPanel(ListSession& session, EntryPanelView& view)
    : session_(session), dialogs_(session.dialogs()), view_(view) {}

void EntryPanel::buildEntryControls() {
    // This also runs after a record is entered: the view replaces every control with an empty one,
    // which clears the form.
    layout_ = layoutEntryControls(session_.current().fields, view_.clientWidth());
    view_.showLayout(layout_);
}

void EntryPanel::warn(const std::string& text, const std::string& title) {
    dialogs_.showMessage(text, title, MessageIcon::Exclamation);
}

bool EntryPanel::refused() {
    if (session_.current().name.empty()) {
        warn(GBK("请先在左侧选中一个列表再录入！"), session_.messageTitle());
        return true;
    }
    // The check writes records from its workers; a record typed meanwhile waits for its end.
    return session_.refuseRecordChange();
}

void EntryPanel::transferToPanel(const Record& record) {
    std::string stored;
    // Each input reads and splits its field on its own, so a three-box field is split three times.
    // A part the split does not reach shows empty.
    for (size_t i = 0; i < layout_.inputs.size(); ++i) {
        const EntryInput& in = layout_.inputs[i];
        storedText(record, in.field, stored);
        std::vector<std::string> texts = boxTexts(in.type, stored);
        const size_t part = static_cast<size_t>(in.part - 1);
        view_.setInputText(static_cast<int>(i), part < texts.size() ? texts[part] : "");
    }
}

void EntryPanel::storedText(const Record& record, int field, std::string& text) {
    // field counts from 1; a field past the record's end reads as empty.
    if (field >= 1 && static_cast<size_t>(field) <= record.size())
        recordValueText(record[static_cast<size_t>(field - 1)], text);
    else
        text.clear();
}

std::vector<EntryPanel::TypedField> EntryPanel::typedFields() const {
    std::vector<TypedField> typed;
    // The boxes of one field follow each other, part 1 first.
    for (size_t i = 0; i < layout_.inputs.size();) {
        const EntryInput& first = layout_.inputs[i];
        TypedField field{first.field, first.type, {}};
        // Grouping relies on a field's boxes being adjacent, as the layout makes them. Each group
        // has at least one part, which parts.front() in refusedValues needs.
        for (; i < layout_.inputs.size() && layout_.inputs[i].field == first.field; ++i)
            field.parts.push_back(view_.inputText(static_cast<int>(i)));
        typed.push_back(std::move(field));
    }
    return typed;
}

bool EntryPanel::refusedValues() {
    const std::vector<ListField>& fields = session_.current().fields;
    for (const TypedField& typed : typedFields()) {
        if (typed.field < 1 || static_cast<size_t>(typed.field) > fields.size()) continue;
        const ListField& field = fields[static_cast<size_t>(typed.field - 1)];
        // Only box 1 is checked for its type; the integer, decimal and date-time fields this
        // concerns have one box each.
        std::string problem = enteredTextProblem(typed.type, typed.parts.front());
        const ColumnDefinition column = columnOf(field);
        const RecordValue value = enteredValue(typed.type, typed.parts);
        const auto* text = std::get_if<std::string>(&value);
        // The length is that of the value as written, separators included: a Link with a 10-byte
        // title and a 20-byte address counts 32 bytes.
        if (problem.empty() && text && column.type == ColumnType::Text)
            problem = enteredLengthProblem(text->size(), static_cast<size_t>(column.maxLength));
        if (problem.empty()) continue;
        // The first field with a problem ends the check, so one message names one field.
        warn(GBK("【") + field.name + GBK("】") + problem + GBK("，请改正后再试！"),
             session_.messageTitle());
        return true;
    }
    return false;
}

std::vector<ColumnChange> EntryPanel::typedChanges() const {
    std::vector<ColumnChange> changes;
    for (const TypedField& typed : typedFields())
        changes.push_back({typed.field, enteredValue(typed.type, typed.parts)});
    return changes;
}

void EntryPanel::recordChosen(int32_t bookmark) {
    TableFile* table = session_.store().table();
    if (!table) return;
    // With no table or a failed read, the boxes stay as they are and no message is shown.
    if (Result<Record> record = table->read(bookmark)) transferToPanel(record.value());
}

bool EntryPanel::enterRecord() {
    if (refused() || refusedValues()) return false;
    const std::string failure =
        GBK("录入新记录时创建失败，请重开软件再试，还是不行请删除然后新建！");
    TableFile* table = session_.store().table();
    if (!table) {
        warn(failure, session_.messageTitle());
        return false;
    }
    // One insert of the whole record: it reaches the disk with every value or not at all.
    Record record = emptyRecord(table->columns());
    for (ColumnChange& change : typedChanges())
        if (change.column >= 1 && static_cast<size_t>(change.column) <= record.size())
            record[static_cast<size_t>(change.column - 1)] = std::move(change.value);
    Result<int32_t> inserted = table->insert(record);
    // A record that did not reach the disk is not shown as entered; the inputs keep it.
    if (!inserted) {
        warn(failure, inserted.error());
        return false;
    }
    showEntered(inserted.value(), 0);
    return true;
}

bool EntryPanel::modifyRecord() {
    if (refused()) return false;
    // The selection is checked before the values, so a missing selection is reported first.
    const int row = session_.grid().firstSelectedRow();
    if (row == -1) {
        warn(GBK("修改前先选中一个记录！"), session_.messageTitle());
        return false;
    }
    if (refusedValues()) return false;
    TableFile* table = session_.store().table();
    if (!table) return false;
    const int32_t bookmark = session_.grid().rowRecord(row).bookmark;
    Result<bool> updated = table->update(bookmark, typedChanges());
    if (!updated) {
        warn(GBK("修改记录失败，记录保持原样！"), updated.error());
        return false;
    }
    // A record removed meanwhile has nothing to modify.
    if (!updated.value()) return false;
    showEntered(bookmark, row);
    return true;
}

void EntryPanel::showEntered(int32_t bookmark, int replaceRow) {
    // Compared below to tell whether showRecord added a row.
    const int rowsBefore = session_.grid().rowCount();
    std::vector<std::string> rowTexts;
    session_.treeController().showRecord(bookmark, rowTexts, {.replaceRow = replaceRow});
    // A new record empties the inputs for the next one; a modified one stays in them.
    if (replaceRow == 0) buildEntryControls();
    session_.store().saveListState(ListStateParts::DefinitionAndTree);
    // A new record is taken to be in the last row, numbered by the row count.
    const int shownRow = replaceRow != 0 ? replaceRow : session_.grid().rowCount();
    if (replaceRow != 0 || session_.grid().rowCount() > rowsBefore)
        session_.treeController().applyColumnWidthMode(shownRow);
}

std::vector<KeyValueItem> EntryPanel::keyValues(int button) {
    if (button < 0 || static_cast<size_t>(button) >= layout_.keyButtons.size()) return {};
    const EntryKeyButton& key = layout_.keyButtons[static_cast<size_t>(button)];
    // The field is remembered before any check below, so even a button that offers nothing sets
    // the field keyValueChosen will fill.
    popupField_ = key.field;
    // Refreshed first, so that the node list matches the tree as it now stands when keyOrdinal
    // indexes it.
    session_.treeController().refreshKeyFieldNodes();
    const std::vector<int>& nodes = session_.navigation().keyFieldNodes;
    // A tree edited by hand may lack the field's node: then there is nothing to offer.
    if (key.keyOrdinal < 1 || static_cast<size_t>(key.keyOrdinal) > nodes.size()) return {};
    const ListTree& tree = session_.tree();
    const TreeNode* keyNode = tree.nodeAt(nodes[static_cast<size_t>(key.keyOrdinal - 1)]);
    std::vector<KeyValueItem> items;
    if (!keyNode) return items;
    for (int row = 0, rows = tree.childCount(keyNode); row < rows; ++row) {
        const TreeItem& value = tree.itemOf(tree.childNode(keyNode, row));
        items.push_back({value.text, value.value});
    }
    return items;
}

int EntryPanel::firstInput(int field, int part) const {
    // Check boxes are skipped, so a chosen value leaves a Logical field alone.
    for (size_t i = 0; i < layout_.inputs.size(); ++i)
        if (layout_.inputs[i].field == field && layout_.inputs[i].part == part &&
            !layout_.inputs[i].checkBox)
            return static_cast<int>(i);
    return -1;
}

void EntryPanel::keyValueChosen(const KeyValueItem& item) {
    if (item.text.empty()) return;
    const int field = popupField_;
    const std::vector<ListField>& fields = session_.current().fields;
    if (field < 1 || static_cast<size_t>(field) > fields.size()) return;
    const int32_t type = fields[static_cast<size_t>(field - 1)].type;
    std::vector<std::string> parts{item.text};
    if (isLinkType(type)) {
        // The tree shows a link's title only; the record it came from holds the whole value.
        std::string stored;
        TableFile* table = session_.store().table();
        // Without a table, or after a failed read, stored stays empty and the tree's text is split
        // instead.
        Result<Record> record = table ? table->read(item.bookmark) : Failure{};
        if (record) storedText(record.value(), field, stored);
        parts = splitValue(stored.empty() ? item.text : stored, 3);
        // Link and QqLink have two boxes, so a third piece is dropped.
        if (type != FieldType::FtpLink) parts.resize(2);
    }
    for (size_t part = 0; part < parts.size(); ++part) {
        const int input = firstInput(field, static_cast<int>(part + 1));
        // A part with no box of its own is skipped.
        if (input >= 0) view_.setInputText(input, parts[part]);
    }
}
