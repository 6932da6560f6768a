#!/usr/bin/env python3
"""scripts/changed-sources on a small repository and build of its own: a
changed source is linted, and so is an unchanged source that includes a
changed header through another header; sources that read none of the
changes, fuzz targets and a build without a dependency log are handled."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "changed-sources")

FILES = {
    "game/a.cpp": "int a;\n",
    "game/b.cpp": '#include "game/outer.h"\n',
    "game/c.cpp": '#include "game/other.h"\n',
    "game/outer.h": '#include "game/inner.h"\n',
    "game/inner.h": "int inner;\n",
    "game/other.h": "int other;\n",
    "fuzz/f.cpp": '#include "game/inner.h"\n',
}
# What each object read, as a compiler's dependency file says it.
READS = {
    "game/a.cpp": [],
    "game/b.cpp": ["game/outer.h", "game/inner.h"],
    "game/c.cpp": ["game/other.h"],
    "fuzz/f.cpp": ["game/inner.h"],
}


def git(root, *args):
    subprocess.run(["git", *args], cwd=root, check=True, capture_output=True)


def make_build(root, build):
    """A Ninja build whose compile step only writes the dependency file, so
    that Ninja's log records what each object read."""
    os.makedirs(build)
    lines = ["rule cc", "  command = sh -c 'printf \"%s\" \"$reads\" > $out.d && touch $out'", "  deps = gcc",
             "  depfile = $out.d", ""]
    entries = []
    for source, headers in READS.items():
        obj = source.replace("/", "_") + ".o"
        reads = " ".join(os.path.join(root, p) for p in [source] + headers)
        lines += ["build %s: cc %s" % (obj, os.path.join(root, source)), "  reads = %s: %s" % (obj, reads)]
        entries.append({"directory": build, "file": os.path.join(root, source),
                        "command": "c++ -c %s -o %s" % (os.path.join(root, source), obj)})
    with open(os.path.join(build, "build.ninja"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(build, "compile_commands.json"), "w") as f:
        json.dump(entries, f)
    subprocess.run(["ninja", "-C", build], check=True, capture_output=True)


@unittest.skipUnless(shutil.which("ninja") and shutil.which("git"), "needs ninja and git")
class ChangedSources(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.root = os.path.join(self.tmp, "repo")
        for path, text in FILES.items():
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            with open(os.path.join(self.root, path), "w") as f:
                f.write(text)
        git(self.root, "init", "-q")
        git(self.root, "add", ".")
        git(self.root, "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "base")
        self.build = os.path.join(self.tmp, "build")
        make_build(self.root, self.build)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def change(self, path):
        with open(os.path.join(self.root, path), "a") as f:
            f.write("// changed\n")

    def listed(self, build=None):
        out = subprocess.run(["python3", SCRIPT, build or self.build, "HEAD"], cwd=self.root, check=True,
                             capture_output=True, text=True)
        return out.stdout.split()

    def test_what_is_linted_for_each_change(self):
        cases = [
            ([], []),
            (["game/a.cpp"], ["game/a.cpp"]),
            # b.cpp reads inner.h through outer.h; the fuzz target is left out.
            (["game/inner.h"], ["game/b.cpp"]),
            (["game/a.cpp", "game/other.h"], ["game/a.cpp", "game/c.cpp"]),
            (["fuzz/f.cpp"], []),
        ]
        for changed, expected in cases:
            with self.subTest(changed=changed):
                git(self.root, "checkout", "-q", ".")
                for path in changed:
                    self.change(path)
                self.assertEqual(self.listed(), expected)

    def test_without_a_dependency_log_only_changed_sources_are_linted(self):
        bare = os.path.join(self.tmp, "bare")
        os.makedirs(bare)
        shutil.copy(os.path.join(self.build, "compile_commands.json"), bare)
        self.change("game/inner.h")
        self.change("game/a.cpp")
        self.assertEqual(self.listed(bare), ["game/a.cpp"])


if __name__ == "__main__":
    unittest.main()
