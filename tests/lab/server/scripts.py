"""How a scripted agent behaves. A description's script is the name of one of these, then its arguments.

Each takes the agent and a request, and gives the packet to send or None.
"""

import contextlib
import dataclasses
import ipaddress
import socket
import struct
import threading
import time

from . import network
from . import routed_network
from . import snmp_codec as codec
from .system import call

PRINTER_MIB = codec.parse_oid("1.3.6.1.2.1.43")
PHYSICAL_ADDRESS = codec.parse_oid("1.3.6.1.2.1.2.2.1.6.1")
DEVICE_ID = codec.parse_oid("1.3.6.1.4.1.587.11.5.1.1.1.26.0")
NOT_IN_TIME_WINDOWS = codec.parse_oid("1.3.6.1.6.3.15.1.1.2.0")
UNKNOWN_USER_NAMES = codec.parse_oid("1.3.6.1.6.3.15.1.1.3.0")


def _is_probe(request):
    return request.oids == [PRINTER_MIB]


def healthy(agent, request):
    return agent.answer(request)


def new_mac_each_answer(agent, request, series=0):
    """Answers as a healthy agent, but each time with another MAC address, so that every read looks like a new device
    to every cache. Agents of other series give other addresses."""
    agent.answers = getattr(agent, "answers", 0) + 1
    mac = (0x02_00_5E_00_00_00 + (int(series) << 16) + agent.answers).to_bytes(6, "big")
    agent.mib[PHYSICAL_ADDRESS] = codec.value_element("hex", mac.hex())
    return agent.answer(request)


