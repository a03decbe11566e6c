#!/usr/bin/python3
"""Reads a Mac-form plug-in as it lies on disk, independently of the project's code: the
library (an ELF shared object: its type, its machine, its size and SHA-256 and the functions
its dynamic symbol table exports) and every file of the bundle beside it ("<name>.qxm":
each file's path, size and SHA-256, and a PNG's picture size from its header once every
chunk's CRC holds). Writes one line each to standard output, then, with EXPECTED, whether
the bytes of that file are found in the library or in any file of the bundle.

Usage: bundle_check.py LIBRARY [EXPECTED]"""
import hashlib
import os
import struct
import sys
import zlib


def elf_lines(data):
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        return ["library is no 64-bit little-endian ELF file"]
    (e_type, machine, _, _, _, shoff, _, _, _, _, shentsize, shnum, _) = struct.unpack_from(
        "<HHIQQQIHHHHHH", data, 16)
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
                for i in range(shnum)]
    exports = []
    for (_, kind, _, _, offset, size, link, _, _, entsize) in sections:
        if kind != 11:  # the dynamic symbol table
            continue
        strings = sections[link]
        for k in range(size // entsize):
            name, info, _, shndx, _, _ = struct.unpack_from("<IBBHQQ", data, offset + k * entsize)
            if info >> 4 == 1 and info & 0xF == 2 and shndx != 0:  # global defined functions
                start = strings[4] + name
                exports.append(data[start:data.index(b"\0", start)].decode())
    kinds = {2: "executable", 3: "shared object"}
    return [f"library ELF {kinds.get(e_type, e_type)} machine {machine}",
            f"library exports {' '.join(sorted(exports))}",
            f"library {len(data)} {hashlib.sha256(data).hexdigest()}"]


def png_text(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "no PNG"
    pos, size = 8, None
    while pos + 12 <= len(data):
        length, = struct.unpack_from(">I", data, pos)
        chunk = data[pos + 4:pos + 8 + length]
        if len(chunk) != 4 + length or pos + 12 + length > len(data):
            return "PNG cut short"
        crc, = struct.unpack_from(">I", data, pos + 8 + length)
        if zlib.crc32(chunk) != crc:
            return "PNG with a bad chunk"
        if chunk[:4] == b"IHDR":
            size = struct.unpack_from(">II", chunk, 4)
        if chunk[:4] == b"IEND":
            return f"PNG {size[0]}x{size[1]}" if size else "PNG without header"
        pos += 12 + length
    return "PNG without end"


def lines(library, expected):
    with open(library, "rb") as f:
        data = f.read()
    out = elf_lines(data)
    contents = [data]
    bundle = os.path.splitext(library)[0] + ".qxm"
    for root, folders, files in os.walk(bundle):
        folders.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                body = f.read()
            contents.append(body)
            line = f"bundle {os.path.relpath(path, bundle)} {len(body)} {hashlib.sha256(body).hexdigest()}"
            if name.lower().endswith(".png"):
                line += " " + png_text(body)
            out.append(line)
    if expected is not None:
        found = expected and any(expected in body for body in contents)
        out.append("document found" if found else "document absent")
    return out


if __name__ == "__main__":
    expected = None
    if len(sys.argv) > 2:
        with open(sys.argv[2], "rb") as f:
            expected = f.read()
    print("\n".join(lines(sys.argv[1], expected)))
