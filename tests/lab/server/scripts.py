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
from . import snmp_codec as codec
from .system import call

PRINTER_MIB = codec.parse_oid("1.3.6.1.2.1.43")
PHYSICAL_ADDRESS = codec.parse_oid("1.3.6.1.2.1.2.2.1.6.1")
NOT_IN_TIME_WINDOWS = codec.parse_oid("1.3.6.1.6.3.15.1.1.2.0")
UNKNOWN_USER_NAMES = codec.parse_oid("1.3.6.1.6.3.15.1.1.3.0")


def _is_probe(request):
    return request.oids == [PRINTER_MIB]


def healthy(agent, request):
    return agent.answer(request)


def new_mac_each_answer(agent, request):
    """Answers as a healthy agent, but each time with another MAC address, so that every read looks like a new device
    to every cache."""
    agent.answers = getattr(agent, "answers", 0) + 1
    mac = (0x02_00_5E_00_00_00 + agent.answers).to_bytes(6, "big")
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


def _flood(agent, request, count, milliseconds, per_millisecond=10):
    """Takes host numbers from 1000 on, and answers the probe late from each as a printer would, so many an ms."""
    agent.floods = [network.address(0, host) for host in range(1000, 1000 + int(count))]
    call("ip", "-batch", "-", text="\n".join(f"address add {each}/16 dev eth0" for each in agent.floods))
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
