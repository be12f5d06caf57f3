#!/usr/bin/env python3
"""Checks the plugin package of one edition (x64 or x86) as the editor's plugin manager and a user
would meet it: the zip is named after the edition and its DLL is built for it; the zip
holds Pixelgram.dll and the project's LICENSE at its root and the guide and the licences of what
the DLL links under doc/, one folder per linked component and nothing for what it does not link;
the DLL carries no debug information (it is beside it in the build, still readable for crash
addresses), stays small, links none of the C++ library's locale, stream or file system code
and of libjpeg-turbo's SIMD kernels only those of compression (the 64-bit DLL) or none (the
32-bit one), and imports nothing but Windows system DLLs; what made two checkouts build
different bytes stays out (link times, the checkout's path); and the plugin-list entry names
the DLL's own version and the zip's SHA-256."""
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

MAX_DLL_SIZE = 1024 * 1024
LICENSES_DIR = "doc/licenses/"
# Linked into every build of the DLL, with the component whose licence folder each belongs to;
# if the map stops showing them, it is read wrongly.
ALWAYS_LINKED = {"libstdc++.a": "gcc-runtime", "libgcc.a": "gcc-runtime",
                 "libmingwex.a": "mingw-w64-runtime", "libkernel32.a": "mingw-w64-runtime",
                 "libpthread.a": "winpthreads", "libz.a": "zlib", "libpng16.a": "libpng",
                 "libjpeg.a": "libjpeg-turbo", "libzbar_qr.a": "zbar"}
# The licence texts of what the DLL does not link: the tools, tests, contributions and
# documentation of the source packages (Debian's copyright files cover all of those).
IJG_SENTENCE = "this software is based in part on the work of the Independent JPEG Group"
UNLINKED_TEXTS = re.compile(r"^(copyright|L?GPL-2.*|LGPL.*|GFDL.*|Artistic|Apache.*)$")
# The members of libstdc++ that make up its locales, streams and file system: hundreds of KB
# that one std::ofstream or std::filesystem call brings in whole. The DLL needs none of them.
LOCALE_STREAM_FILESYSTEM = re.compile(
    r"locale|facets|codecvt|ctype|_members|(^|-)ios|stream|basic_file|globals_io|(^|-)fs_|"
    r"^(cow-)?(dir|ops|path)\.o$")


