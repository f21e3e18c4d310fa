"""Fixture vaults for the end-to-end tests of q: written by tools/mkvault from a description, with
a config.toml that names them."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("KIV_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BINARY = Path(os.environ.get("KIV_BINARY_DIR", SOURCE / "build"))
MKVAULT = BINARY / "tools/mkvault/mkvault"

# 2023-11-14T22:13:20Z, mkvault's default time of the first state.
FIRST_STATE_NS = 1_700_000_000_000_000_000


def entry(n):
    """A version-7 entry id whose last two digits are n."""
    return f"01890a5d-ac96-7000-8000-0000000000{n:02d}"


MARKER = entry(1)
PROFILE_WORK, PROFILE_HOME = entry(2), entry(3)
JOT_WORK_1, JOT_WORK_2, JOT_HOME_1, JOT_HOME_2 = entry(10), entry(11), entry(12), entry(13)
ATTACHMENT = entry(20)
SPACE_LAB, FILE_README = entry(30), entry(31)


def fact(kind, entry_id, body):
    return {"kind": kind, "entry": entry_id, "body": body}


def index_body(**members):
    body = {
        "jots_version": "1", "tags": [], "categories": [], "references": [],
        "unresolved_references": [], "file_references": [], "cross_file_references": [],
        "resources": [], "inter_jot_resources": [], "urls": [], "bookmarks": [], "todos": [],
        "diagnostics_count": 0,
    }
    body.update(members)
    return body


def profile(entry_id, name):
    return [fact("kiv/profile", entry_id, {"name": name}),
            fact("core/path", entry_id, {"path": f"profiles/{name}", "linked": True})]


def jot(entry_id, profile_name, number, created_at_ns, **index):
    return [
        fact("kiv/id", entry_id, {"profile": profile_name, "id": number, "ext": "md"}),
        fact("kiv/jot", entry_id, {"profile": profile_name, "id": number, "ext": "md",
                                   "created_at_ns": created_at_ns}),
        fact("core/path", entry_id,
             {"path": f"jots/{profile_name}/{number}.md", "linked": True}),
        fact("jot/index", entry_id, index_body(**index)),
    ]


def marker(protocol="0.5"):
    return fact("kiv/vault", MARKER, {"protocol": protocol})


def first_state_facts():
    """Profiles work and home; jots --work--1 (tag urgent, category plan::q1, a todo due at
    +01:30, a bookmark, an attachment of 2048 bytes) and --work--2 (tag b); a space lab with
    notes/readme.md."""
    return [
        marker(),
        *profile(PROFILE_WORK, "work"),
        *profile(PROFILE_HOME, "home"),
        *jot(JOT_WORK_1, "work", 1, 1_699_999_999_123_456_789,
             tags=["urgent"], categories=["plan::q1"], bookmarks=["intro"],
             todos=[{"raw": "- [ ] call bob", "description": "call bob", "importance": 2,
                     "due": "2025-03-01T10:00+01:30", "done": False}]),
        *jot(JOT_WORK_2, "work", 2, 1_699_999_999_999_999_999, tags=["b"]),
        fact("kiv/attachment", ATTACHMENT,
             {"jot": JOT_WORK_1, "filename": "a.pdf", "size": 2048, "added_at_ns": -1,
              "detached": False}),
        fact("kiv/space", SPACE_LAB, {"name": "lab"}),
        fact("core/path", SPACE_LAB, {"path": "spaces/lab", "linked": True}),
        fact("core/path", FILE_README, {"path": "space/lab/notes/readme.md", "linked": True}),
    ]


def second_state_facts():
    """Adds --home--1."""
    return jot(JOT_HOME_1, "home", 1, FIRST_STATE_NS + 500_000_000)


def write_vault(directory, description):
    """Runs mkvault into `directory`; returns its summary (the hashes it wrote)."""
    result = subprocess.run([str(MKVAULT), "-", str(directory)], input=json.dumps(description),
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"mkvault failed: {result.stderr}")
    return json.loads(result.stdout)


_templates = {}
_template_root = None


def _template(description):
    """A vault written once per process for each description, its index already built, so that
    the tests copy it rather than pay for the first index build each time."""
    global _template_root
    import _kiv

    key = json.dumps(description, sort_keys=True)
    if key not in _templates:
        if _template_root is None:
            _template_root = Path(tempfile.mkdtemp(prefix="kiv-q-templates-"))
            import atexit
            atexit.register(shutil.rmtree, _template_root, ignore_errors=True)
        vault = _template_root / str(len(_templates))
        summary = write_vault(vault, description)
        config = _template_root / f"{len(_templates)}.toml"
        write_config(config, vault)
        try:
            _kiv.q("^", config=str(config))
        except ValueError:
            pass  # a vault made to fail keeps whatever index it got
        config.unlink()
        _templates[key] = (vault, summary)
    return _templates[key]


def write_config(path, vault):
    Path(path).write_text(f"vault = {json.dumps(str(vault))}\n")


class VaultCase(unittest.TestCase):
    """A test case with a scratch folder, the mkvault tool and a way to make configured vaults.
    The environment is pinned so that no user configuration leaks in."""

    def setUp(self):
        if not MKVAULT.exists():
            self.skipTest(f"{MKVAULT} is not built")
        self.scratch = Path(tempfile.mkdtemp(prefix="kiv-q-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        saved = dict(os.environ)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved)))
        os.environ["HOME"] = str(self.scratch / "home")
        os.environ.pop("KIV_CONFIG", None)
        os.environ.pop("XDG_DATA_HOME", None)

    def make_vault(self, name, states):
        """A vault of the given states (lists of facts) and its config file; returns both paths
        and the mkvault summary."""
        vault = self.scratch / name
        template, summary = _template({"states": [{"facts": facts} for facts in states]})
        shutil.copytree(template, vault)
        config = self.scratch / f"{name}.toml"
        write_config(config, vault)
        return vault, config, summary

    def assert_value_error(self, message, *args, **kwargs):
        import _kiv

        with self.assertRaises(ValueError) as caught:
            _kiv.q(*args, **kwargs)
        error = caught.exception
        self.assertIs(type(error), ValueError)
        self.assertEqual(error.args, (message,))
        self.assertIsNone(error.__cause__)
        self.assertIsNone(error.__context__)
        return error
