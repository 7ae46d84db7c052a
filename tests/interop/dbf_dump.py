#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""dbf_dump.py FILE: what Python's dbf sees in a dBASE file.

Prints "count N" (the table's record count), one "field NAME TYPE LENGTH DECIMALS" line per
field, and one "record HEX|HEX|..." line per record, each field's bytes in hex. The table is
opened with code page 437, in which every byte stands for one character of its own, so that
encoding a value again gives back the bytes of the file unchanged. dbf shows field names in
lower case; they are printed as it shows them.
"""
import sys

import dbf

table = dbf.Table(sys.argv[1], codepage="cp437")
table.open(dbf.READ_ONLY)
names = table.field_names
print("count", len(table))
for name in names:
    info = table.field_info(name)
    print("field", name, chr(info.field_type), info.length, info.decimal)
for record in table:
    print("record", "|".join(record[name].encode("cp437").hex() for name in names))
table.close()
