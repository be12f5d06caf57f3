"""Finds the licence files of everything the linker put into a program.

What was linked comes from the linker's map (-Wl,-Map): every archive that gave a member and
every object file loaded directly. Each input outside the build tree belongs to one component,
and the package ships a folder per component holding its licence texts and notices, nothing
else. A component is found by one of two rules:

- a library installed into a prefix (<prefix>/lib/lib*.a) whose <prefix>/share/licenses/ holds
  licence files: files directly in it belong to a component named after the prefix (without
  "-win64" or "-win32"), each folder in it is a component of its own (a prefix may hold a library
  and a dependency). scripts/setup keeps them there for every library it builds, so a library
  added that way needs nothing more;
- a file that a Debian package installed (the toolchain's runtime, Debian's zlib for mingw): the
  component that DEBIAN_COMPONENTS gives for the package and file name, whose texts scripts/setup
  keeps in <runtime licences>/<component>/. A package linked for the first time needs its line.

A text that refers to a full licence in /usr/share/common-licenses/ by path brings that licence
into the same folder.
"""
import os
import re
import shutil
import subprocess

ARCHIVE_SECTION = "Archive member included to satisfy reference by file (symbol)"
ARCHIVE_MEMBER = re.compile(r"^([^\s(][^(]*)\(")
# ld's own name for the import stubs it generates; not a file.
LINKER_GENERATED = {"dll stuff"}
COMMON_LICENSES = "/usr/share/common-licenses"
COMMON_LICENSE_REFERENCE = re.compile(re.escape(COMMON_LICENSES) + r"/([A-Za-z][\w+-]*(?:\.\d+)*)")
# (component, Debian package, file name) as patterns, first match wins. The package names carry
# the target (x86-64 or i686), the rules do not.
DEBIAN_COMPONENTS = [
    ("gcc-runtime", r"(gcc|g\+\+)-mingw-w64-[\w.+-]+", r".*"),
    ("winpthreads", r"mingw-w64-[\w.+-]+-dev", r"lib(win)?pthread\b.*"),
    ("mingw-w64-runtime", r"mingw-w64-[\w.+-]+-dev", r".*"),
    ("zlib", r"libz-mingw-w64-dev", r".*"),
]


def linked_inputs(map_path, link_dir):
    """The files the link used, as absolute paths: archives that gave at least one member and
    object files loaded directly. Relative names in the map are relative to link_dir."""
    inputs = set()
    in_archives = False
    with open(map_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == ARCHIVE_SECTION:
                in_archives = True
            elif in_archives and line and not line[0].isspace():
                member = ARCHIVE_MEMBER.match(line)
                if member:
                    inputs.add(member.group(1))
                else:
                    in_archives = False  # the next part of the map
            elif line.startswith("LOAD "):
                name = line[5:].strip()
                if name not in LINKER_GENERATED and not name.endswith(".a"):
                    inputs.add(name)
    return sorted({os.path.normpath(os.path.join(link_dir, name)) for name in inputs})


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def is_inside(path, folder):
    return os.path.commonpath([os.path.realpath(path), os.path.realpath(folder)]) == \
        os.path.realpath(folder)


def prefix_components(path):
    """Components from <prefix>/share/licenses/ when path is <prefix>/lib/<file>."""
    lib_dir = os.path.dirname(os.path.realpath(path))
    if os.path.basename(lib_dir) != "lib":
        return None
    prefix = os.path.dirname(lib_dir)
    licenses = os.path.join(prefix, "share", "licenses")
    if not os.path.isdir(licenses):
        return None
    own_name = os.path.basename(prefix)
    for width in ("-win64", "-win32"):
        if own_name.endswith(width):
            own_name = own_name[:-len(width)]
    components = {}
    for entry in sorted(os.listdir(licenses)):
        full = os.path.join(licenses, entry)
        if os.path.isdir(full):
            files = [os.path.join(full, n) for n in sorted(os.listdir(full))
                     if os.path.isfile(os.path.join(full, n))]
            components[entry] = files
        elif os.path.isfile(full):
            components.setdefault(own_name, []).append(full)
    components = {name: files for name, files in components.items() if files}
    return components or None


def debian_owners(paths):
    """{path: Debian package} for the paths that an installed package owns."""
    if not paths or not shutil.which("dpkg-query"):
        return {}
    asked = {}
    for path in paths:
        asked[path] = path
        asked.setdefault(os.path.realpath(path), path)
    result = subprocess.run(["dpkg-query", "-S", *asked], capture_output=True, text=True)
    owners = {}
    for line in result.stdout.splitlines():
        packages, sep, owned = line.partition(": ")
        if sep and owned in asked and not packages.startswith("diversion"):
            package = packages.split(",")[0].strip().split(":")[0]
            owners.setdefault(asked[owned], package)
    return owners


def debian_component(package, path, runtime_licenses):
    """{component: its texts} for a file of the Debian package, or None without a rule."""
    for component, package_rule, file_rule in DEBIAN_COMPONENTS:
        if re.fullmatch(package_rule, package) and re.fullmatch(file_rule, os.path.basename(path)):
            folder = os.path.join(runtime_licenses, component)
            files = sorted(os.path.join(folder, n) for n in os.listdir(folder)) \
                if os.path.isdir(folder) else []
            return {component: files} if files else None
    return None


def referenced_common_licenses(text):
    """The full licence texts a copyright file refers to by path, as {name: file}."""
    found = {}
    for name in COMMON_LICENSE_REFERENCE.findall(text):
        path = os.path.realpath(os.path.join(COMMON_LICENSES, name))
        if os.path.isfile(path):
            found[os.path.basename(path)] = path
    return found


def collect(map_path, link_dir, build_dir, runtime_licenses):
    """Which licence files the linked inputs need.

    Returns (files, inputs, unlicensed): files is {name under the licences folder: source file},
    inputs {linked input: [names under the licences folder]} and unlicensed the inputs from
    outside the build that no rule found a licence for."""
    external = [p for p in linked_inputs(map_path, link_dir) if not is_inside(p, build_dir)]
    owners = debian_owners([p for p in external if not prefix_components(p)])
    files, inputs, unlicensed = {}, {}, []

    def add(name, source):
        if name in files and read_bytes(files[name]) != read_bytes(source):
            raise SystemExit(f"two different licence files would both be {name}: "
                             f"{files[name]} and {source}")
        files[name] = source
        return name

    for path in external:
        components = prefix_components(path)
        if components is None and path in owners:
            components = debian_component(owners[path], path, runtime_licenses)
        if not components:
            unlicensed.append(path)
            continue
        names = []
        for component, sources in components.items():
            for source in sources:
                names.append(add(f"{component}/{os.path.basename(source)}", source))
                text = read_bytes(source).decode("utf-8", "replace")
                for licence, full_text in referenced_common_licenses(text).items():
                    names.append(add(f"{component}/{licence}", full_text))
        inputs[path] = sorted(set(names))
    return files, inputs, unlicensed
