#pragma once
// The stored values of the link columns of a block of grid rows, whose cells show titles only.
// The records are read in table order, whatever order the rows are in, so that a sorted export
// costs a step or a look-up per row while only one block is held in memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TableFile.h"

class LinkValueBlock {
  public:
    // linkColumns: the columns (from 1) whose stored values are read.
    explicit LinkValueBlock(std::vector<int> linkColumns);

    // Reads the records with these bookmarks, row i of the block having bookmarks[i]; false when
    // one of them is gone.
    Result<bool> read(TableFile& table, const std::vector<int32_t>& bookmarks);
    // The stored value of link column `column` in row i of the block read last.
    std::string_view value(size_t row, int column) const;

  private:
    std::vector<int> columns_;
    std::vector<int> slotOf_;  // by column: its index in columns_, -1 for other columns
    std::vector<size_t> order_;
    std::vector<int32_t> ascending_;
    std::vector<std::string> values_;  // row by row, columns_.size() each; storage kept
};
