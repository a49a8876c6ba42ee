#!/bin/sh
# Claims per second of build-claims on a demo practice (100,000 everyday claims unless CLAIMS says
# otherwise), and on the same rows the time of a plain SELECT of the claim, transaction and patient
# rows (read-claim-rows): the professional file of DEMO01 on a practice of professional claims, and
# the institutional file of DEMUB on a practice whose everyday claims are all institutional
# (make-demo-practice --institutional 100). Times whole runs (wall clock, and the build's processor
# time, which a loaded machine disturbs less); use a Release build:
#
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/release --target build-claims make-demo-practice read-claim-rows
#   bench/build-claims-speed.sh build/release/bin [work folder]
#
# The practices are made once in the work folder (default /tmp/tessaline-bench) and kept; the builds
# run as a user of their own there, so nothing is written into the caller's folders.
#
# ENGINE=postgres puts each practice in a database of a PostgreSQL server instead: a server of the
# bench's own (initdb into the work folder, once; pg_ctl on a unix socket there, as the "postgres" user
# when run as root), named in the bench user's registry as the program reads it; it is stopped by its
# pid at the end. Its password is the practice database password setting's default.
set -eu

BIN=$(cd "${1:-build/release/bin}" && pwd)
WORK=${2:-/tmp/tessaline-bench}
CLAIMS=${CLAIMS:-100000}
ENGINE=${ENGINE:-sqlite}

mkdir -p "$WORK/home" "$WORK/config" "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=offscreen

now() { date +%s.%N; }

if [ "$ENGINE" = postgres ]; then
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
else
    rm -f "$XDG_CONFIG_HOME/Tessaline/registry.ini"
fi

# make_practice <practice folder> <institutional percent> <database on the server>
make_practice() {
    if [ "$ENGINE" = postgres ]; then
        # The bench user's registry names the server and the practice's database, as Program Setup would.
        mkdir -p "$XDG_CONFIG_HOME/Tessaline" "$1"
        printf '[Software\\Tessaline\\Practice Database]\nServer=%s\nPort=5432\nDatabase=%s\nUser=tessaline\n' "$PG/s" "$3" \
            > "$XDG_CONFIG_HOME/Tessaline/registry.ini"
        [ -f "$1/made-on-server" ] && return
        echo "Making a demo practice with $CLAIMS everyday claims ($2% institutional) in the bench's PostgreSQL database $3 ..."
        PGPASSWORD=tulkimer "$PGBIN/createdb" -h "$PG/s" -p 5432 -U tessaline "$3" 2> /dev/null || true
        "$BIN/make-demo-practice" --data "$1" --claims "$CLAIMS" --institutional "$2" \
            --postgres "host=$PG/s port=5432 dbname=$3 user=tessaline" --replace
        touch "$1/made-on-server"
    elif [ ! -f "$1/MWDDF.ADD" ]; then
        echo "Making a demo practice with $CLAIMS everyday claims ($2% institutional) in $1 ..."
        "$BIN/make-demo-practice" --data "$1" --claims "$CLAIMS" --institutional "$2"
    fi
}

# measure <title> <practice folder> <institutional percent> <kind> <receiver> <receivers sharing the file...>
measure() {
    title=$1 practice=$2 percent=$3 kind=$4 receiver=$5
    shift 5
    make_practice "$practice" "$percent" "bench_${kind}_$CLAIMS"
    out="$WORK/build-claims-$kind.out"
    start=$(now)
    status=0
    /usr/bin/time -f "%U %S" -o "$WORK/build-claims-$kind.time" \
        "$BIN/build-claims" --kind "$kind" "$receiver" "$practice" > "$out" || status=$?
    end=$(now)
    if [ "$status" -gt 1 ]; then
        echo "build-claims failed with status $status" >&2
        exit 1
    fi
    written=$(sed -n 's/^Claims \(written\|checked\): //p' "$out")
    [ "$status" -eq 0 ] || echo "The build ended with messages (status 1); see $out"
    cpu=$(awk '{ printf "%.2f", $1 + $2 }' "$WORK/build-claims-$kind.time")
    read_line=$("$BIN/read-claim-rows" "$practice" "$@")
    awk -v title="$title" -v start="$start" -v end="$end" -v written="$written" -v line="$read_line" -v cpu="$cpu" -v engine="$ENGINE" 'BEGIN {
        split(line, f, " ");
        build = end - start;
        select = f[6];
        printf "%s, %s\n", title, engine;
        printf "  build-claims: %d claims written in %.2f s (%.2f s of processor time): %.0f claims per second\n", written, build, cpu, (build > 0 ? written / build : 0);
        printf "  plain SELECT: %d claims (%d rows with transactions and patients) in %.2f s\n", f[2], f[4], select;
        if (select > 0)
            printf "  ratio: the build takes %.1f times the time of reading its rows (aim: 3 or less)\n", build / select;
    }'
}

# DEMO01 shares its professional file with DEMO2; DEMUB its institutional file with DEMU9.
measure "professional (DEMO01)" "$WORK/practice-$ENGINE-$CLAIMS/DEMO" 0 P DEMO01 DEMO01 DEMO2
measure "institutional (DEMUB)" "$WORK/practice-$ENGINE-$CLAIMS-institutional/DEMO" 100 I DEMUB DEMUB DEMU9
