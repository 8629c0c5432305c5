"""Furnishes fresh namespaces, and runs the lab's command in them."""

import os
import socket
import subprocess
import sys
from pathlib import Path

from . import control, network, printer, wine
from .system import LAB_DIR, SOURCE_DIR, call

SCREEN = "1280x1024x24"
DISPLAY_TRIES = 3
TIMED_OUT = 124


def mount_folders():
    call("mount", "-t", "tmpfs", "tmpfs", "/run")
    call("mount", "-t", "sysfs", "sysfs", "/sys")
    for folder in (LAB_DIR / "tmp", LAB_DIR / "home", Path("/run/user/0")):
        folder.mkdir(mode=0o700, parents=True)


def set_environment():
    for name in [name for name in os.environ if name.lower().endswith("_proxy")]:
        del os.environ[name]
    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ.update(
        PATH="/usr/sbin:/usr/bin:/sbin:/bin",
        HOME=str(LAB_DIR / "home"),
        TMPDIR=str(LAB_DIR / "tmp"),
        XDG_RUNTIME_DIR="/run/user/0",
        LC_ALL="C.UTF-8",
        USER="root",
        MIBS="",
        SNMP_PERSISTENT_DIR=str(LAB_DIR / "snmp"),
        WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d",
        WINEPATH=f"Z:{SOURCE_DIR / 'build/dist'}".replace("/", "\\"),
        SCOUTWIN_LAB="1",
        SCOUTWIN_SOURCE_DIR=str(SOURCE_DIR),
    )
    (LAB_DIR / "snmp/cert_indexes").mkdir(parents=True)


def start_display():
    """Listens only on an abstract socket, which belongs to the lab's network namespace. The display's number comes
    from lock files in /tmp, which every lab shares: two that start at once can both take one number, and the one that
    loses then ends, so it is tried again."""
    for _ in range(DISPLAY_TRIES):
        reader, writer = os.pipe()
        subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", SCREEN, "-nolisten", "unix", "-noreset"],
                         pass_fds=[writer], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader) as pipe:
            number = pipe.readline().strip()
        if number:
            os.environ["DISPLAY"] = f":{number}"
            return
    raise RuntimeError("Xvfb did not start")


def furnish(arguments):
    if [name for _, name in socket.if_nameindex() if name.startswith(("eth", "en", "wl"))]:
        raise RuntimeError("this is not a fresh network namespace")
    if arguments.own_display:
        os.environ.setdefault("XAUTHORITY", str(Path.home() / ".Xauthority"))
    else:
        os.environ.pop("DISPLAY", None)
    mount_folders()
    set_environment()
    network.build()
    wine.emulate_32_bit_if_needed()
    if not arguments.bare:
        wine.mount_prefix()
    if arguments.display:
        start_display()
    if arguments.printers:
        printer.start_from_file(arguments.printers)
    control.start()


def user_locale_environment(name):
    """Wine takes the user's locale from the messages category and the system's from the others. The lab has no
    locales but C, so the one asked for is compiled into the lab, for the command alone."""
    folder = LAB_DIR / "locales"
    language, _, charset = name.partition(".")
    folder.mkdir()
    call("localedef", "--quiet", "-i", language, "-f", charset or "UTF-8", str(folder / name))
    environment = {**os.environ, "LANG": "C.UTF-8", "LC_MESSAGES": name, "LOCPATH": str(folder)}
    environment.pop("LC_ALL")
    return environment


def run(arguments):
    command = [wine.LOADER_32, *arguments.command] if arguments.command[0].endswith(".exe") else arguments.command
    try:
        furnish(arguments)
        environment = user_locale_environment(arguments.user_locale) if arguments.user_locale else None
        status = subprocess.run(command, timeout=arguments.timeout, env=environment).returncode
    except subprocess.TimeoutExpired:
        print(f"lab error: no end after {arguments.timeout:g} s", file=sys.stderr)
        return TIMED_OUT
    except (OSError, RuntimeError) as error:
        print(f"lab error: {error}", file=sys.stderr)
        return 1
    if status != 0:
        print(f"lab error: the command ended with status {status}", file=sys.stderr)
    return status
