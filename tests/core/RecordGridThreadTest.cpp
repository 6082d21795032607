#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "grid/GridSort.h"
#include "support/GridFixture.h"

namespace {

struct GridCall {
    const char* name;  // as the grid names it when it stops the program
    std::function<void(RecordGrid&)> make;
};

const GridCall kCalls[] = {
    {"setCellText", [](RecordGrid& g) { g.setCellText(1, 2, "x"); }},
    {"cellText", [](RecordGrid& g) { (void)g.cellText(1, 1); }},
    {"cellView", [](RecordGrid& g) { (void)g.cellView(1, 1); }},
    {"rowBytes", [](RecordGrid& g) { (void)g.rowBytes(1); }},
    {"rowRecord", [](RecordGrid& g) { (void)g.rowRecord(1); }},
    {"rowBookmark", [](RecordGrid& g) { (void)g.rowBookmark(1); }},
    {"rowCount", [](RecordGrid& g) { (void)g.rowCount(); }},
    {"rowsReplaced", [](RecordGrid& g) { (void)g.rowsReplaced(); }},
    {"sortByColumn", [](RecordGrid& g) { g.sortByColumn(1, false, SortKeyKind::Bytes); }},
    {"RecordGrid painting", [](RecordGrid& g) { g.scrollRows(1); }},
};

std::unique_ptr<GridFixture> gridWithRows() {
    auto f = std::make_unique<GridFixture>();
    f->addColumns({100, 100});
    f->addRows(3);
    return f;
}

// The grid keeps no lock: it belongs to the thread that made it, which uses it freely, and a call
// from any other thread stops the program, naming the call, instead of racing with that thread.
TEST(RecordGridThreadsDeathTest, OnlyTheThreadThatMadeTheGridMayUseIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::thread maker([] {
        std::unique_ptr<GridFixture> own = gridWithRows();
        for (const GridCall& call : kCalls) call.make(own->grid);
    });
    maker.join();

    std::unique_ptr<GridFixture> f = gridWithRows();
    for (const GridCall& call : kCalls) {
        SCOPED_TRACE(call.name);
        EXPECT_DEATH(std::thread([&] { call.make(f->grid); }).join(),
                     std::string(call.name) + " called from a thread other than");
    }
}

}  // namespace
