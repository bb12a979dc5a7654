#!/usr/bin/env python3
"""Writes small valid seed inputs for the fuzz targets (our own synthetic files)."""
import os
import struct
import sys


def bmp(width, height):
    row = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height):
        line = bytearray()
        for x in range(width):
            line += b"\x00\x00\x00" if (x + y) % 3 == 0 else b"\xff\xff\xff"
        pixels += line + b"\x00" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def put(data, offset, raw):
    data[offset:offset + len(raw)] = raw


def zdl():
    data = bytearray(1100)
    put(data, 28, b"ZOOM EFFECT DLL SYSTEM VER 1.00")
    data[60] = 3
    put(data, 64, struct.pack("<I", 0x01000035))
    put(data, 68, b"1.01\x00")
    return bytes(data)


def zd2(with_icon):
    data = bytearray(128)
    put(data, 0, b"ZDLFx")
    put(data, 89, b"1.20\x00")
    data[95] = 2
    put(data, 96, struct.pack("<I", 0x0d000060))
    put(data, 100, b"EG FLTR\x00")
    put(data, 111, b"FILTER\x00")
    text = b"A synthetic filter.\r\n"
    data += b"TXE1" + struct.pack("<I", len(text)) + text
    if with_icon:
        icon = bmp(12, 16)
        data += b"ICON" + struct.pack("<I", len(icon)) + icon
    data += b"\x00" * max(0, 1024 - len(data))
    return bytes(data)


def zic(width, height, long_header):
    start = 32 if long_header else 16
    data = bytearray(start)
    data[8] = width
    data[10] = height
    if long_header:
        data[12] = 1
        data[14] = 1
    data += bytes((i * 37) & 0xFF for i in range(((height + 7) // 8) * width))
    return bytes(data)


def kvx():
    return (b'{\n    "effects": [\n        {\n            "checked": true,\n            "effectIndex": 16777269,\n'
            b'            "locked": false,\n            "name": "160 Comp"\n        }\n    ],\n'
            b'    "version": "2.0"\n}\n')


def main(out):
    seeds = {
        "zdl": {"valid.zdl": zdl()},
        "zd2": {"valid.zd2": zd2(True), "noicon.zd2": zd2(False)},
        "zic": {"long.zic": zic(24, 32, True), "short.zic": zic(10, 96, False)},
        "kvx": {"list.kvx": kvx(), "v1.kvx": b'{"version": "1.0", "effects": []}'},
    }
    for target, files in seeds.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, content in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)


if __name__ == "__main__":
    main(sys.argv[1])
