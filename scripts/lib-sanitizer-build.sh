# Sourced by the sanitizer runs (scripts/sanitizers.sh, scripts/tsan-threads.sh): one way to build
# the program and its tests instrumented, in a folder of their own beside build/.
# sanitizerBuild FOLDER "-fsanitize=..." [TARGET...] configures and builds the targets (all when
# none is named), two compilations at a time, as the machine is shared.
sanitizerBuild() {
    local folder="$1" sanitize="$2"
    shift 2
    scripts/setup.sh
    # ccache, where installed, shares the objects of a folder built before, from any checkout.
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$folder" -j2 "${targets[@]}"
}
