"""The lab's folders, and running and waiting for Linux programs."""

import subprocess
import time
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parents[3]
LAB_DIR = Path("/run/lab")
PATIENCE = 60


def call(*command, text=None):
    result = subprocess.run(command, input=text, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, command))}: {result.stdout.strip()}")


def wait_until(condition, what):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(f"gave up waiting for {what}")
        time.sleep(0.01)
