#!/usr/bin/env python3
"""Start-up with a large catalogue: peak resident memory and time until the home screen is ready.

Writes a catalogue of --movies movies (the sample catalogue's movies repeated under new ids, so that a
20,000-movie movies.json is about 32 MB), serves it on 127.0.0.1, and runs each given app binary headless with
--exit-when-ready, alternating between the binaries run by run so that they share the machine's state. For each
binary it prints the medians of the app's own time to the catalogue being ready (its "time:content_download"
event), of the wall time from start to exit (home screen open), of the CPU time, and of the peak resident memory (the
process's own maxrss). The catalogue is written and served by other processes: a child's maxrss counts the
memory of the process it was forked from, so this one must stay small.

Each round also runs the limit program (bench/startup/StartupLimit.cpp, built as startup_limit): it only
downloads and reads the same three files. Each binary's wall time is printed as a ratio to the limit's (min /
median over the rounds; the goal is at most 1.5x with 5,000 movies).
Give two binaries to compare a build before a change with one after it, side by side in one run:

    bench/startup/measure.py --movies 5000 --runs 9 OLD/tools/flickvane build/tools/flickvane
"""
import argparse
import copy
import json
import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SAMPLE = ROOT / "data" / "sample-catalogue"


def write_catalogue(folder: Path, count: int) -> int:
    movies = json.loads((SAMPLE / "movies.json").read_text(encoding="utf-8"))
    large = []
    for n in range(count):
        movie = copy.deepcopy(movies[n % len(movies)])
        movie["id"] = f"{movie['id']}-{n}"
        large.append(movie)
    text = json.dumps(large, ensure_ascii=False, separators=(",", ":"))
    (folder / "movies.json").write_text(text, encoding="utf-8")
    for name in ("persons.json", "home.json"):
        (folder / name).write_bytes((SAMPLE / name).read_bytes())
    return len(text.encode("utf-8"))


def serve(root: Path):
    """Serves `root` on a free loopback port from its own process; returns (process, base URL)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "--directory", str(root),
                               str(port)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.1).close()
            return server, f"http://127.0.0.1:{port}"
        except OSError:
            time.sleep(0.025)
    server.kill()
    raise SystemExit("the catalogue server did not start")


def run_once(binary: str, env: dict, data_dir: str):
    """(seconds from start to exit, the app's own seconds to the catalogue being ready, peak RSS in MiB, CPU
    seconds). CPU time is what a busy machine disturbs least."""
    start = time.monotonic()
    process = subprocess.Popen([binary, "--headless", "--exit-when-ready", "--data-dir", data_dir], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    log = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"{binary} did not get ready (exit status {status})")
    ready = re.search(r"time:content_download = ([0-9.]+)", log)
    cpu = usage.ru_utime + usage.ru_stime
    return elapsed, float(ready.group(1)) if ready else float("nan"), usage.ru_maxrss / 1024.0, cpu  # maxrss: KiB


def run_limit(limit: str, env: dict) -> float:
    """Seconds from start to exit of the limit program."""
    start = time.monotonic()
    subprocess.run([limit], env=env, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binaries", nargs="+", help="app binaries (tools/flickvane) to measure")
    parser.add_argument("--movies", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--limit", default=str(ROOT / "build" / "bench" / "startup" / "startup_limit"),
                        help="the limit program (default: the default build's)")
    parser.add_argument("--write-catalogue", metavar="FOLDER", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.write_catalogue:
        print(write_catalogue(Path(args.write_catalogue), args.movies))
        return 0

    with tempfile.TemporaryDirectory(prefix="flickvane-startup-bench-") as temp:
        folder = Path(temp) / "cdn"
        folder.mkdir()
        size = int(subprocess.run([sys.executable, __file__, "--movies", str(args.movies), "--write-catalogue",
                                   str(folder), "unused"], check=True, capture_output=True, text=True).stdout)
        server, base = serve(Path(temp))
        env = dict(os.environ)
        for name in ("MOVIES", "PERSONS", "HOME"):
            file = name.lower() + ".json"
            env[f"FLICKVANE_{name}_URL"] = f"{base}/cdn/{file}"
            env[f"FLICKVANE_{name}_BACKUP_URL"] = f"{base}/cdn/{file}"
        results = {binary: [] for binary in args.binaries}
        limits = []
        have_limit = Path(args.limit).exists()
        try:
            for run in range(args.runs):
                if have_limit:
                    limits.append(run_limit(args.limit, env))
                for index, binary in enumerate(args.binaries):
                    results[binary].append(run_once(binary, env, str(Path(temp) / f"device-{run}-{index}")))
        finally:
            server.kill()
            server.wait()

    print(f"{args.movies} movies, movies.json {size / 1e6:.1f} MB, {args.runs} runs each (medians)")
    for binary, runs in results.items():
        seconds = statistics.median(r[0] for r in runs)
        ready = statistics.median(r[1] for r in runs)
        rss = statistics.median(r[2] for r in runs)
        cpu = statistics.median(r[3] for r in runs)
        print(f"  {binary}: catalogue ready at {ready:.3f} s, exited at {seconds:.3f} s, {cpu:.3f} s of CPU, "
              f"peak resident {rss:.0f} MiB")
        if limits:
            ratios = [r[0] / limit for r, limit in zip(runs, limits)]
            print(f"    wall to the limit: {min(ratios):.2f}x min, {statistics.median(ratios):.2f}x median")
    if limits:
        print(f"  limit {args.limit}: exited at {statistics.median(limits):.3f} s (median), {min(limits):.3f} s (min)")
    else:
        print(f"  no limit program at {args.limit}: build the startup_limit target for the ratios")


if __name__ == "__main__":
    sys.exit(main())
