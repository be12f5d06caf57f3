#!/usr/bin/env python3
"""Checks the plugin package of one edition (x64 or x86) as the editor's plugin manager and a user
would meet it: the zip is named after the edition and its DLL is built for it; the zip
holds Pixelgram.dll and the project's LICENSE at its root and the guide and the licences of what
the DLL links under doc/; the DLL carries no debug information (it is beside it in the build,
still readable for crash addresses), stays small and imports nothing but Windows system DLLs;
and the plugin-list entry names the DLL's own version and the zip's SHA-256."""
import hashlib
import json
import os
import re
import subprocess
import sys
import unittest
import zipfile
import zlib

from pe_image import PEImage

(ARCH, PACKAGE_DIR, DLL, LINK_MAP, LINK_DIR, BUILD_DIR, SOURCE_DIR, OBJDUMP, ADDR2LINE,
 SYSTEM_DLL_DIR) = sys.argv[1:11]
del sys.argv[1:11]
sys.path.insert(0, os.path.join(SOURCE_DIR, "scripts", "lib"))
import linked_licenses  # noqa: E402

MAX_DLL_SIZE = 2 * 1024 * 1024
# Linked into every build of the DLL; if the map stops showing them, it is read wrongly.
ALWAYS_LINKED = ["libstdc++.a", "libgcc.a", "libmingwex.a", "libpthread.a", "libjpeg.a"]
# The members of libstdc++ that make up its locales, streams and file system: hundreds of KB
# that one std::ofstream or std::filesystem call brings in whole. The DLL needs none of them.
LOCALE_STREAM_FILESYSTEM = re.compile(
    r"locale|facets|codecvt|ctype|_members|(^|-)ios|stream|basic_file|globals_io|(^|-)fs_|"
    r"^(cow-)?(dir|ops|path)\.o$")


