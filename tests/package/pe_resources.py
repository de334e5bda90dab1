#!/usr/bin/env python3
"""Reads what a Windows program carries in its resource section: the icon group (each image's
size and bytes) and the version block's strings. Prints them as JSON.

    pe_resources.py PROGRAM.exe
"""
import json
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = pe + 24 + optional_size
    for i in range(count):
        vsize, rva, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        if rva <= rsrc_rva < rva + max(vsize, raw_size):
            return rsrc_rva, raw + (rsrc_rva - rva), rva - raw
    raise ValueError("no resource section")


def resources(data):
    """{type: {id: bytes}} for numbered resources, the first language of each."""
    rsrc_rva, base, delta = sections(data)

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, base + offset + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
            yield ident, target

    found = {}
    for kind, types in entries(0):
        for ident, names in entries(types & 0x7FFFFFFF):
            _, leaf = next(entries(names & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            found.setdefault(kind, {})[ident] = data[rva - delta:rva - delta + size]
    return found


def version_strings(block):
    """The StringFileInfo key/value pairs of a VS_VERSIONINFO block."""
    strings = {}

    def walk(offset, end, depth):
        while offset < end:
            length, value_length, is_text = struct.unpack_from("<HHH", block, offset)
            if length == 0:
                break
            key_end = block.index(b"\0\0", offset + 6)
            while (key_end - offset) % 2:
                key_end = block.index(b"\0\0", key_end + 1)
            key = block[offset + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            if depth == 3 and is_text:
                raw = block[value_at:value_at + 2 * value_length]
                strings[key] = raw.decode("utf-16-le").rstrip("\0")
            children = (value_at + (2 * value_length if is_text else value_length) + 3) & ~3
            walk(children, offset + length, depth + 1)
            offset = (offset + length + 3) & ~3

    walk(0, len(block), 0)
    return strings


def main():
    data = open(sys.argv[1], "rb").read()
    found = resources(data)
    icons = []
    for group in found.get(RT_GROUP_ICON, {}).values():
        count = struct.unpack_from("<H", group, 4)[0]
        for i in range(count):
            width, height, _, _, _, bits, size, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            image = found.get(RT_ICON, {}).get(ident, b"")
            icons.append({"width": width or 256, "height": height or 256, "bits": bits, "bytes": len(image),
                          "png": image[:8] == b"\x89PNG\r\n\x1a\n", "data": image.hex()})
    versions = [version_strings(block) for block in found.get(RT_VERSION, {}).values()]
    print(json.dumps({"icons": icons, "version": versions[0] if versions else {}}))


if __name__ == "__main__":
    main()
