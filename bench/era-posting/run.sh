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
#
# ENGINE=postgres runs the same on a PostgreSQL server of its own (Debian package postgresql): a
# cluster made by initdb in the work folder (kept, with its demo practice, for the next run), started
# by pg_ctl on a unix socket only (no network port; as root under the user postgres), stopped by its
# pid at the end. The posting and the plain inserts each get a copy of the demo database. As root the
# work folder must be open to the user postgres (the default one is).
set -eu
BIN=$(cd "${1:-build/release/bin}" && pwd)
WORK=${2:-/tmp/tessaline-bench}
CLAIMS=${CLAIMS:-100000}
REMITTED=${REMITTED:-10000}
ENGINE=${ENGINE:-sqlite}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)

if [ "$ENGINE" = sqlite ]; then
    PRACTICE="$WORK/practice-$CLAIMS/DEMO"
    if [ ! -f "$PRACTICE/MWDDF.ADD" ]; then
        echo "Making a demo practice with $CLAIMS everyday claims in $PRACTICE ..."
        "$BIN/make-demo-practice" --data "$PRACTICE" --claims "$CLAIMS"
    fi
    "$BIN/posting-speed" "$PRACTICE/MWDDF.ADD" "$WORK/posting" "$REMITTED"
    exit 0
fi
if [ "$ENGINE" != postgres ]; then
    echo "ENGINE is sqlite or postgres, not $ENGINE." >&2
    exit 2
fi

CLUSTER="$WORK/pg-$CLAIMS"
. "$(dirname "$0")/../local-postgres.sh"

if [ -z "$(database "SELECT 1 FROM pg_database WHERE datname = 'demo'")" ]; then
    echo "Making a demo practice with $CLAIMS everyday claims on the server ..."
    database "CREATE DATABASE demo_making"
    "$BIN/make-demo-practice" --data "$WORK/practice-pg-$CLAIMS/DEMO" --claims "$CLAIMS" --replace \
        --postgres "$(connection demo_making)"
    database "ALTER DATABASE demo_making RENAME TO demo"
fi
# Statistics for the planner, as a server that has run a while has them; the copies take them along.
database "ANALYZE" demo
for copy in posted plain; do
    database "DROP DATABASE IF EXISTS $copy"
    database "CREATE DATABASE $copy TEMPLATE demo"
done
"$BIN/posting-speed" --postgres "$(connection posted)" "$(connection plain)" "$WORK/posting-pg" "$REMITTED"
