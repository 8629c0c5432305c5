"""Prints an XML file's elements for Document.cpp: a count as "3:", and a text as its length and its bytes."""

import sys
from xml.etree import ElementTree


def counted(text):
    data = (text or "").encode()
    return b"%d:%s" % (len(data), data)


def listing(element):
    return b"".join([
        counted(element.tag), counted(element.text),
        b"%d:" % len(element.attrib), *(counted(name) + counted(value) for name, value in element.attrib.items()),
        b"%d:" % len(element), *map(listing, element)])


sys.stdout.buffer.write(listing(ElementTree.parse(sys.argv[1]).getroot()))
