// Start-up with a list of 100,000 records selected at the last exit, until every row is in the
// grid, beside the same start-up with an empty tree; and the longest time the window went without
// an event-loop pass during that load (target < 50 ms). Then start-up until the main window is
// shown, with a list of the benchmarks' size (bench/BenchSize.h) selected, beside the same with an
// empty tree (target at most 1.5 times): the window comes first, the rows after it. Each sample is
// a whole process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSize.h"
#include "RatioReporter.h"
#include "app/ToolbarButtons.h"
#include "app/qt/MainToolbar.h"
#include "app/qt/Program.h"
#include "lists/ListStore.h"
#include "platform/qt/Fonts.h"

extern char** environ;

namespace {

constexpr int kRecords = 100000;
const int kLargeRecords = benchRows();

std::string selfPath;
std::string fullDirectory;
std::string largeDirectory;
std::string emptyDirectory;
double longestGapMs = 0;

// Fills a list with records records and leaves it selected at exit.
int seedChild(int argc, char** argv, int records) {
    QApplication app(argc, argv);
    Program program;
    if (!program.start(argv[2])) return 1;
    program.window()->toolbar()->click(ToolbarButton::NewList);
    TableFile& table = *program.context()->lists->table();
    Transaction batch(table);
    for (int i = 1; i <= records; ++i) {
        Record record = emptyRecord(table.columns());
        record[0] = std::string("platform") + std::to_string(i % 40);
        record[1] = "www.example" + std::to_string(i) + ".com";
        record[2] = "10.0." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
        record[11] = std::string("note ") + std::to_string(i);
        if (!table.insert(record)) return 1;
    }
    if (!batch.commit()) return 1;
    program.window()->close();
    return 0;
}

// Starts the program and waits until the grid holds every row; writes the longest gap between
// two event-loop passes to gapFile.
int startChild(int argc, char** argv, int expectedRows, const char* gapFile) {
    QApplication app(argc, argv);
    installFontSubstitutes();
    QElapsedTimer sincePass;
    double longest = 0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        longest = std::max(longest, sincePass.nsecsElapsed() / 1e6);
        sincePass.restart();
    });
    pass.start();
    sincePass.start();
    Program program;
    if (!program.start(argv[2])) return 1;
    while (program.context()->grid.rowCount() < expectedRows)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::ofstream(gapFile) << longest;
    return 0;
}

// Starts the program and ends the process the moment its main window is exposed, wherever the
// start-up is then (an event-loop pass inside a list's load counts).
int shownChild(int argc, char** argv) {
    QApplication app(argc, argv);
    installFontSubstitutes();
    Program* started = nullptr;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (started && started->window() && started->window()->windowHandle() &&
            started->window()->windowHandle()->isExposed())
            std::_Exit(0);
    });
    watch.start();
    Program program;
    started = &program;
    if (!program.start(argv[2])) return 1;
    while (true) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool runChild(const char* mode, const std::string& directory) {
    char* args[] = {selfPath.data(), const_cast<char*>(mode), const_cast<char*>(directory.c_str()),
                    nullptr};
    pid_t pid = -1;
    int status = 0;
    return posix_spawn(&pid, selfPath.c_str(), nullptr, nullptr, args, environ) == 0 &&
           ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void timeChild(benchmark::State& state, const char* mode, const std::string& directory) {
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (!runChild(mode, directory)) {
            state.SkipWithError("the child did not start and end cleanly");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        double gap = 0;
        std::ifstream(directory + "/gap.txt") >> gap;
        if (std::string(mode) == "--full") longestGapMs = std::max(longestGapMs, gap);
    }
}

void BM_StartupEmptyTree(benchmark::State& state) {
    timeChild(state, "--empty", emptyDirectory);
}

void BM_StartupWith100kList(benchmark::State& state) {
    timeChild(state, "--full", fullDirectory);
}

void BM_ShownEmptyTree(benchmark::State& state) {
    timeChild(state, "--shown", emptyDirectory);
}

void BM_ShownWith1MList(benchmark::State& state) {
    timeChild(state, "--shown", largeDirectory);
}

BENCHMARK(BM_StartupEmptyTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartupWith100kList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShownEmptyTree)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShownWith1MList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

std::string makeDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "listaro-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--seed") return seedChild(argc, argv, kRecords);
    if (argc >= 3 && std::string(argv[1]) == "--seed-large")
        return seedChild(argc, argv, kLargeRecords);
    if (argc >= 3 && std::string(argv[1]) == "--shown") return shownChild(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "--full")
        return startChild(argc, argv, kRecords, (std::string(argv[2]) + "/gap.txt").c_str());
    if (argc >= 3 && std::string(argv[1]) == "--empty")
        return startChild(argc, argv, 0, (std::string(argv[2]) + "/gap.txt").c_str());
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    fullDirectory = makeDirectory();
    largeDirectory = makeDirectory();
    emptyDirectory = makeDirectory();
    if (fullDirectory.empty() || largeDirectory.empty() || emptyDirectory.empty() ||
        !runChild("--seed", fullDirectory) || !runChild("--seed-large", largeDirectory)) {
        std::fprintf(stderr, "could not prepare the lists\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_StartupWith100kList", "BM_StartupEmptyTree");
    reporter.printRatio("BM_ShownWith1MList", "BM_ShownEmptyTree", 1.5);
    std::printf(
        "longest time without an event-loop pass while the list loads: %.1f ms "
        "(target < 50 ms)\n",
        longestGapMs);
    addBenchTableRow("longest event-loop gap while a list loads", longestGapMs, "", 0, "ms", 50);
    benchmark::Shutdown();
    std::filesystem::remove_all(fullDirectory);
    std::filesystem::remove_all(largeDirectory);
    std::filesystem::remove_all(emptyDirectory);
    return 0;
}
