"""A real snmpd that serves a printer's objects."""

import os
import subprocess
import tempfile
from pathlib import Path

from .system import wait_until

MODULES = "override,vacm_conf,usmConf,system_mib"
TYPE_NAMES = {"integer": "integer", "gauge": "uinteger", "counter": "counter", "oid": "object_id", "null": "null"}


def _override(oid, kind, value):
    if kind not in ("text", "hex"):
        return f"override .{oid} {TYPE_NAMES[kind]} {value}"
    digits = value.encode().hex() if kind == "text" else value
    return f"override .{oid} octet_str " + (f"0x{digits}" if digits else '""')


class Snmpd:
    def __init__(self, description, listen="udp:161,udp6:161"):
        folder = Path(tempfile.mkdtemp(prefix="snmpd-"))
        lines = [f'rocommunity "{description.community}"', f'rocommunity6 "{description.community}"',
                 *(_override(oid, *entry) for oid, entry in description.mib().items()), description.snmpd_config]
        (folder / "printer.conf").write_text("\n".join(lines) + "\n")
        self.log = folder / "log"
        modules = ",".join(filter(None, [MODULES, description.snmpd_modules]))
        self.process = subprocess.Popen(
            ["snmpd", "-f", "-C", "-c", folder / "printer.conf", "-I", modules, "-Lf", self.log, listen],
            env={**os.environ, "SNMP_PERSISTENT_DIR": str(folder)},
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _is_ready(self):
        log = self.log.read_text(errors="replace") if self.log.exists() else ""
        if self.process.poll() is not None or "Error:" in log:
            raise RuntimeError(f"snmpd did not start: {log}")
        return "NET-SNMP version" in log

    def wait_until_ready(self):
        wait_until(self._is_ready, "snmpd")

    def stop(self):
        self.process.kill()
        self.process.wait()
