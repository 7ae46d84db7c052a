#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""hamlog_csv_dump.py FILE: what Python's csv module reads in a HAMLOG CSV file.

The file is opened as code page 932 text with newline="" (the csv module's own rule for line
ends inside quoted fields), read with the default dialect, and each row printed as one line:
"row" and its fields, each as the hex of its code page 932 bytes, separated by "|".
"""
import csv
import sys

with open(sys.argv[1], encoding="cp932", newline="") as f:
    for row in csv.reader(f, strict=True):
        print("row", "|".join(field.encode("cp932").hex() for field in row))
