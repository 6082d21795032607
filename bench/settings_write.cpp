// One settings change on a file holding 500 list definitions (the whole file is rewritten beside
// the old one, flushed to the disk and renamed over it), beside `cp` rewriting a file of the same
// size.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RatioReporter.h"
#include "fields/FieldText.h"
#include "platform/TextCodec.h"
#include "settings/SettingsStore.h"

// Passed to posix_spawn so that cp runs with this process's environment.
extern char** environ;

namespace {

// Set once in main before any benchmark runs; both benchmarks write their files inside it.
std::string folder;

// Builds GBK settings text with CRLF line ends: a form section holding the sample form, then a
// section with entries numbered 1 to lists, each the same formatted field text.
std::string settingsWithLists(int lists) {
    std::string listFields = formatFieldText(parseFieldText(sampleFieldText(), 6));
    std::string content = GBK("[表单库]\r\n1_字段=") + sampleFieldText() +
                          GBK("\r\n1_名称=示例表单\r\n数量=1\r\n[使用表单库]");
    for (int n = 1; n <= lists; ++n) {
        content += "\r\n" + GBK("列表") + std::to_string(n) + "=" + listFields;
    }
    return content;
}

// Binary mode keeps the CRLF bytes as built, so the file's size equals the string's.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void BM_SettingsWriteWith500Lists(benchmark::State& state) {
    const std::string path = folder + "/settings.ini";
    const std::string content = settingsWithLists(500);
    // The file is written once before timing; each iteration then changes one key of the already
    // opened store.
    writeFile(path, content);
    SettingsStore store;
    if (!store.open(path)) {
        state.SkipWithError("cannot open the settings file");
        return;
    }
    const std::string fields = formatFieldText(parseFieldText(sampleFieldText(), 6));
    int i = 0;
    for (auto _ : state) {
        store.selectSection(GBK("使用表单库"));
        // Alternate widths of one list so that every write changes the file.
        if (!store.writeText(GBK("列表250"), fields + "|" + std::to_string(i++ % 2))) {
            state.SkipWithError("the settings write failed");
            break;
        }
    }
    // The size of the store's content after the last write, to set beside the bytes of the file cp
    // copies.
    state.counters["file_bytes"] = static_cast<double>(store.content().size());
}

void BM_CpOfSameSizeFile(benchmark::State& state) {
    const std::string source = folder + "/source.ini";
    std::string target = folder + "/target.ini";
    std::string content = settingsWithLists(500);
    writeFile(source, content);
    std::string cp = "/bin/cp";
    std::string sourceArg = source;
    for (auto _ : state) {
        // Rebuilt each iteration because posix_spawn takes non-const char pointers; the strings
        // live until the function returns.
        char* args[] = {cp.data(), sourceArg.data(), target.data(), nullptr};
        pid_t pid = -1;
        int status = 0;
        // A failed spawn, a wait returning another pid or any non-zero wait status ends the
        // benchmark, so each timed iteration covers starting a whole cp process and waiting for it
        // to finish.
        if (posix_spawn(&pid, cp.c_str(), nullptr, nullptr, args, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || status != 0) {
            state.SkipWithError("cp failed");
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(content.size());
}

BENCHMARK(BM_SettingsWriteWith500Lists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpOfSameSizeFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "listaro-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in pattern in place, so on success pattern holds the new
    // directory's path.
    folder = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SettingsWriteWith500Lists", "BM_CpOfSameSizeFile");
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
