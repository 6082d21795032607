/*
 * Tests FieldCheck, which walks the grid's rows and, for each Ping field, requests the address
 * held by the field it links to. It writes the elapsed time and HTTP status into that cell and
 * into the record. The fixture builds a SQLite table and a grid showing its rows, and run() wires
 * a FieldCheck to them. The wiring uses a scripted or curl client factory, a yield callback
 * through which tests act while requests are out, and hooks that log tree enabling, grid refreshes
 * and each result. Scripted clients can hold requests until opened, so tests can count requests in
 * flight, stop a run, move rows or read the file part way; loopback servers cover real HTTP.
 */
#include "checks/FieldCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <utility>

#include "fields/FieldText.h"
#include "grid/RecordGrid.h"
#include "lists/CurrentList.h"
#include "platform/TextCodec.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "platform/sqlite/TableFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/RefusedRecordChanges.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedHttpClient.h"
#include "support/TableRecords.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;

namespace {

// Every field gets length 40. link is the 1-based position of the field a Ping field reads its
// address from, and 0, a negative value or a position past the last field names none.
ListField field(const char* name, int32_t type = FieldType::Text, int32_t link = 0) {
    ListField f;
    f.name = name;
    f.type = type;
    f.length = 40;
    f.link = link;
    return f;
}

ListField ping(const char* name, int32_t link) {
    return field(name, FieldType::Ping, link);
}

// The status in a result text "<number> <unit>(状态码:<status>)", or -1 when it is not one.
int resultStatus(const std::string& text) {
    // Example: a text of the form 12 <unit>(状态码:200) gives number 12 and status 200. An empty
    // text, a missing marker or closing parenthesis, or a part that is not numeric gives -1.
    const std::string marker = GBK("(状态码:");
    const size_t at = text.find(marker);
    if (at == std::string::npos || text.empty() || text.back() != ')') return -1;
    const std::string number = text.substr(0, text.find(' '));
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string::npos) return -1;
    const std::string status =
        text.substr(at + marker.size(), text.size() - at - marker.size() - 1);
    if (status.empty() || status.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(status);
}

class FieldCheckTest : public testing::Test {
  protected:
    FieldCheckTest() : tables(100ms) {}

    // A list with these fields and records, shown in the grid row by row.
    void makeList(const std::vector<ListField>& fields,
                  const std::vector<std::vector<std::string>>& rows,
                  const std::string& name = "list") {
        // Every column is created as text of width 200, whatever the field's type. The grid shows
        // each cell as displayText makes it, and bookmarks keeps the records in row order.
        std::vector<ColumnDefinition> columns;
        for (const ListField& f : fields) columns.push_back({f.name, ColumnType::Text, 200});
        list.name = name;
        const Result<void> created = tables.create(tablePath(), columns);
        ASSERT_TRUE(created) << created.error();
        openTable();
        list.fields = fields;
        for (const ListField& f : fields) grid.addColumn(f.name);
        for (const auto& cells : rows) {
            const Result<int32_t> added = table->insert(textRecord(cells));
            ASSERT_TRUE(added) << added.error();
            std::vector<std::string> shown;
            for (size_t c = 0; c < cells.size(); ++c)
                shown.push_back(displayText(fields[c].type, cells[c]));
            // Rows are added without repainting, and each carries its record's bookmark.
            grid.addRow(shown, added.value(), {.fitToColumns = true, .repaint = Repaint::Later});
            bookmarks.push_back(added.value());
        }
    }
    void openTable() {
        Result<std::unique_ptr<TableFile>> opened = tables.open(tablePath());
        ASSERT_TRUE(opened) << opened.error();
        table = std::move(opened.value());
    }
    // Each list name gets its own file in the temporary folder.
    std::string tablePath() const { return dir.file(list.name + ".edb"); }

    // A FieldCheck is built for each run on the fixture's state. running is set before
    // runFieldCheck, and the tests expect it cleared again, with workers back at 0, when the call
    // returns.
    void run(HttpClientFactory makeClient = {}) {
        FieldCheck check(
            grid, list, table.get(), dialogs, "title", {running, stop, workers},
            makeClient ? makeClient : http.factory(),
            [this] {
                // Each yield samples the worker count, so mostWorkersSeen is the highest count
                // seen at a yield, and then hands over to the test's onYield.
                ++yields;
                mostWorkersSeen = std::max(mostWorkersSeen, workers.load());
                if (onYield) onYield();
            },
            {.enableTree = [this](bool on) { treeStates.push_back(on); },
             .refreshGrid = [this] { ++refreshes; },
             .resultWritten =
                 [this](const FieldCheckResult& result) {
                     if (onResult) onResult(result);
                 }},
            timings);
        running = true;
        check.runFieldCheck();
    }

