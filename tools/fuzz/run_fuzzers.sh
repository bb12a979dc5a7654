#!/usr/bin/env bash
# Builds the libFuzzer targets of the effect-file decoders and the effect-list
# reader with clang (address and undefined-behaviour sanitizers) and runs each
# for a while. The code under test is compiled with libFuzzer's coverage
# instrumentation (-fsanitize=fuzzer-no-link), so the fuzzer is guided by it;
# each target's coverage is printed, and a target that reaches fewer coverage
# points than its floor fails the run. Not part of CTest.
#
#   tools/fuzz/run_fuzzers.sh [seconds per target] [target ...]
#
# Floors: a little below what 180-second runs reached (zdl 359, zd2 462,
# zic 64, kvx 485 coverage points), so that a target whose instrumentation got
# lost (a few dozen points) fails clearly.
# Set PV_FUZZ_FLOOR_<TARGET>=n to override one (0 turns the check off).
#
# Environment: PV_FUZZ_BUILD (build folder, default <repo>/build-fuzz),
# PV_FUZZ_JOBS (compile jobs, default 3), PV_FUZZ_CATALOGS (folder of the
# generated catalog documents for the list reader; default: the ones the
# script generates in its own core build, <build>/core/generated/catalogs).
# The packages it needs (clang, libclang-rt with libFuzzer) are installed
# first by scripts/install-deps.sh.
#
# A crash leaves its input under <build>/artifacts/<target>/; copy it to
# tests/effects/fuzz_regressions/<target>/ so that the QtTest
# effects_tst_decoders_fuzzregressions replays it. The inputs that reached new
# code are kept there too (named cov-*), after a merge that drops the ones the
# seeds already cover: <build>/fuzz_<target> -merge=1 <new> <seeds> <corpus>. To replay saved inputs
# under the sanitizers: <build>/fuzz_<target> <files...>
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${PV_FUZZ_BUILD:-$repo/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(zdl zd2 zic kvx)
jobs="${PV_FUZZ_JOBS:-3}"

bash "$repo/scripts/install-deps.sh"

cxx="$(command -v clang++-14 || command -v clang++)"
moc="$(pkg-config --variable=host_bins Qt5Core)/moc"
qt_cflags="$(pkg-config --cflags Qt5Core Qt5Gui)"
qt_libs="$(pkg-config --libs Qt5Core Qt5Gui)"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
# Everything linked into a target is instrumented for coverage; only the
# target's own file gets the fuzzer's main (-fsanitize=fuzzer).
cxxflags="-std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer $sanitize -fsanitize=fuzzer-no-link $qt_cflags
  -I$repo/app -I$repo/device -I$repo/effects -I$repo/operations -I$repo/tools/fuzz"

declare -A floor=([zdl]=330 [zd2]=430 [zic]=58 [kvx]=450)
for target in zdl zd2 zic kvx; do
    override="PV_FUZZ_FLOOR_${target^^}"
    [ -z "${!override:-}" ] || floor[$target]="${!override}"
done

# Sources each target needs besides its own file.
decoder_sources="app/regularfile.cpp effects/basefile.cpp effects/effectfile.cpp effects/effect.cpp
  effects/effectfiledecoder.cpp"
catalogs="${PV_FUZZ_CATALOGS:-$out/core/generated/catalogs}"

mkdir -p "$out/obj" "$out/moc" "$out/corpus" "$out/artifacts"
# Objects built with other flags (an uninstrumented earlier build) are rebuilt.
if [ "$(cat "$out/obj/flags" 2>/dev/null)" != "$cxxflags" ]; then
    rm -f "$out/obj/"*.o
    echo "$cxxflags" >"$out/obj/flags"
fi
python3 "$here/make_seeds.py" "$out/seeds"

# Compiles one source (or one moc output) unless its object is newer.
compile() {
    local src="$1" obj="$2"
    if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ]; then
        $cxx $cxxflags -c "$src" -o "$obj"
    fi
}

# Objects of a list of repository sources, with moc output of their headers.
objects_of() {
    local list="$1" objs=() src header base
    for src in $list; do
        base="$(echo "$src" | tr '/' '_')"
        compile "$repo/$src" "$out/obj/${base%.cpp}.o"
        objs+=("$out/obj/${base%.cpp}.o")
        header="$repo/${src%.cpp}.h"
        if [ -f "$header" ] && grep -q Q_OBJECT "$header"; then
            if [ ! -f "$out/moc/moc_${base%.cpp}.cpp" ] || [ "$header" -nt "$out/moc/moc_${base%.cpp}.cpp" ]; then
                "$moc" $qt_cflags "$header" -o "$out/moc/moc_${base%.cpp}.cpp"
            fi
            compile "$out/moc/moc_${base%.cpp}.cpp" "$out/obj/moc_${base%.cpp}.o"
            objs+=("$out/obj/moc_${base%.cpp}.o")
        fi
    done
    echo "${objs[@]}"
}

