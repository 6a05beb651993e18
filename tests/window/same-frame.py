#!/usr/bin/env python3
"""Compares the app's screenshot (PNG) with the X server's framebuffer (Xvfb -fbdir, XWD).

Passes when the framebuffer is the frame: the same size, at least 98 % of the pixels within a small
difference per channel (the app may animate a little between the two reads), and a picture rather
than a plain fill.
    same-frame.py APP.png WINDOW.xwd
"""
import struct
import sys
import zlib

TOLERANCE = 24      # per channel, of 255
MATCHING = 0.98     # share of pixels that must match
MIN_COLOURS = 64    # a plain or nearly plain screen is no frame


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, width, height = fields[0], fields[1], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolours = fields[7], fields[11], fields[12], fields[19]
    if version != 7 or bits_per_pixel != 32:
        sys.exit(f"{path}: only 32-bit XWD frames are read (version {version}, {bits_per_pixel} bits)")
    masks = fields[14:17]
    start = header_size + ncolours * 12
    order = "<" if byte_order == 0 else ">"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        pixels = struct.unpack(f"{order}{width}I", line)
        rows.append([tuple((p & m) >> s for m, s in zip(masks, shifts)) for p in pixels])
    return width, height, rows


def main():
    aw, ah, app = read_png(sys.argv[1])
    ww, wh, window = read_xwd(sys.argv[2])
    if (aw, ah) != (ww, wh):
        sys.exit(f"the app drew {aw}x{ah}, the screen is {ww}x{wh}")
    same, colours = 0, set()
    for a_row, w_row in zip(app, window):
        for a, w in zip(a_row, w_row):
            colours.add(w)
            if max(abs(a[i] - w[i]) for i in range(3)) <= TOLERANCE:
                same += 1
    share = same / (aw * ah)
    print(f"{share:.4f} of the pixels match, {len(colours)} colours on the screen")
    if share < MATCHING:
        sys.exit(f"only {share:.2%} of the window's pixels match the app's frame")
    if len(colours) < MIN_COLOURS:
        sys.exit(f"the window shows {len(colours)} colours: a plain screen, not the soundboard")


main()
