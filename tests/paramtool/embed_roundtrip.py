#!/usr/bin/python3
"""Embeds parameter-structure documents into real plug-in libraries of the Windows builds
through qxm_embed_tool under Wine and checks every step with an independent PE reader
(pefile): after embedding, the library holds exactly one "QXMXML" resource, id 1, language
0, with exactly the document's bytes; a second document replaces the first; removing leaves
no such resource; the plug-in still loads and runs a block after each change.

Usage: embed_roundtrip.py WINE_RUN PREFIX64 TOOL64 LIBRARY64 [PREFIX32 TOOL32 LIBRARY32]
The 64-bit tool changes and reads both libraries (to it a 32-bit library is only a file);
the 32-bit tool loads the 32-bit library. A missing 32-bit library or tool is reported and
its steps skipped."""
import os
import shutil
import subprocess
import sys
import tempfile

import pefile

DOC_A = b'<?xml version="1.0"?>\n<QXMParameterStructure><Param id="0"/></QXMParameterStructure>\n'
DOC_B = b'<QXMParameterStructure>\r\n  <Group name="second" count="2"/>\r\n</QXMParameterStructure>'


def resources(path):
    """Every resource as (type, name, language, bytes); names and types as text or number."""
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    found = []
    types = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    for rtype in types:
        for rid in rtype.directory.entries:
            for lang in rid.directory.entries:
                entry = lang.data.struct
                found.append((str(rtype.name) if rtype.name is not None else rtype.id,
                              str(rid.name) if rid.name is not None else rid.id, lang.id,
                              pe.get_data(entry.OffsetToData, entry.Size)))
    pe.close()
    return found


def embedded(path):
    """The data of every QXMXML resource as (id, language, bytes)."""
    return [(name, lang, data) for rtype, name, lang, data in resources(path) if rtype == "QXMXML"]


def others(path):
    return [r for r in resources(path) if r[0] != "QXMXML"]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Tool:
    """One helper program under one Wine loader."""

    def __init__(self, wine_run, build, prefix, program):
        self.wine_run, self.build, self.prefix, self.program = wine_run, build, prefix, program

    def __call__(self, command, *paths):
        cmd = [self.wine_run, self.build, self.prefix, self.program, command] + [windows_path(p) for p in paths]
        return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=1200).returncode


def check(condition, text, failures):
    print(("ok   " if condition else "FAIL ") + text, flush=True)
    if not condition:
        failures.append(text)


def run_group(tag, edit, run, library, failures):
    """edit changes and reads the library (any bitness: it is only a file to it); run loads it."""
    folder = tempfile.mkdtemp(prefix="qxm_embed_roundtrip_")
    try:
        copy = os.path.join(folder, os.path.basename(library))
        shutil.copyfile(library, copy)
        docs = []
        for name, data in (("a.qxmxml", DOC_A), ("b.qxmxml", DOC_B)):
            docs.append(os.path.join(folder, name))
            with open(docs[-1], "wb") as f:
                f.write(data)
        out = os.path.join(folder, "read.qxmxml")
        original = others(copy)
        check(embedded(copy) == [], tag + ": no document at first", failures)
        check(edit("embed", copy, docs[0]) == 0, tag + ": embed", failures)
        check(embedded(copy) == [(1, 0, DOC_A)], tag + ": QXMXML/1/0 holds exactly the document", failures)
        if run:
            check(run("run", copy) == 0, tag + ": plug-in loads and runs with the document", failures)
        check(edit("embed", copy, docs[1]) == 0, tag + ": embed again", failures)
        check(embedded(copy) == [(1, 0, DOC_B)], tag + ": the second document replaced the first", failures)
        check(edit("read", copy, out) == 0 and open(out, "rb").read() == DOC_B,
              tag + ": reading gives the second document", failures)
        check(edit("remove", copy) == 0, tag + ": remove", failures)
        check(embedded(copy) == [], tag + ": no QXMXML resource left", failures)
        check(others(copy) == original, tag + ": the library's other %d resources are unchanged" % len(original),
              failures)
        if run:
            check(run("run", copy) == 0, tag + ": plug-in loads and runs after removal", failures)
        else:
            print("skip %s: no 32-bit host to load it" % tag, flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(argv):
    if len(argv) not in (5, 8):
        print(__doc__)
        return 2
    wine_run = argv[1]
    tool64 = Tool(wine_run, "win64", argv[2], argv[3])
    failures = []
    run_group("win64 " + os.path.basename(argv[4]), tool64, tool64, argv[4], failures)
    if len(argv) == 8:
        prefix32, program32, library32 = argv[5:8]
        if not os.path.isfile(library32):
            print("skip win32: %s not built" % library32)
        else:
            runner = Tool(wine_run, "win32", prefix32, program32) if os.path.isfile(program32) else None
            run_group("win32 " + os.path.basename(library32), tool64, runner, library32, failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
