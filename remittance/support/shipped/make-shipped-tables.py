#!/usr/bin/env python3
"""Makes the ERA support table files the program ships beside itself.

Usage: make-shipped-tables.py <folder of the .tsv files> <output folder>

Each "<table>.tsv" (one code a line: the code, a tab, its description) becomes "<table>.sqlite", an SQLite
database holding the table <table> with the columns Code and DESCRIPTION.
"""
import os
import sqlite3
import sys


def main(source, output):
    for table in ("ERAadjReasons", "ERAMOAREMARKS"):
        rows = []
        with open(os.path.join(source, table + ".tsv"), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line:
                    continue
                code, tab, text = line.partition("\t")
                if not tab or not code:
                    sys.exit(f"{table}.tsv line {number}: a code, a tab and a description are expected")
                rows.append((code, text))
        target = os.path.join(output, table + ".sqlite")
        partial = target + ".part"
        if os.path.exists(partial):
            os.remove(partial)
        db = sqlite3.connect(partial)
        db.execute(f'CREATE TABLE "{table}" ("Code" VARCHAR(30), "DESCRIPTION" TEXT)')
        db.executemany(f'INSERT INTO "{table}" ("Code", "DESCRIPTION") VALUES (?, ?)', rows)
        db.commit()
        db.close()
        os.replace(partial, target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
