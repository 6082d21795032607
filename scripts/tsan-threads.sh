#!/usr/bin/env bash
# Runs the tests that start every thread of the program once under ThreadSanitizer, in
# build-tsan/: the import's writer (ImportTest, ImportKill, TransferWindowTest), the export's
# writer and its committer (ExportTest, BackgroundFileWriter, TransferWindowTest), the field
# check's workers and committer (FieldCheckTest, FieldCheckWindowTest), the record table under
# workers, the grid refusing a call from another thread, and the command line's import, export
# and check in the real program (CommandLineTest). Exits non-zero on the first race.
# Usage: scripts/tsan-threads.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib-sanitizer-build.sh
build=build-tsan
windowTests=(FieldCheckWindowTest TransferWindowTest CommandLineTest)
sanitizerBuild "$build" -fsanitize=thread core_tests "${windowTests[@]}"
# Qt's suppressions: scripts/tsan-suppressions.txt. The window tests start the program and helpers
# as child processes, forked from a process with threads: each execs at once, which is safe.
export TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt"
run() { scripts/loopback-net.sh "$@"; }
run "$build"/tests/core_tests \
    --gtest_filter='Import*:Export*:BackgroundFileWriter*:FieldCheck*:HttpClient*:TableFile*Thread*:RecordGridThread*:*Worker*'
for test in "${windowTests[@]}"; do QT_QPA_PLATFORM=offscreen run "$build/tests/$test"; done
echo "ThreadSanitizer found no race in the tests of the program's threads."
