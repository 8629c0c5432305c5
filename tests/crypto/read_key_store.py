"""Reads a key-store file without any of the library's code.

usage: read_key_store.py FILE KEY
Prints a line for each entry: its id, its type code, and its numbers in hexadecimal ("-" for an empty one).
"""
import io
import struct
import sys

from cryptography.hazmat.primitives.keywrap import aes_key_unwrap

# By class: the count of header words, and which numbers are secret (s) and which public (p).
LAYOUTS = {0x4000: (2, "sppsssss"), 0x8000: (3, "spp"), 0x10000: (3, "spp")}
SYMMETRIC = (2, "s")


def words(stream, count):
    return struct.unpack(f"<{count}I", stream.read(4 * count))


def number(record, secret, key):
    (length,) = words(record, 1)
    if not secret:
        return record.read(length)
    wrapped = record.read(*words(record, 1))
    return aes_key_unwrap(key, wrapped)[:length] if length else b""


def main(path, key):
    with open(path, "rb") as file:
        while file.peek(1):
            length, key_id, key_type = words(file, 3)
            key_id, key_type = key_id ^ 0xFFFFFFFF, key_type ^ 0xFFFFFFFF
            record = io.BytesIO(file.read(length))
            header_words, kinds = LAYOUTS.get(key_type & ~0x7F, SYMMETRIC)
            assert words(record, header_words)[0] == key_id
            numbers = [number(record, kind == "s", key).hex() or "-" for kind in kinds]
            assert not record.read()
            print(key_id, hex(key_type), *numbers)


if __name__ == "__main__":
    main(sys.argv[1], bytes.fromhex(sys.argv[2]))