def guide_credits(guide):
    """[(name, licence folder, licence line)] from the guide's list under "## Credits"."""
    section = guide.split("\n## Credits\n", 1)[1].split("\n## ", 1)[0]
    paragraphs = section.split("\n\n")
    listed = next(p for p in paragraphs if p.startswith("- "))
    credits = [re.fullmatch(r"\*\*(.+?)\*\* \(`doc/licenses/([^/`]+)/`\): (.+)",
                            " ".join(item.split())) for item in listed[2:].split("\n- ")]
    return [m.groups() for m in credits if m]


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
        self.assertEqual(self.dll.arch(), ARCH, "the DLL is not built for the zip's edition")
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

    def test_dll_links_the_simd_kernels_of_jpeg_compression_only(self):
        # Decompression's kernels (the DLL never reads JPEG with libjpeg) and the Huffman
        # encoder's, with its 96 KB table, stay out; the colour conversion and DCT ones are in
        # the 64-bit DLL. The 32-bit one has no SIMD code: its kernels would not fit in 1 MiB.
        kernels = [m for m in archive_members(LINK_MAP, "libjpeg.a") if ".asm." in m]
        self.assertEqual([k for k in kernels if re.match(r"j(d|idct|chuff)", k)], [])
        if ARCH == "x86":
            self.assertEqual(kernels, [])
        else:
            self.assertIn("jccolor-sse2.asm.obj", kernels, "libjpeg-turbo is built without SIMD")
            self.assertIn("jfdctint-sse2.asm.obj", kernels)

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
        names = {os.path.basename(p): p for p in linked}
        for library, component in ALWAYS_LINKED.items():
            self.assertIn(library, names)
            folders = {n[len(LICENSES_DIR):].split("/")[0]
                       for n in self.licenses["inputs"].get(names[library], [])}
            self.assertEqual(folders, {component}, library)
        for path in linked:
            self.assertTrue(self.licenses["inputs"].get(path),
                            f"{path} is linked into the DLL but has no licence file")
            for name in self.licenses["inputs"][path]:
                self.assertIn(name, self.zipped)
        self.assertEqual(self.licenses["unlicensed"], [])

    def test_no_licence_text_is_shipped_for_what_the_dll_does_not_link(self):
        shipped = {n for n in self.zipped if n.startswith(LICENSES_DIR)}
        needed = set().union(*self.licenses["inputs"].values())
        self.assertEqual(shipped - needed, set(), "no linked file needs these")
        folders = {n[len(LICENSES_DIR):].split("/")[0] for n in shipped}
        self.assertEqual(folders, set(ALWAYS_LINKED.values()))
        for name in shipped:
            self.assertNotRegex(os.path.basename(name), UNLINKED_TEXTS)

    def test_guide_credits_every_licence_folder_and_the_about_box_says_the_same(self):
        with open(os.path.join(SOURCE_DIR, "docs", "guide", "Pixelgram.md"), encoding="utf-8") as f:
            guide = f.read()
        self.assertEqual(self.zipped["doc/Pixelgram.md"].decode("utf-8"), guide)
        credits = guide_credits(guide)
        self.assertEqual(sorted(folder for _, folder, _ in credits),
                         sorted(set(ALWAYS_LINKED.values())))
        # The about box's lines are the DLL's UTF-16 text: each component's name and licence.
        dll = self.zipped["Pixelgram.dll"]
        for name, _, licence in credits:
            self.assertTrue(f"{name}, linked in".encode("utf-16-le") in dll, name)
            self.assertTrue(f"{licence}\0".encode("utf-16-le") in dll, licence)
        self.assertIn(IJG_SENTENCE, " ".join(guide.split()))
        self.assertTrue(IJG_SENTENCE.encode("utf-16-le") in dll, "the IJG sentence")

    def test_licence_files_are_the_sources_own_texts_in_full(self):
        shipped = self.licenses["files"]
        self.assertTrue(shipped)
        for name, source in shipped.items():
            self.assertTrue(self.zipped[name].strip(), f"{name} is empty")
            self.assertEqual(self.zipped[name], read(source), name)
            self.assertRegex(source, r"^/usr/share/common-licenses/|/share/licenses/|"
                                     r"/runtime-licenses/")
            self.assertFalse(os.access(source, os.X_OK), f"{name} is a program, not a licence")
        # A text that refers to a full licence in the system's collection brings it along.
        for name in shipped:
            text = self.zipped[name].decode("utf-8", "replace")
            folder = os.path.dirname(name)
            for licence in linked_licenses.referenced_common_licenses(text):
                self.assertIn(f"{folder}/{licence}", self.zipped, name)

    def test_nothing_of_the_build_time_or_the_checkout_folder_is_in_the_dll_or_its_debug_file(self):
        # What made two checkouts of one commit build different DLLs: the link time in the PE
        # header and the export table, and the checkout's path in the debug information (the
        # DLL's debug link holds the debug file's checksum).
        debug = read(DLL + ".debug")
        self.assertEqual(self.dll.timestamp, 0)
        self.assertEqual(self.dll.export_timestamp(), 0)
        self.assertEqual(PEImage(debug).timestamp, 0)
        for folder in {SOURCE_DIR, os.path.realpath(SOURCE_DIR)}:
            self.assertNotIn(folder.encode(), debug)
            self.assertNotIn(folder.encode(), self.zipped["Pixelgram.dll"])

    def test_entry_names_the_version_resource_and_the_zip_hash(self):
        self.assertEqual(self.entry["version"], self.version)
        digest = hashlib.sha256(read(self.zip_path)).hexdigest()
        self.assertEqual(self.entry["id"], digest)
        self.assertEqual(self.entry["folder-name"], "Pixelgram")
        for field in ("display-name", "repository", "description", "author", "homepage"):
            self.assertTrue(self.entry[field], field)
        for saved in ("BMP", "EMF", "JPEG", "PNG", "SVG"):
            self.assertIn(saved, self.entry["description"])
        self.assertIn("Reads QR codes", self.entry["description"])
        self.assertIn(self.version, self.entry["repository"])
        self.assertTrue(self.entry["repository"].endswith(f"-{ARCH}.zip"), self.entry["repository"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
