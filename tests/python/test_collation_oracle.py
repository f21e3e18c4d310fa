"""The embedded tailorings against an outside collation: ICU through Node.js (CLDR 48), compared
by tools/ordinel-gen/oracle_check.py with the ordinel-sort driver. Skipped without node, or
with a node whose ICU carries other CLDR data."""

import os
import pathlib
import shutil
import subprocess
import sys
import unittest

SOURCE = pathlib.Path(os.environ.get("KIV_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
BINARY = pathlib.Path(os.environ.get("KIV_BINARY_DIR", SOURCE / "build"))
SORTER = BINARY / "tools/ordinel-gen/ordinel-sort"
CHECK = SOURCE / "tools/ordinel-gen/oracle_check.py"


def node_cldr():
    node = shutil.which("node")
    if node is None:
        return None
    result = subprocess.run([node, "-p", "process.versions.cldr || ''"], capture_output=True,
                            text=True)
    return result.stdout.strip() if result.returncode == 0 else None


class CollationOracle(unittest.TestCase):
    def test_perfect_tailorings_agree_with_icu(self):
        cldr = node_cldr()
        if cldr is None:
            self.skipTest("node is not installed")
        if not cldr.startswith("48"):
            self.skipTest(f"node carries CLDR {cldr}, not 48")
        if not SORTER.exists():
            self.skipTest(f"{SORTER} is not built")
        result = subprocess.run([sys.executable, str(CHECK), "--sorter", str(SORTER)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("pl: ", result.stdout)


if __name__ == "__main__":
    unittest.main()