build_target() {
    local target="$1" sources
    case "$target" in
        zdl|zd2|zic) sources="$decoder_sources" ;;
        kvx) build_kvx; return $? ;;
        *) echo "unknown target $target" >&2; return 1 ;;
    esac
    local objs
    objs="$(objects_of "$sources")"
    if [ "$target" != kvx ]; then
        # The real logger needs the settings store and the model catalog.
        "$moc" $qt_cflags "$repo/app/logger.h" -o "$out/moc/moc_fuzz_logger.cpp"
        compile "$here/fuzzlogger.cpp" "$out/obj/fuzzlogger.o"
        compile "$out/moc/moc_fuzz_logger.cpp" "$out/obj/moc_fuzz_logger.o"
        objs="$objs $out/obj/fuzzlogger.o $out/obj/moc_fuzz_logger.o"
    fi
    $cxx $cxxflags -fsanitize=fuzzer "$here/fuzz_$target.cpp" $objs $qt_libs -o "$out/fuzz_$target"
}

# The list reader needs the whole catalog: build the core library with the
# same compiler and sanitizers in a CMake folder of its own.
build_kvx() {
    local core="$out/core"
    cmake -S "$repo" -B "$core" -DCMAKE_BUILD_TYPE=Debug -DPV_BUILD_TESTS=OFF \
        -DCMAKE_C_COMPILER="$(command -v clang-14 || command -v clang)" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_CXX_FLAGS="-O1 -fno-omit-frame-pointer $sanitize -fsanitize=fuzzer-no-link" >"$out/core-cmake.log" 2>&1 \
        || { echo "kvx: configuring the core failed, see $out/core-cmake.log" >&2; return 1; }
    # The catalogs come from the generator of the same tree (instrumented too;
    # its leaks are not what this run looks for).
    ASAN_OPTIONS=detect_leaks=0 cmake --build "$core" -j"$jobs" --target pedalvault_core demodata_bundles \
        >"$out/core-build.log" 2>&1 \
        || { echo "kvx: building the core failed, see $out/core-build.log" >&2; return 1; }
    # The core's MIDI port reports the messages of ALSA and JACK under RtMidi,
    # so both link too, as the core's CMake target links them.
    local qt_all
    qt_all="$(pkg-config --libs Qt5Core Qt5Gui Qt5Network Qt5Qml Qt5Quick Qt5QuickControls2 rtmidi alsa jack)"
    $cxx $cxxflags $(pkg-config --cflags Qt5Qml Qt5Quick) -fsanitize=fuzzer "$here/fuzz_kvx.cpp" \
        "$core/libpedalvault_core.a" $qt_all -o "$out/fuzz_kvx"
}

# Coverage points that libFuzzer reported last ("cov: N"), or nothing.
coverage_of() {
    grep -o 'cov: [0-9]*' "$1" | tail -1 | grep -o '[0-9]*$' || true
}

failed=0
declare -A summary
for target in "${targets[@]}"; do
    echo "== building fuzz_$target"
    if ! build_target "$target"; then
        summary[$target]="not built"
        continue
    fi
    corpus="$out/corpus/$target"
    mkdir -p "$corpus" "$out/artifacts/$target"
    log="$out/fuzz_$target.log"
    echo "== running fuzz_$target for ${seconds}s"
    # Logging stays off: the settings come from an empty home of the fuzz run.
    set +e
    HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" QT_QPA_PLATFORM=offscreen PV_FUZZ_CATALOGS="$catalogs" \
    ASAN_OPTIONS="detect_leaks=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$out/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=10 \
        -artifact_prefix="$out/artifacts/$target/" -print_final_stats=1 \
        "$corpus" "$out/seeds/$target" >"$log" 2>&1
    rc=$?
    set -e
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)"
    cov="$(coverage_of "$log")"
    figures="${runs:-?} executions, coverage ${cov:-?} points (floor ${floor[$target]})"
    if [ $rc -ne 0 ]; then
        summary[$target]="FAILED (rc $rc), $figures, see $log and $out/artifacts/$target/"
        failed=1
    elif [ -z "$cov" ] || [ "$cov" -lt "${floor[$target]}" ]; then
        summary[$target]="FAILED: coverage below the floor, $figures"
        failed=1
    else
        summary[$target]="ok, $figures"
    fi
done

echo
echo "== fuzz summary (${seconds}s per target)"
for target in "${targets[@]}"; do
    echo "$target: ${summary[$target]}"
    case "${summary[$target]}" in "not built") failed=1 ;; esac
done
exit $failed
