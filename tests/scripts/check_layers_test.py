#!/usr/bin/env python3
"""scripts/check-layers on a small tree of its own: the tree as made passes,
and each added include passes or fails with the rule it breaks, the file and
the line."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

TREE = {
    "CMakeLists.txt": """set(G4_LAYERS
  platform/win32 platform/particles  # the lowest
  kiln/src/app:core kiln/src/render kiln/src/app:shell
  game/ui game/screens
  app)
""",
    "kiln/src/app/CMakeLists.txt": """set(core_sources Log.cpp)
set(core_headers Singleton.h)
set(shell_sources DeviceManager.cpp)
""",
    "game/screens/round/CMakeLists.txt": "g4_library(game_screens_round LINKS game_ui kiln_render)\n",
    "game/screens/results/CMakeLists.txt": "g4_library(game_screens_results LINKS game_screens_round game_ui)\n",
    "game/screens/menu/CMakeLists.txt": "# The menus.\ng4_library(game_screens_menu LINKS game_screens_results\n  game_ui)\n",
    "platform/win32/Messages.h": "",
    "platform/win32/VirtualKeys.h": "",
    "kiln/src/app/Log.h": "",
    "kiln/src/app/Log.cpp": '#include "kiln/src/app/Log.h"\n',
    "kiln/src/app/Singleton.h": "",
    "kiln/src/app/DeviceManager.h": '#include "kiln/src/render/Renderer.h"\n',
    "kiln/src/app/DeviceManager.cpp": '#include "kiln/src/app/DeviceManager.h"\n#include "platform/win32/Messages.h"\n',
    "kiln/src/render/Renderer.h": '#include "kiln/src/app/Log.h"\n',
    "kiln/src/render/Renderer.cpp": '#include <vector>\n\n#include "kiln/src/render/Renderer.h"\n',
    "game/ui/Gui.cpp": '#include "kiln/src/app/DeviceManager.h"\n',
    "game/screens/round/GameScreen.h": "",
    "game/screens/round/GameScreen.cpp": '#include "game/screens/round/GameScreen.h"\n',
    "game/screens/results/ResultsScreen.h": "",
    "game/screens/menu/MenuScreen.h": "",
    "game/screens/menu/MenuScreen.cpp": '#include "game/screens/results/ResultsScreen.h"\n',
    "app/Main.cpp": '#include "game/screens/menu/MenuScreen.h"\n',
    "tests/support/TestSupport.h": "",
    "tests/game/ui/GuiTest.cpp": '#include "app/Startup.h"\n#include "tests/support/TestSupport.h"\n',
    "bench/BenchSupport.h": "",
}


def run_checker(root):
    result = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class CheckLayersTest(unittest.TestCase):
    def make_tree(self, extra_file=None, extra_line=""):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        files = dict(TREE)
        if extra_file:
            files[extra_file] = files.get(extra_file, "") + extra_line + "\n"
        for path, text in files.items():
            full = os.path.join(tmp.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        return tmp.name

    def test_the_tree_as_made_keeps_the_order(self):
        status, output = run_checker(self.make_tree())
        self.assertEqual(status, 0, output)

    def test_includes_within_the_rules_pass(self):
        cases = [
            # A lower part of a shared folder is open to the layers above it.
            ("kiln/src/render/Renderer.cpp", '#include "kiln/src/app/Singleton.h"'),
            # A screen library reaches what the libraries it links link.
            ("game/screens/menu/MenuScreen.cpp", '#include "game/screens/round/GameScreen.h"'),
            # The key codes are open to game/.
            ("game/ui/Gui.cpp", '#include "platform/win32/VirtualKeys.h"'),
            # Benchmarks include their own files and the tests' helpers.
            ("bench/frame_bench.cpp", '#include "bench/BenchSupport.h"\n#include "tests/support/TestSupport.h"'),
            # Outside headers are not judged.
            ("kiln/src/app/Log.cpp", "#include <game/screens/menu/MenuScreen.h>"),
        ]
        for path, line in cases:
            with self.subTest(path=path, line=line):
                status, output = run_checker(self.make_tree(path, line))
                self.assertEqual(status, 0, output)

    def test_each_broken_rule_is_named_with_its_file_and_line(self):
        cases = [
            # path, added line, the report's start, its rule
            ("kiln/src/render/Renderer.cpp", '#include "kiln/src/app/DeviceManager.h"', "kiln/src/render/Renderer.cpp:4:",
             "layer order"),
            ("kiln/src/app/Log.cpp", '#include "kiln/src/render/Renderer.h"', "kiln/src/app/Log.cpp:2:",
             "layer order"),
            ("game/ui/Gui.cpp", '#include "app/Main.h"', "game/ui/Gui.cpp:2:", "layer order"),
            ("kiln/src/render/Renderer.h", '#include "tests/support/TestSupport.h"',
             "kiln/src/render/Renderer.h:2:", "layer order"),
            ("bench/frame_bench.cpp", '#include "fuzz/FuzzSupport.h"', "bench/frame_bench.cpp:1:", "layer order"),
            ("game/screens/round/GameScreen.cpp", '#include "game/screens/menu/MenuScreen.h"',
             "game/screens/round/GameScreen.cpp:2:", "screen links"),
            ("game/ui/Gui.cpp", '#include "platform/win32/Messages.h"', "game/ui/Gui.cpp:2:", "game platform"),
            ("kiln/src/app/Extra.h", "", "kiln/src/app/Extra.h:1:", "layer parts"),
        ]
        for path, line, where, rule in cases:
            with self.subTest(path=path, line=line):
                status, output = run_checker(self.make_tree(path, line))
                self.assertEqual(status, 1, output)
                reports = [r for r in output.splitlines() if r.startswith(where)]
                self.assertEqual(len(reports), 1, output)
                self.assertIn(f"{where} {rule}:", reports[0])

    def test_the_layers_come_from_the_build(self):
        # Moved below the render layer, the shell's headers are open to it.
        root = self.make_tree("kiln/src/render/Renderer.cpp", '#include "kiln/src/app/DeviceManager.h"')
        lists = os.path.join(root, "CMakeLists.txt")
        with open(lists) as f:
            text = f.read()
        with open(lists, "w") as f:
            f.write(text.replace("kiln/src/render kiln/src/app:shell", "kiln/src/app:shell kiln/src/render"))
        os.remove(os.path.join(root, "kiln/src/app/DeviceManager.h"))
        status, output = run_checker(root)
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    unittest.main()
