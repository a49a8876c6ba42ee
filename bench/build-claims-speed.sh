#!/bin/sh
# Claims per second of build-claims on a demo practice (100,000 everyday claims unless CLAIMS says
# otherwise), and on the same rows the time of a plain SELECT of the claim, transaction and patient
# rows (read-claim-rows). Times whole runs; use a Release build:
#
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target build-claims make-demo-practice read-claim-rows
#   bench/build-claims-speed.sh build/release/bin [work folder]
#
# The practice is made once in the work folder (default /tmp/tessaline-bench) and kept; the build
# runs as a user of its own there, so nothing is written into the caller's folders.
#
# ENGINE=postgres puts the practice in a PostgreSQL database instead: a server of the bench's own
# (initdb into the work folder, once; pg_ctl on a unix socket there, as the "postgres" user when
# run as root), named in the bench user's registry as the program reads it; it is stopped by its
# pid at the end. Its password is the practice database password setting's default.
set -eu

BIN=$(cd "${1:-build/release/bin}" && pwd)
WORK=${2:-/tmp/tessaline-bench}
CLAIMS=${CLAIMS:-100000}
ENGINE=${ENGINE:-sqlite}
PRACTICE="$WORK/practice-$CLAIMS/DEMO"

mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=offscreen

if [ "$ENGINE" = postgres ]; then
    PRACTICE="$WORK/practice-pg-$CLAIMS/DEMO"
    PG="$WORK/pg"
    PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
    as_server() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
    if [ ! -d "$PG/d" ]; then
        mkdir -p "$PG/s"
        printf 'tulkimer\n' > "$PG/pw"
        [ "$(id -u)" = 0 ] && chown -R postgres "$PG"
        as_server "$PGBIN/initdb" -D "$PG/d" -U tessaline --auth=scram-sha-256 --pwfile="$PG/pw" -E UTF8 --locale=C --no-sync > "$PG/initdb.log"
        rm -f "$PG/pw"
    fi
    as_server "$PGBIN/pg_ctl" -D "$PG/d" -l "$PG/log" -w -o "-c listen_addresses= -k $PG/s -p 5432" start > /dev/null
    PGPID=$(head -n 1 "$PG/d/postmaster.pid")
    trap 'kill -INT "$PGPID"' EXIT
    SERVER="host=$PG/s port=5432 dbname=postgres user=tessaline"
    if [ ! -f "$PRACTICE/made" ]; then
        echo "Making a demo practice with $CLAIMS everyday claims in the bench's PostgreSQL server ..."
        "$BIN/make-demo-practice" --data "$PRACTICE" --claims "$CLAIMS" --postgres "$SERVER" --replace
        touch "$PRACTICE/made"
    fi
    # The bench user's registry names the server, as Program Setup would.
    mkdir -p "$XDG_CONFIG_HOME/Tessaline"
    printf '[Software\\Tessaline\\Practice Database]\nServer=%s\nPort=5432\nDatabase=postgres\nUser=tessaline\n' "$PG/s" \
        > "$XDG_CONFIG_HOME/Tessaline/registry.ini"
else
    rm -f "$XDG_CONFIG_HOME/Tessaline/registry.ini"
    if [ ! -f "$PRACTICE/MWDDF.ADD" ]; then
        echo "Making a demo practice with $CLAIMS everyday claims in $PRACTICE ..."
        "$BIN/make-demo-practice" --data "$PRACTICE" --claims "$CLAIMS"
    fi
fi

now() { date +%s.%N; }

start=$(now)
status=0
"$BIN/build-claims" DEMO01 "$PRACTICE" > "$WORK/build-claims.out" || status=$?
end=$(now)
if [ "$status" -gt 1 ]; then
    echo "build-claims failed with status $status" >&2
    exit 1
fi
written=$(sed -n 's/^Claims written: //p' "$WORK/build-claims.out")
[ "$status" -eq 0 ] || echo "The build ended with messages (status 1); see $WORK/build-claims.out"

# DEMO01 shares its professional file with DEMO2.
read_line=$("$BIN/read-claim-rows" "$PRACTICE" DEMO01 DEMO2)

awk -v engine="$ENGINE" -v start="$start" -v end="$end" -v written="$written" -v line="$read_line" 'BEGIN {
    split(line, f, " ");
    build = end - start;
    select = f[6];
    printf "build-claims (" engine "): %d claims written in %.2f s: %.0f claims per second\n", written, build, (build > 0 ? written / build : 0);
    printf "plain SELECT: %d claims (%d rows with transactions and patients) in %.2f s\n", f[2], f[4], select;
    if (select > 0)
        printf "ratio: the build takes %.1f times the time of reading its rows (aim: 3 or less)\n", build / select;
}'
