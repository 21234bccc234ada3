#!/usr/bin/env python3
"""The floor checkers catch what they are there to catch: small trees and
link lines with one fault each, and mutations of the real tree and table.

Environment: LUMEN_SOURCE_DIR (default: three folders up), LUMEN_NINJA
(default: ninja on the PATH).
"""

from __future__ import annotations

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FLOORS = os.path.dirname(HERE)
SOURCE_DIR = os.environ.get("LUMEN_SOURCE_DIR") or os.path.dirname(os.path.dirname(FLOORS))
NINJA = os.environ.get("LUMEN_NINJA") or shutil.which("ninja")
sys.path.insert(0, FLOORS)
sys.dont_write_bytecode = True  # no cache files in the source tree

import check_includes  # noqa: E402

TABLE = """
low                       :
mid          qt           : low
high                      : mid
grp/**                    : low
grp/testing  testing      : grp
help         testing      : low
help2        testing      : mid
help3        qt testing   : low
bench        tests        : high
"""

TREE = {
    "low/a.h": "",
    "low/tests/a_fixture.h": '#include "low/a.h"\n',
    "low/tests/a_test.cc": '#include "a_fixture.h"\n#include "help/h.h"\n#include <string>\n',
    "mid/m.h": '#include "low/a.h"\n#include <QWidget>\n',
    "mid/tests/m_test.cc": '#include "mid/m.h"\n#include "help2/q.h"\n',
    "high/h.cc": '#include "mid/m.h"\n#include "low/a.h"\n',
    "grp/one/x.h": '#include "grp/two/y.h"\n',
    "grp/two/y.h": '#include "low/a.h"\n#include "../one/x.h"\n',
    "grp/tests/grp_test.cc": '#include "grp/one/x.h"\n#include "help/h.h"\n#include "grp/testing/g.h"\n',
    "grp/testing/g.h": '#include "grp/one/x.h"\n',
    "help/h.h": '#include "low/a.h"\n',
    "help2/q.h": '#include "mid/m.h"\n',
    "help2/r.h": "",
    "help2/r.cc": '#include "help2/r.h"\n#include "mid/m.h"\n',
    "help3/w.h": "#include <QObject>\n",
    "bench/b.cc": '#include "high/h.h"\n#include "bench_fixture.h"\n#include "help2/q.h"\n',
    "bench/bench_fixture.h": "",
    "high/h.h": "",
    "build/x/generated.cc": '#include "bench/b.cc"\n',  # build trees are not sources
}


def write_tree(root: str, files: dict[str, str]) -> None:
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_includes(files: dict[str, str], table: str) -> tuple[int, str]:
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        table_path = os.path.join(root, "floors.txt")
        with open(table_path, "w", encoding="utf-8") as f:
            f.write(table)
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
            rc = check_includes.main(["check_includes.py", root, table_path])
        return rc, out.getvalue()


def changed(files: dict[str, str | None] = {}, table: str = TABLE) -> tuple[dict[str, str], str]:
    tree = dict(TREE)
    for path, text in files.items():
        if text is None:
            del tree[path]
        else:
            tree[path] = text
    return tree, table


