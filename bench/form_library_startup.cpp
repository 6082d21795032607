// Start-up with a library of 10,000 forms beside start-up with 1,000: reading the library must
// grow with its size, not with its square. Two figures: the library read itself (settings opened,
// library loaded) in this process, and the whole program until its window is shown, each start a
// child process timed by its CPU time. Beside them, the peak memory of a start whose settings hold
// one form with a 50 MB name, next to that of the 1,000-form start.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "RatioReporter.h"
#include "app/Startup.h"
#include "app/qt/Program.h"
#include "fields/FieldText.h"
#include "forms/FormLibraryStore.h"
#include "platform/TextCodec.h"
#include "platform/qt/Fonts.h"
#include "settings/SettingsStore.h"

extern char** environ;

namespace {

std::string selfPath;
std::string benchFolder;

// The library as the program saves it: each new key goes directly under the header, so the
// last form comes first.
std::string libraryOf(int forms) {
    std::string content = GBK("[主界面]\r\n分隔条位置=304\r\n[表单库]\r\n索引=0");
    for (int n = forms; n >= 1; --n) {
        const std::string number = std::to_string(n);
        content += "\r\n" + number + GBK("_字段=") + sampleFieldText();
        content += "\r\n" + number + GBK("_名称=表单") + number;
    }
    return content + GBK("\r\n数量=") + std::to_string(forms);
}

// Form 2 is an ordinary one, so the library is not empty and nothing is seeded over form 1.
std::string hugeNameLibrary() {
    return GBK("[表单库]\r\n2_字段=") + sampleFieldText() + GBK("\r\n2_名称=表单2\r\n1_名称=") +
           std::string(50u << 20, 'n') + GBK("\r\n数量=2");
}

// A run folder per library, its settings file written once.
std::string runFolder(const std::string& name, const std::string& settings) {
    const std::string folder = benchFolder + "/" + name;
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + gbkToUtf8(productTitle()) + ".ini", std::ios::binary)
            << settings;
    }
    return folder;
}

std::string folderOf(int forms) {
    return forms > 0 ? runFolder(std::to_string(forms) + "-forms", libraryOf(forms))
                     : runFolder("huge-name", hugeNameLibrary());
}

double processCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_LibraryRead(benchmark::State& state) {
    const int forms = static_cast<int>(state.range(0));
    // The settings path as the program builds it: GBK, like every text inside.
    const std::string path = utf8ToGbk(folderOf(forms)) + "/" + productTitle() + ".ini";
    FormLibrary library;
    for (auto _ : state) {
        // Start-up reads into an empty library: the last sample's forms are freed untimed.
        library = {};
        const double begin = processCpuSeconds();
        SettingsStore settings;
        settings.open(path);
        loadLibrary(library, settings);
        state.SetIterationTime(processCpuSeconds() - begin);
    }
    if (library.size() != static_cast<size_t>(forms)) state.SkipWithError("forms were not loaded");
}

// Runs the program in a child until its window is shown; the child's CPU time is the figure and
// its peak resident memory a counter.
void BM_StartupShown(benchmark::State& state) {
    const int forms = static_cast<int>(state.range(0));
    std::string folder = folderOf(forms);
    long peakKb = 0;
    for (auto _ : state) {
        char mode[] = "--program";
        char* args[] = {selfPath.data(), mode, folder.data(), nullptr};
        pid_t pid = -1;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&pid, selfPath.c_str(), nullptr, nullptr, args, environ) != 0 ||
            ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the child did not start and end cleanly");
            return;
        }
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
        };
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

BENCHMARK(BM_LibraryRead)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// 0: one form whose name is 50 MB.
BENCHMARK(BM_StartupShown)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Keeps the peak memory of each start, reported as a counter, for the table.
class StartupReporter : public RatioReporter {
  public:
    StartupReporter() : RatioReporter(true) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto peak = run.counters.find("peak_MB");
            if (peak != run.counters.end()) peakMb_[run.benchmark_name()] = peak->second.value;
        }
    }
    double peakOf(const std::string& prefix) const {
        for (const auto& [name, peak] : peakMb_)
            if (name.rfind(prefix, 0) == 0) return peak;
        return 0;
    }

  private:
    std::map<std::string, double> peakMb_;
};

int runProgramChild(int argc, char** argv) {
    QApplication app(argc, argv);
    installFontSubstitutes();
    // The start with the huge name shows a message: answered at once, as a user would.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    answer.start(20);
    Program program;
    if (!program.start(argv[2])) return 1;
    QWidget* window = program.window();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--program") return runProgramChild(argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    selfPath = std::filesystem::canonical("/proc/self/exe").string();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "listaro-bench-XXXXXX").string();
    benchFolder = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
    benchmark::Initialize(&argc, argv);
    StartupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Linear work on ten times the data: about 10, a little above it once the data leaves the
    // cache; a read per key would give about 100.
    reporter.printRatio("BM_LibraryRead/10000", "BM_LibraryRead/1000");
    reporter.printRatio("BM_StartupShown/10000", "BM_StartupShown/1000", 10);
    const double hugePeak = reporter.peakOf("BM_StartupShown/0/");
    const double smallPeak = reporter.peakOf("BM_StartupShown/1000/");
    if (hugePeak > 0 && smallPeak > 0) {
        addBenchTableRow("peak memory, 50 MB form name", hugePeak, "1,000 forms", smallPeak, "MB",
                         0);
        std::printf("peak memory: 50 MB form name %.1f MB   1,000 forms %.1f MB\n", hugePeak,
                    smallPeak);
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(benchFolder);
    return 0;
}
