#!/usr/bin/env python3
"""Fails when a program links a library it must stay clear of, or when a
folder of the build comes before a folder it builds on.

    check_links.py NINJA BUILD_DIR PROGRAM:FORBIDDEN[,FORBIDDEN...] ...
    check_links.py --order FOLDER_LINKS

PROGRAM is the program's file (absolute or from BUILD_DIR). Each FORBIDDEN is
`Qt` (any Qt library) or a folder of the source tree (any library built from
it, e.g. `pageserver`). The link line read is the one the build itself runs
(`ninja -t commands`), so what it says is what the program gets.

FOLDER_LINKS (written when the build is configured) holds a line per target
in the order the folders are added: folder, target, type and what it links,
tab-separated. Every library and program must come after the libraries of
ours (lumen_*) it links; test programs (*_tests) link helpers by name and are
left out.
"""

from __future__ import annotations

import os
import re
import shlex
import subprocess
import sys

QT_LIBRARY_RE = re.compile(r"^(lib)?Qt\d*[A-Za-z]*(\.|$)")
LIBRARY_RE = re.compile(r"\.(a|so)(\.[0-9.]+)?$")


def link_command(ninja: str, build: str, output: str) -> list[str]:
    """The tokens of the command that writes `output` (a path from build)."""
    run = subprocess.run([ninja, "-C", build, "-t", "commands", output],
                         capture_output=True, text=True, check=False)
    if run.returncode != 0:
        raise RuntimeError(f"ninja -t commands {output} failed: {run.stderr.strip()}")
    for line in reversed(run.stdout.splitlines()):
        tokens = shlex.split(line)
        for i, token in enumerate(tokens[:-1]):
            if token == "-o" and os.path.normpath(tokens[i + 1]) == output:
                return tokens
    raise RuntimeError(f"no command of the build writes {output}")


def libraries(tokens: list[str], build: str) -> list[str]:
    """The libraries on a link line: ours as paths from the build folder,
    others as given (-lname or an absolute file)."""
    found = []
    for token in tokens:
        if token.startswith("@"):
            raise RuntimeError(f"the link line reads its arguments from {token[1:]}; "
                               "this check cannot see them")
        if token.startswith("-l"):
            found.append(token)
        elif LIBRARY_RE.search(token) and not token.startswith("-"):
            path = token if os.path.isabs(token) else os.path.join(build, token)
            rel = os.path.relpath(os.path.normpath(path), build)
            found.append(token if rel.startswith("..") else rel.replace(os.sep, "/"))
    return found


def forbidden_in(libs: list[str], forbidden: str) -> list[str]:
    if forbidden == "Qt":
        return [lib for lib in libs
                if QT_LIBRARY_RE.match(os.path.basename(lib[2:] if lib.startswith("-l") else lib))]
    folder = forbidden.strip("/") + "/"
    return [lib for lib in libs if not os.path.isabs(lib) and not lib.startswith("-l")
            and lib.startswith(folder)]


OUR_TARGET_RE = re.compile(r"\blumen_[A-Za-z0-9_]+")


def check_order(text: str) -> list[str]:
    rows = [line.split("\t") for line in text.splitlines() if line.strip()]
    first_folder: dict[str, int] = {}
    folders: list[str] = []
    for row in rows:
        if len(row) != 4:
            return [f"not a folder-links line: {' | '.join(row)}"]
        if not folders or folders[-1] != row[0]:
            folders.append(row[0])
        first_folder.setdefault(row[1], len(folders) - 1)
    problems = []
    for folder, target, kind, linked in rows:
        if kind == "EXECUTABLE" and target.endswith("_tests"):
            continue
        here = first_folder[target]
        for name in dict.fromkeys(OUR_TARGET_RE.findall(linked)):
            there = first_folder.get(name)
            if there is None:
                problems.append(f"{folder}: {target} links {name}, which no listed folder defines")
            elif there > here:
                problems.append(f"{folder}: {target} links {name} of {folders[there]}, "
                                f"which comes later in LUMEN_FOLDERS")
    return problems


def main(argv: list[str]) -> int:
    if len(argv) == 3 and argv[1] == "--order":
        with open(argv[2], encoding="utf-8") as f:
            problems = check_order(f.read())
        for p in problems:
            print(p)
        print(f"folder order: {len(problems)} problem(s)")
        return 1 if problems else 0
    if len(argv) < 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    ninja, build = argv[1], os.path.abspath(argv[2])
    failed = False
    for rule in argv[3:]:
        program, _, forbid = rule.rpartition(":")
        if not program or not forbid:
            print(f"{rule}: a rule reads PROGRAM:FORBIDDEN[,FORBIDDEN...]", file=sys.stderr)
            return 2
        output = os.path.relpath(os.path.abspath(os.path.join(build, program)), build).replace(os.sep, "/")
        try:
            libs = libraries(link_command(ninja, build, output), build)
        except RuntimeError as e:
            print(f"{output}: {e}")
            failed = True
            continue
        ours = [lib for lib in libs if not os.path.isabs(lib) and not lib.startswith("-l")]
        if not ours:
            print(f"{output}: links no library of this build; the link line was not understood")
            failed = True
            continue
        print(f"{output} links {' '.join(dict.fromkeys(ours))}")
        for word in forbid.split(","):
            hits = list(dict.fromkeys(forbidden_in(libs, word)))
            if hits:
                print(f"{output}: links {word} ({' '.join(hits)}), which it must not")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
