"""Reads horizontal advance widths from a TrueType font so that generated
SVG text can be laid out (centred groups, fit checks) without extra packages."""

import struct

DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


class FontMetrics:
    def __init__(self, path=DEFAULT_FONT):
        with open(path, "rb") as f:
            self.data = f.read()
        self.tables = self._read_directory()
        self.units_per_em = struct.unpack_from(">H", self.data, self.tables["head"] + 18)[0]
        num_hmetrics = struct.unpack_from(">H", self.data, self.tables["hhea"] + 34)[0]
        hmtx = self.tables["hmtx"]
        self.advances = [struct.unpack_from(">H", self.data, hmtx + 4 * i)[0] for i in range(num_hmetrics)]
        self.cmap = self._read_cmap()

    def _read_directory(self):
        num_tables = struct.unpack_from(">H", self.data, 4)[0]
        tables = {}
        for i in range(num_tables):
            tag, _checksum, offset, _length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            tables[tag.decode("latin-1")] = offset
        return tables

    def _read_cmap(self):
        base = self.tables["cmap"]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            if platform == 3 and encoding == 1:
                return self._read_format4(base + offset)
        raise ValueError("font has no Unicode BMP character map")

    def _read_format4(self, off):
        fmt = struct.unpack_from(">H", self.data, off)[0]
        if fmt != 4:
            raise ValueError("unsupported cmap format %d" % fmt)
        segx2 = struct.unpack_from(">H", self.data, off + 6)[0]
        seg = segx2 // 2
        ends = struct.unpack_from(">%dH" % seg, self.data, off + 14)
        starts = struct.unpack_from(">%dH" % seg, self.data, off + 16 + segx2)
        deltas = struct.unpack_from(">%dh" % seg, self.data, off + 16 + 2 * segx2)
        range_base = off + 16 + 3 * segx2
        ranges = struct.unpack_from(">%dH" % seg, self.data, range_base)
        mapping = {}
        for i in range(seg):
            for code in range(starts[i], ends[i] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[i] == 0:
                    glyph = (code + deltas[i]) & 0xFFFF
                else:
                    addr = range_base + 2 * i + ranges[i] + 2 * (code - starts[i])
                    glyph = struct.unpack_from(">H", self.data, addr)[0]
                    if glyph:
                        glyph = (glyph + deltas[i]) & 0xFFFF
                mapping[code] = glyph
        return mapping

    def advance(self, ch):
        glyph = self.cmap.get(ord(ch), 0)
        glyph = min(glyph, len(self.advances) - 1)
        return self.advances[glyph] / self.units_per_em

    def width(self, text, size, letter_spacing=0.0):
        """Width in pixels of text set at the given font size (no kerning)."""
        if not text:
            return 0.0
        return sum(self.advance(c) for c in text) * size + letter_spacing * (len(text) - 1)
