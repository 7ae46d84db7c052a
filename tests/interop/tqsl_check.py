#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# TQSL's own library (Debian package trustedqsl) over an ADI file, as far as it goes without a
# certificate: every record needs a call, a date and time that the library takes, a band of
# its band table and a mode or submode that its ADIF mode table maps to a LoTW mode ("QSO does
# not specify a mode" otherwise). Prints "N accepted" or one line per refused record, and exits
# 0 only when every record was accepted; 2 when the library is not installed.
import ctypes
import os
import re
import sys

LIBRARY = "/usr/lib/trustedqsl/libtqsllib.so"


def records(text):
    # Fields by their tags' lengths, after <EOH>: the file is this program's ASCII export.
    body = text[re.search(r"<eoh>", text, re.I).end():]
    record, at = {}, 0
    tag = re.compile(r"<([^:>]+)(?::(\d+)(?::[^>]*)?)?>")
    while True:
        m = tag.search(body, at)
        if not m:
            return
        name = m.group(1).upper()
        if name == "EOR":
            yield record
            record, at = {}, m.end()
            continue
        length = int(m.group(2) or 0)
        record[name] = body[m.end():m.end() + length]
        at = m.end() + length


def main():
    if not os.path.exists(LIBRARY):
        print("no " + LIBRARY)
        return 2
    lib = ctypes.CDLL(LIBRARY)
    if lib.tqsl_init() != 0:
        print("tqsl_init failed")
        return 1
    bands = set()
    count = ctypes.c_int()
    lib.tqsl_getNumBand(ctypes.byref(count))
    for i in range(count.value):
        name, spectrum = ctypes.c_char_p(), ctypes.c_char_p()
        low, high = ctypes.c_int(), ctypes.c_int()
        lib.tqsl_getBand(i, ctypes.byref(name), ctypes.byref(spectrum), ctypes.byref(low),
                         ctypes.byref(high))
        bands.add(name.value.decode().upper())

    class date(ctypes.Structure):
        _fields_ = [("year", ctypes.c_int), ("month", ctypes.c_int), ("day", ctypes.c_int)]

    def lotw_mode(adif):
        out = ctypes.create_string_buffer(64)
        ok = lib.tqsl_getADIFMode(adif.encode(), out, len(out)) == 0
        return out.value.decode() if ok else None

    refused, accepted = [], 0
    with open(sys.argv[1], encoding="ascii") as f:
        text = f.read()
    for n, r in enumerate(records(text), 1):
        why = []
        if not r.get("CALL"):
            why.append("no call")
        d = date()
        qso_date = r.get("QSO_DATE", "")
        iso = "%s-%s-%s" % (qso_date[0:4], qso_date[4:6], qso_date[6:8])
        if len(qso_date) != 8 or lib.tqsl_initDate(ctypes.byref(d), iso.encode()) != 0 \
                or not lib.tqsl_isDateValid(ctypes.byref(d)):
            why.append("date " + qso_date)
        if len(r.get("TIME_ON", "")) not in (4, 6):
            why.append("time")
        if r.get("BAND", "").upper() not in bands:
            why.append("band " + r.get("BAND", ""))
        if not r.get("MODE"):
            why.append("QSO does not specify a mode")
        elif not (r.get("SUBMODE") and lotw_mode(r["SUBMODE"])) and not lotw_mode(r["MODE"]):
            why.append("mode %s/%s unknown to TQSL" % (r["MODE"], r.get("SUBMODE", "")))
        if why:
            refused.append("%d %s: %s" % (n, r.get("CALL", ""), ", ".join(why)))
        else:
            accepted += 1
    for line in refused:
        print(line)
    print("%d accepted" % accepted)
    return 0 if not refused else 1


sys.exit(main())
