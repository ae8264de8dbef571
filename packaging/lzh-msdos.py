#!/usr/bin/env python3
"""Marks every header of a level-1 LZH archive as written on MS-DOS (OS-ID 'M'),
as LHA on MS-DOS writes them, so that extractors elsewhere read the names as DOS
names; jlha writes no OS-ID ("generic").

    packaging/lzh-msdos.py ARCHIVE.LZH
"""
import sys


def crc16(data):
    """LHA's CRC-16 (reflected polynomial 0xA001, starting from 0)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def mark(archive):
    data = bytearray(archive)
    at = 0
    while at < len(data) and data[at] != 0:
        size = data[at]
        if data[at + 20] != 1:
            sys.exit(f"lzh-msdos: the header at {at} is not level 1")
        name_length = data[at + 21]
        os_id = at + 22 + name_length + 2
        data[os_id] = ord("M")
        # The extended headers follow the base header; the packed size counts them.
        ext = os_id + 1
        ext_size = int.from_bytes(data[ext : ext + 2], "little")
        extended = []
        ext += 2
        while ext_size:
            extended.append((ext, ext_size))
            ext += ext_size
            ext_size = int.from_bytes(data[ext - 2 : ext], "little")
        header_end = ext
        data[at + 1] = sum(data[at + 2 : at + 2 + size]) & 0xFF
        # A common extended header (type 0) holds the CRC of the whole header, taken with it zeroed.
        for start, _ in extended:
            if data[start] == 0:
                data[start + 1 : start + 3] = b"\0\0"
                data[start + 1 : start + 3] = crc16(data[at:header_end]).to_bytes(2, "little")
        packed = int.from_bytes(data[at + 7 : at + 11], "little")
        at += 2 + size + packed
    return bytes(data)


if __name__ == "__main__":
    path = sys.argv[1]
    with open(path, "rb") as f:
        archive = f.read()
    with open(path, "wb") as f:
        f.write(mark(archive))
