"""Two links, each a bridge in a namespace of its own, with the test's machine as host 1 on both.

Host N of link L is 198.(18+L).0.N and 2001:db8:L::N. The addresses are those set aside for tests and documents.
Its link-local address, fe80::N, ends like its global one, as with stateless autoconfiguration.
"""

import contextlib
import ctypes
import itertools
import os
import socket
from pathlib import Path

from .system import LAB_DIR, call

LINKS = (0, 1)
HOST_NAME = "labhost"
CLONE_NEWNET = 0x40000000

_libc = ctypes.CDLL(None, use_errno=True)
_port_numbers = itertools.count()
_machine = None
_switch = None


def address(link, host):
    return f"198.{18 + link}.{host >> 8}.{host & 255}"


def address6(link, host):
    return f"2001:db8:{link}::{host}" if link else f"2001:db8::{host}"


def mac_address(link, host):
    return bytes([0x00, 0x00, 0x5E, link, 0x53 + (host >> 8), host & 255])


def _checked(result):
    if result != 0:
        raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()))


def _open_current():
    return os.open("/proc/thread-self/ns/net", os.O_RDONLY)


class Namespace:
    """A network namespace, which lives as long as this object or anything started in it."""

    def __init__(self, descriptor, ipv6=True):
        self.descriptor = descriptor
        self.ipv6 = ipv6
        with self.entered():
            settings = Path("/proc/sys/net/ipv6/conf/default")
            (settings / "addr_gen_mode").write_text("1")
            (settings / "accept_dad").write_text("0")
            (settings / "router_solicitations").write_text("0")
            (settings / "disable_ipv6").write_text("0" if ipv6 else "1")

    @classmethod
    def create(cls, ipv6=True):
        with _machine.entered():
            _checked(_libc.unshare(CLONE_NEWNET))
            return cls(_open_current(), ipv6)

    @contextlib.contextmanager
    def entered(self):
        """Sockets and processes that the calling thread makes meanwhile belong to this namespace."""
        previous = _open_current()
        try:
            _checked(_libc.setns(self.descriptor, CLONE_NEWNET))
            yield
        finally:
            _checked(_libc.setns(previous, CLONE_NEWNET))
            os.close(previous)

    def ip(self, *commands):
        with self.entered():
            call("ip", "-batch", "-", text="\n".join(commands))

    def plug(self, interface, link, mac):
        """Connects a new interface to a link, and gives the name of the switch's port."""
        port = f"port{next(_port_numbers)}"
        _switch.ip(f"link add {port} type veth peer name {interface} address {mac.hex(':')} "
                   f"netns /proc/{os.getpid()}/fd/{self.descriptor}",
                   f"link set {port} master link{link} up")
        return port

    def assign(self, interface, link, host, *more):
        addresses6 = [address6(link, host), f"fe80::{host}"] if self.ipv6 else []
        self.ip(f"address flush dev {interface}",
                f"address add {address(link, host)}/16 broadcast + dev {interface}",
                *(f"address add {each}/64 dev {interface} nodad" for each in addresses6),
                f"link set {interface} up", "link set lo up", *more)

    def close(self):
        os.close(self.descriptor)


def unplug(port):
    _switch.ip(f"link set {port} down nomaster")


def route(text, delete=False):
    """Adds a route of the test's machine, or takes it away."""
    _machine.ip(f"route {'del' if delete else 'replace'} {text}")


def forget_neighbours():
    _machine.ip("neighbour flush all")


def add_host_name(name, *addresses):
    with open(LAB_DIR / "hosts", "a") as hosts:
        hosts.writelines(f"{each} {name}\n" for each in addresses)


def _replace_name_service():
    (LAB_DIR / "nsswitch.conf").write_text("passwd: files\ngroup: files\nhosts: files\nservices: files\n")
    add_host_name("localhost", "127.0.0.1", "::1")
    add_host_name(HOST_NAME, address(0, 1))
    socket.sethostname(HOST_NAME)
    for name in ("hosts", "nsswitch.conf"):
        call("mount", "--bind", LAB_DIR / name, f"/etc/{name}")


def build():
    global _machine, _switch
    _machine = Namespace(_open_current())
    _switch = Namespace.create(ipv6=False)
    _switch.ip(*(f"link add link{link} up type bridge forward_delay 0 mcast_snooping 0" for link in LINKS))
    for link in LINKS:
        _machine.plug(f"eth{link}", link, mac_address(link, 1))
        _machine.assign(f"eth{link}", link, 1)
    _machine.ip("route add default dev eth0")
    _replace_name_service()
