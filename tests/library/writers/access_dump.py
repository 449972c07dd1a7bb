#!/usr/bin/python3
"""Prints what Python's sqlite3 module reads from a database file of the DAO engine's
stand-in, one item per line:

  column <name> <declared SQLite type>          the table's columns in their order
  field <name> type=<DAO code> size=<n> attributes=<n> required=<0|1>
                                                the DAO definition kept with the table
  row <value>|<value>|...                        each record in rowid order; a value is
                                                null, int:<n>, real:<repr>, text:<repr> or
                                                blob:<sha1 hex>:<length>
usage: access_dump.py <database file> <table>
"""
import hashlib
import sqlite3
import sys


def value(v):
    if v is None:
        return "null"
    if isinstance(v, bytes):
        return "blob:%s:%d" % (hashlib.sha1(v).hexdigest(), len(v))
    if isinstance(v, int):
        return "int:%d" % v
    if isinstance(v, float):
        return "real:%r" % v
    return "text:%r" % v


def main():
    path, table = sys.argv[1], sys.argv[2]
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    quoted = '"%s"' % table.replace('"', '""')
    for _, name, decl, _, _, _ in db.execute("PRAGMA table_info(%s)" % quoted):
        print("column %s %s" % (name, decl))
    for name, code, size, attributes, required in db.execute(
            'SELECT "Name", "Type", "Size", "Attributes", "Required" FROM "DaoSysFields" '
            'WHERE "TableName" = ? COLLATE NOCASE ORDER BY "Ordinal"', (table,)):
        print("field %s type=%d size=%d attributes=%d required=%d" % (name, code, size, attributes, required))
    for row in db.execute("SELECT * FROM %s ORDER BY rowid" % quoted):
        print("row " + "|".join(value(v) for v in row))


if __name__ == "__main__":
    main()
