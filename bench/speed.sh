#!/bin/sh
# The four timed workloads side by side, each on an SQLite file and on a PostgreSQL server, against the
# engine's own client doing the plain work on the same rows:
#
#   build-professional   build-claims DEMO01  against  the client reading the claim, transaction and
#   build-institutional  build-claims DEMUB   against  patient rows of the claims the build sends
#   posting              posting a reviewed remittance  against  the client inserting the transactions
#                        and applications the posting wrote, as one transaction of INSERTs
#   import               read-835 into the working tables  against  read-835 --parse-only
#
# Prints one line per workload and engine: <workload> <sqlite|postgres> <seconds> <reference seconds>
# <ratio>x, then the import's peak memory against the file's size. Use a Release build:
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
for tool in build-claims make-demo-practice make-demo-remittance read-835 posting-speed; do
    if [ ! -x "$BIN/$tool" ]; then
        echo "$BIN/$tool is missing: build it first (see the head of this script)." >&2
        exit 2
    fi
done
# The tools run as a user of their own in the work folder: nothing is written into the caller's folders.
mkdir -p "$WORK/home" "$WORK/config/Tessaline" "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=offscreen
REGISTRY="$XDG_CONFIG_HOME/Tessaline/registry.ini"
RESULTS="$WORK/results"
: > "$RESULTS"
say() { echo "$*" >&2; }

# The server: a cluster of the bench's own (kept in the work folder).
CLUSTER="$WORK/pg"
. "$(dirname "$0")/local-postgres.sh"
psql_on() { # <database> <psql arguments...>
    on=$1
    shift
    "$PGBIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$SOCKET" -p 5432 -U tessaline -d "$on" "$@"
}
to_null() { "$@" >/dev/null; }

now() { date +%s.%N; }
# timed <file for the seconds> <command...>: runs the command, its output to the log; returns its status.
timed() {
    out=$1
    shift
    start=$(now)
    status=0
    "$@" >>"$WORK/log" 2>&1 || status=$?
    awk -v s="$start" -v e="$(now)" 'BEGIN { printf "%.3f\n", e - s }' >"$out"
    return "$status"
}
result() { # <workload> <engine> <seconds> <reference seconds>
    awk -v w="$1" -v e="$2" -v s="$3" -v r="$4" 'BEGIN { printf "%s %s %.2f %.2f %.1fx\n", w, e, s, r, (r > 0 ? s / r : 0) }' \
        | tee -a "$RESULTS" >&2
}

# The practices: an SQLite file in a data folder, and the same practice in a database of the server.
make_practice() { # <folder> <institutional percent> <database>
    if [ ! -f "$1/MWDDF.ADD" ]; then
        say "Making a demo practice with $CLAIMS everyday claims ($2% institutional) in $1 ..."
        "$BIN/make-demo-practice" --data "$1" --claims "$CLAIMS" --institutional "$2" >>"$WORK/log"
    fi
    if [ -z "$(database "SELECT 1 FROM pg_database WHERE datname = '$3'")" ]; then
        say "Making the same practice in the server's database $3 ..."
        database "CREATE DATABASE ${3}_making"
        mkdir -p "$1-server"
        "$BIN/make-demo-practice" --data "$1-server" --claims "$CLAIMS" --institutional "$2" --replace \
            --postgres "$(connection "${3}_making")" >>"$WORK/log"
        database "ALTER DATABASE ${3}_making RENAME TO $3"
        # Statistics for the planner, as a server that has run a while has them.
        database "ANALYZE" "$3"
    fi
}
uses_file() { rm -f "$REGISTRY"; }
uses_server() { # <database>: the registry names the server, as Program Setup would
    printf '[Software\\Tessaline\\Practice Database]\nServer=%s\nPort=5432\nDatabase=%s\nUser=tessaline\n' "$SOCKET" "$1" >"$REGISTRY"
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
    make_practice "$folder" "$percent" "$db"
    claim_rows "$@" >"$WORK/claim-rows.sql"

    say "$workload on SQLite ..."
    uses_file
    built "$WORK/t" "$kind" "$receiver" "$folder"
    timed "$WORK/r" to_null sqlite3 -bail "$folder/MWDDF.ADD" <"$WORK/claim-rows.sql"
    result "$workload" sqlite "$(cat "$WORK/t")" "$(cat "$WORK/r")"

    say "$workload on PostgreSQL ..."
    uses_server "$db"
    built "$WORK/t" "$kind" "$receiver" "$folder-server"
    timed "$WORK/r" to_null psql_on "$db" -A -t -f "$WORK/claim-rows.sql"
    result "$workload" postgres "$(cat "$WORK/t")" "$(cat "$WORK/r")"
    uses_file
}

