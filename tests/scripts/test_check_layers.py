"""The layering check over small trees of its own: it passes includes that go down a declared
dependency (directly or through another layer), and fails an upward include and a cycle."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get(
    "KIV_SOURCE_DIR", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
CHECK = os.path.join(SOURCE_DIR, "scripts", "check-layers")


def run_check(files, layers):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as file:
                file.write(text)
        with open(os.path.join(root, "layers.txt"), "w", encoding="utf-8") as file:
            file.write("".join(line + "\n" for line in layers))
        return subprocess.run([sys.executable, CHECK, "layers.txt"], cwd=root,
                              capture_output=True, text=True, check=False)


LAYERS = ["low low ICU::uc", "mid mid low", "top top mid", "top_inner top/inner low"]
DOWNWARD = {
    "low/a.hpp": "#pragma once\n",
    "mid/b.hpp": '#pragma once\n#include "low/a.hpp"\n',
    "top/c.cpp": '#include "mid/b.hpp"\n#include "low/a.hpp"\n#include <vector>\n',
    "top/inner/d.cpp": '#include "low/a.hpp"\n',
}


class CheckLayers(unittest.TestCase):
    def test_includes_down_the_declared_layers_pass(self):
        result = run_check(DOWNWARD, LAYERS)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("4 files in 4 layers", result.stdout)

    def test_an_upward_include_fails_with_its_place(self):
        cases = {
            "up one layer": ("low/a.hpp", '#pragma once\n#include "mid/b.hpp"\n',
                             "low/a.hpp:2: includes mid/b.hpp of layer mid, which low"),
            "into a folder of its own layer": (
                "top/inner/d.cpp", '#include "top/c.cpp"\n',
                "top/inner/d.cpp:1: includes top/c.cpp of layer top, which top_inner"),
        }
        for name, (path, text, message) in cases.items():
            with self.subTest(name):
                result = run_check({**DOWNWARD, path: text}, LAYERS)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(message, result.stderr)

    def test_a_cycle_in_the_declared_layers_fails(self):
        result = run_check(DOWNWARD, ["low low top", "mid mid low", "top top mid"])
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("cycle: ", result.stderr)


if __name__ == "__main__":
    unittest.main()