def archive_members(map_path, archive):
    """The members the link took from the archive of that name, from the map's list of them."""
    members, in_archives = [], False
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == linked_licenses.ARCHIVE_SECTION:
                in_archives = True
            elif in_archives and line and not line[0].isspace():
                member = re.match(r"^([^\s(][^(]*)\(([^)]*)\)", line)
                if not member:
                    break
                if os.path.basename(member.group(1)) == archive:
                    members.append(member.group(2))
    return members


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.version = PEImage(read(DLL)).version()
        cls.zip_path = os.path.join(PACKAGE_DIR, f"Pixelgram-{cls.version}-{ARCH}.zip")
        with zipfile.ZipFile(cls.zip_path) as z:
            cls.zipped = {n: z.read(n) for n in z.namelist()}
        cls.dll = PEImage(cls.zipped["Pixelgram.dll"])
        with open(os.path.join(PACKAGE_DIR, f"pl.{ARCH}.entry.json")) as f:
            cls.entry = json.load(f)
        with open(os.path.join(PACKAGE_DIR, "licenses.json")) as f:
            cls.licenses = json.load(f)

    def test_zip_holds_the_dll_and_licence_at_its_root_and_the_rest_under_doc(self):
        self.assertEqual(self.zipped["Pixelgram.dll"], read(DLL))
        self.assertEqual(self.dll.machine, ARCH, "the DLL is not built for the zip's edition")
        others = [n for n in os.listdir(PACKAGE_DIR) if n.endswith(".zip") or n.startswith("pl.")]
        self.assertEqual(sorted(others), sorted([os.path.basename(self.zip_path),
                                                 f"pl.{ARCH}.entry.json"]))
        self.assertEqual(self.zipped["LICENSE"], read(os.path.join(SOURCE_DIR, "LICENSE")))
        self.assertIn("doc/Pixelgram.md", self.zipped)
        for name in self.zipped:
            if name not in ("Pixelgram.dll", "LICENSE"):
                self.assertTrue(name.startswith("doc/"), name)
            self.assertFalse(name.endswith((".debug", ".map")), name)

    def test_zipped_dll_carries_no_debug_information_and_stays_small(self):
        names = [name for name, *_ in self.dll.sections]
        self.assertIn(".text", names)
        for name in names:
            self.assertFalse(name.startswith((".debug", ".zdebug", "/")), name)
        self.assertEqual(self.dll.symbol_count, 0, "the COFF symbol table is still there")
        self.assertLessEqual(len(self.zipped["Pixelgram.dll"]), MAX_DLL_SIZE)

    def test_dll_links_no_locale_stream_or_filesystem_code_of_the_cxx_library(self):
        members = archive_members(LINK_MAP, "libstdc++.a")
        self.assertIn("eh_throw.o", members, "the map's list of archive members is read wrongly")
        self.assertEqual([m for m in members if LOCALE_STREAM_FILESYSTEM.search(m)], [])

    def test_debug_file_beside_the_built_dll_reads_crash_addresses(self):
        link = self.dll.debug_link()
        self.assertIsNotNone(link, "the DLL names no debug file")
        name, crc = link
        self.assertEqual(name, "Pixelgram.dll.debug")
        debug = read(os.path.join(os.path.dirname(DLL), name))
        self.assertEqual(zlib.crc32(debug), crc, "the debug file is not the one linked to")
        self.assertIn(".debug_info", [n for n, *_ in PEImage(debug).sections])
        # An address inside an exported function, as a crash report would give it.
        address = self.dll.exports()["getName"]
        lines = subprocess.run([ADDR2LINE, "-f", "-e", DLL, hex(address)], check=True,
                               capture_output=True, text=True).stdout.splitlines()
        self.assertEqual(lines[0], "getName")
        self.assertRegex(lines[1], r"PluginExports\.cpp:\d+$")

    def test_dll_imports_system_dlls_only(self):
        dump = subprocess.run([OBJDUMP, "-p", DLL], check=True, capture_output=True, text=True)
        imports = [line.split(":", 1)[1].strip() for line in dump.stdout.splitlines()
                   if line.strip().startswith("DLL Name:")]
        self.assertIn("KERNEL32.dll", [i.upper().replace(".DLL", ".dll") for i in imports])
        system = {n.lower() for n in os.listdir(SYSTEM_DLL_DIR)}
        for name in imports:
            self.assertIn(name.lower(), system, f"{name} is not a Windows system DLL")
            self.assertFalse(name.lower().startswith(("libstdc++", "libgcc", "libwinpthread")))

    def test_every_library_linked_into_the_dll_ships_its_licence(self):
        linked = [p for p in linked_licenses.linked_inputs(LINK_MAP, LINK_DIR)
                  if not linked_licenses.is_inside(p, BUILD_DIR)]
        names = [os.path.basename(p) for p in linked]
        for library in ALWAYS_LINKED:
            self.assertIn(library, names)
        for path in linked:
            self.assertTrue(self.licenses["inputs"].get(path),
                            f"{path} is linked into the DLL but has no licence file")
            for name in self.licenses["inputs"][path]:
                self.assertIn(name, self.zipped)
        self.assertEqual(self.licenses["unlicensed"], [])

    def test_licence_files_are_the_sources_own_texts_in_full(self):
        shipped = self.licenses["files"]
        self.assertTrue(shipped)
        for name, source in shipped.items():
            self.assertTrue(self.zipped[name].strip(), f"{name} is empty")
            self.assertEqual(self.zipped[name], read(source), name)
            self.assertRegex(source, r"^/usr/share/(doc|common-licenses)/|/share/licenses/")
            self.assertFalse(os.access(source, os.X_OK), f"{name} is a program, not a licence")
        # A copyright file that refers to a full text in the system's collection brings it.
        for name in shipped:
            text = self.zipped[name].decode("utf-8", "replace")
            for licence in linked_licenses.referenced_common_licenses(text):
                self.assertIn(f"doc/licenses/common-licenses/{licence}", self.zipped, name)

    def test_entry_names_the_version_resource_and_the_zip_hash(self):
        self.assertEqual(self.entry["version"], self.version)
        digest = hashlib.sha256(read(self.zip_path)).hexdigest()
        self.assertEqual(self.entry["id"], digest)
        self.assertEqual(self.entry["folder-name"], "Pixelgram")
        for field in ("display-name", "repository", "description", "author", "homepage"):
            self.assertTrue(self.entry[field], field)
        self.assertIn(self.version, self.entry["repository"])
        self.assertTrue(self.entry["repository"].endswith(f"-{ARCH}.zip"), self.entry["repository"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
