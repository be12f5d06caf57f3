"""Reads what the package tests need from a PE image (32- or 64-bit): the section table (long
names resolved through the COFF string table), the link times, the exports, the version resource
and the debug link."""
import struct

RT_VERSION = 16
# The editor's names for the machine types.
ARCHITECTURES = {0x8664: "x64", 0x14C: "x86"}


class PEImage:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[pe:pe + 4] == b"PE\0\0", "not a PE image"
        self.machine, count, self.timestamp = struct.unpack_from("<HHI", data, pe + 4)
        self.symbol_table, self.symbol_count = struct.unpack_from("<II", data, pe + 12)
        optional_size, = struct.unpack_from("<H", data, pe + 20)
        self.optional = pe + 24
        magic, = struct.unpack_from("<H", data, self.optional)
        assert magic in (0x10B, 0x20B), "no PE optional header"
        if magic == 0x20B:
            self.image_base, = struct.unpack_from("<Q", data, self.optional + 24)
            self.directories = self.optional + 112
        else:
            self.image_base, = struct.unpack_from("<I", data, self.optional + 28)
            self.directories = self.optional + 96
        self.sections = []  # (name, virtual address, size, file offset)
        for i in range(count):
            s = self.optional + optional_size + 40 * i
            vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((self.section_name(data[s:s + 8]), va, max(vsize, raw_size), raw))

    def section_name(self, field):
        name = field.rstrip(b"\0").decode("ascii", "replace")
        if name.startswith("/") and name[1:].isdigit():
            # A long name lives in the string table after the COFF symbols.
            strings = self.symbol_table + 18 * self.symbol_count
            if self.symbol_table == 0 or strings >= len(self.data):
                return name  # unresolvable: reported as it stands
            at = strings + int(name[1:])
            return self.data[at:self.data.index(b"\0", at)].decode("ascii", "replace")
        return name

    def section(self, name):
        for n, va, size, raw in self.sections:
            if n == name:
                return self.data[raw:raw + size]
        return None

    def offset(self, rva):
        for _, va, size, raw in self.sections:
            if va <= rva < va + size:
                return rva - va + raw
        raise ValueError(hex(rva))

    def arch(self):
        return ARCHITECTURES[self.machine]

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def export_timestamp(self):
        rva, _ = self.directory(0)
        return struct.unpack_from("<I", self.data, self.offset(rva) + 4)[0]

    def exports(self):
        """{name: address once loaded at the image base}."""
        rva, _ = self.directory(0)
        at = self.offset(rva)
        functions, names = struct.unpack_from("<II", self.data, at + 20)
        table, name_table, ordinals = struct.unpack_from("<III", self.data, at + 28)
        result = {}
        for i in range(names):
            name_rva, = struct.unpack_from("<I", self.data, self.offset(name_table) + 4 * i)
            ordinal, = struct.unpack_from("<H", self.data, self.offset(ordinals) + 2 * i)
            function, = struct.unpack_from("<I", self.data, self.offset(table) + 4 * ordinal)
            start = self.offset(name_rva)
            name = self.data[start:self.data.index(b"\0", start)].decode("ascii")
            result[name] = self.image_base + function
        return result

    def debug_link(self):
        """(file name, CRC-32) from the .gnu_debuglink section, or None."""
        link = self.section(".gnu_debuglink")
        if link is None:
            return None
        name = link[:link.index(b"\0")]
        crc_at = (len(name) + 1 + 3) // 4 * 4
        return name.decode(), struct.unpack_from("<I", link, crc_at)[0]

    def version(self):
        """The file version from the RT_VERSION resource, as "a.b.c.d"."""
        rsrc_rva, _ = self.directory(2)
        base = self.offset(rsrc_rva)

        def entries(directory):
            named, ids = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + ids):
                yield struct.unpack_from("<II", self.data, directory + 16 + 8 * i)

        for name, target in entries(base):
            if name == RT_VERSION:
                _, t2 = next(entries(base + (target & 0x7FFFFFFF)))
                _, leaf = next(entries(base + (t2 & 0x7FFFFFFF)))
                rva, size = struct.unpack_from("<II", self.data, base + leaf)
                block = self.data[self.offset(rva):self.offset(rva) + size]
                fixed = block.find(struct.pack("<I", 0xFEEF04BD))
                ms, ls = struct.unpack_from("<II", block, fixed + 8)
                return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        raise AssertionError("no version resource")
