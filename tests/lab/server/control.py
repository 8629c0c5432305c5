"""The port through which a test, also one under Wine, works the lab. tests/lab/Lab.cpp is the other end.

A request is a list of byte strings, a command and its arguments; an answer is "ok" and the results, or "error" and a
text. A list travels as its count and then each string behind its length, every number on a line of its own.
"""

import os
import signal
import socketserver
import subprocess
import tempfile
import threading
import uuid
from pathlib import Path

from . import network
from .printer import Description, Printer
from .web import Page

ADDRESS = ("127.0.0.1", 7700)

_commands = {}
_objects = {}


def command(function):
    _commands[function.__name__.encode()] = function
    return function


def _keep(thing):
    key = uuid.uuid4().hex.encode()
    _objects[key] = thing
    return key


def _fields(pairs):
    return {name.decode(): value for name, value in zip(pairs[::2], pairs[1::2])}


@command
def run(text, *arguments):
    result = subprocess.run(arguments, input=text, capture_output=True)
    return [result.returncode, result.stdout, result.stderr]


@command
def process_start(*arguments):
    descriptor, log = tempfile.mkstemp(prefix="process-")
    with os.fdopen(descriptor) as output:
        process = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=output, stderr=output,
                                   start_new_session=True)
    return [_keep((process, Path(log)))]


@command
def process_output(key):
    return [_objects[key][1].read_bytes()]


@command
def process_stop(key):
    process, _ = _objects[key]
    for how in (signal.SIGTERM, signal.SIGKILL):
        try:
            if process.poll() is None:
                os.killpg(process.pid, how)
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            continue


@command
def add_host_name(name, address):
    network.add_host_name(name.decode(), address.decode())


@command
def printer_start(*pairs):
    description = Description(**{name: value.decode() for name, value in _fields(pairs).items()})
    printer = Printer(description)
    return [_keep(printer), printer.address, printer.address6, description.mac_bytes().hex(":").upper()]


@command
def printer_await(key):
    _objects[key].agent.wait_until_ready()
    network.forget_neighbours()


@command
def printer_stop(key):
    _objects[key].stop()


@command
def printer_move(key, host):
    printer = _objects[key]
    printer.move(int(host))
    network.forget_neighbours()
    return [printer.address, printer.address6]


@command
def printer_answer_late(key, delay_ms):
    _objects[key].answer_late(delay_ms)


@command
def printer_serve(key, path, *pairs):
    _objects[key].web.pages[path.decode()] = Page(**_fields(pairs))


@command
def printer_web_requests(key):
    return [field for request in _objects[key].web.requests for field in request]


@command
def printer_web_connections(key):
    web = _objects[key].web
    return [web.open_connections, web.most_connections]


@command
def printer_snmp_requests(key):
    return list(_objects[key].agent.requests)


class _Handler(socketserver.StreamRequestHandler):
    def _read_number(self):
        return int(self.rfile.readline())

    def handle(self):
        name, *arguments = [self.rfile.read(self._read_number()) for _ in range(self._read_number())]
        try:
            answer = ["ok", *(_commands[name](*arguments) or [])]
        except Exception as error:
            answer = ["error", repr(error)]
        strings = [each if isinstance(each, bytes) else str(each).encode() for each in answer]
        self.wfile.write(b"%d\n" % len(strings) + b"".join(b"%d\n%s" % (len(each), each) for each in strings))


class _Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    request_queue_size = 128


def start():
    threading.Thread(target=_Server(ADDRESS, _Handler).serve_forever, daemon=True).start()
