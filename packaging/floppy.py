#!/usr/bin/env python3
"""Wraps a raw 2HD image (.HDM) as the .FDI (Anex86) and .D88 images PC-98
emulators mount, and reads them back: no Debian package writes either header.

  floppy.py fdi|d88 IMAGE.HDM OUT     wrap
  floppy.py raw IMAGE.FDI|IMAGE.D88 OUT  unwrap, checking the 2HD geometry
"""
import struct
import sys

CYLINDERS, HEADS, SECTORS, SECTOR_SIZE = 77, 2, 8, 1024
SIZE_CODE = 3  # 128 << 3 == 1024
RAW_SIZE = CYLINDERS * HEADS * SECTORS * SECTOR_SIZE  # 1,261,568

FDI_HEADER = 4096
FDI_2HD = 0x90
D88_HEADER = 0x2B0
D88_TRACKS = 164
D88_2HD = 0x20
D88_SECTOR_HEADER = 16


def fdi(raw):
    header = struct.pack("<8I", 0, FDI_2HD, FDI_HEADER, RAW_SIZE, SECTOR_SIZE, SECTORS, HEADS, CYLINDERS)
    return header.ljust(FDI_HEADER, b"\0") + raw


def d88(raw, name=b""):
    tracks = CYLINDERS * HEADS
    track_size = SECTORS * (D88_SECTOR_HEADER + SECTOR_SIZE)
    offsets = [D88_HEADER + t * track_size for t in range(tracks)] + [0] * (D88_TRACKS - tracks)
    total = D88_HEADER + tracks * track_size
    out = bytearray(name[:16].ljust(17, b"\0") + bytes(9) + bytes([0, D88_2HD]) + struct.pack("<I", total))
    out += struct.pack(f"<{D88_TRACKS}I", *offsets)
    for t in range(tracks):
        cylinder, head = divmod(t, HEADS)
        for r in range(1, SECTORS + 1):
            # C H R N, sectors in the track, double density, not deleted, status 0, data size.
            out += struct.pack("<4BH3B5xH", cylinder, head, r, SIZE_CODE, SECTORS, 0, 0, 0, SECTOR_SIZE)
            at = (t * SECTORS + r - 1) * SECTOR_SIZE
            out += raw[at : at + SECTOR_SIZE]
    return bytes(out)


def raw_of(image):
    if len(image) == FDI_HEADER + RAW_SIZE:
        fields = struct.unpack_from("<8I", image)
        if fields[1:] != (FDI_2HD, FDI_HEADER, RAW_SIZE, SECTOR_SIZE, SECTORS, HEADS, CYLINDERS):
            sys.exit(f"not a 2HD FDI header: {fields}")
        return image[FDI_HEADER:]
    if image[0x1B] != D88_2HD or struct.unpack_from("<I", image, 0x1C)[0] != len(image):
        sys.exit("not a 2HD D88 image")
    offsets = struct.unpack_from(f"<{D88_TRACKS}I", image, 0x20)
    out = bytearray()
    for t in range(CYLINDERS * HEADS):
        at = offsets[t]
        for r in range(1, SECTORS + 1):
            c, h, rr, n, count, _, _, _, size = struct.unpack_from("<4BH3B5xH", image, at)
            if (c, h, rr, n, count, size) != (t // HEADS, t % HEADS, r, SIZE_CODE, SECTORS, SECTOR_SIZE):
                sys.exit(f"track {t} sector {r}: unexpected header {(c, h, rr, n, count, size)}")
            out += image[at + D88_SECTOR_HEADER : at + D88_SECTOR_HEADER + SECTOR_SIZE]
            at += D88_SECTOR_HEADER + SECTOR_SIZE
    if any(offsets[CYLINDERS * HEADS :]):
        sys.exit("D88 image with more tracks than a 2HD disk")
    return bytes(out)


def main():
    kind, source, target = sys.argv[1:4]
    with open(source, "rb") as f:
        data = f.read()
    if kind == "raw":
        result = raw_of(data)
    else:
        if len(data) != RAW_SIZE:
            sys.exit(f"{source}: {len(data)} bytes, a 2HD image has {RAW_SIZE}")
        result = fdi(data) if kind == "fdi" else d88(data)
    with open(target, "wb") as f:
        f.write(result)


if __name__ == "__main__":
    main()