def new_model_each_answer(agent, request, macs_kept):
    """Answers as a healthy agent, but each time with another model in its device identifier, and with a MAC address
    that changes only once it has been asked for it this many times: to a cache that knows a device by its MAC
    address, the device's entry becomes another device's at every read."""
    agent.answers = getattr(agent, "answers", 0) + 1
    agent.mib[DEVICE_ID] = codec.value_element("text", f"MFG:Quorvel;MDL:M{agent.answers};CMD:PCL;")
    if any(PHYSICAL_ADDRESS[:len(oid)] == oid for oid in request.oids):
        agent.macs_given = getattr(agent, "macs_given", 0) + 1
        mac = (0x02_00_5E_10_00_00 + (agent.macs_given - 1) // int(macs_kept)).to_bytes(6, "big")
        agent.mib[PHYSICAL_ADDRESS] = codec.value_element("hex", mac.hex())
    return agent.answer(request)


def silent(agent, request):
    return None


def slow(agent, request, milliseconds):
    time.sleep(int(milliseconds) / 1000)
    return agent.answer(request)


def misses_first_request(agent, request):
    """Sleeps through the first request, however often it is repeated."""
    return None if request.request_id == agent.requests[0].request_id else agent.answer(request)


def silent_after_probe(agent, request):
    return agent.answer(request) if _is_probe(request) else None


def too_big(agent, request, most_names):
    return agent.answer(request) if len(request.oids) <= int(most_names) else request.error(codec.TOO_BIG)


def gen_err(agent, request):
    """Answers the probe, and all else with an error that blames no name."""
    return agent.answer(request) if _is_probe(request) else request.error(codec.GEN_ERR)


def garbled(agent, request):
    """Answers the probe, and all else with half a packet."""
    answer = agent.answer(request)
    return answer if _is_probe(request) else answer[:len(answer) // 2]


def short(agent, request):
    """Answers the probe, and all else with only the first of the bindings asked for."""
    return agent.answer(dataclasses.replace(request, oids=request.oids[:1]))


def no_such_name(agent, request, oid):
    """Rejects one name, wherever it stands in a request."""
    rejected = codec.parse_oid(oid)
    if rejected in request.oids:
        return request.error(codec.NO_SUCH_NAME, request.oids.index(rejected) + 1)
    return agent.answer(request)


def out_of_time(agent, request, times):
    """Meets its first requests with the report that the manager's clock is off, which invites another try."""
    if len(agent.requests) > int(times):
        return agent.answer(request)
    return request.response([(NOT_IN_TIME_WINDOWS, codec.value_element("counter", 1))], kind=codec.REPORT)


def ignores_get(agent, request):
    """Is found by a search, which only asks for next objects, and then lets every single query time out."""
    return None if request.kind == codec.GET else agent.answer(request)


def always_names(agent, request, oid):
    """Answers every request with this one object."""
    name = codec.parse_oid(oid)
    return request.response([(name, agent.mib[name])])


_REPORTS = {"unknown_user": UNKNOWN_USER_NAMES, "clock": NOT_IN_TIME_WINDOWS}


def _report(request, kind):
    return request.response([(_REPORTS[kind], codec.value_element("counter", 1))], kind=codec.REPORT)


def reports(agent, request, kind="unknown_user"):
    """Meets every request with a report that bears its id, as any host that sees a broadcast can. The kind "clock"
    tells the asking host that its clock is off, which invites it to ask again."""
    return _report(request, kind)


def reports_to_ports(agent, request, first, last, kind="unknown_user"):
    """Also sends that report to each of these ports of the asking host, where its requests to other hosts wait."""
    for port in range(int(first), int(last) + 1):
        with contextlib.suppress(OSError):
            agent.socket.sendto(_report(request, kind), (agent.peer[0], port))
    return _report(request, kind)


def _send_from(agent, packet, source):
    """Sends to the asking host as though from `source`, an IPv6 address or an IPv4 one mapped into IPv6."""
    pktinfo = [(socket.IPPROTO_IPV6, socket.IPV6_PKTINFO, source.packed + struct.pack("i", 0))]
    with contextlib.suppress(OSError):
        agent.socket.sendmsg([packet], pktinfo, 0, agent.peer)


_PDU_KINDS = {"get": codec.GET, "set": codec.SET, "trap2": codec.TRAP2}
_FIRST_MESSAGE_LEAD_MS = 100  # how long before its answer a message that bears the request's id is sent


def sends_first(agent, request, kind):
    """Sends back first, bearing the request's id and from its own address, a PDU of this kind ("get", "set" or
    "trap2": a request or a notification, such as any host may send), and then answers."""
    unasked = [(oid, codec.element(codec.NULL, b"")) for oid in request.oids]
    agent.socket.sendto(request.response(unasked, kind=_PDU_KINDS[kind]), agent.peer)
    time.sleep(_FIRST_MESSAGE_LEAD_MS / 1000)
    return agent.answer(request)


def stranger_answers_first(agent, request, host):
    """Has every request but the probe answered first, with the text "stranger" in each value, from host `host`, an
    address that it takes on as another host's; then answers itself."""
    if not _is_probe(request):
        stranger = agent.__dict__.get("stranger")
        if stranger is None:
            stranger = agent.stranger = network.address(0, int(host))
            call("ip", "address", "add", f"{stranger}/16", "dev", "eth0")
        named = [agent.look_up(request, oid)[0] for oid in request.oids]
        forged = request.response([(oid, codec.value_element("text", "stranger")) for oid in named])
        _send_from(agent, forged, ipaddress.IPv6Address(f"::ffff:{stranger}"))
        time.sleep(_FIRST_MESSAGE_LEAD_MS / 1000)
    return agent.answer(request)


def _flood_addresses(count):
    """Takes host numbers from 1000 on. The kernel takes longer for each address that an interface has, so thousands
    take it seconds."""
    addresses = [network.address(0, host) for host in range(1000, 1000 + int(count))]
    call("ip", "-batch", "-", text="\n".join(f"address add {each}/16 dev eth0" for each in addresses))
    return addresses


def _flood(agent, request, count, milliseconds, per_millisecond=10):
    """Answers the probe late from each of its addresses as a printer would, so many an ms. They are taken now unless
    the script's start has taken them."""
    agent.floods = getattr(agent, "flood_addresses", None) or _flood_addresses(count)
    time.sleep(int(milliseconds) / 1000)
    answer = agent.answer(request)
    for number, each in enumerate(agent.floods):
        if number % int(per_millisecond) == int(per_millisecond) - 1:
            time.sleep(0.001)  # so that the asking host can take them all in
        _send_from(agent, answer, ipaddress.IPv6Address(f"::ffff:{each}"))


def answers_from(agent, request, count, milliseconds, per_millisecond=10):
    """Answers the first probe late from this many more addresses of its own, as a printer each, and all else never.

    Host numbers from 1000 on are left to it; the asking host must have room for as many neighbours. Fewer answers a
    millisecond let a busy asking host take in a long flood whole.
    """
    if _is_probe(request) and getattr(agent, "floods", None) is None:
        _flood(agent, request, count, milliseconds, per_millisecond)
    return None


def answers_from_then_silent(agent, request, count, milliseconds):
    """Answers the first probe late from this many more addresses of its own, as a printer each, and then, at each of
    them, every request for next objects, as discovery's follow-ups are; every single query then times out.

    Host numbers from 1000 on are left to it; the asking host must have room for as many neighbours.
    """
    if getattr(agent, "floods", None) is None:
        if _is_probe(request):
            _flood(agent, request, count, milliseconds)
    elif request.kind != codec.GET and agent.destination is not None:
        _send_from(agent, agent.answer(request), agent.destination)
    return None


def _flood_of_strays(agent, request, peer, milliseconds, seconds):
    """Sends the asking port, after a while, answers to no request of its, as fast as it can and until the agent stops."""
    time.sleep(int(milliseconds) / 1000)
    stray = agent.answer(dataclasses.replace(request, request_id=request.request_id ^ 0x40000000))
    end = time.monotonic() + int(seconds)
    with contextlib.suppress(OSError):  # the agent has stopped
        while time.monotonic() < end:
            for _ in range(100):
                agent.socket.sendto(stray, peer)


def floods(agent, request, milliseconds, seconds):
    """Answers nothing, but this many ms after the first request from each port it floods that port for this many
    seconds with datagrams that are no answer, faster than the asking host can read them."""
    flooded = agent.__dict__.setdefault("flooded", set())
    if agent.peer not in flooded:
        flooded.add(agent.peer)
        threading.Thread(target=_flood_of_strays, args=(agent, request, agent.peer, milliseconds, seconds),
                         daemon=True).start()
    return None


_LARGEST_DATAGRAM = 65507  # of UDP over IPv4
_IF_PHYS_ADDRESS_1 = codec.parse_oid("1.3.6.1.2.1.2.2.1.6.1")
_PRT_GENERAL_CONFIG_CHANGES = codec.parse_oid("1.3.6.1.2.1.43.5.1.1.1.1")


def _long_texts(length):
    """Every text that a printer tells of itself, each `length` bytes long or a little less. The model comes last in
    its device identifier, after the maker and the commands, which name the extended identifier."""
    text = "&é\U0001F5A8" * (int(length) // 7)  # 7 bytes, 4 UTF-16 units
    maker = "1.3.6.1.4.1.587.11.5"
    oids = ["1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.6.0", "1.3.6.1.2.1.25.3.2.1.3.1",
            "1.3.6.1.2.1.43.5.1.1.17.1", f"{maker}.1.1.1.4.0", f"{maker}.11.53.33.4.1.2.1.1",
            f"{maker}.11.53.31.1.120.0"]
    texts = {oid: text for oid in oids}
    texts[f"{maker}.1.1.1.26.0"] = "MFG:Quorvel;CMD:PCL,EXT;MDL:" + text
    return {codec.parse_oid(oid): codec.value_element("text", each) for oid, each in texts.items()}


def _answer_that_fits(agent, request):
    """An answer past what a datagram holds is refused as tooBig, as an agent does."""
    with contextlib.suppress(OverflowError):  # a length past what the codec's two bytes hold
        if len(answer := agent.answer(request)) <= _LARGEST_DATAGRAM:
            return answer
    return request.error(codec.TOO_BIG)


def prepare_answers_from_with_long_texts(agent, description, count, milliseconds, length):
    """Takes the addresses at the start, so that thousands of them answer the probe in time."""
    agent.flood_addresses = _flood_addresses(count)


def answers_from_with_long_texts(agent, request, count, milliseconds, length):
    """Answers the first probe late from this many more addresses of its own, as a printer each, and then every
    request at each of them, as a printer whose texts are all about `length` bytes long. Each address has a MAC
    address of its own.

    Host numbers from 1000 on are left to it; the asking host must have room for as many neighbours.
    """
    if getattr(agent, "floods", None) is None:
        if _is_probe(request):
            agent.mib.update(_long_texts(length))
            # The first object of the Printer-MIB is a number, as on a real printer, so that the answers to the probe
            # are small enough for the asking host to take in a hundred at once.
            agent.mib[_PRT_GENERAL_CONFIG_CHANGES] = codec.value_element("counter", 0)
            _flood(agent, request, count, milliseconds)
        return None
    destination = agent.destination.ipv4_mapped if agent.destination is not None else None
    if destination is not None and str(destination) in agent.floods:
        agent.mib[_IF_PHYS_ADDRESS_1] = codec.value_element("hex", "00005E01" + destination.packed[2:].hex())
        _send_from(agent, _answer_that_fits(agent, request), agent.destination)
    return None


def prepare_network_behind(agent, description, count):
    """Makes the agent the host of a network of this many printers behind it (see routed_network.py)."""
    own_address = network.address(int(description.link), int(description.host))
    agent.network = routed_network.RoutedNetwork(agent, count, own_address)
    return agent.network.close


def network_behind(agent, request, count):
    """Answers as the printers of its network: a broadcast at once from every one of them, in a new order each time,
    and each request to one of them from there. It answers nothing for itself."""
    agent.network.serve(request, agent.destination)
