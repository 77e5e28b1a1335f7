"""Writes an X11 window's picture as a PNG: xwd takes it, and the few lines
below turn its 32-bit TrueColor pixels (Xvfb's at depth 24) into PNG rows,
with no imaging library."""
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
    """The window's picture, or with window_id None the whole screen's."""
    which = ["-root"] if window_id is None else ["-id", str(window_id)]
    dump = subprocess.run(["xwd", "-silent", *which], check=True, capture_output=True).stdout
    fields = struct.unpack(">25I", dump[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    if (bits_per_pixel, byte_order, red_mask, green_mask, blue_mask) != (32, 0, 0xFF0000, 0xFF00, 0xFF):
        raise RuntimeError("xwd gave pixels other than 32-bit blue, green, red and a pad byte")
    data = dump[header_size + 12 * ncolors:]
    rows = []
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + 4 * width]
        row = bytearray(3 * width)
        row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(row))
    with open(path, "wb") as out:
        out.write(_png(width, height, rows))
