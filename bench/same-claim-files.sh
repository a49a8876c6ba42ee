#!/bin/sh
# Whether claim files hold the same claims byte for byte, apart from what every build stamps anew:
# the interchange's date, time and control number (ISA09, ISA10, ISA13), the functional group's
# (GS04, GS05, GS06), the transaction's reference, date and time (BHT03 to BHT05) and the control
# numbers repeated in GE02 and IEA02.
#
#   bench/same-claim-files.sh <file or folder> <file or folder>
#
# Two folders: each *.837 of the first against the file of the same name in the second. Prints one line
# per pair, "same" or the first segment that differs; exit status 1 when a pair differs or is missing.
set -eu

unstamped() { # <file>: one segment a line, the stamps blanked
    tr '~' '\n' <"$1" | awk -F'*' 'BEGIN { OFS = "*" }
        $1 == "ISA" { $10 = $11 = $14 = "-" }
        $1 == "GS" { $5 = $6 = $7 = "-" }
        $1 == "BHT" { $4 = $5 = $6 = "-" }
        $1 == "GE" || $1 == "IEA" { $3 = "-" }
        { print }'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
differ=0
compare() { # <file> <file>
    if [ ! -f "$2" ]; then
        echo "$2: missing"
        differ=1
        return
    fi
    unstamped "$1" >"$work/a"
    unstamped "$2" >"$work/b"
    if cmp -s "$work/a" "$work/b"; then
        echo "$(basename "$1"): same ($(wc -l <"$work/a") segments)"
    else
        differ=1
        echo "$(basename "$1"): differs from $2, first at:"
        diff "$work/a" "$work/b" | head -n 4
    fi
}

if [ -d "$1" ]; then
    for file in "$1"/*.837; do
        compare "$file" "$2/$(basename "$file")"
    done
else
    compare "$1" "$2"
fi
exit "$differ"
