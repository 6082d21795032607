#pragma once
// The find bar's 查找: each press selects the next record (or tree item) after the current one
// whose text matches, wrapping around to the start; without a match the button says "找不到！" for
// a second while the window goes on processing events.
#include <chrono>
#include <functional>
#include <string>

#include "platform/UiYield.h"

class ListTree;
class RecordGrid;

// The find bar's controls. Texts are GBK.
class FindBarView {
  public:
    virtual ~FindBarView() = default;
    virtual std::string textToFind() const = 0;
    virtual bool searchInTree() const = 0;
    virtual void setButtonCaption(const std::string& caption) = 0;
};

class RecordFinder {
  public:
    using Sleep = std::function<void(std::chrono::milliseconds)>;
    RecordFinder(RecordGrid& grid, ListTree& tree, FindBarView& bar, UiYield yieldToUi,
                 Sleep sleep);

    void findClicked();

  private:
    // The first row from `from` to `to` with a matching cell, 0 when none. Lets events through
    // now and then; the rows are looked at whole, in slices between two looks at the clock.
    int findRow(const class TextMatcher& matcher, int from, int to);
    bool findInRecords(const std::string& text);
    bool findInTree(const std::string& text);
    void showNotFound();

    RecordGrid& grid_;
    ListTree& tree_;
    FindBarView& bar_;
    UiYield yieldToUi_;
    Sleep sleep_;
    bool searching_ = false;
};
