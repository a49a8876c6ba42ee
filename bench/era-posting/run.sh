#!/bin/sh
# Times the posting of a 10,000-claim remittance into the 100,000-claim demo practice against plain
# inserts of the same rows (see posting-speed.cpp). Use a Release build:
#
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target make-demo-practice posting-speed
#   bench/era-posting/run.sh build/release/bin [work folder]
#
# The practice is made once in the work folder (default /tmp/tessaline-bench, shared with
# build-claims-speed.sh) and kept; CLAIMS and REMITTED change the sizes.
set -eu
BIN=$(cd "${1:-build/release/bin}" && pwd)
WORK=${2:-/tmp/tessaline-bench}
CLAIMS=${CLAIMS:-100000}
REMITTED=${REMITTED:-10000}
PRACTICE="$WORK/practice-$CLAIMS/DEMO"
if [ ! -f "$PRACTICE/MWDDF.ADD" ]; then
    echo "Making a demo practice with $CLAIMS everyday claims in $PRACTICE ..."
    "$BIN/make-demo-practice" --data "$PRACTICE" --claims "$CLAIMS"
fi
"$BIN/posting-speed" "$PRACTICE/MWDDF.ADD" "$WORK/posting" "$REMITTED"
