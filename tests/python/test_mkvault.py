"""mkvault as a newcomer meets it: --help, the minimal vault of its README, and the warnings for
facts that the module would drop."""

import copy
import json
import re
import subprocess

from q_fixture import MKVAULT, SOURCE, VaultCase, write_config


def readme_minimal_vault():
    text = (SOURCE / "tools/mkvault/README.md").read_text(encoding="utf-8")
    section = text.split("## A minimal vault", 1)[1]
    return json.loads(re.search(r"```json\n(.*?)```", section, re.S).group(1))


def run_mkvault(*args, stdin=None):
    return subprocess.run([str(MKVAULT), *args], input=stdin, capture_output=True, text=True)


class MkvaultCase(VaultCase):
    def write(self, description, name="vault"):
        """Writes the vault with mkvault and a config naming it; returns (config, stderr)."""
        vault = self.scratch / name
        result = run_mkvault("-", str(vault), stdin=json.dumps(description))
        self.assertEqual(result.returncode, 0, result.stderr)
        json.loads(result.stdout)
        config = self.scratch / f"{name}.toml"
        write_config(config, vault)
        return str(config), result.stderr


class Usage(MkvaultCase):
    def test_help_goes_to_stdout_with_status_0(self):
        for flag in ("--help", "-h"):
            result = run_mkvault(flag)
            self.assertEqual(result.returncode, 0)
            self.assertTrue(result.stdout.startswith("usage: mkvault"), result.stdout)
            self.assertEqual(result.stderr, "")

    def test_wrong_arguments_go_to_stderr_with_status_2(self):
        for args in ((), ("only-one",), ("a", "b", "c"), ("--synthetic", "x", "dir")):
            result = run_mkvault(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(result.stdout, "", args)
            self.assertIn("usage: mkvault", result.stderr, args)


class MinimalVault(MkvaultCase):
    def test_the_readme_vault_decodes_without_a_warning(self):
        import _kiv

        config, stderr = self.write(readme_minimal_vault())
        self.assertEqual(stderr, "")
        self.assertEqual(_kiv.q("//*<hello>", config=config), ["--work--1"])
        self.assertEqual(_kiv.q("/work/1::tags", config=config), [["hello"]])
        self.assertIn("Hello, vault.", _kiv.q("/work/1::", config=config)[0])


class DropWarnings(MkvaultCase):
    """Each broken body is warned about, names its place, kind and reason, and the module indeed
    drops it: the jot loses its tag."""

    JOT_INDEX = 7  # position of the jot/index fact in the README vault

    def broken(self, change):
        description = readme_minimal_vault()
        change(description["states"][0]["facts"][self.JOT_INDEX]["body"])
        return description

    def test_undecodable_index_bodies(self):
        import _kiv

        cases = [
            ("a required key missing", lambda b: b.pop("diagnostics_count"),
             "missing field `diagnostics_count`"),
            ("a tag that is not a string", lambda b: b["tags"].append(5),
             "invalid type: integer, expected a string"),
            ("an importance beyond 255",
             lambda b: b["todos"].append({"raw": "- [ ] x", "description": "x",
                                          "importance": 256, "done": False}), "256"),
            ("a key in the wrong case", lambda b: b.__setitem__("Tags", b.pop("tags")),
             "missing field `tags`"),
        ]
        for name, change, reason in cases:
            with self.subTest(name):
                config, stderr = self.write(self.broken(change), name=f"v{len(name)}")
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, stderr)
                self.assertTrue(lines[0].startswith(
                    f"mkvault: warning: states[0].facts[{self.JOT_INDEX}] (jot/index): "), lines[0])
                self.assertIn(reason, lines[0])
                self.assertTrue(lines[0].endswith("; the model drops this fact"), lines[0])
                self.assertEqual(_kiv.q("//*<hello>", config=config), [])
                self.assertEqual(_kiv.q("//*<jot>", config=config), ["--work--1"])

    def test_other_kinds_and_the_fact_reader(self):
        description = readme_minimal_vault()
        facts = description["states"][0]["facts"]
        facts[1]["body"] = {"name": 7}                            # kiv/profile: name not a text
        facts[3]["body"]["id"] = "1"                              # kiv/id: id as a string
        facts.append({"kind": "core/mime", "entry": facts[3]["entry"], "body": {"mime": "x"}})
        facts.append({"kind": "kiv/counter", "entry": facts[1]["entry"], "body": {"value": 1.5}})
        _, stderr = self.write(description)
        warned = [re.match(r"mkvault: warning: states\[0\]\.facts\[(\d+)\] \(([^)]+)\)", line).groups()
                  for line in stderr.splitlines()]
        self.assertEqual(warned, [("1", "kiv/profile"), ("3", "kiv/id"), ("8", "core/mime"),
                                  ("9", "kiv/counter")])

    def test_raw_damaged_and_unread_kinds_are_not_checked(self):
        description = readme_minimal_vault()
        facts = description["states"][0]["facts"]
        broken = copy.deepcopy(facts[self.JOT_INDEX])
        broken["body"] = {}
        facts.append({**broken, "damage": "sha256"})
        facts.append({"raw": json.dumps({"type": "fact", "version": 1, "kind": "jot/index",
                                         "entry": broken["entry"], "body": {}})})
        facts.append({"kind": "my/own-kind", "entry": broken["entry"], "body": {"any": [1]}})
        _, stderr = self.write(description)
        self.assertEqual(stderr, "")


if __name__ == "__main__":
    import unittest
    unittest.main()
