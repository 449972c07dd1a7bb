"""Prints what Python's sqlite3 finds in a database an export wrote, on one line:
"<integrity check>|<user tables, sorted>|<records of T>|<whether every record of T is
a<rowid>>|<other files in the folder, sorted>".

usage: database_state.py FILE
"""
import os
import sqlite3
import sys


def main(path):
    # Read-write: after a kill SQLite rolls the journal back first (a reader may not).
    db = sqlite3.connect("file:%s?mode=rw" % path, uri=True)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        tables = sorted(r[0] for r in db.execute(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'DaoSys%'"))
        count, whole = "-", "-"
        if "T" in tables:
            count, bad = db.execute('SELECT count(*), count(*) - total("A" = \'a\' || rowid) FROM "T"').fetchone()
            whole = bad == 0
    finally:
        db.close()
    folder, name = os.path.split(os.path.abspath(path))
    others = sorted(n for n in os.listdir(folder) if n != name and not n.startswith("runtime-"))
    print("%s|%s|%s|%s|%s" % (check, " ".join(tables), count, whole, " ".join(others)))


if __name__ == "__main__":
    main(sys.argv[1])
