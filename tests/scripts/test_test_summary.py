#!/usr/bin/env python3
"""How scripts/test counts: each case of a GoogleTest report, one for a test without a report,
skipped tests apart, and a report that cannot be read (one cut short by a full disk) as a
failure that is named, never as a crash of the count."""
import os
import subprocess
import sys
import tempfile
import unittest

SUMMARY = sys.argv.pop(1)
GOOD = '<testsuites tests="3" failures="1" errors="0" disabled="0"><testsuite/></testsuites>'


def ctest_report(*cases):
    return "<testsuite>" + "".join(
        f'<testcase name="{name}" status="{status}">{"<skipped/>" if status == "notrun" else ""}'
        "</testcase>" for name, status in cases) + "</testsuite>"


class TestSummary(unittest.TestCase):
    def count(self, files, broken=0):
        with tempfile.TemporaryDirectory() as build:
            for name, text in files.items():
                path = os.path.join(build, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as out:
                    out.write(text)
            result = subprocess.run([sys.executable, SUMMARY, str(broken), build],
                                    capture_output=True, text=True)
            return result.stdout.strip(), result.returncode, result.stderr

    def test_counts(self):
        cases = [
            # files, broken builds, expected line, exit code
            ({"ctest-results.xml": ctest_report(("gt", "run"), ("plain", "run")),
              "test-results/gt.xml": GOOD}, 0, "3 passed, 1 failed", 1),
            ({"ctest-results.xml": ctest_report(("plain", "run"), ("away", "notrun"))},
             0, "1 passed, 0 failed, 1 skipped", 0),
            ({"ctest-results.xml": ctest_report(("died", "fail"))}, 1, "0 passed, 2 failed", 1),
        ]
        for files, broken, line, code in cases:
            with self.subTest(line=line):
                self.assertEqual(self.count(files, broken)[:2], (line, code))

    def test_an_unreadable_report_is_a_named_failure(self):
        for files in ({"ctest-results.xml": ""},
                      {"ctest-results.xml": ctest_report(("cut", "run")),
                       "test-results/cut.xml": '<testsuites tests="2"'}):
            with self.subTest(files=list(files)):
                line, code, errors = self.count(files)
                self.assertEqual((line, code), ("0 passed, 1 failed", 1))
                self.assertIn("unreadable test report", errors)
                self.assertNotIn("Traceback", errors)


if __name__ == "__main__":
    unittest.main()
