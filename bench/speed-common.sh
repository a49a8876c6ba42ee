# Sourced by speed.sh and growth.sh: the tools run as a user of their own in the work folder, demo
# practices made once there and kept, and whole runs timed. Needs BIN and WORK (absolute folders).
for tool in build-claims make-demo-practice make-demo-remittance read-835 posting-speed; do
    if [ ! -x "$BIN/$tool" ]; then
        echo "$BIN/$tool is missing: build it first (see the head of bench/speed.sh)." >&2
        exit 2
    fi
done
# Nothing is written into the caller's folders.
mkdir -p "$WORK/home" "$WORK/config/Tessaline" "$WORK/data" "$WORK/runtime" "$WORK/files"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime"
export QT_QPA_PLATFORM=offscreen
REGISTRY="$XDG_CONFIG_HOME/Tessaline/registry.ini"
# A short command is timed REPEAT times (default 3) and the shortest run kept, so that a busy machine
# disturbs the figures less; runs stop once they took REPEAT_SECONDS (default 20) in all, as a long
# run is disturbed less. The posting is timed once.
REPEAT=${REPEAT:-3}
REPEAT_SECONDS=${REPEAT_SECONDS:-20}
say() { echo "$*" >&2; }

# best <file for "seconds kilobytes processor-seconds"> <highest status that is not a failure> <output
# file> <command...>: runs the command (see REPEAT), its output to the output file and its messages to
# the log; keeps the shortest wall time, the largest peak memory and the least processor time
# (/usr/bin/time; a server's work is not in it).
best() {
    into=$1 ok=$2 output=$3
    shift 3
    : >"$into.all"
    run=0
    while [ "$run" -lt "$REPEAT" ] && awk -v limit="$REPEAT_SECONDS" '{ s += $1 } END { exit !(s < limit) }' "$into.all"; do
        run=$((run + 1))
        status=0
        /usr/bin/time -f '%e %M %U %S' -o "$into.run" "$@" >"$output" 2>>"$WORK/log" || status=$?
        if [ "$status" -gt "$ok" ]; then
            say "$1 failed with status $status; see $WORK/log"
            exit 1
        fi
        # time puts a line of its own before the figures when the command ends with a status.
        tail -n 1 "$into.run" >>"$into.all"
    done
    awk 'NR == 1 || $1 < s { s = $1 } $2 > kb { kb = $2 } NR == 1 || $3 + $4 < cpu { cpu = $3 + $4 }
         END { printf "%.2f %d %.2f\n", s, kb, cpu }' "$into.all" >"$into"
}
once() { # as best, one run
    repeat=$REPEAT
    REPEAT=1
    best "$@"
    REPEAT=$repeat
}
seconds() { cut -d' ' -f1 "$1"; }
kilobytes() { cut -d' ' -f2 "$1"; }
processor() { cut -d' ' -f3 "$1"; }

# The practice as a file: an SQLite database in a data folder, made once.
file_practice() { # <data folder> <claims> <institutional percent> [seed]
    if [ ! -f "$1/MWDDF.ADD" ]; then
        say "Making a demo practice with $2 everyday claims ($3% institutional) in $1 ..."
        "$BIN/make-demo-practice" --data "$1" --claims "$2" --institutional "$3" --seed "${4:-1}" >>"$WORK/log"
    fi
}
# The same practice in a database of the bench's server (local-postgres.sh sourced), made once.
server_practice() { # <data folder> <claims> <institutional percent> <database>
    if [ -z "$(database "SELECT 1 FROM pg_database WHERE datname = '$4'")" ]; then
        say "Making the same practice in the server's database $4 ..."
        database "DROP DATABASE IF EXISTS ${4}_making"
        database "CREATE DATABASE ${4}_making"
        mkdir -p "$1-server"
        "$BIN/make-demo-practice" --data "$1-server" --claims "$2" --institutional "$3" --replace \
            --postgres "$(connection "${4}_making")" >>"$WORK/log"
        database "ALTER DATABASE ${4}_making RENAME TO $4"
        # Statistics for the planner, as a server that has run a while has them.
        database "ANALYZE" "$4"
    fi
}
uses_file() { rm -f "$REGISTRY"; }
uses_server() { # <database>: the registry names the server, as Program Setup would
    printf '[Software\\Tessaline\\Practice Database]\nServer=%s\nPort=5432\nDatabase=%s\nUser=tessaline\n' "$SOCKET" "$1" >"$REGISTRY"
}

# built <file for the figures> <kind> <receiver> <data folder> <name of the claim file kept>: the best
# of REPEAT runs of build-claims (which ends 1 when it has messages); the file the last run wrote is
# kept in $WORK/files under the name given, the others are removed; prints the claims written.
built() {
    best "$1" 1 "$WORK/build.out" "$BIN/build-claims" --kind "$2" "$3" "$4"
    cat "$WORK/build.out" >>"$WORK/log"
    file=$(sed -n 's/^File: //p' "$WORK/build.out")
    if [ -z "$file" ] || [ ! -f "$file" ]; then
        say "build-claims built no file; see $WORK/log"
        exit 1
    fi
    mv "$file" "$WORK/files/$5"
    rm -f "$(dirname "$file")"/*.837
    sed -n 's/^Claims written: //p' "$WORK/build.out"
}

# posted <output file> <posting-speed arguments...>: posts a reviewed remittance once and writes the
# same transactions and applications as plain INSERTs for the engine's client to $WORK/inserts.sql
# (with --undo among the arguments it then takes the posting back, timed too).
posted() {
    out=$1
    shift
    "$BIN/posting-speed" --client-sql "$WORK/inserts.sql" "$@" >"$out"
    cat "$out" >>"$WORK/log"
}
posting_seconds() { sed -n 's/^posting: .* in \([0-9.]*\) s .*/\1/p' "$1"; }
undo_seconds() { sed -n 's/^undo: .* in \([0-9.]*\) s .*/\1/p' "$1"; }
posting_lines() { sed -n 's/^posting: \([0-9]*\) lines posted.*/\1/p' "$1"; }

# The remittance of the import, one transaction set answering the first claims sent of a practice
# with three times as many claims (over a third of them are billed) unless told, made once. Prints
# the file's path.
remittance() { # <claims> [practice claims]
    practice="$WORK/practice-import-${2:-$(($1 * 3))}/DEMO"
    file_practice "$practice" "${2:-$(($1 * 3))}" 0 42
    file="$practice/../remittance-$1.835"
    [ -f "$file" ] || "$BIN/make-demo-remittance" --data "$practice" --claims "$1" --seed 42 --one-set --out "$file" >>"$WORK/log"
    echo "$file"
}
