#pragma once
// Which columns can make a record table. Names are GBK; the checks step over whole characters.
#include <string>
#include <vector>

#include "platform/RecordColumns.h"

// Empty when the columns can make a table, otherwise why not: no column, a column without a name
// (counted from 1), a name the settings' "|"-separated field line cannot hold, or a name twice.
std::string columnsProblem(const std::vector<ColumnDefinition>& columns);
