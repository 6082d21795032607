// A field check of 1,000 rows against a loopback server that answers each request after 50 ms,
// beside `xargs -P 5` running curl on the same 1,000 addresses: five requests in flight allow no
// less than 1,000 x 50 ms / 5 = 10 s. The run is started inside a running event loop, where a
// QTimer notes the longest wait between two of its turns.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "InterleavedRuns.h"
#include "PrintedDialogs.h"
#include "RatioReporter.h"
#include "checks/FieldCheck.h"
#include "lists/CurrentList.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "support/GridFixture.h"
#include "support/LoopbackHttpServer.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 1000;

// Holds what every round and the curl peer share: the server, a temporary folder with the list
// files of each round, and the address file; longestGapMs keeps the largest gap seen over all
// rounds.
struct Shared {
    // Every path gets the same reply, sent 50 ms after the request.
    LoopbackHttpServer server{[](const std::string&) { return LoopbackReply{.delay = 50ms}; }};
    std::string folder;
    std::string urlFile;
    double longestGapMs = 0;

    // mkdtemp replaces the XXXXXX with a unique name; the address file then gets one line per row,
    // rows 1 to kRows, for xargs to read.
    Shared() {
        char pattern[] = "/tmp/listaro-field-check-XXXXXX";
        folder = mkdtemp(pattern);
        urlFile = folder + "/urls.txt";
        std::ofstream urls(urlFile);
        for (int r = 1; r <= kRows; ++r) urls << address(r) << "\n";
    }
    ~Shared() { std::system(("rm -rf " + folder).c_str()); }
    // Row 7, for example, is the server's URL for the path "/7", the same text in the table, the
    // grid and the address file.
    std::string address(int row) const { return server.url("/" + std::to_string(row)); }
};

// Set by main before any benchmark runs; checkOnce and BM_XargsP5Curl read through it.
Shared* shared = nullptr;

// One check of every row into a fresh list; the wall time of the run.
double checkOnce(int round) {
    SqliteRecordTables tables;
    // Each round writes its own file (list1.edb, list2.edb, ...), so no round starts with results
    // a previous round wrote.
    const std::string path = shared->folder + "/list" + std::to_string(round) + ".edb";
    if (!tables.create(path, {{"IP", ColumnType::Text, 60}, {"PING", ColumnType::Text, 30}}))
        return -1;
    Result<std::unique_ptr<TableFile>> opened = tables.open(path);
    if (!opened) return -1;
    TableFile& table = *opened.value();
    CurrentList list;
    list.name = "list";
    list.fields.assign(2, ListField{});
    list.fields[0].name = "IP";
    list.fields[0].type = FieldType::Text;
    list.fields[1].name = "PING";
    list.fields[1].type = FieldType::Ping;
    list.fields[1].link = 1;
    GridFixture grid(1200, 800);
    int32_t lastBookmark = 0;
    grid.grid.addColumn("IP");
    grid.grid.addColumn("PING");
    {
        // All kRows inserts go into one transaction; the grid row gets the bookmark that insert
        // returned, and the last one is kept to read back after the check.
        Transaction batch(table);
        for (int r = 1; r <= kRows; ++r) {
            Result<int32_t> added = table.insert({shared->address(r)});
            if (!added) return -1;
            grid.grid.addRow({shared->address(r), ""}, added.value(), {.repaint = Repaint::Later});
            lastBookmark = added.value();
        }
        if (!batch.commit()) return -1;
    }
    PrintedDialogs dialogs;
    bool running = true;
    std::atomic<bool> stop{false};
    std::atomic<int> workers{0};
    // The last argument is a callable that turns the event loop; without those turns the 1 ms
    // timer below could not fire while the check runs.
    FieldCheck check(grid.grid, list, &table, dialogs, "bench", {running, stop, workers},
                     curlHttpClientFactory(), [] { QCoreApplication::processEvents(); });

    double gapMs = 0, seconds = 0;
    auto last = Clock::now();
    // Fires every 1 ms; each firing records the time since the previous one, so gapMs is the
    // longest stretch with no turn of the loop, such as 120 ms if events waited that long.
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        gapMs = std::max(gapMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    // Runs once exec below has started, so the check runs inside a running loop; last is reset
    // first so that setup time before the check is not counted as a gap.
    QTimer::singleShot(0, [&] {
        ticks.start();
        last = Clock::now();
        const auto start = Clock::now();
        check.runFieldCheck();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ticks.stop();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    shared->longestGapMs = std::max(shared->longestGapMs, gapMs);
    Result<Record> lastRecord = table.read(lastBookmark);
    // A PING cell whose text holds no "(" means the last row got no result, and the round counts
    // as failed.
    if (!lastRecord || std::get<std::string>(lastRecord.value()[1]).find("(") == std::string::npos)
        return -1;
    return seconds;
}

void BM_FieldCheck1000RowsOf50ms(benchmark::State& state) {
    // Each repetition calls this again, and a list file is never made twice: rounds count on.
    static int round = 0;
    for (auto _ : state) {
        const double seconds = checkOnce(++round);
        if (seconds < 0) {
            state.SkipWithError("the rows were not written, or the last row got no result");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_XargsP5Curl(benchmark::State& state) {
    // Up to five curl processes at once, one address each, bodies discarded; the file name is
    // quoted for the shell.
    const std::string command = "xargs -P 5 -n 1 curl -s -o /dev/null < '" + shared->urlFile + "'";
    for (auto _ : state) {
        char shell[] = "/bin/sh", dashC[] = "-c";
        char* args[] = {shell, dashC, const_cast<char*>(command.c_str()), nullptr};
        const auto start = Clock::now();
        pid_t child = 0;
        // The time includes starting the shell and every curl process, as a run from a terminal
        // would.
        if (posix_spawn(&child, shell, nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("no shell");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (status != 0) state.SkipWithError("xargs or curl failed");
    }
}

// One iteration per repetition, timed by SetIterationTime; the reporter keeps the median of the
// three.
BENCHMARK(BM_FieldCheck1000RowsOf50ms)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_XargsP5Curl)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // The application object must exist before checkOnce calls QCoreApplication::exec.
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    initializeInterleaved(argc, argv, args);
    // Made after the benchmark library is initialized and before any run; its server and folder
    // last until main returns.
    Shared data;
    shared = &data;
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The limit that five requests in flight allow, as the peer's own figure.
    const double limitMs = kRows * 50.0 / FieldCheck::kMostWorkers;
    const double ours = reporter.timeOf("BM_FieldCheck1000RowsOf50ms");
    if (ours > 0) {
        addBenchTableRow("BM_FieldCheck1000RowsOf50ms", ours, "5 in flight x 50 ms", limitMs, "ms",
                         1.1);
        std::printf("%-26s %10.3f ms   %-26s %10.3f ms   ratio %.2f (target <= 1.1)\n",
                    "BM_FieldCheck1000RowsOf50ms", ours, "5 in flight x 50 ms", limitMs,
                    ours / limitMs);
    }
    // No target: the curl peer is printed for comparison only.
    reporter.printRatio("BM_FieldCheck1000RowsOf50ms", "BM_XargsP5Curl");
    // Peer 0 makes the 50 an upper bound on the gap itself.
    addBenchTableRow("longest event-loop gap during the check", data.longestGapMs, "", 0, "ms", 50);
    std::printf("longest event-loop gap during the check: %.1f ms (target < 50)\n",
                data.longestGapMs);
}