    // The stored text of column c of the record shown first in row r.
    std::string stored(int row, int column) { return textAt(*table, bookmarks[row - 1], column); }

    TempDir dir;
    SqliteRecordTables tables;
    std::unique_ptr<TableFile> table;
    RecordGrid grid;
    CurrentList list;
    ScriptedDialogs dialogs;
    ScriptedHttp http;
    bool running = false;
    // Shared with the worker threads, hence atomic; a true stop keeps new rows from starting.
    std::atomic<bool> stop{false};
    std::atomic<int> workers{0};
    FieldCheckTimings timings;
    std::vector<int32_t> bookmarks;
    std::vector<bool> treeStates;
    int refreshes = 0;
    int yields = 0;
    int mostWorkersSeen = 0;
    std::function<void()> onYield;
    std::function<void(const FieldCheckResult&)> onResult;
};

}  // namespace

TEST_F(FieldCheckTest, EachPingFieldGetsTimeAndStatusInGridAndRecord) {
    // PING reads field 2 (IP) and PING2 field 1 (域名). The scripted statuses are keyed by the
    // address requested.
    makeList({field("域名"), field("IP"), ping("PING", 2), field("备注"), ping("PING2", 1)},
             {{"a.test", "127.0.0.1:1/a", "", "x", ""}, {"b.test", "127.0.0.1:1/b", "", "y", ""}});
    http.statuses = {
        {"127.0.0.1:1/a", 200}, {"a.test", 301}, {"127.0.0.1:1/b", 0}, {"b.test", 404}};
    run();

    // Row 1 expects 200 from its IP and 301 from its domain, and row 2 expects 0 and 404. The
    // result columns are 3 and 5, and each grid text must equal the stored text.
    const int expected[2][2] = {{200, 301}, {0, 404}};
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(resultStatus(grid.cellText(row, 3)), expected[row - 1][0]);
        EXPECT_EQ(resultStatus(grid.cellText(row, 5)), expected[row - 1][1]);
        for (int column : {3, 5}) EXPECT_EQ(stored(row, column), grid.cellText(row, column));
        EXPECT_EQ(stored(row, 4), row == 1 ? "x" : "y");
    }
    // Two Ping fields of one row: one after the other, in field order, by the row's own client.
    auto probes = http.probes();
    ASSERT_EQ(probes.size(), 4u);
    for (const char* row : {"a", "b"}) {
        std::vector<ScriptedHttp::Probe> mine;
        for (const auto& p : probes)
            if (p.address.back() == row[0] || p.address[0] == row[0]) mine.push_back(p);
        ASSERT_EQ(mine.size(), 2u);
        EXPECT_EQ(mine[0].address.substr(0, 9), "127.0.0.1");
        EXPECT_EQ(mine[0].client, mine[1].client);
        EXPECT_EQ(mine[0].thread, mine[1].thread);
    }
    EXPECT_EQ(http.clientsMade(), 2);
    EXPECT_FALSE(running);
    EXPECT_EQ(workers, 0);
    // The tree is disabled for the run and enabled again after it, and the grid is refreshed once.
    EXPECT_EQ(treeStates, (std::vector<bool>{false, true}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(FieldCheckTest, ALinkThatNamesNoFieldGivesStatusZeroWithoutARequest) {
    // Links 0 and -1, and 5 (past the four fields), name no field. Each of these cells and records
    // gets a zero time with status 0, and no request is made.
    makeList({field("地址"), ping("无", 0), ping("负", -1), ping("越界", 5)},
             {{"127.0.0.1:1/", "", "", ""}});
    run();
    EXPECT_TRUE(http.probes().empty());
    for (int column : {2, 3, 4}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(grid.cellText(1, column), GBK("0 毫秒(状态码:0)"));
        EXPECT_EQ(stored(1, column), grid.cellText(1, column));
    }
}

TEST_F(FieldCheckTest, NothingToCheckEndsAtOnce) {
    struct Case {
        const char* what;
        std::vector<ListField> fields;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"empty", {field("IP"), ping("PING", 1)}, {}},
        {"nopings", {field("IP"), field("备注")}, {{"127.0.0.1:1/", "a"}, {"127.0.0.1:2/", ""}}},
    };
    // Each case clears the grid and the logs and uses its own table name. An empty list, and a
    // list without Ping fields, end with no request and every cell unchanged, yet still toggle the
    // tree and refresh once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.clearRows(Repaint::Later);
        grid.clearColumns(Repaint::Later);
        bookmarks.clear();
        treeStates.clear();
        refreshes = 0;
        makeList(c.fields, c.rows, c.what);
        run();
        EXPECT_TRUE(http.probes().empty());
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (size_t col = 0; col < c.rows[r].size(); ++col) {
                EXPECT_EQ(grid.cellText(int(r) + 1, int(col) + 1), c.rows[r][col]);
                EXPECT_EQ(stored(int(r) + 1, int(col) + 1), c.rows[r][col]);
            }
        EXPECT_EQ(treeStates, (std::vector<bool>{false, true}));
        EXPECT_EQ(refreshes, 1);
        EXPECT_FALSE(running);
    }
}

