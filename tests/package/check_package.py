#!/usr/bin/env python3
"""Checks the plugin package as the editor's plugin manager and a user would meet it: the zip
holds Pixelgram.dll at its root and the guide under doc/, the DLL imports nothing but Windows
system DLLs, and the plugin-list entry names the DLL's own version and the zip's SHA-256."""
import hashlib
import json
import os
import struct
import subprocess
import sys
import unittest
import zipfile

PACKAGE_DIR, DLL, OBJDUMP, SYSTEM_DLL_DIR = sys.argv[1:5]
del sys.argv[1:5]

RT_VERSION = 16


def version_resource(path):
    """The file version from the DLL's RT_VERSION resource, found through the PE headers."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    assert struct.unpack_from("<H", data, optional)[0] == 0x20B, "not a 64-bit image"
    rsrc_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]  # data directory 2
    sections = []
    for i in range(sections_count):
        s = optional + optional_size + 40 * i
        vsize, va, raw_size, raw = struct.unpack_from("<IIII", data, s + 8)
        sections.append((va, max(vsize, raw_size), raw))

    def offset(rva):
        for va, size, raw in sections:
            if va <= rva < va + size:
                return rva - va + raw
        raise ValueError(hex(rva))

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, directory + 16 + 8 * i)
            yield name, target

    for name, target in entries(base):
        if name == RT_VERSION:
            level2 = base + (target & 0x7FFFFFFF)
            _, t2 = next(entries(level2))
            level3 = base + (t2 & 0x7FFFFFFF)
            _, leaf = next(entries(level3))
            rva, size = struct.unpack_from("<II", data, base + leaf)
            block = data[offset(rva):offset(rva) + size]
            fixed = block.find(struct.pack("<I", 0xFEEF04BD))
            ms, ls = struct.unpack_from("<II", block, fixed + 8)
            return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    raise AssertionError("no version resource")


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.version = version_resource(DLL)
        cls.zip_path = os.path.join(PACKAGE_DIR, f"Pixelgram-{cls.version}-x64.zip")
        with open(os.path.join(PACKAGE_DIR, "pl.x64.entry.json")) as f:
            cls.entry = json.load(f)

    def test_zip_holds_the_dll_at_its_root_and_the_guide_under_doc(self):
        with zipfile.ZipFile(self.zip_path) as z:
            names = z.namelist()
            self.assertIn("Pixelgram.dll", names)
            self.assertEqual(z.read("Pixelgram.dll"), open(DLL, "rb").read())
            others = [n for n in names if n != "Pixelgram.dll"]
            self.assertTrue(others, "the guide is missing")
            for n in others:
                self.assertTrue(n.startswith("doc/"), n)

    def test_dll_imports_system_dlls_only(self):
        dump = subprocess.run([OBJDUMP, "-p", DLL], check=True, capture_output=True, text=True)
        imports = [line.split(":", 1)[1].strip() for line in dump.stdout.splitlines()
                   if line.strip().startswith("DLL Name:")]
        self.assertIn("KERNEL32.dll", [i.upper().replace(".DLL", ".dll") for i in imports])
        system = {n.lower() for n in os.listdir(SYSTEM_DLL_DIR)}
        for name in imports:
            self.assertIn(name.lower(), system, f"{name} is not a Windows system DLL")
            self.assertFalse(name.lower().startswith(("libstdc++", "libgcc", "libwinpthread")))

    def test_entry_names_the_version_resource_and_the_zip_hash(self):
        self.assertEqual(self.entry["version"], self.version)
        digest = hashlib.sha256(open(self.zip_path, "rb").read()).hexdigest()
        self.assertEqual(self.entry["id"], digest)
        self.assertEqual(self.entry["folder-name"], "Pixelgram")
        for field in ("display-name", "repository", "description", "author", "homepage"):
            self.assertTrue(self.entry[field], field)
        self.assertIn(self.version, self.entry["repository"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
