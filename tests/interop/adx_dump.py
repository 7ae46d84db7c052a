#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""adx_dump.py FILE: what an XML library (Python's xml.etree, on expat) reads from an ADX file.

Prints one "header NAME=HEX" line per header field and one "record NAME=HEX NAME=HEX ..." line
per record, in name order, each value as UTF-8 bytes in hex. An application-defined field
<APP PROGRAMID="P" FIELDNAME="F" TYPE="T"> is named APP_P_F, as in an ADI file. A file that is
not well-formed XML ends the script with an error.
"""
import sys
import xml.etree.ElementTree as ET


def name_of(element):
    if element.tag == "APP":
        return "APP_" + element.get("PROGRAMID") + "_" + element.get("FIELDNAME")
    return element.tag


def line(elements):
    fields = sorted((name_of(e), (e.text or "").encode().hex()) for e in elements)
    return " ".join(name + "=" + value for name, value in fields)


root = ET.parse(sys.argv[1]).getroot()
if root.tag != "ADX":
    sys.exit("the root element is " + root.tag + ", not ADX")
for field in root.find("HEADER"):
    print("header", line([field]))
for record in root.find("RECORDS"):
    if record.tag != "RECORD":
        sys.exit("an element " + record.tag + " among the records")
    print("record", line(record))
