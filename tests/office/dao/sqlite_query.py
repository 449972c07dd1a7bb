# Prints what Python's own sqlite3 module reads from a database: each row of a query as the
# ascii() of its tuple (non-ASCII escaped), one per line.
import sqlite3
import sys

path, query = sys.argv[1], sys.argv[2]
db = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
try:
    for row in db.execute(query):
        print(ascii(row))
finally:
    db.close()
