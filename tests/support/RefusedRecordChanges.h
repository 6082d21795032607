#pragma once
// Makes a record table's file refuse one kind of change to its records ("INSERT", "UPDATE" or
// "DELETE") with the error "refused", as a disk that fails that write would. The record table
// keeps its file locked while open: close it first. Returns SQLite's error, or "".
#include <string>

#include "support/OutsideConnection.h"

inline std::string refuseRecordChanges(const std::string& diskPath, const std::string& statement) {
    return execOnTableFile(diskPath, "CREATE TRIGGER refuse_" + statement + " BEFORE " + statement +
                                         " ON records BEGIN SELECT RAISE(ABORT, 'refused'); END");
}
