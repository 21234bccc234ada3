#!/usr/bin/env python3
"""Fails when a source file includes a header of a floor above its own.

    check_includes.py SOURCE_ROOT [TABLE]

TABLE (default: floors.txt beside this script) names every folder that holds
source files, what it sits on, and whether it may use Qt. One row a line:

    <folder>[/**] [qt] [testing|tests] : <floors it sits on ...>

- A file may include its own floor and every floor below it: the floors its
  row sits on, theirs, and so on down.
- `<folder>` is that folder alone; `<folder>/**` is the folder with all its
  sub-folders as one floor (split it into rows of their own to give its parts
  an order; a whole floor holds no other row but one of its test helpers).
- `qt`: the floor may include Qt headers; no other floor may.
- `testing`: a floor of test helpers. Only test code and other test helpers
  may include it.
- `tests`: a floor of test programs (benchmarks, fuzz targets): nothing
  includes it.
- A folder named `tests` or `*_tests` without a row of its own holds the
  tests of the floor of the folder it sits in. Test code may include, besides
  its floor's headers, the files of its own tests folder (never another
  folder's) and test helpers whose includes, followed down through other test
  helpers, reach only floors the test may include (and Qt only where the test
  may use Qt).
- Quoted includes name a file beside the including file or a path from the
  source root.

Every folder holding source files needs a row and every row needs a folder
holding source files, so the table stays a true map of the tree.
"""

from __future__ import annotations

import dataclasses
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".inc", ".def")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER_RE = re.compile(r"^(Qt[A-Za-z]*/|Q[A-Z][A-Za-z0-9]*$|q[a-z0-9]+\.h$)")
FLAGS = {"qt", "testing", "tests"}


@dataclasses.dataclass
class Floor:
    name: str
    whole: bool  # the row ends in /**: every sub-folder belongs to it
    qt: bool
    kind: str  # "", "testing" or "tests"
    sits_on: list[str]
    line: int


@dataclasses.dataclass(frozen=True)
class Include:
    line: int
    name: str
    quoted: bool


def is_test_dir(part: str) -> bool:
    return part == "tests" or part.endswith("_tests")


def parse_table(text: str, problems: list[str], table_name: str) -> dict[str, Floor]:
    floors: dict[str, Floor] = {}
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        where = f"{table_name}:{number}"
        if ":" not in line:
            problems.append(f"{where}: a row reads '<folder> [flags] : <floors>'")
            continue
        left, right = line.split(":", 1)
        words = left.split()
        if not words:
            problems.append(f"{where}: the row names no folder")
            continue
        folder, flags = words[0], set(words[1:])
        unknown = flags - FLAGS
        if unknown:
            problems.append(f"{where}: unknown flag(s) {' '.join(sorted(unknown))}")
        if {"testing", "tests"} <= flags:
            problems.append(f"{where}: a floor is either test helpers or test programs")
        whole = folder.endswith("/**")
        name = folder[:-3] if whole else folder
        if name in floors:
            problems.append(f"{where}: {name} has a row already (line {floors[name].line})")
            continue
        kind = "testing" if "testing" in flags else "tests" if "tests" in flags else ""
        floors[name] = Floor(name, whole, "qt" in flags, kind, right.split(), number)
    return floors


def check_table(floors: dict[str, Floor], problems: list[str], table_name: str) -> None:
    for floor in floors.values():
        where = f"{table_name}:{floor.line}"
        for below in floor.sits_on:
            if below not in floors:
                problems.append(f"{where}: {floor.name} sits on {below}, which has no row")
            elif floors[below].kind == "tests":
                problems.append(f"{where}: {floor.name} sits on the test programs of {below}")
            elif floors[below].kind == "testing" and floor.kind == "":
                problems.append(f"{where}: {floor.name} is shipped code but sits on the test helpers of {below}")
        if floor.whole:
            # Its test helpers may sit inside it: they are kept apart from
            # the floor's code by their own row.
            for other in floors.values():
                if other is not floor and other.name.startswith(floor.name + "/") and other.kind != "testing":
                    problems.append(f"{where}: {floor.name}/** is one floor, yet {other.name} has a row "
                                    f"(line {other.line})")
    # A floor that ends up below itself is no floor.
    state: dict[str, int] = {}

    def visit(name: str, path: list[str]) -> None:
        state[name] = 1
        for below in floors[name].sits_on:
            if below not in floors:
                continue
            if state.get(below) == 1:
                cycle = path[path.index(below):] + [below]
                problems.append(f"{table_name}:{floors[name].line}: floors in a circle: {' -> '.join(cycle)}")
            elif below not in state:
                visit(below, path + [below])
        state[name] = 2

    for name in floors:
        if name not in state:
            visit(name, [name])


