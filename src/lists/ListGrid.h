#pragma once
// The grid operations the list tree drives when it loads a list. RecordGrid implements them; tests
// use a recording fake. Rows and columns count from 1.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// When a change shows: at once, or with the caller's own repaint after a run of changes.
enum class Repaint { Now, Later };

struct RowChange {
    // The row's cells are made as many as the grid's columns (cut or padded with empty ones).
    bool fitToColumns = false;
    Repaint repaint = Repaint::Now;
    bool scrollToEnd = false;
};

struct ColumnAddition {
    Repaint repaint = Repaint::Now;
    // Later: the caller gives every row its cells afterwards, so the rows are not reshaped now.
    Repaint reshapeRows = Repaint::Now;
};

// What autoFitColumns measures a column by.
enum class FitSource { TitlesAndCells, Titles, Cells };

struct ColumnFit {
    FitSource source = FitSource::TitlesAndCells;
    int column = 0;  // 0: every column
    Repaint repaint = Repaint::Now;
    // With one column, return its fitting width and change nothing.
    bool measureOnly = false;
    int maxWidth = 0;  // 0: no limit
};

class ListGrid {
  public:
    virtual ~ListGrid() = default;

    virtual void clearRows(Repaint repaint = Repaint::Now) = 0;
    virtual void clearColumns(Repaint repaint = Repaint::Now) = 0;
    // Without a width the column is 88 pixels wide.
    virtual void addColumn(const std::string& title, std::optional<int> width = std::nullopt,
                           const ColumnAddition& addition = {}) = 0;
    virtual int columnCount() const = 0;
    virtual int rowCount() const = 0;
    virtual void addRow(const std::vector<std::string>& cells, int32_t bookmark = 0,
                        const RowChange& change = {}) = 0;
    // Appends a row whose cells are copied from the views; a grid that keeps its rows in a form of
    // its own copies them once.
    virtual void addRowViews(const std::vector<std::string_view>& cells, int32_t bookmark,
                             const RowChange& change) {
        addRow(std::vector<std::string>(cells.begin(), cells.end()), bookmark, change);
    }
    virtual void setRow(int row, const std::optional<std::vector<std::string>>& cells,
                        std::optional<int32_t> bookmark, const RowChange& change = {}) = 0;
    // The result is the measured width with ColumnFit::measureOnly, otherwise 0.
    virtual int autoFitColumns(const ColumnFit& fit = {}) = 0;
    // What autoFitColumns() does when only rows first to last changed or were added: a column
    // their cells or its title no longer fit widens; none narrows, so that the cost does not grow
    // with the rows.
    virtual void growColumnsToRows(int first, int last) = 0;
    // Lays the columns out again and repaints them, keeping the scroll place where it can.
    virtual void relayoutColumns() = 0;
};
