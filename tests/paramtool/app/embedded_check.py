#!/usr/bin/python3
"""Reads a Windows plug-in library with an independent PE reader (pefile) and writes its
"QXMXML" resources to OUTPUT, one line each: "<id> <language> <size> same|other" (the
bytes against those of the file EXPECTED, when given), then "ok".

Usage: embedded_check.py LIBRARY OUTPUT [EXPECTED]"""
import sys

import pefile


def lines(path, expected):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    out = []
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for rtype in root.entries if root else []:
        if rtype.name is None or str(rtype.name) != "QXMXML":
            continue
        for rid in rtype.directory.entries:
            for lang in rid.directory.entries:
                entry = lang.data.struct
                data = pe.get_data(entry.OffsetToData, entry.Size)
                name = str(rid.name) if rid.name is not None else rid.id
                same = "same" if expected is not None and data == expected else "other"
                out.append(f"{name} {lang.id} {len(data)} {same}")
    pe.close()
    return out


if __name__ == "__main__":
    expected = None
    if len(sys.argv) > 3:
        with open(sys.argv[3], "rb") as f:
            expected = f.read()
    result = lines(sys.argv[1], expected) + ["ok"]
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(result) + "\n")
