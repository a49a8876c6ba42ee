#!/bin/sh
# The four timed workloads side by side, each on an SQLite file and on a PostgreSQL server, against the
# engine's own client doing the plain work on the same rows:
#
#   build-professional   build-claims DEMO01  against  the client reading the claim, transaction and
#   build-institutional  build-claims DEMUB   against  patient rows of the claims the build sends
#   posting              posting a reviewed remittance  against  the client inserting the transactions
#                        and applications the posting wrote, as one transaction of INSERTs
#   undo                 taking that posting back       against  the posting itself
#   import               read-835 into the working tables  against  read-835 --parse-only
#
# Prints one line per workload and engine: <workload> <sqlite|postgres> <seconds> <reference seconds>
# <ratio>x, then the import's peak memory against the file's size, whole and above the peak of the same
# run on a remittance of one claim (the program's own start-up), and the time the server alone takes to
# make the same working tables. Each time but the posting's and the undo's is the shortest of REPEAT
# runs (default 3).
# The claim files of the builds are kept in <work folder>/files, named <workload>-<engine>.837, for
# same-claim-files.sh. Use a Release build:
#
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target build-claims make-demo-practice make-demo-remittance read-835 posting-speed
#   bench/speed.sh [--quick] build/release/bin [work folder]
#
# Sizes: 100,000-claim practices, 10,000 remitted claims and a 50,000-claim 835; --quick: 20,000,
# 5,000 and 10,000. CLAIMS, REMITTED and IMPORTED change them. The practices are made once in the work
# folder (default /tmp/tessaline-speed) and kept; so is the PostgreSQL cluster (initdb there), which is
# started on a unix socket only (no network port; as root under the user postgres) and stopped by its pid
# at the end. Progress goes to standard error.
set -eu

QUICK=
if [ "${1:-}" = --quick ]; then
    QUICK=1
    shift
fi
BIN=$(cd "${1:-build/release/bin}" && pwd)
WORK=${2:-/tmp/tessaline-speed}
if [ -n "$QUICK" ]; then
    CLAIMS=${CLAIMS:-20000} REMITTED=${REMITTED:-5000} IMPORTED=${IMPORTED:-10000}
else
    CLAIMS=${CLAIMS:-100000} REMITTED=${REMITTED:-10000} IMPORTED=${IMPORTED:-50000}
fi
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
. "$(dirname "$0")/speed-common.sh"
RESULTS="$WORK/results"
: > "$RESULTS"

# The server: a cluster of the bench's own (kept in the work folder).
CLUSTER="$WORK/pg"
. "$(dirname "$0")/local-postgres.sh"
# The server's own client, as a plain command (for /usr/bin/time).
export PGHOST="$SOCKET" PGPORT=5432 PGUSER=tessaline
PSQL="$PGBIN/psql"

result() { # <workload> <engine> <seconds> <reference seconds>
    awk -v w="$1" -v e="$2" -v s="$3" -v r="$4" 'BEGIN { printf "%s %s %.2f %.2f %.1fx\n", w, e, s, r, (r > 0 ? s / r : 0) }' \
        | tee -a "$RESULTS" >&2
}

# The rows a build reads most: its claims ready to send to the receivers, each with its transactions and
# its patient (as bench/read-claim-rows.cpp reads them).
claim_rows() { # <receiver>...
    list=$(for r in "$@"; do printf "'%s'," "$r"; done | sed 's/,$//')
    echo "SELECT cla.*, trn.*, pat.* FROM \"MWCLA\" cla JOIN \"MWTRN\" trn ON trn.\"Claim Number\" = cla.\"Claim Number\"" \
        "JOIN \"MWPAT\" pat ON pat.\"Chart Number\" = cla.\"Chart Number\" WHERE cla.\"Primary Billing Method\" = 'E'" \
        "AND cla.\"Claim Status 1\" = '1' AND cla.\"EMC Receiver 1\" IN ($list);"
}

