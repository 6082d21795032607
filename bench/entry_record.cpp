// Entering one record through the entry panel (sample form, 自动列宽 on, a key value the list
// has already) until it is committed and shown in the grid and the tree, beside one committed
// single-row INSERT through the SQLite C API into the same table file in the same journal mode;
// at 1,000 records and at the benchmarks' size (bench/BenchSize.h), so that any cost that grows
// with the list shows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "BenchSize.h"
#include "PrintedDialogs.h"
#include "RatioReporter.h"
#include "app/AppContext.h"
#include "app/Startup.h"
#include "entry/EntryPanel.h"
#include "fields/FieldText.h"
#include "lists/ListStore.h"
#include "lists/ListTreeController.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "platform/sqlite/TableFiles.h"
#include "session/ListSession.h"
#include "support/TypedEntryView.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEntries = 30;

std::string runDirectory(int records) {
    return (fs::read_symlink("/proc/self/exe").parent_path() /
            ("entry-record-data-" + std::to_string(records)))
        .string();
}

const std::string& listName() {
    return GBK("示例表单");
}

std::string tablePath(int records) {
    return diskPath(runDirectory(records) + "/" + GBK("程序数据") + "/" + listName() + ".edb");
}

// One of the 400 platforms every list holds, and the values of one loopback record.
std::vector<std::string> recordTexts(bool forInsert) {
    std::vector<std::string> texts = {"plat7",
                                      "dom.example",
                                      "127.0.0.1",
                                      "u||p||127.0.0.1",
                                      "t||http://127.0.0.1/",
                                      "t||http://127.0.0.1/",
                                      "2020-1-1",
                                      "2021-1-1",
                                      "acct",
                                      "pw",
                                      "",
                                      "note"};
    if (forInsert) return texts;
    // The panel's boxes: links and the FTP account by part, the PING field has none.
    return {"plat7",     "dom.example",
            "127.0.0.1", "u",
            "p",         "127.0.0.1",
            "t",         "http://127.0.0.1/",
            "t",         "http://127.0.0.1/",
            "2020-1-1",  "2021-1-1",
            "acct",      "pw",
            "note"};
}

// Makes the list once with the program's store, then its records straight through SQLite.
bool prepareList(int records) {
    const std::string ready = runDirectory(records) + "/ready";
    if (fs::exists(ready)) return true;
    fs::remove_all(runDirectory(records));
    fs::create_directories(runDirectory(records));
    {
        AppContext app(runDirectory(records));
        openSettingsFile(app);
        PrintedDialogs dialogs;
        connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
        if (app.lists->createList({listName(), parseFormFieldText(sampleFieldText())}) !=
            listName())
            return false;
        const int list = app.tree.addItem(-1, {listName(), TreeImage::List, TreeImage::List, 0});
        app.tree.addItem(list, {GBK("平台"), TreeImage::KeyField, TreeImage::KeyField, 1});
        app.lists->saveListState(ListStateParts::DefinitionAndTree);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(tablePath(records).c_str(), &db) != SQLITE_OK) return false;
    std::string columns;
    for (int c = 1; c <= 12; ++c) columns += (c > 1 ? "," : "") + storedColumnName(c);
    const std::string fill =
        "INSERT INTO records(" + columns +
        ") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(records) +
        ") SELECT 'plat' || (i % 400), 'dom' || i || '.example', '127.0.0.' || (i % 250 + 1), "
        "'u||p||127.0.0.1', 't||http://127.0.0.1/' || i, 't||http://127.0.0.1/', '2020-1-1', "
        "'2021-1-1', 'acct' || i, 'pw', '', 'note ' || i FROM n";
    const bool ok = sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (ok) std::ofstream(ready) << records;
    return ok;
}

// The program's lists, made before the panel that works on them.
struct Lists {
    explicit Lists(int records) : app(runDirectory(records)) {
        openSettingsFile(app);
        prepareFormLibrary(app);
        connectLists(app, std::make_unique<SqliteRecordTables>(), dialogs, {});
    }
    PrintedDialogs dialogs;
    AppContext app;
};

// The program with the list shown in the grid and the panel open on it.
struct Program : Lists {
    explicit Program(int records) : Lists(records) {
        app.listTree->setHooks({.autoColumnWidth = [] { return true; }});
        app.listTree->loadTreeFile();
        app.tree.select(0);
        panel.buildEntryControls();
    }
    TypedEntryView view;
    EntryPanel panel{*app.session, view};
};

void BM_EnterRecord(benchmark::State& state) {
    static std::map<int, std::unique_ptr<Program>> programs;
    const int records = static_cast<int>(state.range(0));
    auto& program = programs[records];
    if (!program) program = std::make_unique<Program>(records);
    if (program->app.grid.rowCount() < records) {
        state.SkipWithError("the list did not load");
        return;
    }
    const std::vector<std::string> texts = recordTexts(false);
    for (auto _ : state) {
        program->view.texts = texts;
        if (!program->panel.enterRecord()) state.SkipWithError("entry failed");
    }
}

void BM_SqliteInsert(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::string columns, places;
    for (int c = 1; c <= 12; ++c) {
        columns += (c > 1 ? "," : "") + storedColumnName(c);
        places += c > 1 ? ",?" : "?";
    }
    const std::string sql = "INSERT INTO records(" + columns + ") VALUES(" + places + ")";
    if (sqlite3_open(tablePath(records).c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const std::vector<std::string> texts = recordTexts(true);
    for (auto _ : state) {
        for (int c = 0; c < 12; ++c)
            sqlite3_bind_text(insert, c + 1, texts[c].data(), static_cast<int>(texts[c].size()),
                              SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void atBothSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)
        ->Arg(benchRows())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kEntries)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

// Every peer runs before the program opens the same table, which it then keeps other writers out
// of; the program of each size stays open for the repetitions.
BENCHMARK(BM_SqliteInsert)->Apply(atBothSizes);
BENCHMARK(BM_EnterRecord)->Apply(atBothSizes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int records : {1000, benchRows()})
        if (!prepareList(records)) {
            std::fprintf(stderr, "could not make the list of %d records\n", records);
            return 1;
        }
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // One INSERT a record, as the peer's: only the panel's own work comes on top.
    constexpr double kTarget = 1.1;
    reporter.printRatio("BM_EnterRecord/1000/", "BM_SqliteInsert/1000/", kTarget);
    const std::string large = "/" + std::to_string(benchRows()) + "/";
    reporter.printRatio("BM_EnterRecord" + large, "BM_SqliteInsert" + large, kTarget);
}
