"""Counts test cases over the presets: a GoogleTest program counts each of its cases, any
other test (or a program that died before writing its report) counts as one."""
import os
import sys
import xml.etree.ElementTree as ET

broken = int(sys.argv[1])
passed, failed = 0, broken
for build in sys.argv[2:]:
    ctest_file = os.path.join(build, "ctest-results.xml")
    if not os.path.exists(ctest_file):
        continue
    for case in ET.parse(ctest_file).getroot().iter("testcase"):
        name = case.get("name")
        ok = case.get("status") in ("run", "passed") and case.find("failure") is None
        report = os.path.join(build, "test-results", name + ".xml")
        if os.path.exists(report):
            suites = ET.parse(report).getroot()
            total = int(suites.get("tests", 0)) - int(suites.get("disabled", 0))
            bad = int(suites.get("failures", 0)) + int(suites.get("errors", 0))
            skipped = sum(1 for c in suites.iter("testcase") if c.find("skipped") is not None)
            passed += total - bad - skipped
            failed += bad
            if not ok and bad == 0:
                failed += 1  # it failed after writing its report, e.g. a leak found at exit
        elif ok:
            passed += 1
        else:
            failed += 1
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
