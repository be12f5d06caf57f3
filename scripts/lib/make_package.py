#!/usr/bin/env python3
"""Builds the plugin package of one edition of the editor, x64 or x86 (the DLL given must be built
for it): Pixelgram-<version>-<arch>.zip with Pixelgram.dll and the project's LICENSE at its root,
the user's guide under doc/ and, under doc/licenses/, the licence files of
every library linked into the DLL (found from the link map, see linked_licenses.py); and the
plugin-list entry (JSON, pl.<arch>.entry.json) that the editor's plugin manager reads from the
list of its edition. The version comes from the
DLL's own version resource, so the two can never differ. licenses.json beside them records which
linked file brought which licence file, and which linked files had none."""
import argparse
import hashlib
import json
import os
import struct
import sys
import zipfile

import linked_licenses

FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD
LICENSES_DIR = "doc/licenses/"


def dll_file_version(path):
    """The file version of the fixed version record, as "a.b.c.d"."""
    data = open(path, "rb").read()
    sig = struct.pack("<I", FIXED_FILE_INFO_SIGNATURE)
    at = data.find(sig)
    while at >= 0:
        # Within VS_VERSIONINFO the record follows the UTF-16 key "VS_VERSION_INFO".
        if data[max(0, at - 34):at].find("VS_VERSION_INFO".encode("utf-16-le")) >= 0:
            ms, ls = struct.unpack_from("<II", data, at + 8)
            return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        at = data.find(sig, at + 1)
    raise SystemExit(f"{path}: no version resource")


def write_zip(path, entries):
    """entries: (name in the zip, file on disk). Fixed dates, so the same input gives the same zip."""
    with zipfile.ZipFile(path + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
        for name, source in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, open(source, "rb").read())
    os.replace(path + ".tmp", path)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dll", required=True)
    p.add_argument("--arch", required=True, choices=["x64", "x86"],
                   help="the editor's edition the DLL is built for")
    p.add_argument("--guide", action="append", default=[], help="file for the doc/ folder")
    p.add_argument("--license", required=True, help="the project's own licence text")
    p.add_argument("--link-map", required=True, help="the linker's map of the DLL")
    p.add_argument("--link-dir", required=True, help="where the linker ran")
    p.add_argument("--build-dir", required=True, help="inputs made here are the project's own")
    p.add_argument("--runtime-licenses", required=True,
                   help="the licence folders of what Debian's packages bring into the link")
    p.add_argument("--out", required=True, help="output folder")
    p.add_argument("--repository", required=True,
                   help="download address; {version} and {arch} are replaced")
    p.add_argument("--homepage", required=True)
    a = p.parse_args()

    version = dll_file_version(a.dll)
    os.makedirs(a.out, exist_ok=True)
    zip_name = f"Pixelgram-{version}-{a.arch}.zip"
    zip_path = os.path.join(a.out, zip_name)
    entries = [("Pixelgram.dll", a.dll), ("LICENSE", a.license)]
    entries += [("doc/" + os.path.basename(g), g) for g in a.guide]
    licenses, inputs, unlicensed = linked_licenses.collect(a.link_map, a.link_dir, a.build_dir,
                                                           a.runtime_licenses)
    entries += [(LICENSES_DIR + name, source) for name, source in sorted(licenses.items())]
    write_zip(zip_path, entries)
    with open(os.path.join(a.out, "licenses.json"), "w") as f:
        json.dump({"files": {LICENSES_DIR + n: s for n, s in licenses.items()},
                   "inputs": {i: [LICENSES_DIR + n for n in names] for i, names in inputs.items()},
                   "unlicensed": unlicensed}, f, indent=2)
        f.write("\n")
    for path in unlicensed:
        print(f"make_package: warning: {path} is linked into the DLL but no licence file was "
              "found for it", file=sys.stderr)
    digest = hashlib.sha256(open(zip_path, "rb").read()).hexdigest()

    entry = {
        "folder-name": "Pixelgram",
        "display-name": "Pixelgram",
        "version": version,
        "id": digest,
        "repository": a.repository.replace("{version}", version).replace("{arch}", a.arch),
        "description": "Turns the selected text into a QR code: live preview, encodings, "
                       "error-correction levels, drawing modes and colours; saves BMP, EMF, "
                       "JPEG, PNG or SVG and copies to the clipboard. Reads QR codes back into "
                       "the document from the clipboard, the screen or a picture file.",
        "author": "The Pixelgram authors",
        "homepage": a.homepage,
    }
    with open(os.path.join(a.out, f"pl.{a.arch}.entry.json"), "w") as f:
        json.dump(entry, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