build() { # <workload> <kind> <institutional percent> <receiver> <receivers sharing the file...>
    workload=$1 kind=$2 percent=$3 receiver=$4
    shift 4
    folder="$WORK/practice-$CLAIMS-$kind/DEMO"
    db="practice_${CLAIMS}_$(echo "$kind" | tr 'A-Z' 'a-z')"
    file_practice "$folder" "$CLAIMS" "$percent"
    server_practice "$folder" "$CLAIMS" "$percent" "$db"
    claim_rows "$@" >"$WORK/claim-rows.sql"

    say "$workload on SQLite ..."
    uses_file
    written=$(built "$WORK/t" "$kind" "$receiver" "$folder" "$workload-sqlite.837")
    best "$WORK/r" 0 /dev/null sqlite3 -bail "$folder/MWDDF.ADD" ".read $WORK/claim-rows.sql"
    say "  $written claims written; processor time $(processor "$WORK/t") s, the client's $(processor "$WORK/r") s"
    result "$workload" sqlite "$(seconds "$WORK/t")" "$(seconds "$WORK/r")"

    say "$workload on PostgreSQL ..."
    uses_server "$db"
    written=$(built "$WORK/t" "$kind" "$receiver" "$folder-server" "$workload-postgres.837")
    best "$WORK/r" 0 /dev/null "$PSQL" -X -q -v ON_ERROR_STOP=1 -d "$db" -A -t -f "$WORK/claim-rows.sql"
    say "  $written claims written; processor time $(processor "$WORK/t") s, the client's $(processor "$WORK/r") s (the server's not counted)"
    result "$workload" postgres "$(seconds "$WORK/t")" "$(seconds "$WORK/r")"
    uses_file
}

posting() {
    folder="$WORK/practice-$CLAIMS-P/DEMO"
    db="practice_${CLAIMS}_p"
    file_practice "$folder" "$CLAIMS" 0
    server_practice "$folder" "$CLAIMS" 0 "$db"
    uses_file

    say "posting on SQLite ..."
    posted "$WORK/posting-sqlite.out" --undo "$folder/MWDDF.ADD" "$WORK/posting" "$REMITTED"
    once "$WORK/r" 0 /dev/null sqlite3 -bail "$WORK/posting/plain.sqlite" ".read $WORK/inserts.sql"
    say "  $(sed -n 's/^posting: //p' "$WORK/posting-sqlite.out")"
    say "  undo: $(sed -n 's/^undo: //p' "$WORK/posting-sqlite.out")"
    result posting sqlite "$(posting_seconds "$WORK/posting-sqlite.out")" "$(seconds "$WORK/r")"
    result undo sqlite "$(undo_seconds "$WORK/posting-sqlite.out")" "$(posting_seconds "$WORK/posting-sqlite.out")"

    say "posting on PostgreSQL ..."
    for copy in posted plain; do
        database "DROP DATABASE IF EXISTS $copy"
        database "CREATE DATABASE $copy TEMPLATE $db"
    done
    posted "$WORK/posting-postgres.out" --undo --postgres "$(connection posted)" "$(connection plain)" "$WORK/posting-pg" "$REMITTED"
    once "$WORK/r" 0 /dev/null "$PSQL" -X -q -v ON_ERROR_STOP=1 -d plain -f "$WORK/inserts.sql"
    say "  $(sed -n 's/^posting: //p' "$WORK/posting-postgres.out")"
    say "  undo: $(sed -n 's/^undo: //p' "$WORK/posting-postgres.out")"
    result posting postgres "$(posting_seconds "$WORK/posting-postgres.out")" "$(seconds "$WORK/r")"
    result undo postgres "$(undo_seconds "$WORK/posting-postgres.out")" "$(posting_seconds "$WORK/posting-postgres.out")"
}

memory() { # <engine> <peak KiB of the import> <peak KiB of the small import> <file size>
    awk -v engine="$1" -v kb="$2" -v start="$3" -v size="$4" 'BEGIN {
        printf "# import memory %s: peak %.1f MiB for a %.1f MiB file: %.1fx; %.1f MiB above the peak of a remittance of one claim: %.1fx (aim: 3x or less)\n",
            engine, kb / 1024, size / 1048576, kb * 1024 / size, (kb - start) / 1024, (kb - start) * 1024 / size }' | tee -a "$RESULTS" >&2
}

