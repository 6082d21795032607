#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the whole suite there. Usage: scripts/sanitizers.sh [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-sanitizer-build.sh
sanitizerBuild build-asan "-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cd build-asan
# Qt and fontconfig keep caches for the process's life: leaks at exit are theirs, not ours.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ../scripts/loopback-net.sh ctest --output-on-failure -j2 --timeout 1800 "$@"
