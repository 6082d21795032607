/*
 * Answers the grid's questions about columns from the open list: column n reads field n-1 of
 * store_.current(). Columns outside the fields give null, type 0 and no key. storedValue reads the
 * record at bookmark and returns the column's text form. It stays empty when there is no table,
 * the read fails or the column is out of range.
 */
#include "lists/ListFieldsForGrid.h"

#include "lists/RecordValueText.h"

const ListField* ListFieldsForGrid::field(int column) const {
    const auto& fields = store_.current().fields;
    if (column < 1 || column > static_cast<int>(fields.size())) return nullptr;
    return &fields[column - 1];
}

int32_t ListFieldsForGrid::fieldType(int column) const {
    const ListField* f = field(column);
    return f ? f->type : 0;
}

bool ListFieldsForGrid::isKeyField(int column) const {
    const ListField* f = field(column);
    return f && f->key;
}

std::string ListFieldsForGrid::storedValue(int32_t bookmark, int column) {
    std::string value;
    TableFile* table = store_.table();
    Result<Record> record = table ? table->read(bookmark) : Failure{};
    if (record && column >= 1 && static_cast<size_t>(column) <= record.value().size())
        recordValueText(record.value()[static_cast<size_t>(column - 1)], value);
    return value;
}