TEST_F(FieldCheckTest, AtMostFiveRowsAtOnceStartedInOrderWhileEventsGoOn) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= 12; ++r) rows.push_back({"127.0.0.1:1/" + std::to_string(r), ""});
    makeList({field("IP"), ping("PING", 1)}, rows);
    // close holds every request. The first yield waits until five are in flight, notes their
    // addresses and opens, so the set shows which rows started first.
    http.close();
    std::set<std::string> firstInFlight;
    onYield = [&] {
        if (!firstInFlight.empty()) return;
        http.waitForInFlight(5);
        for (const auto& p : http.probes()) firstInFlight.insert(p.address);
        http.open();
    };
    run();
    EXPECT_EQ(firstInFlight,
              (std::set<std::string>{"127.0.0.1:1/1", "127.0.0.1:1/2", "127.0.0.1:1/3",
                                     "127.0.0.1:1/4", "127.0.0.1:1/5"}));
    // At no point were more than five requests out, nor more than five workers seen at a yield.
    EXPECT_EQ(http.mostInFlight(), 5);
    EXPECT_LE(mostWorkersSeen, 5);
    EXPECT_EQ(http.probes().size(), 12u);
    // All twelve rows were checked in the end, each with status 200.
    for (int r = 1; r <= 12; ++r) EXPECT_EQ(resultStatus(stored(r, 2)), 200) << r;
}

TEST_F(FieldCheckTest, StopStartsNoNewRowAndEndsWhenTheLastWorkerHasWritten) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= 10; ++r)
        rows.push_back({"127.0.0.1:1/" + std::to_string(r), "", "127.0.0.1:2/", ""});
    makeList({field("IP"), ping("PING", 1), field("IP2"), ping("PING2", 3)}, rows);
    // The first yield waits for five rows in flight, sets stop, then releases the held requests.
    http.close();
    onYield = [&] {
        if (stop) return;
        http.waitForInFlight(5);
        stop = true;  // as the toolbar's second press does
        http.open();
    };
    run();
    // The five rows in flight finish the field they were on; the second Ping field and the other
    // rows are never requested.
    EXPECT_EQ(http.probes().size(), 5u);
    for (int r = 1; r <= 10; ++r) {
        SCOPED_TRACE(r);
        // Rows 1 to 5 got a result in PING, rows 6 to 10 none, and column 4 (PING2) stays empty
        // for every row.
        EXPECT_EQ(resultStatus(stored(r, 2)), r <= 5 ? 200 : -1);
        EXPECT_EQ(resultStatus(grid.cellText(r, 2)), r <= 5 ? 200 : -1);
        EXPECT_EQ(stored(r, 4), "");
    }
    // The run returns only after the workers in flight have written: none remain, and running is
    // cleared.
    EXPECT_EQ(workers, 0);
    EXPECT_FALSE(running);
    EXPECT_EQ(treeStates, (std::vector<bool>{false, true}));
}