class IncludeCheckerTest(unittest.TestCase):
    def test_a_tree_on_its_floors_passes(self):
        rc, out = run_includes(TREE, TABLE)
        self.assertEqual(rc, 0, out)
        self.assertIn("0 problem(s)", out)

    def test_each_fault_fails(self):
        cases = [
            ("upward include", changed({"low/a.h": '#include "mid/m.h"\n'}),
             "low/a.h:1: mid/m.h is on floor mid, not below floor low"),
            ("upward include by a relative path", changed({"low/a.h": '#include "../high/h.h"\n'}),
             "low/a.h:1: high/h.h is on floor high, not below floor low"),
            ("a part of a whole floor reaching up", changed({"grp/two/y.h": '#include "mid/m.h"\n'}),
             "grp/two/y.h:1: mid/m.h is on floor mid, not below floor grp"),
            ("a folder without a row", changed(table=TABLE.replace("bench        tests        : high\n", "")),
             "bench: no row in floors.txt for this folder"),
            ("a row without a folder", changed(table=TABLE + "ghost :\n"),
             "no source file stands on ghost"),
            ("a floor below an unknown one", changed(table=TABLE.replace("high                      : mid",
                                                                         "high : mid attic")),
             "high sits on attic, which has no row"),
            ("floors in a circle", changed(table=TABLE.replace("low                       :", "low : high")),
             "floors in a circle"),
            ("Qt on a floor without it", changed({"high/h.cc": '#include "mid/m.h"\n#include <QString>\n'}),
             "high/h.cc:2: <QString> is Qt; floor high has no Qt"),
            ("Qt in the tests of a floor without it", changed({"low/tests/a_test.cc": "#include <QtCore/QDir>\n"}),
             "low/tests/a_test.cc:1: <QtCore/QDir> is Qt; floor low has no Qt"),
            ("another folder's test helper", changed({"mid/tests/m_test.cc": '#include "low/tests/a_fixture.h"\n'}),
             "low/tests/a_fixture.h belongs to the tests of low/tests"),
            ("shipped code reaching into tests", changed({"high/h.cc": '#include "low/tests/a_fixture.h"\n'}),
             "low/tests/a_fixture.h belongs to the tests of low/tests"),
            ("a test helper reaching above the test", changed({"low/tests/a_test.cc": '#include "help2/q.h"\n'}),
             "low/tests/a_test.cc:1: test helper help2/q.h reaches mid (mid/m.h), above floor low"),
            ("a test helper whose source reaches above the test",
             changed({"low/tests/a_test.cc": '#include "help2/r.h"\n'}),
             "test helper help2/r.h reaches mid (mid/m.h), above floor low"),
            ("a test helper bringing Qt", changed({"low/tests/a_test.cc": '#include "help3/w.h"\n'}),
             "test helper help3/w.h reaches Qt (help3/w.h:1 <QObject>); floor low has no Qt"),
            ("shipped code using a test helper", changed({"high/h.cc": '#include "help/h.h"\n'}),
             "high/h.cc:1: help/h.h is a test helper; only tests may include it"),
            ("shipped code on test helpers", changed(table=TABLE.replace("high                      : mid",
                                                                         "high : mid help")),
             "high is shipped code but sits on the test helpers of help"),
            ("a floor on test programs", changed(table=TABLE.replace("high                      : mid",
                                                                     "high : mid bench")),
             "high sits on the test programs of bench"),
            ("an include found only through an include path",
             changed({"bench/b.cc": '#include "a_fixture.h"\n'}),
             "bench/b.cc:1: \"a_fixture.h\" is neither beside this file nor a path from the source root"),
            ("a whole floor with a row inside", changed(table=TABLE + "grp/one : low\n"),
             "grp/** is one floor, yet grp/one has a row"),
            ("a whole floor's code using its test helpers",
             changed({"grp/one/x.h": '#include "grp/testing/g.h"\n'}),
             "grp/one/x.h:1: grp/testing/g.h is a test helper; only tests may include it"),
            ("a row twice", changed(table=TABLE + "low :\n"), "low has a row already"),
            ("an unknown flag", changed(table=TABLE + "extra gui :\n"), "unknown flag(s) gui"),
        ]
        for name, (tree, table), expected in cases:
            with self.subTest(name):
                rc, out = run_includes(tree, table)
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)

    def test_what_floors_allow_passes(self):
        cases = [
            ("a helper within the test's reach", changed({"mid/tests/m_test.cc": '#include "help2/r.h"\n'})),
            ("Qt on a Qt floor's tests", changed({"mid/tests/m_test.cc": "#include <QTest>\n"})),
            ("a test program's own helper and a helper within its reach", changed()),
            ("a floor two below", changed({"high/h.cc": '#include "low/a.h"\n'})),
        ]
        for name, (tree, table) in cases:
            with self.subTest(name):
                rc, out = run_includes(tree, table)
                self.assertEqual(rc, 0, out)


@unittest.skipUnless(os.path.exists(os.path.join(SOURCE_DIR, "testing", "floors", "floors.txt")),
                     "no source tree")
class RealTableTest(unittest.TestCase):
    """Every row of the real table holds up something, and an upward include
    in the real tree is caught. Checked against the problems the tree has
    now, so they hold whether or not the tree is clean."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE_DIR, "testing", "floors", "floors.txt"), encoding="utf-8") as f:
            cls.table = f.read()
        cls.files = check_includes.scan(SOURCE_DIR)
        cls.baseline = set(check_includes.check(SOURCE_DIR, cls.table, files=cls.files))

    def test_removing_any_row_fails(self):
        lines = self.table.splitlines()
        rows = [i for i, line in enumerate(lines) if line.split("#", 1)[0].strip()]
        self.assertGreater(len(rows), 10)
        for i in rows:
            with self.subTest(lines[i].split()[0]):
                table = "\n".join(lines[:i] + lines[i + 1:])
                problems = set(check_includes.check(SOURCE_DIR, table, files=self.files))
                # Line numbers shift below the removed row; compare from it on.
                self.assertTrue(problems - self.baseline,
                                f"removing '{lines[i]}' changes nothing the check reports")

    def test_an_upward_include_fails(self):
        low = sorted(p for p in self.files if p.startswith("foundation/") and "/tests/" not in p)[0]
        high = sorted(p for p in self.files if p.startswith("editor/app/") and "/tests/" not in p)[0]
        files = dict(self.files)
        files[low] = files[low] + [check_includes.Include(9999, high, True)]
        problems = set(check_includes.check(SOURCE_DIR, self.table, files=files))
        self.assertIn(f"{low}:9999: {high} is on floor editor/app, not below floor foundation",
                      problems - self.baseline)


NINJA_FILE = """
rule link
  command = c++ $in -o $out $libs
