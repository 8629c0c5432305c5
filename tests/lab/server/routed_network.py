"""Thousands of printers in a network that the lab's machine reaches through one host, and that host itself.

The host takes the whole network as its own (a local route, so that no address has to be added one by one) and the
machine routes it there, so the machine needs no neighbour entry for any of them. A broadcast is answered at once from
every address, in a new order each time, as one snmpd a printer would: the answers go out through sendmmsg, from a
table of messages built once, since one Python call a datagram would spread them over a hundred milliseconds. Every
other request is answered by the printer at the address that it was sent to, with a serial, name and MAC address of
its own.
"""

import concurrent.futures
import contextlib
import ctypes
import ipaddress
import random
import socket
import struct

from . import network
from . import snmp_codec as codec
from .system import call

PREFIX = ipaddress.IPv4Network("198.19.128.0/17")  # the upper half of link 1, which no host number of a test reaches
BROADCASTS = {ipaddress.IPv4Address("255.255.255.255")} | {
    ipaddress.IPv4Network(f"{network.address(link, 0)}/16").broadcast_address for link in network.LINKS}
MOST_A_CALL = 1024  # the kernel's UIO_MAXIOV
# The kernel takes about 11 us for each datagram from one thread, so 8,000 from one would take 90 ms; eight threads
# side by side, each with a share, sent them in 13 to 35 ms on the lab's machine under a load of builds.
SENDERS = 8
_PKTINFO = 20  # struct in6_pktinfo: the address, then the interface's index
_MESSAGE = struct.Struct("@PI4xPNPNi4xI4x")  # struct mmsghdr of a 64-bit machine: a msghdr, then its length
_SOCKADDR_IN6 = 28

_libc = ctypes.CDLL(None, use_errno=True)


def addresses(count):
    """The printers' addresses, leaving out those that end in 0 or 255, which some take for a network's own."""
    each = (address for address in PREFIX.hosts() if address.packed[3] not in (0, 255))
    return [next(each) for _ in range(count)]


def mac_address(index):
    return bytes([0x00, 0x00, 0x5E, 0x80, index >> 8 & 0xFF, index & 0xFF])


class RoutedNetwork:
    def __init__(self, agent, count, own_address):
        self.agent = agent
        self.addresses = addresses(int(count))
        self.index = {address: number for number, address in enumerate(self.addresses)}
        self.mibs = {}
        call("ip", "route", "add", "local", str(PREFIX), "dev", "lo")  # in the agent's namespace, whose thread this is
        network.route(f"{PREFIX} via {own_address} dev eth0")
        self.senders = concurrent.futures.ThreadPoolExecutor(SENDERS)
        self._build_messages()

    def _build_messages(self):
        count = len(self.addresses)
        space = socket.CMSG_SPACE(_PKTINFO)
        self.controls = ctypes.create_string_buffer(space * count)
        for number, address in enumerate(self.addresses):
            mapped = ipaddress.IPv6Address(f"::ffff:{address}").packed
            header = struct.pack("@Nii", socket.CMSG_LEN(_PKTINFO), socket.IPPROTO_IPV6, socket.IPV6_PKTINFO)
            struct.pack_into(f"{len(header)}s16sI", self.controls, number * space, header, mapped, 0)
        self.peer = ctypes.create_string_buffer(_SOCKADDR_IN6)
        self.payload = ctypes.create_string_buffer(65535)
        self.vector = (ctypes.c_size_t * 2)(ctypes.addressof(self.payload), 0)
        base = ctypes.addressof(self.controls)
        self.entries = [
            _MESSAGE.pack(ctypes.addressof(self.peer), _SOCKADDR_IN6, ctypes.addressof(self.vector), 1,
                          base + number * space, space, 0, 0) for number in range(count)]
        self.messages = ctypes.create_string_buffer(_MESSAGE.size * count)
        self._shuffle()

    def _shuffle(self):
        random.shuffle(self.entries)
        ctypes.memmove(self.messages, b"".join(self.entries), len(self.messages))

    def answer_everyone(self, packet, peer):
        """Sends the packet from every address at once, and makes ready a new order for the next time."""
        host, port = peer[:2]
        struct.pack_into("@HH4s16sI", self.peer, 0, socket.AF_INET6, socket.htons(port), b"",
                         ipaddress.IPv6Address(host).packed, 0)
        ctypes.memmove(self.payload, packet, len(packet))
        self.vector[1] = len(packet)
        count = len(self.addresses)
        shares = [(count * part // SENDERS, count * (part + 1) // SENDERS) for part in range(SENDERS)]
        for sent in [self.senders.submit(self._send_share, *share) for share in shares]:
            sent.result()
        self._shuffle()

    def _send_share(self, first, end):
        descriptor = self.agent.socket.fileno()
        while first < end:
            chunk = min(MOST_A_CALL, end - first)
            start = ctypes.addressof(self.messages) + first * _MESSAGE.size
            if _libc.sendmmsg(descriptor, ctypes.c_void_p(start), chunk, 0) < 0:
                return
            first += chunk

    def mib_of(self, number):
        if number not in self.mibs:
            own = {
                "1.3.6.1.2.1.2.2.1.6.1": codec.value_element("hex", mac_address(number).hex()),
                "1.3.6.1.2.1.1.5.0": codec.value_element("text", f"net{number}"),
                "1.3.6.1.2.1.43.5.1.1.17.1": codec.value_element("text", f"NET{number:05}"),
                "1.3.6.1.4.1.587.11.5.1.1.1.4.0": codec.value_element("text", f"NET{number:05}"),
            }
            self.mibs[number] = {**self.agent.mib, **{codec.parse_oid(oid): value for oid, value in own.items()}}
        return self.mibs[number]

    def serve(self, request, destination):
        """Answers a broadcast from everyone, and a request to one address from there, as the printer there."""
        address = destination.ipv4_mapped if destination is not None else None
        if address in BROADCASTS:
            self.answer_everyone(self.agent.answer(request), self.agent.peer)
        elif address in self.index:
            mib, self.agent.mib = self.agent.mib, self.mib_of(self.index[address])
            try:
                answer = self.agent.answer(request)
            finally:
                self.agent.mib = mib
            self._send(answer, destination)

    def _send(self, packet, source):
        pktinfo = [(socket.IPPROTO_IPV6, socket.IPV6_PKTINFO, source.packed + struct.pack("I", 0))]
        with contextlib.suppress(OSError):
            self.agent.socket.sendmsg([packet], pktinfo, 0, self.agent.peer)

    def close(self):
        network.route(f"{PREFIX}", delete=True)
        self.senders.shutdown()
