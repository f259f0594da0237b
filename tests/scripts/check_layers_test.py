#!/usr/bin/env python3
"""The layer check catches an include that points up, or Qt, in every folder of its table, and
passes what each folder may include; it catches any cycle of folders in its table."""
import copy
import importlib.util
import sys
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"
module_spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(check_layers)

# folder: a header it may include, and one it may not
CASES = {
    "dataset": ("dataset/review/ReviewEntry.h", "tools/common/DatasetOptions.h"),
    "dataset/engine": ("output/OutputFile.h", "dataset/codes/CodeText.h"),
    "dataset/codes": ("dataset/engine/FileSearch.h", "dataset/census/Census.h"),
    "dataset/census": ("dataset/codes/CodeText.h", "dataset/suspects/Suspects.h"),
    "dataset/suspects": ("dataset/engine/OrderedRun.h", "dataset/review/ReviewEntry.h"),
    "dataset/review": ("dataset/engine/WholeFile.h", "dataset/census/Census.h"),
    "output": ("output/PngWriter.h", "sample/PageStore.h"),
    "tools/common": ("dataset/engine/FileSearch.h", "tools/qinstool/CheckCommand.h"),
    "tools/qinstool": ("tools/common/DatasetOptions.h", "tools/draw/RenderCommand.h"),
    "tools/draw": ("display/qt/PageDrawing.h", "tools/qinstool/CheckCommand.h"),
    "app/inspect": ("display/qt/PageOverlays.h", "tools/draw/PageFile.h"),
    "app/platform": ("app/platform/LockState.h", "app/window/StatusBarPanes.h"),
    "app/window": ("app/inspect/PageInspector.h", "app/dataset/CodeFind.h"),
    "app/dataset": ("app/window/PageView.h", "app/review/ReviewCommands.h"),
    "app/review": ("app/dataset/GalleryWindow.h", "app/CQINSViewApp.h"),
    "app": ("app/review/ReviewCommands.h", "tools/draw/PageFile.h"),
    "tests/dataset": ("dataset/engine/FileSearch.h", "tests/app/support/AppWindow.h"),
    "tests/output": ("output/PngWriter.h", "app/CMainFrame.h"),
}


def faults(folder, line):
    return list(check_layers.faults_in(f"{folder}/Injected.cpp", [line + "\n"]))


def including(folder):
    return f'#include "{folder}/Injected.h"'


def cycle_faults(layers):
    return list(check_layers.cycle_faults(layers))


class LayerCheckTest(unittest.TestCase):
    def test_every_folder_has_a_row(self):
        for folder in CASES:
            self.assertEqual(check_layers.layer_of(f"{folder}/Injected.cpp"), folder)

    def test_an_include_up_the_layers_is_caught_and_an_allowed_one_passes(self):
        for folder, (allowed, forbidden) in CASES.items():
            with self.subTest(folder=folder):
                self.assertEqual(faults(folder, f'#include "{allowed}"'), [])
                self.assertEqual(len(faults(folder, f'#include "{forbidden}"')), 1)

    def test_every_row_catches_an_include_from_a_folder_it_may_not_reach(self):
        # Over the table itself, so that a row added later is covered as it lands.
        for folder, allowed in check_layers.LAYERS.items():
            with self.subTest(folder=folder):
                self.assertEqual(check_layers.layer_of(f"{folder}/Injected.cpp"), folder)
                for target in allowed | {folder}:
                    self.assertEqual(faults(folder, including(target)), [], target)
                forbidden = sorted(set(check_layers.LAYERS) - allowed - {folder})
                self.assertTrue(forbidden, "a folder that may include every other one")
                for target in forbidden:
                    self.assertEqual(len(faults(folder, including(target))), 1, target)

    def test_the_leaf_rooms_of_dataset_never_include_each_other(self):
        for folder in check_layers.DATASET_LEAVES:
            for other in check_layers.DATASET_LEAVES - {folder}:
                with self.subTest(folder=folder, other=other):
                    self.assertEqual(len(faults(folder, including(other))), 1)
                    self.assertEqual(faults("dataset", including(other)), [])

    def test_qt_is_caught_where_the_folder_is_qt_free(self):
        for folder in check_layers.LAYERS:
            with self.subTest(folder=folder):
                qt_free = folder in check_layers.QT_FREE
                self.assertEqual(len(faults(folder, "#include <QString>")), int(qt_free))
        for folder in ("dataset", "dataset/engine", "dataset/codes", "dataset/census",
                       "dataset/suspects", "dataset/review", "output", "tools/common",
                       "tools/qinstool", "tests/dataset"):
            self.assertIn(folder, check_layers.QT_FREE)


class LayerCycleTest(unittest.TestCase):
    def test_the_table_has_no_cycle(self):
        self.assertEqual(cycle_faults(check_layers.LAYERS), [])

    def test_a_cycle_injected_into_a_copy_of_the_table_is_caught(self):
        # (folder, a folder it is let include): each closes a cycle the table does not have.
        injected = [
            ("platform", "sample"),            # through the core
            ("output", "dataset"),             # dataset includes output
            ("sample", "tests/support"),       # tests/support includes sample
            ("app/inspect", "app"),            # app includes app/inspect
            ("app/platform", "app/window"),    # the window's status bar takes the lock state
            ("app/window", "app"),             # the application composes the window
            ("app/window", "app/dataset"),     # the features reach the view below them
            ("app/window", "app/review"),
            ("app/inspect", "app/window"),     # the view holds the inspector
            ("app/dataset", "app/review"),     # the review decides on the gallery's samples
            ("tools/common", "tools/qinstool"),
            ("dataset", "dataset"),            # a folder listed as its own
            ("dataset/engine", "dataset/codes"),  # codes include the engine
            ("dataset/codes", "dataset/review"),  # through a leaf room
        ]
        for folder, back in injected:
            with self.subTest(folder=folder, back=back):
                layers = copy.deepcopy(check_layers.LAYERS)
                layers[folder].add(back)
                found = cycle_faults(layers)
                self.assertTrue(found)
                for fault in found:
                    self.assertIn("has a cycle", fault)
                    self.assertIn(folder, fault)
                    self.assertIn(back, fault)

    def test_a_cycle_is_found_whichever_folder_it_is_entered_from(self):
        layers = {"a": {"b"}, "b": {"c"}, "c": {"a", "d"}, "d": set(), "e": {"b"}}
        self.assertEqual(check_layers.cycles_of(layers), {("a", "b", "c")})
        layers["d"].add("b")
        self.assertEqual(check_layers.cycles_of(layers), {("a", "b", "c"), ("b", "c", "d")})


if __name__ == "__main__":
    sys.exit(unittest.main(verbosity=2))
