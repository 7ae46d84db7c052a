#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""pyqso_adi_dump.py FILE: what PyQSO's ADIF reader (Debian package pyqso) sees in an ADI file.

Prints one "record NAME=HEX NAME=HEX ..." line per record, the fields in name order, each value
as UTF-8 bytes in hex. PyQSO keeps only the fields it knows and only when their data pass its
validation (dates, times, bands, modes), so a field missing here is one it refused.
"""
import logging
import sys

from pyqso.adif import ADIF

logging.disable(logging.CRITICAL)
for record in ADIF().read(sys.argv[1]):
    fields = sorted(record.items())
    print("record", " ".join(name + "=" + value.encode().hex() for name, value in fields))