built() { # <file for the seconds> <kind> <receiver> <data folder>: build-claims, which ends 1 with messages
    status=0
    timed "$1" "$BIN/build-claims" --kind "$2" "$3" "$4" || status=$?
    if [ "$status" -gt 1 ]; then
        echo "build-claims failed with status $status; see $WORK/log" >&2
        exit 1
    fi
}

posting_seconds() { sed -n 's/^posting: .* in \([0-9.]*\) s .*/\1/p' "$1"; }

posting() {
    folder="$WORK/practice-$CLAIMS-P/DEMO"
    db="practice_${CLAIMS}_p"
    make_practice "$folder" 0 "$db"
    uses_file

    say "posting on SQLite ..."
    "$BIN/posting-speed" --client-sql "$WORK/inserts.sql" "$folder/MWDDF.ADD" "$WORK/posting" "$REMITTED" >"$WORK/posting.out"
    timed "$WORK/r" sqlite3 -bail "$WORK/posting/plain.sqlite" <"$WORK/inserts.sql"
    result posting sqlite "$(posting_seconds "$WORK/posting.out")" "$(cat "$WORK/r")"

    say "posting on PostgreSQL ..."
    for copy in posted plain; do
        database "DROP DATABASE IF EXISTS $copy"
        database "CREATE DATABASE $copy TEMPLATE $db"
    done
    "$BIN/posting-speed" --client-sql "$WORK/inserts.sql" --postgres "$(connection posted)" "$(connection plain)" \
        "$WORK/posting-pg" "$REMITTED" >"$WORK/posting.out"
    timed "$WORK/r" psql_on plain -f "$WORK/inserts.sql"
    result posting postgres "$(posting_seconds "$WORK/posting.out")" "$(cat "$WORK/r")"
}

# peak <file for "seconds kilobytes"> <command...>
peak() {
    out=$1
    shift
    /usr/bin/time -f '%e %M' -o "$out" "$@" >>"$WORK/log" 2>&1
}

import() {
    # A practice with three times as many claims as the remittance answers (over a third are billed).
    practice="$WORK/practice-import-$((IMPORTED * 3))/DEMO"
    if [ ! -f "$practice/MWDDF.ADD" ]; then
        say "Making a demo practice with $((IMPORTED * 3)) everyday claims for the 835 ..."
        "$BIN/make-demo-practice" --data "$practice" --claims $((IMPORTED * 3)) --seed 42 >>"$WORK/log"
    fi
    file="$WORK/remittance-$IMPORTED.835"
    [ -f "$file" ] || "$BIN/make-demo-remittance" --data "$practice" --claims "$IMPORTED" --seed 42 --one-set --out "$file" >>"$WORK/log"
    size=$(stat -c %s "$file")

    say "import on SQLite ..."
    peak "$WORK/parse" "$BIN/read-835" "$file" --parse-only
    peak "$WORK/read" "$BIN/read-835" "$file"
    result import sqlite "$(cut -d' ' -f1 "$WORK/read")" "$(cut -d' ' -f1 "$WORK/parse")"
    memory=$(cut -d' ' -f2 "$WORK/read")

    say "import on PostgreSQL ..."
    database "DROP DATABASE IF EXISTS import"
    database "CREATE DATABASE import"
    peak "$WORK/parse" "$BIN/read-835" "$file" --parse-only
    peak "$WORK/read" "$BIN/read-835" "$file" --postgres "$(connection import)"
    result import postgres "$(cut -d' ' -f1 "$WORK/read")" "$(cut -d' ' -f1 "$WORK/parse")"
    awk -v kb="$memory" -v kbpg="$(cut -d' ' -f2 "$WORK/read")" -v size="$size" 'BEGIN {
        printf "# import memory: peak %.1f MiB (sqlite), %.1f MiB (postgres) for a %.1f MiB file: %.1fx, %.1fx (aim: 3x or less)\n",
            kb / 1024, kbpg / 1024, size / 1048576, kb * 1024 / size, kbpg * 1024 / size }' | tee -a "$RESULTS" >&2
}

: > "$WORK/log"
say "Practices of $CLAIMS claims, $REMITTED remitted claims, an 835 of $IMPORTED claims; the tools' output in $WORK/log."
build build-professional P 0 DEMO01 DEMO01 DEMO2
build build-institutional I 100 DEMUB DEMUB DEMU9
posting
import
echo "# workload engine seconds reference-seconds ratio (aims: build 3x, posting 3x, import 2x)"
cat "$RESULTS"
