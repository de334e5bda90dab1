"""Runs the real player program on a free loopback port for the media tests."""

import contextlib
import http.client
import os
import socket
import subprocess
import time
import unittest
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
PLAYER_BIN = Path(os.environ.get("PLAYER_BIN", REPO_ROOT / "build" / "player-148-corvelle"))


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@contextlib.contextmanager
def running_player(cwd=REPO_ROOT):
    """Yields the port of a player started in ``cwd`` with no browser; stops it afterwards."""
    if not PLAYER_BIN.is_file():
        raise unittest.SkipTest(f"player program not built at {PLAYER_BIN} (set PLAYER_BIN)")
    port = free_port()
    env = {k: v for k, v in os.environ.items() if k not in ("MP3_LIBRARY_DIR", "MP3_SKINS_DIR")}
    env["BROWSER"] = "none"
    process = subprocess.Popen([str(PLAYER_BIN), "--port", str(port)], cwd=cwd, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                if process.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"player did not listen: {process.stderr.read().decode()}")
                time.sleep(0.05)
        yield port
    finally:
        process.kill()
        process.wait()
        process.stderr.close()


def get(port, target):
    """(status line, headers, body) of one GET on the loopback port."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", target)
        response = connection.getresponse()
        status = f"HTTP/{response.version // 10}.{response.version % 10} {response.status} {response.reason}"
        return status, response.headers, response.read()
    finally:
        connection.close()
