"""An SNMP agent for answers that snmpd won't give. It records what it is asked."""

import contextlib
import ipaddress
import socket
import threading

from . import scripts
from . import snmp_codec as codec


_PKTINFO_SIZE = 20  # struct in6_pktinfo: the address, then the interface's index


def _destination(ancillary):
    """Where a request was sent, as the kernel tells it: IPv4 addresses come mapped into IPv6."""
    for level, kind, data in ancillary:
        if level == socket.IPPROTO_IPV6 and kind == socket.IPV6_PKTINFO:
            return ipaddress.IPv6Address(data[:16])
    return None


class ScriptedAgent:
    def __init__(self, description, address=("::", 161)):
        name, *self.arguments = description.script.split()
        self.script = getattr(scripts, name)
        # A script may have a part to run at the start, in the agent's namespace, which gives what undoes it.
        prepare = getattr(scripts, f"prepare_{name}", None)
        self.community = description.community.encode()
        self.mib = {codec.parse_oid(oid): codec.value_element(*entry) for oid, entry in description.mib().items()}
        self.requests = []
        self.peer = None  # of the last request
        self.destination = None  # the address of ours that the last request was sent to
        self.socket = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
        self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_RECVPKTINFO, 1)
        self.socket.bind(address)
        self._undo = prepare(self, description, *self.arguments) if prepare else None
        threading.Thread(target=self._serve, daemon=True).start()

    def look_up(self, request, oid):
        """The (OID, encoded value) that answers one name of a request; the value is None when there is none."""
        if request.kind != codec.GET:
            following = min((each for each in self.mib if each > oid), default=None)
            return following or oid, self.mib.get(following)
        return oid, self.mib.get(oid)

    def answer(self, request):
        """What a correct agent would send."""
        bindings = [self.look_up(request, oid) for oid in request.oids]
        missing = [index for index, (_, value) in enumerate(bindings, 1) if value is None]
        if missing and request.version == 0:
            return request.error(codec.NO_SUCH_NAME, missing[0])
        absent = codec.NO_SUCH_OBJECT if request.kind == codec.GET else codec.END_OF_MIB_VIEW
        return request.response([(oid, value or absent) for oid, value in bindings])

    def _serve(self):
        with self.socket:
            while (received := self.socket.recvmsg(65535, socket.CMSG_SPACE(_PKTINFO_SIZE)))[0]:
                packet, ancillary, _, peer = received
                try:
                    request = codec.Request.decode(packet)
                except (ValueError, IndexError):
                    continue
                self.requests.append(request)
                self.peer = peer
                self.destination = _destination(ancillary)
                if request.community == self.community and (reply := self.script(self, request, *self.arguments)):
                    with contextlib.suppress(OSError):
                        self.socket.sendto(reply, peer)

    def wait_until_ready(self):
        pass

    def stop(self):
        if self._undo:
            self._undo()
        # On a datagram socket this reports an error, but it does wake the reader.
        with contextlib.suppress(OSError):
            self.socket.shutdown(socket.SHUT_RD)
