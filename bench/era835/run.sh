#!/bin/sh
# Times the 835 import on synthetic remittances of 1,000, 10,000 and 50,000 claims: the parse alone
# (read-835 --parse-only) and the import (reader and working tables), wall time and peak memory of the
# whole run (/usr/bin/time), for this tree and, side by side, for the code before the import streamed
# (main at 05e0de9, built from a copy in a temporary folder with before/read-835-main.cpp).
#
#   bench/era835/run.sh [claims ...]        e.g. bench/era835/run.sh 1000 10000 50000
#
# Release builds: build/release here, and $BEFORE (default /tmp/era835-before) for the old code.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
before=${BEFORE:-/tmp/era835-before}
base=05e0de9
counts=${*:-1000 10000 50000}

cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build/release" --target read-835 make-synthetic-835 >/dev/null
after_bin="$here/build/release/bin/read-835"
gen="$here/build/release/bin/make-synthetic-835"

if [ ! -x "$before/build/bin/read-835-main" ]; then
    rm -rf "$before" && mkdir -p "$before"
    git -C "$here" archive "$base" | tar -x -C "$before"
    cp "$here/bench/era835/before/read-835-main.cpp" "$before/tools/"
    printf '\nadd_executable(read-835-main read-835-main.cpp)\ntarget_link_libraries(read-835-main PRIVATE quillon_remittance)\n' >> "$before/tools/CMakeLists.txt"
    cmake -S "$before" -B "$before/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$before/build" --target read-835-main >/dev/null
fi
before_bin="$before/build/bin/read-835-main"

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
measure() { # prints "seconds peak-MiB"
    /usr/bin/time -f '%e %M' -o "$data/time" "$@" >/dev/null
    awk '{ printf "%.2f s  %6.1f MiB", $1, $2 / 1024 }' "$data/time"
}

printf '%-7s %-9s | %-22s %-22s | %-22s %-22s\n' claims "file" "parse before" "import before" "parse after" "import after"
for n in $counts; do
    "$gen" --claims "$n" --seed 42 --out "$data/$n.835"
    size=$(stat -c %s "$data/$n.835" | awk '{ printf "%.1f MiB", $1 / 1048576 }')
    printf '%-7s %-9s | %-22s %-22s | %-22s %-22s\n' "$n" "$size" \
        "$(measure "$before_bin" "$data/$n.835" --parse-only)" "$(measure "$before_bin" "$data/$n.835")" \
        "$(measure "$after_bin" "$data/$n.835" --parse-only)" "$(measure "$after_bin" "$data/$n.835")"
done
