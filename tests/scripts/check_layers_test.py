#!/usr/bin/env python3
"""The layer check catches an include that points up, or Qt, in each folder of its table that
holds the dataset engine, the output writers, the command line and the inspector, and passes
what those folders may include."""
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
    "dataset": ("output/OutputFile.h", "tools/common/DatasetOptions.h"),
    "output": ("output/PngWriter.h", "sample/PageStore.h"),
    "tools/common": ("dataset/FileSearch.h", "tools/qinstool/CheckCommand.h"),
    "tools/qinstool": ("tools/common/DatasetOptions.h", "tools/draw/RenderCommand.h"),
    "tools/draw": ("display/qt/PageDrawing.h", "tools/qinstool/CheckCommand.h"),
    "app/inspect": ("display/qt/PageOverlays.h", "tools/draw/PageImage.h"),
    "tests/dataset": ("dataset/FileSearch.h", "tests/app/support/AppWindow.h"),
    "tests/output": ("output/PngWriter.h", "app/CMainFrame.h"),
}


def faults(folder, line):
    return list(check_layers.faults_in(f"{folder}/Injected.cpp", [line + "\n"]))


class LayerCheckTest(unittest.TestCase):
    def test_every_folder_has_a_row(self):
        for folder in CASES:
            self.assertEqual(check_layers.layer_of(f"{folder}/Injected.cpp"), folder)

    def test_an_include_up_the_layers_is_caught_and_an_allowed_one_passes(self):
        for folder, (allowed, forbidden) in CASES.items():
            with self.subTest(folder=folder):
                self.assertEqual(faults(folder, f'#include "{allowed}"'), [])
                self.assertEqual(len(faults(folder, f'#include "{forbidden}"')), 1)

    def test_qt_is_caught_where_the_folder_is_qt_free(self):
        for folder in CASES:
            with self.subTest(folder=folder):
                qt_free = folder in check_layers.QT_FREE
                self.assertEqual(len(faults(folder, "#include <QString>")), int(qt_free))
        for folder in ("dataset", "output", "tools/common", "tools/qinstool", "tests/dataset"):
            self.assertIn(folder, check_layers.QT_FREE)


if __name__ == "__main__":
    sys.exit(unittest.main(verbosity=2))