TEST_F(FieldCheckTest, AResultGoesToItsRecordAndOnlyIntoARowStillShowingIt) {
    makeList({field("IP"), ping("PING", 1)},
             {{"127.0.0.1:1/1", ""}, {"127.0.0.1:1/2", ""}, {"127.0.0.1:1/3", ""}});
    http.close();
    onYield = [&] {
        // This acts only once, when all three requests are out and the grid still has three rows.
        if (grid.rowCount() < 3) return;
        http.waitForInFlight(3);
        grid.removeRow(1, Repaint::Later);  // rows 2 and 3 move up while their requests run
        http.open();
    };
    run();
    // Each record gets its own result, through its bookmark.
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(resultStatus(stored(r, 2)), 200) << r;
    // Row 1 now shows the second record, row 2 the third: neither got another record's result.
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.rowRecord(1).bookmark, bookmarks[1]);
    // Record 2 moved from row 2 to row 1, and its result appears in neither row: a result is shown
    // only in the row it started from, and only while that row still shows its record.
    EXPECT_EQ(grid.cellText(1, 2), "");
    EXPECT_EQ(grid.cellText(2, 2), "");
}

TEST_F(FieldCheckTest, ARowOfAnotherListWithTheSameBookmarkGetsNoResult) {
    makeList({field("IP"), ping("PING", 1)}, {{"127.0.0.1:1/1", ""}, {"127.0.0.1:1/2", ""}});
    http.close();
    onYield = [&] {
        // Runs until row 1 shows other, which is once. While both requests are out, it replaces
        // the rows with two of another list that carry the same bookmarks.
        if (grid.cellText(1, 1) == "other") return;
        http.waitForInFlight(2);
        // Another list shown meanwhile, whose records happen to carry the same bookmarks.
        grid.clearRows(Repaint::Later);
        for (int r = 1; r <= 2; ++r)
            grid.addRow({"other", ""}, bookmarks[r - 1],
                        {.fitToColumns = true, .repaint = Repaint::Later});
        http.open();
    };
    run();
    for (int r = 1; r <= 2; ++r) {
        // The grid cells stay empty even though bookmark and row match, while the results still
        // reach the list's own records.
        EXPECT_EQ(grid.cellText(r, 2), "") << r;
        EXPECT_EQ(resultStatus(stored(r, 2)), 200) << r;
    }
}

