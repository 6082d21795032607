#!/usr/bin/env bash
# Runs the tests that start threads (the field check, its HTTP client, the record table and the
# grid under workers) once under ThreadSanitizer, in a build folder of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build-tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" --target core_tests FieldCheckWindowTest
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$build"/tests/core_tests \
    --gtest_filter='FieldCheck*:HttpClient*:RecordTable*Thread*:RecordGridThread*:*Worker*'
QT_QPA_PLATFORM=offscreen "$build"/tests/FieldCheckWindowTest
echo "ThreadSanitizer found no race in the field check's tests."
