#!/usr/bin/env python3
"""Builds the plugin package: Pixelgram-<version>-x64.zip with Pixelgram.dll at its root and the
user's guide under doc/, and the plugin-list entry (JSON) that the editor's plugin manager reads.
The version comes from the DLL's own version resource, so the two can never differ."""
import argparse
import hashlib
import json
import os
import struct
import zipfile

FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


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
    p.add_argument("--guide", action="append", default=[], help="file for the doc/ folder")
    p.add_argument("--out", required=True, help="output folder")
    p.add_argument("--repository", required=True, help="download address; {version} is replaced")
    p.add_argument("--homepage", required=True)
    a = p.parse_args()

    version = dll_file_version(a.dll)
    os.makedirs(a.out, exist_ok=True)
    zip_name = f"Pixelgram-{version}-x64.zip"
    zip_path = os.path.join(a.out, zip_name)
    entries = [("Pixelgram.dll", a.dll)]
    entries += [("doc/" + os.path.basename(g), g) for g in a.guide]
    write_zip(zip_path, entries)
    digest = hashlib.sha256(open(zip_path, "rb").read()).hexdigest()

    entry = {
        "folder-name": "Pixelgram",
        "display-name": "Pixelgram",
        "version": version,
        "id": digest,
        "repository": a.repository.replace("{version}", version),
        "description": "Turns the selected text into a QR code: live preview, encodings, "
                       "error-correction levels, drawing modes and colours; saves BMP, EMF "
                       "or JPEG and copies to the clipboard.",
        "author": "The Pixelgram authors",
        "homepage": a.homepage,
    }
    with open(os.path.join(a.out, "pl.x64.entry.json"), "w") as f:
        json.dump(entry, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
