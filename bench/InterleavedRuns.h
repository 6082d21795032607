#pragma once
// Starts the benchmark library with the runs of each benchmark taking turns, so that a busy spell
// of the shared machine falls on ours and the peer's alike.
#include <benchmark/benchmark.h>

#include <vector>

// args keeps the arguments argv then points to; it must outlive the runs.
inline void initializeInterleaved(int& argc, char**& argv, std::vector<char*>& args) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.assign(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
}
