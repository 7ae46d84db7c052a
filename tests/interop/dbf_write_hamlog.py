#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""dbf_write_hamlog.py FILE: writes a database in HAMLOG's layout with Python's dbf.

Reads one record per line from standard input: the sixteen field values in hex, separated by
"|" (an empty value as "-"), and a last word "deleted" for a record to be written and then
deleted. The table is dBASE III with code page 932 (Shift_JIS): texts are handed to dbf as text
and encoded by it.
"""
import sys

import dbf

FIELDS = ("CALLS C(6); POTBL C(3); DATE C(6); TIME C(5); HIS C(3); MY C(3); FREQ C(4); "
          "MODE C(3); CODE C(6); NAME C(12); QTH C(28); GLID C(6); QSL C(1); RMKS C(46); "
          "SEND C(1); RCV C(1)")

table = dbf.Table(sys.argv[1], FIELDS, dbf_type="db3", codepage="cp932")
table.open(dbf.READ_WRITE)
for line in sys.stdin:
    words = line.split()
    values = tuple("" if v == "-" else bytes.fromhex(v).decode("cp932")
                   for v in words[0].split("|"))
    table.append(values)
    if "deleted" in words[1:]:
        dbf.delete(table[-1])
table.close()
