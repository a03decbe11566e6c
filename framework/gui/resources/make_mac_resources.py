#!/usr/bin/python3
# Writes the Mac build's resource file: the program's cursors 1000-1010 as 'CURS' resources
# (the 16 x 16 part of the drawings of make_cursors.py: data rows, mask rows, hot spot
# vertical then horizontal, big-endian), plus raw data files given as 'DATA' resources and
# picture files given as 'PICT' resources (a picture file's 512-byte leading block is left
# out: a resource holds the picture itself).
# The file has the classic resource file layout: a 16-byte header, the data (each resource a
# 32-bit length and its bytes) and the map (type list, reference lists, no names).
# Usage: make_mac_resources.py OUT.rsrc [--data ID=FILE ...] [--pict ID=FILE ...]
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_cursors  # noqa: E402


def curs(shape):
    # The border is drawn around the whole 32 x 32 shape, then the top-left 16 x 16 is kept,
    # as the Windows cursor file shows it.
    black, hot = shape
    size = make_cursors.SIZE
    black = {(x, y) for x, y in black if 0 <= x < size and 0 <= y < size}
    white = set()
    for x, y in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < size and 0 <= p[1] < size:
                    white.add(p)

    def rows(bit):
        return b"".join(struct.pack(">H", sum(1 << (15 - x) for x in range(16) if bit(x, y)))
                        for y in range(16))

    data = rows(lambda x, y: (x, y) in black)
    mask = rows(lambda x, y: (x, y) in black or (x, y) in white)
    return data + mask + struct.pack(">hh", min(hot[1], 15), min(hot[0], 15))


def picture(data):
    # A picture file starts with a block of 512 bytes; its picture then has the version
    # opcode after the size and the frame.
    if len(data) > 524 and data[522:524] == b"\x00\x11":
        return data[512:]
    return data


def resource_file(resources):
    # resources: {type: {id: bytes}}
    data = b""
    offsets = {}
    for rtype in sorted(resources):
        for rid in sorted(resources[rtype]):
            offsets[(rtype, rid)] = len(data)
            body = resources[rtype][rid]
            data += struct.pack(">I", len(body)) + body
    types = sorted(resources)
    type_list = struct.pack(">h", len(types) - 1)
    refs = b""
    ref_start = 2 + 8 * len(types)
    for rtype in types:
        ids = sorted(resources[rtype])
        type_list += rtype + struct.pack(">hH", len(ids) - 1, ref_start + len(refs))
        for rid in ids:
            off = offsets[(rtype, rid)]
            refs += struct.pack(">hhB", rid, -1, 0) + off.to_bytes(3, "big") + b"\0\0\0\0"
    type_list_offset = 28
    map_body = type_list + refs
    data_offset = 256
    map_offset = data_offset + len(data)
    map_length = 28 + len(map_body)
    header = struct.pack(">IIII", data_offset, map_offset, len(data), map_length)
    map_bytes = header + struct.pack(">IhhHH", 0, 0, 0, type_list_offset, map_length) + map_body
    return header + b"\0" * (data_offset - 16) + data + map_bytes


if __name__ == "__main__":
    out = sys.argv[1]
    resources = {b"CURS": {n: curs(make()) for n, make in make_cursors.CURSORS.items()}}
    args = sys.argv[2:]
    while args:
        if args[0] not in ("--data", "--pict") or len(args) < 2:
            sys.exit("usage: make_mac_resources.py OUT.rsrc [--data ID=FILE ...] [--pict ID=FILE ...]")
        rid, path = args[1].split("=", 1)
        with open(path, "rb") as f:
            if args[0] == "--data":
                resources.setdefault(b"DATA", {})[int(rid)] = f.read()
            else:
                resources.setdefault(b"PICT", {})[int(rid)] = picture(f.read())
        args = args[2:]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(resource_file(resources))
