#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""dbfread_dump.py FILE: what Python's dbfread sees in a dBASE file.

Prints "count N" (the header's record count), one "field NAME TYPE LENGTH DECIMALS" line per
field, and one "record HEX|HEX|..." line per record that is not deleted, each field's bytes as
dbfread hands them out with raw=True: no code-page conversion, nothing stripped.
"""
import sys

from dbfread import DBF

table = DBF(sys.argv[1], raw=True)
print("count", table.header.numrecords)
for field in table.fields:
    print("field", field.name, field.type, field.length, field.decimal_count)
for record in table:
    print("record", "|".join(value.hex() for value in record.values()))
