"""Counts test cases over the presets: a GoogleTest program counts each of its cases, any
other test (or a program that died before writing its report) counts as one. A test that ctest
skipped (one that needs something this machine lacks) counts as skipped, never as passed. A
report that cannot be read (cut short when the disk filled, say) counts as one failure, named."""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def read_report(path):
    """The report's root element, or None (said on stderr) when it cannot be read."""
    try:
        return ET.parse(path).getroot()
    except (ET.ParseError, OSError) as error:
        print(f"unreadable test report {path}: {error}", file=sys.stderr)
        return None


broken = int(sys.argv[1])
passed, failed, skipped_total = 0, broken, 0
cases = []
for build in sys.argv[2:]:
    # A preset whose tests ran in several ctest runs has a report from each.
    for ctest_file in sorted(glob.glob(os.path.join(build, "ctest-results*.xml"))):
        root = read_report(ctest_file)
        if root is None:
            failed += 1
            continue
        cases += [(build, case) for case in root.iter("testcase")]
for build, case in cases:
    name = case.get("name")
    if case.find("skipped") is not None:
        skipped_total += 1
        continue
    ok = case.get("status") in ("run", "passed") and case.find("failure") is None
    report = os.path.join(build, "test-results", name + ".xml")
    if os.path.exists(report):
        suites = read_report(report)
        if suites is None:
            failed += 1
            continue
        total = int(suites.get("tests", 0)) - int(suites.get("disabled", 0))
        bad = int(suites.get("failures", 0)) + int(suites.get("errors", 0))
        skipped = sum(1 for c in suites.iter("testcase") if c.find("skipped") is not None)
        passed += total - bad - skipped
        skipped_total += skipped
        failed += bad
        if not ok and bad == 0:
            failed += 1  # it failed after writing its report, e.g. a leak found at exit
    elif ok:
        passed += 1
    else:
        failed += 1
print(f"{passed} passed, {failed} failed" + (f", {skipped_total} skipped" if skipped_total else ""))
sys.exit(1 if failed else 0)