TEST_F(FieldCheckTest, ResultsReachTheDiskWhileTheRunGoesOn) {
    // A short commit interval lets the fast row's result be committed while the held row is still
    // out.
    timings.commitInterval = 50ms;
    makeList({field("IP"), ping("PING", 1)}, {{"127.0.0.1:1/fast", ""}, {"127.0.0.1:1/held", ""}});
    http.close({"127.0.0.1:1/held"});
    // A separate read-only connection sees only committed data, so it shows what reached the file.
    sqlite3* outside = nullptr;
    ASSERT_EQ(sqlite3_open_v2(tablePath().c_str(), &outside, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const std::string count =
        "SELECT count(*) FROM records WHERE " + storedColumnName(2) + " <> ''";
    int seenDuringRun = -1;
    // The deadline releases the held request even if no result shows, so the test cannot hang.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    onYield = [&] {
        if (seenDuringRun >= 1) return;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(outside, count.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            seenDuringRun = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        if (seenDuringRun >= 1 || std::chrono::steady_clock::now() > deadline) http.open();
    };
    run();
    sqlite3_close(outside);
    EXPECT_EQ(seenDuringRun, 1);  // the fast row, while the held one was still in flight
    EXPECT_EQ(resultStatus(stored(2, 2)), 200);
}

TEST_F(FieldCheckTest, RunsOverHttpAgainstALoopbackServer) {
    // The server answers /moved with a redirect, never answers /silent, and delays every other
    // target by 30 ms.
    LoopbackHttpServer server([](const std::string& target) -> LoopbackReply {
        if (target == "/moved") return {.status = 301, .location = "/elsewhere"};
        if (target == "/silent") return {.neverAnswer = true};
        return {.delay = 30ms};
    });
    // The 300 ms wait bounds the silent request.
    timings.requestWait = 300ms;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    std::vector<std::vector<std::string>> rows = {
        {host + "/moved", ""}, {host + "/silent", ""}, {"127.0.0.1:1/", ""}};
    for (int r = 1; r <= 4; ++r) rows.push_back({host + "/" + std::to_string(r), ""});
    makeList({field("IP"), ping("PING", 1)}, rows);
    run(curlHttpClientFactory());

    EXPECT_EQ(resultStatus(stored(1, 2)), 301);
    // No answer: status 0 once the wait has passed, and about that long.
    EXPECT_EQ(resultStatus(stored(2, 2)), 0);
    EXPECT_EQ(stored(2, 2).find(' '), 3u) << stored(2, 2);  // "3xx 毫秒"
    EXPECT_EQ(resultStatus(stored(3, 2)), 0);
    for (int r = 4; r <= 7; ++r) EXPECT_EQ(resultStatus(stored(r, 2)), 200) << r;
    // Six targets means seven rows less the one on port 1; following the redirect would have added
    // /elsewhere.
    EXPECT_EQ(server.targets().size(), 6u);  // the redirect was not followed
}

// The grid belongs to the thread that runs the check: the workers hand their results over, and
// each shows in the grid at that thread's next wait step, while other requests are still out.
TEST_F(FieldCheckTest, ResultsShowInTheGridFromTheCheckingThreadWhileTheRunGoesOn) {
    // /held blocks until releaseHeld is set, so one row stays out while the other finishes.
    std::atomic<bool> releaseHeld{false};
    LoopbackHttpServer server([&](const std::string& target) {
        while (target == "/held" && !releaseHeld) std::this_thread::sleep_for(1ms);
        return LoopbackReply{};
    });
    // The 5 s request wait outlasts the 4 s deadline, so the test releases the held request before
    // it can time out.
    timings.requestWait = 5s;
    makeList({field("IP"), ping("PING", 1), ping("PING2", 1)},
             {{server.url("/fast"), "", ""}, {server.url("/held"), "", ""}});
    const auto checking = std::this_thread::get_id();
    std::vector<std::pair<int, int>> resultsOffThread;
    // Records any result that arrives on a thread other than the one running the check; there must
    // be none.
    onResult = [&](const FieldCheckResult& result) {
        if (std::this_thread::get_id() != checking)
            resultsOffThread.emplace_back(result.row, result.column);
    };
    bool shownWhileHeld = false;
    const auto deadline = std::chrono::steady_clock::now() + 4s;
    onYield = [&] {
        // The condition holds when row 1's PING2 (column 3) shows 200 while the held row's PING
        // cell (row 2, column 2) is still empty.
        shownWhileHeld = shownWhileHeld ||
                         (resultStatus(grid.cellText(1, 3)) == 200 && grid.cellText(2, 2).empty());
        if (shownWhileHeld || std::chrono::steady_clock::now() > deadline) releaseHeld = true;
    };
    run(curlHttpClientFactory());
    // Set again so that the server's handler stops waiting whichever way the run ended, before the
    // server is destroyed.
    releaseHeld = true;

    EXPECT_TRUE(shownWhileHeld);
    EXPECT_EQ(resultsOffThread, (std::vector<std::pair<int, int>>{}));
    for (int row = 1; row <= 2; ++row)
        for (int column : {2, 3}) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            EXPECT_EQ(resultStatus(grid.cellText(row, column)), 200);
            EXPECT_EQ(stored(row, column), grid.cellText(row, column));
        }
}

TEST_F(FieldCheckTest, APingFieldChecksTheAddressItsLinkedFieldHolds) {
    LoopbackHttpServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        ListField linked;
        std::string stored;
        const char* requested;  // nothing: no request, status 0
    } cases[] = {
        {field("link", FieldType::Link), GBK("本地1||http://") + host + "/page/a%20b?x=1&y=2",
         "/page/a%20b?x=1&y=2"},
        {field("title", FieldType::Link), host + "||" + host + "/address", "/address"},
        {field("ftp", FieldType::FtpLink), "user||secret||" + host + "/from-ftp", "/from-ftp"},
        {field("qq", FieldType::QqLink), host + "||" + host, nullptr},
        {field("text"), host + "/text", "/text"},
    };
    // The linked fields come first, followed by a Ping field for each, whose link i + 1 points at
    // them in the same order. A Link field has its address part requested, even when the title is
    // itself an address. An FTP link has its third part, the server, requested. A QQ link makes no
    // request and gives 0, and a text field is requested whole.
    std::vector<ListField> fields;
    std::vector<std::string> cells;
    for (const Case& c : cases) {
        fields.push_back(c.linked);
        cells.push_back(c.stored);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        fields.push_back(ping(("ping" + std::to_string(i)).c_str(), static_cast<int32_t>(i) + 1));
        cells.emplace_back();
    }
    makeList(fields, {cells});
    run(curlHttpClientFactory());

    std::set<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].linked.name);
        // Ping i sits after the five linked columns, at 1-based column 5 + i + 1.
        const int column = static_cast<int>(std::size(cases) + i) + 1;
        EXPECT_EQ(resultStatus(stored(1, column)), cases[i].requested ? 200 : 0);
        if (cases[i].requested) expected.insert(cases[i].requested);
    }
    const std::vector<std::string> targets = server.targets();
    EXPECT_EQ(std::set<std::string>(targets.begin(), targets.end()), expected);
    // The equal set and equal size mean each expected target was requested exactly once.
    EXPECT_EQ(targets.size(), expected.size());
}

