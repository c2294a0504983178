#!/usr/bin/env python3
"""Runs the CTest tests of a build tree as CTest would (command, environment, working
folder), each timed: its wall time and the processor time (user and system) of it and
its children. Prints one line a test, longest first, and marks those whose wall time is
over three times their processor time.

    tools/testtimes.py [-j N] [-R REGEX] [BUILD_DIR]
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor


def load_tests(build_dir, regex):
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build_dir, check=True,
                             capture_output=True, text=True).stdout
    tests = []
    for test in json.loads(listing)["tests"]:
        if regex and not re.search(regex, test["name"]):
            continue
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        tests.append({"name": test["name"], "command": test["command"], "env": env,
                      "cwd": props.get("WORKING_DIRECTORY", build_dir)})
    return tests


def run(test):
    start = time.monotonic()
    with open(os.devnull, "wb") as devnull:
        process = subprocess.Popen(test["command"], cwd=test["cwd"], env=test["env"],
                                   stdout=devnull, stderr=subprocess.STDOUT)
    # wait4 gives the processor time of this child and of the children it waited for.
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    cpu = usage.ru_utime + usage.ru_stime
    return test["name"], wall, cpu, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-j", type=int, default=1, help="tests side by side (default 1)")
    parser.add_argument("-R", help="only the tests whose names match")
    parser.add_argument("build_dir", nargs="?", default="build")
    args = parser.parse_args()

    tests = load_tests(args.build_dir, args.R)
    start = time.monotonic()
    with ThreadPoolExecutor(max_workers=args.j) as pool:
        results = list(pool.map(run, tests))
    total = time.monotonic() - start

    results.sort(key=lambda r: -r[1])
    print(f"{'wall s':>8} {'cpu s':>8} {'ratio':>6}  test")
    over = 0
    for name, wall, cpu, code in results:
        ratio = wall / cpu if cpu > 0 else float("inf")
        marks = (" over 3" if ratio > 3 else "") + (f" exit {code}" if code else "")
        over += ratio > 3
        print(f"{wall:8.1f} {cpu:8.1f} {ratio:6.1f}  {name}{marks}")
    print(f"{len(results)} tests in {total:.1f} s, {sum(r[1] for r in results):.1f} s of wall "
          f"and {sum(r[2] for r in results):.1f} s of processor time; {over} over 3, "
          f"{sum(1 for r in results if r[3])} failed")
    return 1 if any(r[3] for r in results) else 0


if __name__ == "__main__":
    sys.exit(main())
