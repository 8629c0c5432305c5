"""Wine as on a 64-bit Windows: its own services are 64-bit programs, and ours are 32-bit."""

import os
import shutil
import tempfile
from pathlib import Path

from .system import LAB_DIR, SOURCE_DIR, call

LOADER_32 = Path("/usr/lib/wine/wine")
EMULATOR = SOURCE_DIR / "build/emulator/qemu-i386"


def _lay_over(folder, mount_point):
    upper, work = (tempfile.mkdtemp(prefix="overlay-", dir=LAB_DIR) for _ in range(2))
    call("mount", "-t", "overlay", "overlay", "-o", f"lowerdir={folder},upperdir={upper},workdir={work}", mount_point)


def emulate_32_bit_if_needed():
    """Where scripts/setup-emulator found it necessary, Wine's 32-bit loader goes through QEMU, in this lab alone."""
    if not EMULATOR.exists():
        return
    # The real loader stays in its folder, from which it finds Wine's other files.
    _lay_over(LOADER_32.parent, LOADER_32.parent)
    real = shutil.copy(LOADER_32, LOADER_32.with_name("wine-i386"))
    LOADER_32.unlink()
    LOADER_32.write_text(f'#!/bin/sh\nWINELOADERNOEXEC=1 exec "{EMULATOR}" -0 "$0" {real} "$@"\n')
    LOADER_32.chmod(0o755)


def mount_prefix():
    """Lays a throw-away layer over the prefix that scripts/setup-wine made."""
    template = (SOURCE_DIR / "build/wine").resolve()
    if not (template / "complete").exists():
        raise RuntimeError("there is no Wine prefix; run scripts/setup")
    prefix = LAB_DIR / "wine"
    prefix.mkdir()
    _lay_over(template, prefix)
    os.environ["WINEPREFIX"] = str(prefix)
