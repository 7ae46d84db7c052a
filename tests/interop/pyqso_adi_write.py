#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""pyqso_adi_write.py FILE: an ADI file written by PyQSO's ADIF writer (Debian package pyqso).

Writes the contacts of CONTACTS below, each a dict of PyQSO's field names, as PyQSO does when it
exports a log: its header of free text, names in small letters, one field a line.
"""
import logging
import sys

from pyqso.adif import ADIF

CONTACTS = [
    {"CALL": "JA1ABC", "QSO_DATE": "20240105", "TIME_ON": "1230", "BAND": "40m", "FREQ": "7.012",
     "MODE": "CW", "RST_SENT": "599", "RST_RCVD": "579", "NAME": "Taro", "QTH": "Tokyo",
     "NOTES": "tnx qso", "QSL_SENT": "Y", "QSL_RCVD": "N"},
    {"CALL": "DL1XYZ", "QSO_DATE": "20240106", "TIME_ON": "0815", "BAND": "20m",
     "MODE": "SSB", "RST_SENT": "59", "RST_RCVD": "57", "COUNTRY": "Germany", "DXCC": "230"},
]

logging.disable(logging.CRITICAL)
ADIF().write(CONTACTS, sys.argv[1])
