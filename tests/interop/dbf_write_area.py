#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""dbf_write_area.py FILE NAME_WIDTH: writes an area table with Python's dbf.

Reads one entry per line from standard input: the code and the name in hex, separated by a
blank, and a third word "deleted" for an entry to be written and then deleted. The table has
the fields CODE C(6) and NAME C(NAME_WIDTH) and code page 932 (Shift_JIS): names are handed to
dbf as text and encoded by it.
"""
import sys

import dbf

path, name_width = sys.argv[1], int(sys.argv[2])
table = dbf.Table(path, "CODE C(6); NAME C(%d)" % name_width, codepage="cp932")
table.open(dbf.READ_WRITE)
for line in sys.stdin:
    words = line.split()
    code = bytes.fromhex(words[0]).decode("cp932")
    name = bytes.fromhex(words[1]).decode("cp932") if len(words) > 1 and words[1] != "-" else ""
    table.append((code, name))
    if "deleted" in words[2:]:
        dbf.delete(table[-1])
table.close()
