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


def bmp_palette(width, height, bits, compression=0):
    """A palette BMP (1, 4 or 8 bits), optionally RLE8/RLE4 coded."""
    colours = 1 << bits
    palette = b"".join(bytes((c * 255 // (colours - 1),) * 3) + b"\x00" for c in range(colours))
    if compression == 0:
        row = ((width * bits + 31) // 32) * 4
        pixels = bytearray()
        for y in range(height):
            line = bytearray(row)
            for x in range(width):
                if (x + y) % 2:
                    if bits == 8:
                        line[x] = 1
                    elif bits == 4:
                        line[x // 2] |= 1 << (4 if x % 2 == 0 else 0)
                    else:
                        line[x // 8] |= 0x80 >> (x % 8)
            pixels += line
    else:
        pixels = bytearray()
        for y in range(height):
            pixels += bytes((width, 1, 0, 0)) if compression == 1 else bytes((width, 0x10, 0, 0))
        pixels += b"\x00\x01"
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835, colours, 0)
    return header + info + palette + bytes(pixels)


def put(data, offset, raw):
    data[offset:offset + len(raw)] = raw


def zdl():
    data = bytearray(1100)
    put(data, 28, b"ZOOM EFFECT DLL SYSTEM VER 1.00")
    data[60] = 3
    put(data, 64, struct.pack("<I", 0x01000035))
    put(data, 68, b"1.01\x00")
    return bytes(data)


def zd2(with_icon, icon=None):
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
        icon = icon or bmp(12, 16)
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
    return (b'{\n    "EffectGeneration": 2,\n    "Effects": {\n        "EG FLTR": {\n            "Checked": true,\n'
            b'            "Locked": false\n        }\n    },\n    "EffectsFromFolder": {\n        "ONE.ZD2": {\n'
            b'            "Checked": true,\n            "Locked": true\n        }\n    },\n    "FileVersion": "2.0",\n'
            b'    "FilterDevices": {\n        "G1 Four": {\n            "Checked": true\n        }\n    },\n'
            b'    "FilterTypes": {\n        "Filter": {\n            "Checked": false\n        }\n    }\n}\n')


def kvx_v1():
    return (b'{"FileVersion": "1.0", "ZdlVersion": "1", "FilterDevices": {}, "FilterTypes": {},'
            b' "Effects": {"160 Comp": {"Checked": true, "Locked": true}}}')


def main(out):
    seeds = {
        "zdl": {"valid.zdl": zdl()},
        "zd2": {"valid.zd2": zd2(True), "noicon.zd2": zd2(False),
                "mono.zd2": zd2(True, bmp_palette(23, 32, 1)), "pal4.zd2": zd2(True, bmp_palette(10, 12, 4)),
                "pal8.zd2": zd2(True, bmp_palette(10, 12, 8)), "rle8.zd2": zd2(True, bmp_palette(16, 8, 8, 1)),
                "rle4.zd2": zd2(True, bmp_palette(16, 8, 4, 2))},
        "zic": {"long.zic": zic(24, 32, True), "short.zic": zic(10, 96, False)},
        "kvx": {"list.kvx": kvx(), "v1.kvx": kvx_v1()},
    }
    for target, files in seeds.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for name, content in files.items():
            # The list target reads generation 1 for odd lengths, 2 for even ones.
            if target == "kvx" and (len(content) % 2 == 1) != (name == "v1.kvx"):
                content += b" "
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)


if __name__ == "__main__":
    main(sys.argv[1])
