#pragma once
// A ListGrid that keeps columns and rows in memory and counts the layout calls.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lists/ListGrid.h"

class FakeListGrid : public ListGrid {
  public:
    struct Column {
        std::string title;
        int width = 88;
    };
    struct Row {
        std::vector<std::string> cells;
        int32_t bookmark = 0;
    };

    void clearRows(Repaint repaint) override {
        rows.clear();
        repaintPending = repaint == Repaint::Later;
    }
    void clearColumns(Repaint repaint) override {
        columns.clear();
        for (auto& row : rows) row.cells.clear();
        repaintPending = repaint == Repaint::Later;
    }
    void addColumn(const std::string& title, std::optional<int> width,
                   const ColumnAddition&) override {
        columns.push_back({title, width.value_or(88)});
    }
    int columnCount() const override {
        if (onColumnCount) onColumnCount();
        return static_cast<int>(columns.size());
    }
    void addRow(const std::vector<std::string>& cells, int32_t bookmark,
                const RowChange& change) override {
        rows.push_back({fitted(cells, change.fitToColumns), bookmark});
    }
    void setRow(int row, const std::optional<std::vector<std::string>>& cells,
                std::optional<int32_t> bookmark, const RowChange& change) override {
        if (row < 1 || row > static_cast<int>(rows.size())) return;
        if (cells) rows[row - 1].cells = fitted(*cells, change.fitToColumns);
        if (bookmark) rows[row - 1].bookmark = *bookmark;
    }
    int autoFitColumns(const ColumnFit& fit) override {
        ++autoFits;
        repaintPending = repaintPending && fit.repaint == Repaint::Later;
        return 0;
    }
    int rowCount() const override { return static_cast<int>(rows.size()); }
    void growColumnsToRows(int first, int last) override {
        for (int row = first; row <= last; ++row) grownRows.push_back(row);
    }
    void relayoutColumns() override {
        ++relayouts;
        repaintPending = false;
    }

    // The first cell of every row.
    std::vector<std::string> firstCells() const {
        std::vector<std::string> cells;
        for (const auto& row : rows) cells.push_back(row.cells.empty() ? "" : row.cells[0]);
        return cells;
    }

    std::vector<Column> columns;
    std::vector<Row> rows;
    int autoFits = 0;
    std::vector<int> grownRows;  // rows growColumnsToRows was asked to fit
    int relayouts = 0;
    // The grid was emptied without being painted again since: it still shows what it held.
    bool repaintPending = false;
    // Runs whenever the column count is asked for, as a moment in the middle of showing a record.
    std::function<void()> onColumnCount;

  private:
    std::vector<std::string> fitted(std::vector<std::string> cells, bool fitToColumns) const {
        if (fitToColumns) cells.resize(columns.size());
        return cells;
    }
};
