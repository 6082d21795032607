// Import, export and find over the benchmarks' size of generated records (bench/BenchSize.h) of the
// sample form, each beside its peer in the same run: the import beside the sqlite3 shell's `.import
// --csv` of the same file into a table of twelve text columns; the export beside `sqlite3 -csv`
// writing that table to a file followed by an fdatasync of it; a find whose only match is in the
// last row beside `LC_ALL=C grep -ciF` over the exported file. It prints the longest gap between
// two passes of the event loop during each (a QTimer in the loop measures it), and the import's
// peak memory beside the memory of a fresh process that opened the imported list. Wall times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchSize.h"
#include "PrintedDialogs.h"
#include "RatioReporter.h"
#include "fields/FieldText.h"
#include "lists/ListTreeController.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "platform/sqlite/SqliteRecordTables.h"
#include "search/RecordFinder.h"
#include "session/ListSession.h"
#include "settings/SettingsStore.h"
#include "support/DesktopFakes.h"
#include "support/GridFixture.h"
#include "transfer/Exporter.h"
#include "transfer/Importer.h"

namespace fs = std::filesystem;

namespace {

const int kRows = benchRows();
const char kLastToken[] = "zqxjlastrow";

std::string dataFolder() {
    return benchDataFolder("transfer-data");
}
std::string csvPath() {
    return dataFolder() + "/records.csv";
}
const std::string& listName() {
    return GBK("示例表单");
}

// The generator's records, the last of them holding a text found nowhere else.
bool prepareCsv() {
    if (fs::exists(dataFolder() + "/ready")) return true;
    fs::create_directories(dataFolder());
    std::string command =
        recordGenerator() + " --rows " + std::to_string(kRows - 1) + " --out " + csvPath();
    if (std::system(command.c_str()) != 0) return false;
    std::ofstream(csvPath(), std::ios::app)
        << "\"last\",\"" << kLastToken
        << ".cn\",\"127.0.0.1\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    std::ofstream(dataFolder() + "/ready") << "ok";
    return true;
}

// The longest time between two passes of the event loop while something runs.
class GapMeter {
  public:
    GapMeter() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    qint64 stop() {
        longest_ = std::max(longest_, clock_.elapsed());
        timer_.stop();
        return longest_;
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

UiYield processEvents() {
    return [] { QCoreApplication::processEvents(); };
}

// A run directory with the sample form's list, shown in a grid, with import, export and find.
struct Program {
    explicit Program(const std::string& runDirectory, bool create) : run(runDirectory) {
        if (create) {
            fs::remove_all(run);
            fs::create_directories(run);
        }
        settings.open(run + "/settings.ini");
        if (create) {
            store.createList({listName(), parseFormFieldText(sampleFieldText())});
            store.saveListState(ListStateParts::Definition);
        }
        // The grid draws as the window's would, but keeps no log of it: what is measured is the
        // program's memory, not the test canvas's.
        for (RecordingCanvas* canvas :
             {&grid.header, &grid.data, &grid.container, &grid.hBar, &grid.vBar})
            canvas->recording = false;
        // 自动列宽 on: the widths follow the rows imported, the costlier case.
        controller.setHooks({.autoColumnWidth = [] { return true; }});
        int list = tree.addItem(-1, {listName(), TreeImage::List, TreeImage::List, 0});
        tree.addItem(list, {GBK("平台"), TreeImage::KeyField, TreeImage::KeyField, 1});
        tree.select(list);
    }

    std::string run;
    SqliteRecordTables tables;
    SettingsStore settings;
    PrintedDialogs dialogs;
    CurrentList current;
    ListStore store{run, tables, settings, dialogs, current, "bench"};
    ListTree tree;
    GridFixture grid{1200, 800};
    TreeNavigation navigation;
    bool suppress = false;
    ListTreeController controller{tree,    store,      grid.grid, settings,
                                  dialogs, navigation, suppress,  processEvents()};
    FakeKeys keys;
    std::string title = "bench";
    ListSession session{{store, controller, tree, navigation, grid.grid, settings, dialogs, title}};
    Importer importer{session, keys, processEvents()};
    Exporter exporter{session, processEvents()};
};

std::string importDirectory() {
    return dataFolder() + "/imported";
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return 0;
}

qint64 gaps[3];
// The most memory an export held beyond what the process held before it, in kilobytes.
long exportPeakKilobytes = 0;

void BM_ImportTheLines(benchmark::State& state) {
    std::unique_ptr<Program> program;
    GapMeter meter;
    for (auto _ : state) {
        program.reset();
        program = std::make_unique<Program>(importDirectory(), true);
        meter.start();
        auto start = std::chrono::steady_clock::now();
        program->importer.importFiles({csvPath()});
        state.SetIterationTime(secondsSince(start));
        gaps[0] = std::max(gaps[0], meter.stop());
    }
    if (program->grid.grid.rowCount() != kRows) state.SkipWithError("not every line was imported");
}

// The shell makes its table and imports the file; its start is part of its work.
int runShell(const std::vector<std::string>& arguments, const std::string& output = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellTable() {
    return dataFolder() + "/shell.db";
}

void BM_Sqlite3ImportsTheCsv(benchmark::State& state) {
    std::string create = "CREATE TABLE records(";
    for (int c = 1; c <= 12; ++c) create += (c > 1 ? ", c" : "c") + std::to_string(c) + " TEXT";
    create += ");";
    for (auto _ : state) {
        fs::remove(shellTable());
        auto start = std::chrono::steady_clock::now();
        int rc = runShell(
            {"sqlite3", shellTable(), create, ".import --csv --skip 1 " + csvPath() + " records"});
        state.SetIterationTime(secondsSince(start));
        if (rc != 0) state.SkipWithError("the sqlite3 shell failed");
    }
}

void BM_ExportTheRows(benchmark::State& state, bool sorted) {
    Program program(importDirectory(), false);
    if (sorted) program.grid.grid.sortByColumn(2, true, 0);
    GapMeter meter;
    for (auto _ : state) {
        // The peak of the resident memory starts again from what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long residentBefore = statusKilobytes("VmRSS:");
        meter.start();
        auto start = std::chrono::steady_clock::now();
        ExportResult result =
            program.exporter.writeRows(dataFolder() + "/export.csv", ExportEncoding::Gbk);
        state.SetIterationTime(secondsSince(start));
        gaps[1] = std::max(gaps[1], meter.stop());
        exportPeakKilobytes =
            std::max(exportPeakKilobytes, statusKilobytes("VmHWM:") - residentBefore);
        if (result.kind != ExportResult::Written || result.rows != kRows)
            state.SkipWithError("the export did not write every row");
    }
}
void BM_ExportUnsorted(benchmark::State& state) {
    BM_ExportTheRows(state, false);
}
void BM_ExportSorted(benchmark::State& state) {
    BM_ExportTheRows(state, true);
}

void BM_Sqlite3WritesCsvAndSyncs(benchmark::State& state) {
    const std::string out = dataFolder() + "/shell-export.csv";
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int rc =
            runShell({"sqlite3", "-csv", "-header", shellTable(), "SELECT * FROM records;"}, out);
        int fd = ::open(out.c_str(), O_WRONLY);
        ::fdatasync(fd);
        ::close(fd);
        state.SetIterationTime(secondsSince(start));
        if (rc != 0) state.SkipWithError("the sqlite3 shell failed");
    }
}

struct NoBar : FindBarView {
    std::string textToFind() const override { return kLastToken; }
    bool searchInTree() const override { return false; }
    void setButtonCaption(const std::string&) override {}
};

void BM_FindInTheLastRow(benchmark::State& state) {
    Program program(importDirectory(), false);
    NoBar bar;
    RecordFinder finder(program.grid.grid, program.tree, bar, processEvents(), {});
    GapMeter meter;
    for (auto _ : state) {
        program.grid.grid.selectOnly(1);
        meter.start();
        auto start = std::chrono::steady_clock::now();
        finder.findClicked();
        state.SetIterationTime(secondsSince(start));
        gaps[2] = std::max(gaps[2], meter.stop());
        if (program.grid.grid.firstSelectedRow() != kRows) state.SkipWithError("not found");
    }
}

void BM_GrepCountsInTheExport(benchmark::State& state) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int rc =
            runShell({"env", "LC_ALL=C", "grep", "-ciF", kLastToken, dataFolder() + "/export.csv"});
        state.SetIterationTime(secondsSince(start));
        if (rc != 0) state.SkipWithError("grep failed");
    }
}

#define TRANSFER_BENCH(name)            \
    BENCHMARK(name)                     \
        ->Unit(benchmark::kMillisecond) \
        ->Iterations(1)                 \
        ->Repetitions(3)                \
        ->UseManualTime()               \
        ->ReportAggregatesOnly(true)
TRANSFER_BENCH(BM_ImportTheLines);
TRANSFER_BENCH(BM_Sqlite3ImportsTheCsv);
TRANSFER_BENCH(BM_ExportUnsorted);
TRANSFER_BENCH(BM_ExportSorted);
TRANSFER_BENCH(BM_Sqlite3WritesCsvAndSyncs);
TRANSFER_BENCH(BM_FindInTheLastRow);
TRANSFER_BENCH(BM_GrepCountsInTheExport);

// In a child process of its own: the import's peak, or the resident memory once the list opened.
long childKilobytes(const char* mode) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string out = dataFolder() + "/child.txt";
    if (runShell({self, mode}, out) != 0) return 0;
    long kb = 0;
    std::ifstream(out) >> kb;
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    if (!prepareCsv()) {
        std::fprintf(stderr, "could not make the benchmark's records\n");
        return 1;
    }
    if (argc == 2 && std::string(argv[1]) == "--import-child") {
        Program program(dataFolder() + "/memory", true);
        program.importer.importFiles({csvPath()});
        std::printf("%ld\n", statusKilobytes("VmHWM:"));
        return program.grid.grid.rowCount() == kRows ? 0 : 1;
    }
    if (argc == 2 && std::string(argv[1]) == "--open-child") {
        Program program(dataFolder() + "/memory", false);
        std::printf("%ld\n", statusKilobytes("VmRSS:"));
        return program.grid.grid.rowCount() == kRows ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_ImportTheLines", "BM_Sqlite3ImportsTheCsv", 1.0);
    reporter.printRatio("BM_ExportUnsorted", "BM_Sqlite3WritesCsvAndSyncs", 0.8);
    reporter.printRatio("BM_ExportSorted", "BM_Sqlite3WritesCsvAndSyncs");
    reporter.printRatio("BM_FindInTheLastRow", "BM_GrepCountsInTheExport", 1.0);
    std::printf("memory an export held beyond the opened list: %.1f MB\n",
                exportPeakKilobytes / 1024.0);
    const char* names[] = {"import", "export", "find"};
    for (int i = 0; i < 3; ++i) {
        std::printf("longest event-loop gap during the %s: %lld ms (target <= 50)\n", names[i],
                    static_cast<long long>(gaps[i]));
        addBenchTableRow(std::string("longest event-loop gap, ") + names[i], double(gaps[i]), "", 0,
                         "ms", 50);
    }
    const long peak = childKilobytes("--import-child");
    const long opened = childKilobytes("--open-child");
    if (peak > 0 && opened > 0) {
        std::printf("import peak %ld kB   list opened %ld kB   ratio %.2f (target <= 1.2)\n", peak,
                    opened, double(peak) / opened);
        addBenchTableRow("import peak memory (VmHWM)", peak / 1024.0,
                         "a fresh process that opened the list (VmRSS)", opened / 1024.0, "MB",
                         1.2);
    }
    fs::remove_all(dataFolder() + "/memory");
}
