#!/usr/bin/env python3
"""Runs the README's online set-up blocks as a reader pastes them, from the repository's root.

Each fenced block between "Online ranking against a local server" and "Another address for the
texts" runs in bash with only what a shared machine needs changed: the documented ports become
free ones, /tmp becomes a scratch folder, and ./build/qelvar runs headless with a short script
(pointed at the same ports by a host configuration and settings). What each block must do:
rankd answers on its port, the HTTP server serves the texts, and the game, after a few seconds,
holds its ranking number and (for the remote parameters) the follow-us flag and pictures from
the relative addresses of the sample texts. The Redis Cluster block needs a cluster and is only
checked to name rankd; the Redis block runs when redis-server is installed.

    readme_online_test.py --root SOURCE_DIR --build BUILD_DIR
"""
import argparse
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        with socket.socket() as s:
            s.settimeout(0.2)
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return True
        time.sleep(0.1)
    return False


def blocks(readme):
    text = open(readme, encoding="utf-8").read()
    start = text.index("Online ranking against a local server")
    end = text.index("Another address for the texts", start)
    return re.findall(r"```\n(.*?)```", text[start:end], re.S)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--build", required=True)
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    build = os.path.abspath(args.build)
    found = blocks(os.path.join(root, "README.md"))
    if len(found) != 4:
        print(f"expected 4 online blocks in the README, found {len(found)}")
        return 1
    failures = []
    for number, block in enumerate(found, 1):
        if "redis://127.0.0.1:7000" in block:
            if "rankd" not in block:
                failures.append(f"block {number}: the cluster block names no rankd")
            continue
        if "redis-server" in block and not shutil.which("redis-server"):
            print(f"block {number}: redis-server not installed, skipped")
            continue
        failures += run_block(number, block, root, build)
    for f in failures:
        print("FAIL", f)
    print(f"{len(found)} blocks, {len(failures)} failures")
    return 1 if failures else 0


def run_block(number, block, root, build):
    scratch = tempfile.mkdtemp(prefix=f"qelvar-readme-{number}-")
    ports = {p: free_port() for p in ("6600", "6601", "6505", "6506", "8000", "6379")}
    script = block
    for documented, port in ports.items():
        script = re.sub(rf"\b{documented}\b", str(port), script)
    script = script.replace("/tmp/", scratch + "/").replace("--dir /tmp", "--dir " + scratch)
    if build != os.path.join(root, "build"):
        script = script.replace("./build/", build + "/").replace(" build/", " " + build + "/")
    data = os.path.join(scratch, "data")
    os.makedirs(data)
    host = os.path.join(scratch, "host.json")
    with open(host, "w") as f:
        json.dump({"rankingServer": "127.0.0.1", "rankingPort": ports["6600"], "appInfoServer": "127.0.0.1",
                   "appInfoPort": ports["6505"]}, f)
    steps = os.path.join(scratch, "steps.txt")
    with open(steps, "w") as f:
        f.write("wait 1\nuntil file GetOpenAppInfo 8\nwait 3\nshot online.png\n" if "http.server" in block else
                "wait 2\nshot online.png\n")
    served = f"http://127.0.0.1:{ports['8000']}"
    game = (f" --headless --realtime --script {steps} --data-dir {data} --host-config {host}"
            f" --setting ParamGameCenterUrl={served}/gamecenter.txt"
            f" --setting ParamFollowAccountUrl={served}/followaccount.txt")
    script = re.sub(r"(?m)^(\S*/qelvar)(?=\s|$)([^\n]*)", lambda m: m.group(1) + m.group(2) + game, script)
    # Each line's servers need a moment before the game (the last line) asks them.
    lines = script.strip().split("\n")
    if "qelvar " in lines[-1] or lines[-1].endswith("qelvar"):
        lines.insert(len(lines) - 1, "sleep 1")
    script = "\n".join(lines) + "\n"
    failures = []
    log_path = os.path.join(scratch, "block.log")
    log = open(log_path, "w")
    # The servers the block starts in the background keep running after bash ends: they write to
    # a file, not to a pipe someone waits on.
    proc = subprocess.Popen(["bash", "-c", script], cwd=root, start_new_session=True, stdout=log,
                            stderr=subprocess.STDOUT)
    try:
        has_game = "/qelvar " in script
        if has_game:
            try:
                proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                failures.append(f"block {number}: the game did not finish its script")
            if proc.returncode != 0:
                out = open(log_path, errors="replace").read()
                failures.append(f"block {number}: the block ended with {proc.returncode}:\n{out[-3000:]}")
        else:
            time.sleep(1.5)
        for documented in ("6600", "6601", "8000"):
            if re.search(rf"\b{documented}\b", block) and not wait_port(ports[documented]):
                failures.append(f"block {number}: nothing listens where the block starts a server ({documented})")
        if has_game:
            settings = ""
            for name in os.listdir(data):
                path = os.path.join(data, name)
                if os.path.isfile(path) and os.path.getsize(path) < 1 << 20:
                    settings += open(path, errors="replace").read()
            if "GameFlag" not in settings:
                failures.append(f"block {number}: the game holds no ranking number")
            if "http.server" in block:
                for name in ("GetOpenAppInfo", "weixin.png", "1_s.png"):
                    if not os.path.exists(os.path.join(data, name)):
                        failures.append(f"block {number}: the game has no {name} after the remote parameters")
        if "redis-server" in block and not wait_port(ports["6379"]):
            failures.append(f"block {number}: redis did not start")
        leftovers = [f for f in os.listdir(root) if f in ("dump.rdb", "appendonly.aof", "appendonlydir")]
        if leftovers:
            failures.append(f"block {number}: files written into the checkout: {leftovers}")
    finally:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        time.sleep(0.3)
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        log.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"block {number}: {'ok' if not failures else 'FAILED'}")
    return failures


if __name__ == "__main__":
    sys.exit(main())
