#!/usr/bin/env python3
"""The rule that finds the licence files of linked libraries, on a small link map: only archives
that gave a member count, relative names are the build's own, an installed prefix holds its
licence files directly or one folder per component, and a file of a Debian package belongs to
the component its package and name say, whose texts are kept apart."""
import glob
import os
import sys
import tempfile
import unittest

sys.path.insert(0, sys.argv.pop(1))
import linked_licenses  # noqa: E402

MAP = """Archive member included to satisfy reference by file (symbol)

{prefix}/lib/libpng.a(png.o)
                              objects.a(Save.obj) (png_create_write_struct)
{flat}/lib/libjpeg.a(jcapi.o) objects.a(Save.obj) (jpeg_start_compress)
{bare}/lib/libbare.a(bare.o)
                              objects.a(Save.obj) (bare)
objects.a(Save.obj)
                              (--whole-archive)

{zlib}(deflate.o)           objects.a(Save.obj) (deflate)
{pthread}(thread.o)         {gcc}(eh.o) (pthread_once)
{gcc}(eh.o)                 objects.a(Save.obj) (__cxa_throw)
{kernel32}(dmiss.o)         objects.a(Save.obj) (CreateFileW)
{ruleless}(x.o)             objects.a(Save.obj) (x)

Discarded input sections

 .text          0x0000000000000000        0x0 {prefix}/lib/libunused.a(x.o)

Linker script and memory map

LOAD {prefix}/lib/crt.o
LOAD {debian}
LOAD objects.a
LOAD {prefix}/lib/libunused.a
LOAD dll stuff
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class LinkedLicenses(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.build = os.path.join(root, "build")
        self.prefix = os.path.join(root, "libpng-win64")   # one folder per component
        self.flat = os.path.join(root, "libjpeg-turbo-win64")  # files directly
        self.bare = os.path.join(root, "bare-win64")  # no licence files at all
        write(os.path.join(self.prefix, "share/licenses/libpng/LICENSE"), "png licence\n")
        write(os.path.join(self.prefix, "share/licenses/zlib/copyright"),
              "zlib terms, see /usr/share/common-licenses/NO-SUCH-TEXT.\n")
        write(os.path.join(self.flat, "share/licenses/README.ijg"), "ijg terms\n")
        os.makedirs(os.path.join(self.bare, "lib"))
        self.map = os.path.join(self.build, "Pixelgram.dll.map")
        # Files of Debian's packages that the toolchain and setup installed, and one that no
        # rule knows.
        self.gcc = glob.glob("/usr/lib/gcc/x86_64-w64-mingw32/*-posix/libstdc++.a")[0]
        self.debian = {"zlib": "/usr/x86_64-w64-mingw32/lib/libz.a",
                       "pthread": "/usr/x86_64-w64-mingw32/lib/libpthread.a",
                       "kernel32": "/usr/x86_64-w64-mingw32/lib/libkernel32.a",
                       "gcc": self.gcc, "ruleless": "/usr/lib/x86_64-linux-gnu/libc.a"}
        self.runtime = os.path.join(root, "runtime-licenses")
        write(os.path.join(self.runtime, "gcc-runtime/COPYING.RUNTIME"), "exception\n")
        write(os.path.join(self.runtime, "mingw-w64-runtime/COPYING.MinGW-w64-runtime.txt"),
              "runtime notices; the headers from Wine: /usr/share/common-licenses/LGPL-2.1\n")
        write(os.path.join(self.runtime, "winpthreads/COPYING"), "MIT\n")
        write(os.path.join(self.runtime, "zlib/LICENSE"), "zlib licence\n")
        write(os.path.join(self.runtime, "unlinked/COPYING"), "of nothing linked\n")
        write(self.map, MAP.format(prefix=self.prefix, flat=self.flat, bare=self.bare,
                                   debian=self.debian["gcc"].replace("libstdc++.a", "crtbegin.o"),
                                   **self.debian))

    def tearDown(self):
        self.tmp.cleanup()

    def test_inputs_are_archives_that_gave_members_and_loaded_objects(self):
        inputs = linked_licenses.linked_inputs(self.map, self.build)
        self.assertEqual(inputs, sorted([
            os.path.join(self.prefix, "lib/libpng.a"), os.path.join(self.flat, "lib/libjpeg.a"),
            os.path.join(self.bare, "lib/libbare.a"), os.path.join(self.prefix, "lib/crt.o"),
            os.path.join(self.build, "objects.a"), self.gcc.replace("libstdc++.a", "crtbegin.o"),
            *self.debian.values()]))

    def test_each_prefix_brings_its_components_and_a_library_without_any_is_reported(self):
        files, inputs, unlicensed = linked_licenses.collect(self.map, self.build, self.build,
                                                            self.runtime)
        self.assertEqual(inputs[os.path.join(self.prefix, "lib/libpng.a")],
                         ["libpng/LICENSE", "zlib/copyright"])
        self.assertEqual(inputs[os.path.join(self.flat, "lib/libjpeg.a")],
                         ["libjpeg-turbo/README.ijg"])
        self.assertEqual(files["libjpeg-turbo/README.ijg"],
                         os.path.join(os.path.realpath(self.flat), "share/licenses/README.ijg"))
        self.assertNotIn(os.path.join(self.build, "objects.a"), inputs)  # the build's own
        self.assertEqual(unlicensed, sorted([os.path.join(self.bare, "lib/libbare.a"),
                                             self.debian["ruleless"]]))

    def test_files_of_debian_packages_bring_their_components_texts_and_nothing_else(self):
        files, inputs, _ = linked_licenses.collect(self.map, self.build, self.build, self.runtime)
        runtime = ["mingw-w64-runtime/COPYING.MinGW-w64-runtime.txt", "mingw-w64-runtime/LGPL-2.1"]
        self.assertEqual(inputs[self.debian["zlib"]], ["zlib/LICENSE"])
        self.assertEqual(inputs[self.debian["pthread"]], ["winpthreads/COPYING"])
        self.assertEqual(inputs[self.debian["kernel32"]], runtime)
        self.assertEqual(inputs[self.gcc], ["gcc-runtime/COPYING.RUNTIME"])
        self.assertEqual(inputs[self.gcc.replace("libstdc++.a", "crtbegin.o")],
                         ["gcc-runtime/COPYING.RUNTIME"])
        # The full text a notice refers to goes into that component's folder; a kept folder no
        # linked file belongs to ships nothing.
        self.assertEqual(files["mingw-w64-runtime/LGPL-2.1"],
                         os.path.realpath("/usr/share/common-licenses/LGPL-2.1"))
        self.assertFalse([name for name in files if name.startswith("unlinked/")])


if __name__ == "__main__":
    unittest.main(verbosity=2)
