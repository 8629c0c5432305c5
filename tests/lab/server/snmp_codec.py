"""SNMPv1 and SNMPv2c messages in BER, written apart from the library that the product uses."""

import functools
import socket
from dataclasses import dataclass

INTEGER, OCTETS, NULL, OID, SEQUENCE = 0x02, 0x04, 0x05, 0x06, 0x30
GET, GET_NEXT, RESPONSE, SET, GET_BULK, TRAP2, REPORT = 0xA0, 0xA1, 0xA2, 0xA3, 0xA5, 0xA7, 0xA8
NO_SUCH_OBJECT, NO_SUCH_INSTANCE, END_OF_MIB_VIEW = b"\x80\x00", b"\x81\x00", b"\x82\x00"
NO_ERROR, TOO_BIG, NO_SUCH_NAME, GEN_ERR = 0, 1, 2, 5
NUMBER_TAGS = {"integer": INTEGER, "counter": 0x41, "gauge": 0x42, "timeticks": 0x43, "counter64": 0x46}


def parse_oid(text):
    return tuple(int(part) for part in text.strip(".").split("."))


def format_oid(oid):
    return ".".join(map(str, oid))


def element(tag, content):
    size = len(content)
    return bytes([tag]) + (bytes([size]) if size < 0x80 else b"\x82" + size.to_bytes(2, "big")) + content


def number(value, tag=INTEGER):
    return element(tag, value.to_bytes(max(value, ~value).bit_length() // 8 + 1, "big", signed=True))


@functools.lru_cache(maxsize=4096)  # a network of thousands of printers is asked the same names over and over
def oid_element(oid):
    content = bytearray()
    for part in (oid[0] * 40 + oid[1], *oid[2:]):
        shifts = range((max(part.bit_length(), 1) - 1) // 7 * 7, -1, -7)
        content += bytes(part >> shift & 0x7F | (0x80 if shift else 0) for shift in shifts)
    return element(OID, content)


def value_element(kind, value):
    """A value of a printer's description; the kind "raw" gives a whole element in hexadecimal."""
    if kind in NUMBER_TAGS:
        return number(int(value), NUMBER_TAGS[kind])
    return {
        "text": lambda: element(OCTETS, value.encode()),
        "hex": lambda: element(OCTETS, bytes.fromhex(value)),
        "oid": lambda: oid_element(parse_oid(value)),
        "ip": lambda: element(0x40, socket.inet_aton(value)),
        "null": lambda: element(NULL, b""),
        "raw": lambda: bytes.fromhex(value),
    }[kind]()


def _elements(data):
    while data:
        tag, size, start = data[0], data[1], 2
        if size & 0x80:
            start += size & 0x7F
            size = int.from_bytes(data[2:start], "big")
        yield tag, data[start:start + size]
        data = data[start + size:]


def _contents(data):
    return [content for _, content in _elements(data)]


def _decode_oid(content):
    parts, part = [], 0
    for byte in content:
        part = part << 7 | byte & 0x7F
        if byte < 0x80:
            parts.append(part)
            part = 0
    first = min(parts[0] // 40, 2)
    return (first, parts[0] - first * 40, *parts[1:])


@dataclass
class Request:
    version: int  # 0 for SNMPv1, 1 for SNMPv2c
    community: bytes
    kind: int
    request_id: int
    oids: list

    @classmethod
    def decode(cls, packet):
        (_, version), (_, community), (kind, pdu) = _elements(_contents(packet)[0])
        request_id, _, _, bindings = _contents(pdu)
        oids = [_decode_oid(_contents(binding)[0]) for binding in _contents(bindings)]
        return cls(version[0], community, kind, int.from_bytes(request_id, "big", signed=True), oids)

    def response(self, bindings, status=NO_ERROR, index=0, kind=RESPONSE):
        """The answer with these (OID, encoded value) pairs."""
        encoded = b"".join(element(SEQUENCE, oid_element(oid) + value) for oid, value in bindings)
        pdu = number(self.request_id) + number(status) + number(index) + element(SEQUENCE, encoded)
        return element(SEQUENCE, number(self.version) + element(OCTETS, self.community) + element(kind, pdu))

    def error(self, status, index=0):
        return self.response([(oid, element(NULL, b"")) for oid in self.oids], status, index)

    def __str__(self):
        kind = {GET: "get", GET_NEXT: "getnext", SET: "set", GET_BULK: "getbulk"}[self.kind]
        version = "v2c" if self.version else "v1"
        return " ".join([version, self.community.decode(errors="replace"), kind, *map(format_oid, self.oids)])
