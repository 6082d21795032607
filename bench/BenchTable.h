#pragma once
// One row of the table that `make bench` prints at its end: a figure beside its peer's from the
// same run, with the target for their ratio. scripts/bench.sh names the file through
// LISTARO_BENCH_TABLE; a program run by hand writes no row.
#include <cstdio>
#include <cstdlib>
#include <string>

// peer <= 0: a figure with no peer (its target is then an upper bound on the figure itself).
// target <= 0: printed for comparison only.
inline void addBenchTableRow(const std::string& figure, double ours, const std::string& peerName,
                             double peer, const char* unit, double target) {
    const char* path = std::getenv("LISTARO_BENCH_TABLE");
    if (!path || !*path) return;
    std::FILE* table = std::fopen(path, "a");
    if (!table) return;
    std::fprintf(table, "%s\t%.3f\t%s\t%.3f\t%s\t%g\n", figure.c_str(), ours, peerName.c_str(),
                 peer, unit, target);
    std::fclose(table);
}