rule archive
  command = ar qc $out $in
build pageserver/lumgate: link main.o pageserver/liblumen_pageserver.a foundation/liblumen_foundation.a
  libs = {gate_libs}
build editor/app/lumdesk: link main2.o editor/app/liblumen_editor_app.a
  libs = {desk_libs}
"""


@unittest.skipUnless(NINJA, "ninja not found")
class LinkCheckerTest(unittest.TestCase):
    def run_links(self, gate_libs: str, desk_libs: str, *rules: str) -> tuple[int, str]:
        with tempfile.TemporaryDirectory() as build:
            with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as f:
                f.write(NINJA_FILE.format(gate_libs=gate_libs, desk_libs=desk_libs))
            run = subprocess.run([sys.executable, os.path.join(FLOORS, "check_links.py"), NINJA, build, *rules],
                                 capture_output=True, text=True, check=False)
            return run.returncode, run.stdout + run.stderr

    RULES = ("pageserver/lumgate:Qt,editor,richtext", "editor/app/lumdesk:pageserver")

    def test_clean_programs_pass(self):
        rc, out = self.run_links("platform/web/liblumen_web.a -ldl",
                                 "/usr/lib/libQt6Widgets.so.6.4.2 editor/core/liblumen_editor_core.a", *self.RULES)
        self.assertEqual(rc, 0, out)
        self.assertIn("pageserver/lumgate links pageserver/liblumen_pageserver.a", out)

    def test_each_forbidden_library_fails(self):
        cases = [
            ("Qt as a file", "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2", "", "links Qt"),
            ("Qt by name", "-lQt6Gui", "", "links Qt (-lQt6Gui)"),
            ("an editor library", "editor/core/liblumen_editor_core.a", "",
             "links editor (editor/core/liblumen_editor_core.a)"),
            ("the rich-text engine", "richtext/model/liblumen_richtext_model.a", "", "links richtext"),
            ("the page server in the editor", "", "pageserver/liblumen_pageserver.a",
             "editor/app/lumdesk: links pageserver"),
        ]
        for name, gate, desk, expected in cases:
            with self.subTest(name):
                rc, out = self.run_links(gate, desk, *self.RULES)
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)

    def test_a_program_the_build_does_not_make_fails(self):
        rc, out = self.run_links("", "", "pageserver/lumgate2:Qt")
        self.assertEqual(rc, 1, out)
        self.assertIn("pageserver/lumgate2", out)


class FolderOrderTest(unittest.TestCase):
    LINKS = ("platform/db\tlumen_db\tSTATIC_LIBRARY\tPkgConfig::MARIADB\n"
             "foundation\tlumen_foundation\tSTATIC_LIBRARY\tlumen_db;$<LINK_ONLY:lumen_db>\n"
             "foundation\tfoundation_tests\tEXECUTABLE\tlumen_foundation;lumen_testing_schema\n"
             "editor/core\tlumen_schema\tSTATIC_LIBRARY\tlumen_foundation\n"
             "editor/core\tlumen_editor_core\tSTATIC_LIBRARY\tlumen_schema;lumen_foundation\n")

    def run_order(self, text: str) -> tuple[int, str]:
        with tempfile.TemporaryDirectory() as build:
            path = os.path.join(build, "folder_links.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            run = subprocess.run([sys.executable, os.path.join(FLOORS, "check_links.py"), "--order", path],
                                 capture_output=True, text=True, check=False)
            return run.returncode, run.stdout + run.stderr

    def test_folders_in_order_pass_and_test_programs_are_left_out(self):
        rc, out = self.run_order(self.LINKS)
        self.assertEqual(rc, 0, out)

    def test_each_fault_fails(self):
        cases = [
            ("a library of a later folder",
             self.LINKS.replace("lumen_db;$<LINK_ONLY:lumen_db>", "lumen_db;lumen_schema"),
             "foundation: lumen_foundation links lumen_schema of editor/core, which comes later"),
            ("a later folder behind a generator expression",
             self.LINKS.replace("$<LINK_ONLY:lumen_db>", "$<LINK_ONLY:lumen_editor_core>"),
             "lumen_foundation links lumen_editor_core of editor/core"),
            ("a library no folder defines",
             self.LINKS.replace("PkgConfig::MARIADB", "lumen_attic"),
             "platform/db: lumen_db links lumen_attic, which no listed folder defines"),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                rc, out = self.run_order(text)
                self.assertEqual(rc, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
