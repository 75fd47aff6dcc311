#!/usr/bin/env python3
"""The translation units of a build, from its compile_commands.json, for the checks that re-run them.

    compile-units.py clang BUILD_DIR          every unit, compiled with clang, syntax only
    compile-units.py tidy BUILD_DIR [--all] [FILE...]
                                              clang-tidy (the root .clang-tidy) on the production units: those
                                              of FILE..., else those a change touches, or all of them with --all

A change is what differs from the base: $FLICKVANE_TIDY_BASE if set, else the merge base with origin/main (or
main), else the last commit; uncommitted edits count too. A changed header is checked through one unit that
includes it (its own .cpp when it has one). Units run in parallel, as many as the cores and the memory allow
($CMAKE_BUILD_PARALLEL_LEVEL caps them). Exits non-zero when any unit fails, and names it.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PRODUCTION = ("platform/", "app/", "cms/", "settings/", "tools/")
# A syntax-only clang run of the heaviest units peaks near 1.3 GB; clang-tidy a little above.
MEMORY_PER_JOB_KB = 1_600_000


def job_count():
    with open("/proc/meminfo") as meminfo:
        available = next(int(line.split()[1]) for line in meminfo if line.startswith("MemAvailable"))
    jobs = min(os.cpu_count() or 1, max(1, available // MEMORY_PER_JOB_KB))
    cap = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL")
    return min(jobs, int(cap)) if cap and cap.isdigit() and int(cap) > 0 else jobs


def load_units(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    units = []
    for entry in entries:
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        units.append((os.path.relpath(entry["file"], ROOT), entry["directory"], args))
    return units


def clang_command(args):
    """The unit's gcc command as a clang syntax-only run: same defines, include paths, standard and warnings."""
    out, skip = ["clang++"], False
    for arg in args[1:]:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        if arg in ("-c", "-g") or arg.startswith("-fdiagnostics-color"):
            continue
        out.append(arg)
    # gcc-only warning switches (a unit's -Wno-maybe-uninitialized) are not errors for clang.
    return out + ["-fsyntax-only", "-Wno-unknown-warning-option"]


def git(*args):
    return subprocess.run(["git", *args], cwd=ROOT, capture_output=True, text=True)


def changed_files():
    base = os.environ.get("FLICKVANE_TIDY_BASE")
    if not base:
        for ref in ("origin/main", "main"):
            found = git("merge-base", "HEAD", ref)
            if found.returncode == 0:
                base = found.stdout.strip()
                break
    head = git("rev-parse", "HEAD").stdout.strip()
    if not base or base == head:
        base = "HEAD~1"
    names = set(git("diff", "--name-only", base, "--").stdout.split())
    names |= set(git("diff", "--name-only", "HEAD", "--").stdout.split())
    return {n for n in names if os.path.isfile(os.path.join(ROOT, n))}


def includers(build, header):
    """The objects' sources of the build that include `header`, from ninja's dependency log."""
    found = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
    target = os.path.join(ROOT, header)
    sources, current = [], None
    for line in found.splitlines():
        if line and not line.startswith(" "):
            current = []
            sources.append(current)
        elif current is not None and line.strip():
            current.append(os.path.normpath(os.path.join(build, line.strip())))
    return [os.path.relpath(deps[0], ROOT) for deps in sources if deps and target in deps]


def tidy_selection(build, units, files, everything):
    production = {source for source, _, _ in units if source.startswith(PRODUCTION)}
    if everything:
        return sorted(production)
    chosen = set()
    for name in files if files else changed_files():
        name = os.path.relpath(os.path.abspath(name), ROOT) if files else name
        if name.endswith(".cpp") and name in production:
            chosen.add(name)
        elif name.endswith(".h") and name.startswith(PRODUCTION):
            sibling = name[:-2] + ".cpp"
            if sibling in production:
                chosen.add(sibling)
            else:
                chosen.update(sorted(s for s in includers(build, name) if s in production)[:1])
    return sorted(chosen)


def run_all(commands):
    """commands: [(name, directory, argv)]; prints each failure's output, returns the failed names."""
    failed = []
    with concurrent.futures.ThreadPoolExecutor(job_count()) as pool:
        futures = {pool.submit(subprocess.run, argv, cwd=directory, capture_output=True, text=True): name
                   for name, directory, argv in commands}
        for future in concurrent.futures.as_completed(futures):
            result = future.result()
            if result.returncode != 0:
                failed.append(futures[future])
                sys.stdout.write(result.stdout + result.stderr)
                sys.stdout.flush()
    return sorted(failed)


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("clang", "tidy"):
        print(__doc__)
        return 2
    mode, build, rest = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3:]
    units = load_units(build)
    if mode == "clang":
        commands = [(source, directory, clang_command(args)) for source, directory, args in units]
        what = "clang (syntax only)"
    else:
        everything = "--all" in rest
        chosen = set(tidy_selection(build, units, [f for f in rest if f != "--all"], everything))
        commands, seen = [], set()
        tidy = ["clang-tidy", "--quiet", "--extra-arg=-Wno-unknown-warning-option", "-p", build]
        for source, directory, _ in units:
            if source in chosen and source not in seen:
                seen.add(source)
                commands.append((source, directory, tidy + [os.path.join(ROOT, source)]))
        what = "clang-tidy"
        if not commands:
            print("clang-tidy: no production source among the changed files")
            return 0
    failed = run_all(commands)
    if failed:
        print(f"{what}: {len(failed)} of {len(commands)} units failed:")
        for name in failed:
            print("  " + name)
        return 1
    print(f"{what}: {len(commands)} units clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