TEST_F(FieldCheckTest, NeverMoreThanFiveRequestsReachTheServerAtOnce) {
    // Every reply waits 30 ms, so requests overlap.
    LoopbackHttpServer server([](const std::string&) { return LoopbackReply{.delay = 30ms}; });
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= 20; ++r) rows.push_back({server.url("/" + std::to_string(r)), ""});
    makeList({field("IP"), ping("PING", 1)}, rows);
    run(curlHttpClientFactory());
    EXPECT_EQ(server.targets().size(), 20u);
    EXPECT_LE(server.mostAtOnce(), FieldCheck::kMostWorkers);
    EXPECT_GE(server.mostAtOnce(), 2);  // the rows did run side by side
}

// A result the table refuses is not committed as if written: it waits for the next commit, and
// when none takes it the user is told why, while the grid still shows what was found.
TEST_F(FieldCheckTest, AResultTheTableRefusesIsShownAsNotSaved) {
    // The table is closed, made to refuse UPDATE and reopened, so every result write fails.
    timings.commitInterval = 20ms;
    makeList({field("IP"), ping("PING", 1)}, {{"127.0.0.1:1/a", ""}, {"127.0.0.1:1/b", ""}});
    table.reset();
    ASSERT_EQ(refuseRecordChanges(tablePath(), "UPDATE"), "");
    openTable();
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
    run();
    // One message for the whole run, starting with the not-saved prefix and carrying the table's
    // reason.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const std::string& shown = dialogs.shown()[0].text;
    EXPECT_EQ(shown.rfind(GBK("PING结果未能保存："), 0), 0u) << shown;
    EXPECT_NE(shown.find("refused"), std::string::npos) << shown;
    EXPECT_EQ(stored(1, 2), "");
    // The record stays empty while the grid shows 200.
    EXPECT_EQ(resultStatus(grid.cellText(1, 2)), 200);
}

TEST_F(FieldCheckTest, ACommitHeldUpByAReaderIsRetriedAndOneThatNeverGoesThroughIsShown) {
    timings.commitInterval = 20ms;
    makeList({field("IP"), ping("PING", 1)}, {{"127.0.0.1:1/a", ""}, {"127.0.0.1:1/b", ""}});
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(tablePath().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // An open read transaction on another connection holds up the check's commits, which is what
    // this test relies on.
    auto holdReadLock = [&] {
        ASSERT_EQ(
            sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM records;", nullptr, nullptr, nullptr),
            SQLITE_OK);
    };
    auto release = [&] { sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr); };

    // Held while the first result waits for the second: the commits in between fail, the
    // results stay queued and go through once the reader lets go.
    holdReadLock();
    // Row b is held, so row a's result waits in the queue through the failed commits. After 400
    // ms, a yield releases the lock and then the request.
    http.close({"127.0.0.1:1/b"});
    const auto until = std::chrono::steady_clock::now() + 400ms;
    onYield = [&] {
        if (std::chrono::steady_clock::now() < until) return;
        release();
        http.open();
    };
    run();
    EXPECT_EQ(resultStatus(stored(1, 2)), 200);
    EXPECT_EQ(resultStatus(stored(2, 2)), 200);

    // Held to the end: the user is told, and the grid still shows what was found.
    holdReadLock();
    // With no yield action the lock stays until run returns, so every commit fails and the message
    // is shown.
    onYield = {};
    dialogs.expectMessage(std::nullopt, MessageIcon::Exclamation);
    run();
    release();
    sqlite3_close(reader);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text.rfind(GBK("PING结果未能保存："), 0), 0u);
    EXPECT_EQ(resultStatus(grid.cellText(1, 2)), 200);
}
