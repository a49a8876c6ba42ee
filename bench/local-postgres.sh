# Sourced by the benchmarks that run on PostgreSQL: a cluster of the bench's own in $CLUSTER (made by
# initdb once and kept), started by pg_ctl on a unix socket only (no network port; as root under the
# user postgres) and stopped by its pid when the script exits. Needs CLUSTER and WORK; sets PGBIN,
# SOCKET and PID and defines connection <database> and database <sql> [database].
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$PGBIN" ]; then
    echo "PostgreSQL is not installed (Debian package postgresql)." >&2
    exit 2
fi
# A unix socket path is limited to about a hundred bytes: the socket gets a short folder of its own.
SOCKET=$(mktemp -d /tmp/pgb-XXXXXX)
mkdir -p "$CLUSTER"
# PostgreSQL refuses to run as root.
if [ "$(id -u)" = 0 ]; then
    AS="runuser -u postgres --"
    chown postgres "$CLUSTER" "$SOCKET"
    chmod o+x "$WORK"
else
    AS=""
fi
PID=""
stop() {
    if [ -n "$PID" ]; then
        kill -INT "$PID" 2>/dev/null || true
        while kill -0 "$PID" 2>/dev/null; do sleep 0.2; done
    fi
    rm -rf "$SOCKET"
}
trap stop EXIT
trap 'exit 1' INT TERM
if [ ! -f "$CLUSTER/data/PG_VERSION" ]; then
    # Only its owner reaches the socket folder, so the cluster trusts whoever connects.
    $AS "$PGBIN/initdb" -D "$CLUSTER/data" -U tessaline --auth=trust -E UTF8 --locale=C >"$CLUSTER/initdb.log"
fi
chmod 700 "$SOCKET"
$AS "$PGBIN/pg_ctl" -D "$CLUSTER/data" -l "$CLUSTER/server.log" -w -t 60 \
    -o "-c listen_addresses= -k $SOCKET -p 5432" start >/dev/null
PID=$(head -n 1 "$CLUSTER/data/postmaster.pid")
connection() { echo "host=$SOCKET port=5432 dbname=$1 user=tessaline"; }
database() { "$PGBIN/psql" -X -h "$SOCKET" -p 5432 -U tessaline -d "${2:-postgres}" -qtAc "$1"; }
