#!/bin/sh
# Times the 835 import on remittances that answer a demo practice's claims, each one transaction set
# (make-demo-remittance --one-set, seed 42): the read alone (read-835 --parse-only) and the read into
# the working tables (read-835), wall time and peak memory of each whole run (/usr/bin/time). The
# default is one remittance of 10,000 claims.
#
#   bench/era835/run.sh [claims ...]        e.g. bench/era835/run.sh 1000 10000 50000
#
# Release build in build/release. The demo practice is made once per size in $BENCH_DATA (default
# /tmp/era835-bench), with three times as many claims as the largest remittance (over a third are billed).
# With BEFORE set, the same files are also read by the code before the import streamed (main at
# 05e0de9, built in $BEFORE from a copy with before/read-835-main.cpp).
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
counts=${*:-10000}
data=${BENCH_DATA:-/tmp/era835-bench}
largest=$(for n in $counts; do echo "$n"; done | sort -n | tail -1)

cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build/release" --target read-835 make-demo-practice make-demo-remittance >/dev/null
bin="$here/build/release/bin"

practice="$data/practice-$((largest * 3))"
if [ ! -f "$practice/MWDDF.ADD" ]; then
    mkdir -p "$data"
    "$bin/make-demo-practice" --data "$practice" --claims $((largest * 3)) --seed 42 >/dev/null
fi

before_bin=
if [ -n "${BEFORE:-}" ]; then
    before=$BEFORE
    if [ ! -x "$before/build/bin/read-835-main" ]; then
        rm -rf "$before" && mkdir -p "$before"
        git -C "$here" archive 05e0de9 | tar -x -C "$before"
        cp "$here/bench/era835/before/read-835-main.cpp" "$before/tools/"
        printf '\nadd_executable(read-835-main read-835-main.cpp)\ntarget_link_libraries(read-835-main PRIVATE quillon_remittance)\n' >> "$before/tools/CMakeLists.txt"
        cmake -S "$before" -B "$before/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
        cmake --build "$before/build" --target read-835-main >/dev/null
    fi
    before_bin="$before/build/bin/read-835-main"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
measure() { # prints "seconds peak-MiB"
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
    awk '{ printf "%.2f s  %6.1f MiB", $1, $2 / 1024 }' "$work/time"
}

printf '%-7s %-9s | %-22s %-22s' claims "file" "read alone" "read + tables"
[ -n "$before_bin" ] && printf ' | %-22s %-22s' "read before" "read + tables before"
printf '\n'
for n in $counts; do
    "$bin/make-demo-remittance" --data "$practice" --claims "$n" --seed 42 --one-set --out "$work/$n.835" >/dev/null
    size=$(stat -c %s "$work/$n.835" | awk '{ printf "%.1f MiB", $1 / 1048576 }')
    printf '%-7s %-9s | %-22s %-22s' "$n" "$size" \
        "$(measure "$bin/read-835" "$work/$n.835" --parse-only)" "$(measure "$bin/read-835" "$work/$n.835")"
    [ -n "$before_bin" ] && printf ' | %-22s %-22s' \
        "$(measure "$before_bin" "$work/$n.835" --parse-only)" "$(measure "$before_bin" "$work/$n.835")"
    printf '\n'
done
