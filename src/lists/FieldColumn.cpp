/*
 * Maps a field to its record-table column by type. FreeDateTime, the link types and Ping become
 * Text columns of set lengths. Any other type keeps its own type and length.
 */
#include "lists/FieldColumn.h"

ColumnDefinition columnOf(const FieldSpec& field) {
    switch (field.type) {
        case FieldType::FreeDateTime:
            return {field.name, ColumnType::Text, 30};
        case FieldType::Link:
            return {field.name, ColumnType::Text, 512};
        case FieldType::FtpLink:
            return {field.name, ColumnType::Text, 80};
        case FieldType::QqLink:
            return {field.name, ColumnType::Text, 55};
        case FieldType::Ping:
            return {field.name, ColumnType::Text, 20};
        default:
            return {field.name, field.type, field.length};
    }
}
