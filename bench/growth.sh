#!/bin/sh
# How the cost of the workloads grows with their size, on SQLite (and with --postgres on the bench's
# PostgreSQL server too):
#
#   build-professional  build-claims DEMO01 on practices of 1,000, 5,000, 20,000 and 100,000 claims
#   posting             remittances of 1,000, 5,000 and 10,000 claims posted into the 100,000-claim practice
#   import              read-835 of remittances of 1,000, 10,000 and 50,000 claims
#
#   bench/growth.sh [--postgres] <Release bin folder> [work folder]
#
# Prints a table, one line per workload, engine and size: the size, what was done (claims written,
# lines posted, claims read), the seconds and the seconds per 1,000 of the size; linear growth keeps
# the last column flat. BUILD_SIZES, POSTING_SIZES and IMPORT_SIZES change the sizes. The work folder
# (default /tmp/tessaline-speed) is shared with speed.sh: practices, remittances and the cluster made
# by either are kept and used by both. Times as in speed.sh (the shortest of REPEAT runs; the posting
# once). Build the tools as the head of speed.sh says.
set -eu

ENGINES=sqlite
if [ "${1:-}" = --postgres ]; then
    ENGINES="sqlite postgres"
    shift
fi
BIN=$(cd "${1:-build/release/bin}" && pwd)
WORK=${2:-/tmp/tessaline-speed}
BUILD_SIZES=${BUILD_SIZES:-1000 5000 20000 100000}
POSTING_SIZES=${POSTING_SIZES:-1000 5000 10000}
IMPORT_SIZES=${IMPORT_SIZES:-1000 10000 50000}
POSTING_PRACTICE=100000
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
. "$(dirname "$0")/speed-common.sh"
if [ "$ENGINES" != sqlite ]; then
    CLUSTER="$WORK/pg"
    . "$(dirname "$0")/local-postgres.sh"
fi
TABLE="$WORK/growth"
: >"$TABLE"
: >"$WORK/log"

row() { # <workload> <engine> <size> <done> <seconds>
    awk -v w="$1" -v e="$2" -v n="$3" -v d="$4" -v s="$5" 'BEGIN { printf "%-18s %-8s %7d %7d %8.2f %8.3f\n", w, e, n, d, s, s * 1000 / n }' \
        | tee -a "$TABLE" >&2
}

for claims in $BUILD_SIZES; do
    folder="$WORK/practice-$claims-P/DEMO"
    file_practice "$folder" "$claims" 0
    for engine in $ENGINES; do
        if [ "$engine" = sqlite ]; then
            uses_file
            written=$(built "$WORK/t" P DEMO01 "$folder" "growth-$claims-sqlite.837")
        else
            server_practice "$folder" "$claims" 0 "practice_${claims}_p"
            uses_server "practice_${claims}_p"
            written=$(built "$WORK/t" P DEMO01 "$folder-server" "growth-$claims-postgres.837")
            uses_file
        fi
        row build-professional "$engine" "$claims" "$written" "$(seconds "$WORK/t")"
    done
done

folder="$WORK/practice-$POSTING_PRACTICE-P/DEMO"
db="practice_${POSTING_PRACTICE}_p"
file_practice "$folder" "$POSTING_PRACTICE" 0
for remitted in $POSTING_SIZES; do
    for engine in $ENGINES; do
        if [ "$engine" = sqlite ]; then
            posted "$WORK/posting.out" "$folder/MWDDF.ADD" "$WORK/posting" "$remitted"
        else
            server_practice "$folder" "$POSTING_PRACTICE" 0 "$db"
            database "DROP DATABASE IF EXISTS posted"
            database "CREATE DATABASE posted TEMPLATE $db"
            database "DROP DATABASE IF EXISTS plain"
            database "CREATE DATABASE plain TEMPLATE $db"
            posted "$WORK/posting.out" --postgres "$(connection posted)" "$(connection plain)" "$WORK/posting-pg" "$remitted"
        fi
        row posting "$engine" "$remitted" "$(posting_lines "$WORK/posting.out")" "$(posting_seconds "$WORK/posting.out")"
    done
done

largest=$(for n in $IMPORT_SIZES; do echo "$n"; done | sort -n | tail -n 1)
for claims in $IMPORT_SIZES; do
    file=$(remittance "$claims" $((largest * 3)))
    for engine in $ENGINES; do
        if [ "$engine" = sqlite ]; then
            best "$WORK/t" 0 "$WORK/read.out" "$BIN/read-835" "$file"
        else
            database "DROP DATABASE IF EXISTS import"
            database "CREATE DATABASE import"
            best "$WORK/t" 0 "$WORK/read.out" "$BIN/read-835" "$file" --postgres "$(connection import)"
        fi
        row import "$engine" "$claims" "$(sed -n 's/.*"claims": \([0-9]*\).*/\1/p' "$WORK/read.out" | head -n 1)" "$(seconds "$WORK/t")"
    done
done

echo "# workload engine size done seconds seconds-per-1000 (size: practice claims, remitted claims, claims in the 835;"
echo "#   done: claims written, lines posted, claims read)"
cat "$TABLE"
