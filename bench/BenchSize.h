#pragma once
// The number of records the large benchmarks run at (`make bench ROWS=n` passes it on as
// LISTARO_BENCH_ROWS; 1,000,000 when unset), the record generator they make their data with, and
// where data made for one size is kept beside the program for later runs of that size.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline int benchRows() {
    static const int rows = [] {
        const char* text = std::getenv("LISTARO_BENCH_ROWS");
        const long value = text && *text ? std::strtol(text, nullptr, 10) : 0;
        return value > 0 && value <= 100000000 ? static_cast<int>(value) : 1000000;
    }();
    return rows;
}

// The generator's command: scripts/bench.sh names it through LISTARO_GEN_RECORDS.
inline std::string recordGenerator() {
    const char* generator = std::getenv("LISTARO_GEN_RECORDS");
    if (!generator || !*generator) {
        std::fprintf(stderr,
                     "LISTARO_GEN_RECORDS names no record generator (make bench sets it)\n");
        return "false";
    }
    return generator;
}

// A folder beside the program for data of this name at the benchmarks' size.
inline std::string benchDataFolder(const std::string& name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
            (name + "-" + std::to_string(benchRows())))
        .string();
}
