#pragma once
// The record-table column a list's field is stored in.
#include "fields/FieldModel.h"
#include "platform/RecordColumns.h"

// The link-like types are texts of fixed lengths, whatever length the field gives.
ColumnDefinition columnOf(const FieldSpec& field);
