"""The X side of the end-to-end tests: a private Xvfb display, the program's
window found and driven with xdotool (taps and keys at window coordinates),
and its pixels read with xwd and compared with PNG files.

Only the standard library is used: xwd's output and PNG files are decoded
here, for the 240 x 320 window and the golden images of tests/dialogs/golden.
"""
import os
import shutil
import struct
import subprocess
import time
import zlib

SCREEN_WIDTH = 240
SCREEN_HEIGHT = 320
TOOLS = ("Xvfb", "xdotool", "xwd")


def MissingTools():
    return [tool for tool in TOOLS if shutil.which(tool) is None]


class Display:
    """A private Xvfb server for the run; stopped by Stop()."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24", "-nolisten",
                                        "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            piece = os.read(read, 16)
            if not piece:
                raise RuntimeError("Xvfb did not start")
            number += piece
        os.close(read)
        self.name = ":" + number.decode().strip()

    def Run(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.name), capture_output=True,
                              text=True).stdout.strip()

    def RootWindow(self):
        out = subprocess.run(["xwininfo", "-root", "-display", self.name], capture_output=True, text=True).stdout
        for line in out.splitlines():
            if "Window id:" in line:
                return line.split()[3]
        return None

    def Stop(self):
        self.server.terminate()
        self.server.wait(10)


def WaitFor(condition, seconds=30, what="a condition"):
    """Polls condition until it gives a true value, which is returned."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


class Window:
    """The program's 240 x 320 window on the display."""

    def __init__(self, display, title_prefix="Tavrin"):
        self.display = display
        self.id = WaitFor(lambda: self._Find(title_prefix), seconds=60, what="the program's window")

    def _Find(self, prefix):
        for window in self.display.Run("search", "--name", "^" + prefix).split():
            if self.display.Run("getwindowgeometry", window).endswith("240x320"):
                return window
        return None

    def Title(self):
        return self.display.Run("getwindowname", self.id)

    def WaitForTitle(self, test, what):
        return WaitFor(lambda: test(self.Title()), what=what)

    def Focus(self):
        self.display.Run("windowraise", self.id)
        self.display.Run("windowfocus", "--sync", self.id)
        time.sleep(0.3)

    def Tap(self, x, y):
        self.display.Run("mousemove", "--window", self.id, str(x), str(y), "click", "1")
        time.sleep(0.4)

    def Keys(self, *keys):
        for key in keys:
            self.display.Run("key", "--window", self.id, key)
            time.sleep(0.15)
        time.sleep(0.3)

    def Type(self, text):
        self.display.Run("type", "--window", self.id, "--delay", "40", text)
        time.sleep(0.3)

    def SettledPixels(self):
        """The pixels once two looks in a row agree: the window has painted."""
        last = self.Pixels()

        def Same():
            nonlocal last
            now = self.Pixels()
            same, last = now == last, now
            return now if same else None

        time.sleep(0.2)
        return WaitFor(Same, what="the window to finish painting")

    def ChangedPixels(self, previous):
        """The settled pixels once they differ from previous."""
        WaitFor(lambda: self.Pixels() != previous, what="the window to change")
        return self.SettledPixels()

    def Pixels(self):
        """The window's pixels as rows of (r, g, b)."""
        data = subprocess.run(["xwd", "-id", self.id, "-silent", "-display", self.display.name], capture_output=True,
                              check=True).stdout
        fields = struct.unpack(">25I", data[:100])
        header_size, width, height, byte_order, bits, line_bytes, colours = (fields[0], fields[4], fields[5],
                                                                            fields[7], fields[11], fields[12],
                                                                            fields[19])
        offset = header_size + colours * 12
        size = bits // 8
        rows = []
        for y in range(min(height, SCREEN_HEIGHT)):
            row = []
            base = offset + y * line_bytes
            for x in range(min(width, SCREEN_WIDTH)):
                raw = data[base + x * size:base + x * size + size]
                value = int.from_bytes(raw, "little" if byte_order == 0 else "big")
                row.append(((value >> 16) & 255, (value >> 8) & 255, value & 255))
            rows.append(row)
        return rows


def WritePng(rows, path):
    def Chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + Chunk(b"IHDR", header) + Chunk(b"IDAT", zlib.compress(raw)) +
                  Chunk(b"IEND", b""))


def ReadPng(path):
    """An 8-bit RGB or RGBA PNG without interlacing, as rows of (r, g, b)."""
    with open(path, "rb") as file:
        data = file.read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    size = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up = previous[i]
            corner = previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                best = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + best[2]) & 255
        rows.append([tuple(line[x * size:x * size + 3]) for x in range(width)])
        previous = line
    return rows


def DifferingPixels(a, b, tolerance=16, region=None):
    """The points where a and b differ by more than tolerance in a channel,
    within region (left, top, right, bottom) when given."""
    left, top, right, bottom = region or (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
    return [(x, y) for y in range(top, bottom) for x in range(left, right)
            if max(abs(p - q) for p, q in zip(a[y][x], b[y][x])) > tolerance]
