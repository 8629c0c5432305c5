"""A simulated printer: a network namespace with an SNMP agent and, if wanted, a web server."""

import configparser
from dataclasses import dataclass

from . import network
from .relay import AGENT_ADDRESS, Relay
from .scripted_agent import ScriptedAgent
from .snmpd import Snmpd
from .web import WebServer

MAKER = "1.3.6.1.4.1.587.11.5"


@dataclass
class Description:
    """The fields are those of PrinterDescription in tests/lab/Printer.h, which says what they mean."""

    host: str
    link: str = "0"
    manufacturer: str = "Quorvel"
    model: str = "X1"
    serial: str = ""
    name: str = ""
    location: str = ""
    mac: str = ""
    status: str = "0100000000000000"
    device_id: str = ""
    ext_device_id: str = ""
    community: str = "public"
    host_name: str = ""
    kind: str = "printer"
    ipv6: str = "yes"
    objects: str = ""
    snmpd_config: str = ""
    snmpd_modules: str = ""
    script: str = ""
    web: str = ""
    answer_delay: str = ""

    def mac_bytes(self):
        return bytes.fromhex(self.mac.replace(":", "")) or network.mac_address(int(self.link), int(self.host))

    def mib(self):
        """What the agent serves, as {OID: (type, value)}."""
        serial = self.serial or f"SN{int(self.host):05}"
        texts = {
            "1.3.6.1.2.1.1.1.0": f"{self.manufacturer} {self.model}",
            "1.3.6.1.2.1.1.5.0": self.name or f"printer{self.host}",
            "1.3.6.1.2.1.1.6.0": self.location,
        }
        mib = {"1.3.6.1.2.1.2.1.0": ("integer", "1"), "1.3.6.1.2.1.2.2.1.6.1": ("hex", self.mac_bytes().hex())}
        if self.kind == "printer":
            texts["1.3.6.1.2.1.43.5.1.1.17.1"] = serial
            texts[f"{MAKER}.1.1.1.4.0"] = serial
            texts[f"{MAKER}.1.1.1.26.0"] = self.device_id or f"MFG:{self.manufacturer};MDL:{self.model};CMD:PCL;"
            if self.ext_device_id:
                texts[f"{MAKER}.11.53.33.4.1.2.1.1"] = self.ext_device_id
            mib[f"{MAKER}.1.1.9.15.0"] = ("hex", self.status)
        mib.update((oid, ("text", text)) for oid, text in texts.items())
        for line in filter(None, self.objects.split("\n")):
            oid, kind, value = (line.split(" ", 2) + [""])[:3]
            mib[oid.lstrip(".")] = (kind, value)
        return {oid: entry for oid, entry in mib.items() if entry[0] != "absent"}


class Printer:
    def __init__(self, description):
        self.link = int(description.link)
        self.namespace = network.Namespace.create(ipv6=description.ipv6 == "yes")
        self.port = self.namespace.plug("eth0", self.link, description.mac_bytes())
        self.move(int(description.host))
        if description.host_name:
            network.add_host_name(description.host_name, self.address)
        self.relay = Relay(self.namespace, description.answer_delay) if description.answer_delay else None
        with self.namespace.entered():
            self.agent = self._start_agent(description)
            self.web = WebServer(description.web.split())

    def _start_agent(self, description):
        """Behind a relay, the agent listens on the loopback only."""
        host, port = AGENT_ADDRESS
        if description.script:
            return ScriptedAgent(description, *([("::ffff:" + host, port)] if self.relay else []))
        return Snmpd(description, *([f"udp:{host}:{port}"] if self.relay else []))

    def answer_late(self, delay_ms):
        if not self.relay:
            raise RuntimeError("only a printer that was started with an answer delay has a relay")
        self.relay.delay_ms = int(delay_ms)

    def move(self, host):
        self.address, self.address6 = network.address(self.link, host), network.address6(self.link, host)
        self.namespace.assign("eth0", self.link, host, "route replace default dev eth0")

    def stop(self):
        if self.port:
            network.unplug(self.port)
            self.port = None
            self.agent.stop()
            if self.relay:
                self.relay.stop()
            self.web.stop()
            self.namespace.close()


def start_from_file(path):
    """Starts one printer for each section of an INI file; the section's name is the printer's."""
    sections = configparser.ConfigParser(interpolation=None)
    with open(path, encoding="utf-8") as file:
        sections.read_file(file)
    printers = [Printer(Description(name=name, **sections[name])) for name in sections.sections()]
    for each in printers:
        each.agent.wait_until_ready()
