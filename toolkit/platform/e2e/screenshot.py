"""Writes an X11 window's picture as a PNG: xwd takes it, and the few lines
below turn its 24- or 32-bit TrueColor pixels into PNG rows (no imaging
library needed)."""
import struct
import subprocess
import zlib


def _png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")


def screenshot(window_id, path):
    dump = subprocess.run(["xwd", "-silent", "-id", str(window_id)], check=True, capture_output=True).stdout
    fields = struct.unpack(">25I", dump[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        raise RuntimeError(f"xwd gave {bits_per_pixel} bits per pixel; only 32 are read here")
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    data = dump[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"

    def channel(pixel, mask):
        shift = (mask & -mask).bit_length() - 1
        return (pixel & mask) >> shift

    rows = []
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + 4 * width]
        pixels = struct.unpack(f"{order}{width}I", line)
        rows.append(bytes(c for p in pixels for c in (channel(p, red_mask), channel(p, green_mask),
                                                         channel(p, blue_mask))))
    with open(path, "wb") as out:
        out.write(_png(width, height, rows))