def reach_of(floors: dict[str, Floor]) -> dict[str, set[str]]:
    """Every floor a floor may include: itself and everything below it."""
    reach: dict[str, set[str]] = {}

    def down(name: str, seen: set[str]) -> None:
        if name in seen or name not in floors:
            return
        seen.add(name)
        for below in floors[name].sits_on:
            down(below, seen)

    for name in floors:
        seen: set[str] = set()
        down(name, seen)
        reach[name] = seen
    return reach


def scan(root: str) -> dict[str, list[Include]]:
    """The includes of every source file under root, by path from the root."""
    files: dict[str, list[Include]] = {}
    for folder, dirs, names in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        rel_folder = "" if rel_folder == "." else rel_folder.replace(os.sep, "/")
        # Build trees (ours are under build/, others carry a CMake cache),
        # hidden folders and test output are not sources.
        dirs[:] = sorted(
            d for d in dirs
            if not d.startswith(".")
            and not (rel_folder == "" and d in ("build", "test-output"))
            and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = f"{rel_folder}/{name}" if rel_folder else name
            includes = []
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE_RE.match(text)
                    if m:
                        includes.append(Include(number, m.group(2), m.group(1) == '"'))
            files[path] = includes
    return files


class Floors:
    def __init__(self, root: str, table_text: str, table_name: str, files: dict[str, list[Include]]):
        self.root = root
        self.files = files
        self.problems: list[str] = []
        self.floors = parse_table(table_text, self.problems, table_name)
        check_table(self.floors, self.problems, table_name)
        self.table_name = table_name
        self.reach = reach_of(self.floors)
        self._helper_reach: dict[str, tuple[dict[str, str], str | None]] = {}
        self._places: dict[str, tuple[Floor | None, str | None]] = {}

    def place(self, folder: str) -> tuple[Floor | None, str | None]:
        """Where a folder stands: its floor, and the folder of the tests it
        belongs to (None for code that is not a test)."""
        if folder not in self._places:
            self._places[folder] = self._find_place(folder)
        return self._places[folder]

    def _find_place(self, folder: str) -> tuple[Floor | None, str | None]:
        parts = folder.split("/") if folder else []
        test_at = next((i for i, p in enumerate(parts) if is_test_dir(p)), None)
        test_root = "/".join(parts[: test_at + 1]) if test_at is not None else None
        floor = self.floors.get(folder)
        if floor is not None and not floor.whole:
            return floor, test_root if test_root is not None else (folder if floor.kind == "tests" else None)
        if test_at is not None:
            base = self.floors.get("/".join(parts[:test_at]))
            if base is not None and not base.whole:
                return base, test_root
        for i in range(len(parts), 0, -1):
            whole = self.floors.get("/".join(parts[:i]))
            if whole is not None and whole.whole:
                return whole, test_root if test_root is not None else (whole.name if whole.kind == "tests" else None)
        return None, test_root

    def resolve(self, path: str, inc: Include) -> str | None:
        folder = os.path.dirname(path)
        candidates = [os.path.normpath(os.path.join(folder, inc.name))] if inc.quoted else []
        candidates.append(os.path.normpath(inc.name))
        for c in candidates:
            c = c.replace(os.sep, "/")
            if not c.startswith("../") and c in self.files:
                return c
        return None

    def helper_reach(self, path: str) -> tuple[dict[str, str], str | None]:
        """Floors a test helper reaches, following other helpers, each with a
        file of it that is included; and a Qt header it reaches, if any."""
        if path in self._helper_reach:
            return self._helper_reach[path]
        self._helper_reach[path] = ({}, None)  # a circle of helpers adds nothing
        reached: dict[str, str] = {}
        qt: str | None = None
        # A helper header brings its implementation beside it into the test.
        stem = os.path.splitext(path)[0]
        sources = [path] + [stem + s for s in (".cc", ".cpp", ".c") if stem + s in self.files]
        for source, inc in ((s, inc) for s in sources for inc in self.files[s]):
            target = self.resolve(source, inc)
            if target is None:
                if not inc.quoted and QT_HEADER_RE.match(inc.name) and qt is None:
                    qt = f"{source}:{inc.line} <{inc.name}>"
                continue
            floor, _ = self.place(os.path.dirname(target))
            if floor is None:
                continue
            if floor.kind == "testing":
                more, more_qt = self.helper_reach(target)
                for k, v in more.items():
                    reached.setdefault(k, v)
                qt = qt or more_qt
            else:
                reached.setdefault(floor.name, target)
        self._helper_reach[path] = (reached, qt)
        return reached, qt

    def check(self) -> list[str]:
        problems = self.problems
        used: set[str] = set()
        homeless: dict[str, list[str]] = {}
        for path in sorted(self.files):
            folder = os.path.dirname(path)
            floor, test_root = self.place(folder)
            if floor is None:
                homeless.setdefault(folder or ".", []).append(path)
                continue
            used.add(floor.name)
            is_test = test_root is not None
            allowed = self.reach.get(floor.name, {floor.name})
            for inc in self.files[path]:
                where = f"{path}:{inc.line}"
                target = self.resolve(path, inc)
                if target is None:
                    if inc.quoted:
                        problems.append(f"{where}: \"{inc.name}\" is neither beside this file nor a path "
                                        f"from the source root")
                    elif QT_HEADER_RE.match(inc.name) and not floor.qt:
                        problems.append(f"{where}: <{inc.name}> is Qt; floor {floor.name} has no Qt")
                    continue
                target_floor, target_test_root = self.place(os.path.dirname(target))
                if target_floor is None:
                    continue  # reported as a folder without a row
                if target_test_root is not None:
                    if target_test_root != test_root:
                        problems.append(f"{where}: {target} belongs to the tests of "
                                        f"{target_test_root}, not to this file's")
                    continue
                if target_floor.name in allowed:
                    continue
                if is_test and target_floor.kind == "testing":
                    reached, qt = self.helper_reach(target)
                    for name, via in sorted(reached.items()):
                        if self.floors[name].kind != "testing" and name not in allowed:
                            problems.append(f"{where}: test helper {target} reaches {name} ({via}), "
                                            f"above floor {floor.name}")
                    if qt and not floor.qt:
                        problems.append(f"{where}: test helper {target} reaches Qt ({qt}); "
                                        f"floor {floor.name} has no Qt")
                    continue
                if target_floor.kind == "testing":
                    problems.append(f"{where}: {target} is a test helper; only tests may include it")
                else:
                    problems.append(f"{where}: {target} is on floor {target_floor.name}, "
                                    f"not below floor {floor.name}")
        for folder, paths in sorted(homeless.items()):
            problems.append(f"{folder}: no row in {self.table_name} for this folder "
                            f"({len(paths)} source file(s), e.g. {paths[0]})")
        for floor in sorted(self.floors.values(), key=lambda f: f.line):
            if floor.name not in used:
                problems.append(f"{self.table_name}:{floor.line}: no source file stands on {floor.name} "
                                f"(moved? the table must follow the tree)")
        return problems


def check(root: str, table_text: str, table_name: str = "floors.txt",
          files: dict[str, list[Include]] | None = None) -> list[str]:
    return Floors(root, table_text, table_name, files if files is not None else scan(root)).check()


def main(argv: list[str]) -> int:
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    table = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "floors.txt")
    with open(table, encoding="utf-8") as f:
        text = f.read()
    files = scan(root)
    problems = check(root, text, os.path.relpath(table, root) if table.startswith(root) else table, files)
    for p in problems:
        print(p)
    print(f"floors: {len(files)} files checked, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