import() {
    file=$(remittance "$IMPORTED")
    size=$(stat -c %s "$file")
    # The program's own share of the memory: the same runs on a remittance of one claim.
    small=$(remittance 1 $((IMPORTED * 3)))

    say "import on SQLite ..."
    best "$WORK/parse" 0 /dev/null "$BIN/read-835" "$file" --parse-only
    best "$WORK/read" 0 /dev/null "$BIN/read-835" "$file"
    best "$WORK/small" 0 /dev/null "$BIN/read-835" "$small"
    say "  processor time $(processor "$WORK/read") s, the parse's $(processor "$WORK/parse") s"
    result import sqlite "$(seconds "$WORK/read")" "$(seconds "$WORK/parse")"
    mv "$WORK/read" "$WORK/read-sqlite"
    mv "$WORK/small" "$WORK/small-sqlite"

    say "import on PostgreSQL ..."
    database "DROP DATABASE IF EXISTS import"
    database "CREATE DATABASE import"
    best "$WORK/read" 0 /dev/null "$BIN/read-835" "$file" --postgres "$(connection import)"
    server_alone
    best "$WORK/small" 0 /dev/null "$BIN/read-835" "$small" --postgres "$(connection import)"
    say "  processor time $(processor "$WORK/read") s (the server's not counted)"
    result import postgres "$(seconds "$WORK/read")" "$(seconds "$WORK/parse")"
    awk -v s="$(seconds "$WORK/server-alone")" -v parse="$(seconds "$WORK/parse")" 'BEGIN {
        printf "# import postgres: the server alone making the same working tables (no parse, no client): %.2f s, %.1fx the parse\n", s, s / parse }' \
        | tee -a "$RESULTS" >&2
    memory sqlite "$(kilobytes "$WORK/read-sqlite")" "$(kilobytes "$WORK/small-sqlite")" "$size"
    memory postgres "$(kilobytes "$WORK/read")" "$(kilobytes "$WORK/small")" "$size"
}

# The server's own share of the import (into $WORK/server-alone, as best does): the working tables of the
# last import on the server made again by the server alone, in one transaction as the import does
# (tables, their rows in COPY's binary form read from files the server wrote, indexes, commit), with no
# parse and no client in it. The import can take no less than this.
server_alone() {
    schema=$(database "SELECT n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                       WHERE c.relname = 'ERA2110' ORDER BY c.oid DESC LIMIT 1" import)
    rows="$CLUSTER/server-alone"
    rm -rf "$rows"
    mkdir -p "$rows"
    [ -z "$AS" ] || chown postgres "$rows"
    script="$WORK/server-alone.sql"
    echo 'BEGIN; CREATE SCHEMA server_alone; SET search_path TO server_alone;' >"$script"
    for table in $(database "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
                             WHERE n.nspname = '$schema' AND c.relkind = 'r' ORDER BY 1" import); do
        database "COPY \"$schema\".\"$table\" TO '$rows/$table' (FORMAT binary)" import
        echo "CREATE TABLE \"$table\" (LIKE \"$schema\".\"$table\"); COPY \"$table\" FROM '$rows/$table' (FORMAT binary);" >>"$script"
    done
    # pg_indexes names the table with its schema, quoted or not.
    database "SELECT replace(replace(indexdef, ' ON \"$schema\".', ' ON '), ' ON $schema.', ' ON ') || ';'
              FROM pg_indexes WHERE schemaname = '$schema'" import >>"$script"
    echo 'COMMIT;' >>"$script"
    : >"$WORK/server-alone.runs"
    for run in $(seq "$REPEAT"); do
        database "DROP SCHEMA IF EXISTS server_alone CASCADE" import 2>/dev/null
        once "$WORK/server-alone" 0 /dev/null "$PSQL" -X -q -v ON_ERROR_STOP=1 -d import -f "$script"
        cat "$WORK/server-alone" >>"$WORK/server-alone.runs"
    done
    database "DROP SCHEMA server_alone CASCADE" import 2>/dev/null
    rm -rf "$rows"
    sort -n "$WORK/server-alone.runs" | head -n 1 >"$WORK/server-alone"
}

: > "$WORK/log"
say "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
say "Practices of $CLAIMS claims, $REMITTED remitted claims, an 835 of $IMPORTED claims; the tools' output in $WORK/log."
build build-professional P 0 DEMO01 DEMO01 DEMO2
build build-institutional I 100 DEMUB DEMUB DEMU9
posting
import
for workload in build-professional build-institutional; do
    if sh "$(dirname "$0")/same-claim-files.sh" "$WORK/files/$workload-sqlite.837" "$WORK/files/$workload-postgres.837" >"$WORK/same"; then
        echo "# $workload: the same claim file on both engines" >>"$RESULTS"
    else
        echo "# $workload: the claim files of the two engines differ; see $WORK/same" >>"$RESULTS"
    fi
done
say "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# workload engine seconds reference-seconds ratio (aims: build 3x, posting 3x, undo 1.5x the posting, import 2x)"
cat "$RESULTS"
