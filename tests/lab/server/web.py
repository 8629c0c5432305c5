"""A printer's web server: http on port 80 and self-signed https on 443. It records what it is asked."""

import base64
import contextlib
import dataclasses
import functools
import itertools
import socket
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler

from .system import LAB_DIR, call

PORTS = {"http": 80, "https": 443, "stalled-https": 443}
CHUNK_SIZE = 1000
TRICKLE_PAUSE = 1
STALL_SECONDS = 60


@dataclasses.dataclass
class Page:
    """The fields are those of WebPage in tests/lab/Printer.h."""

    body: bytes = b""
    status: bytes = b"200"
    headers: bytes = b""
    framing: bytes = b"length"
    login: bytes = b""
    delay: bytes = b"0"
    refusal_framing: bytes = b"length"
    turns: bytes = b"0"
    asked: itertools.count = dataclasses.field(default_factory=itertools.count)


@functools.cache
def _tls_context():
    key, certificate = LAB_DIR / "web.key", LAB_DIR / "web.crt"
    call("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=printer", "-keyout", key,
         "-out", certificate)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def _answer(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        scheme = "https" if isinstance(self.connection, ssl.SSLSocket) else "http"
        self.server.requests.append([scheme, self.command, self.path, str(self.headers), body])

        pages = self.server.pages
        page = pages.get(self.path) or pages.get(self.path.split("?")[0]) or Page(b"Not found", b"404")
        if page.login and self.headers.get("Authorization") != f"Basic {base64.b64encode(page.login).decode()}":
            page = Page(b"Log in", b"401", b'WWW-Authenticate: Basic realm="printer"', page.refusal_framing)
        time.sleep(int(page.delay) / 1000)
        if int(page.turns):
            turn = b"%02d" % (next(page.asked) % int(page.turns) + 1)
            page = dataclasses.replace(page, headers=page.headers.replace(b"{turn}", turn))
        self._send(page)

    do_GET = do_POST = do_PUT = _answer

    def _send(self, page):
        if page.framing == b"trickle-head":
            self._trickle(b"HTTP/1.1 %s OK\r\nContent-Length: %d\r\n\r\n%s" % (page.status, len(page.body), page.body))
            return
        self.send_response(int(page.status))
        for line in page.headers.decode().splitlines():
            self.send_header(*line.split(": ", 1))
        self.send_header("Connection", "close")
        if page.framing in (b"trickle", b"endless", b"stall"):
            self._send_slowly(page)
            return
        if page.framing == b"chunked":
            self.send_header("Transfer-Encoding", "chunked")
            chunks = [page.body[start:start + CHUNK_SIZE] for start in range(0, len(page.body), CHUNK_SIZE)]
            body = b"".join(b"%x\r\n%s\r\n" % (len(chunk), chunk) for chunk in [*chunks, b""])
        else:
            self.send_header("Content-Length", len(page.body))
            body = page.body[:len(page.body) // 2] if page.framing == b"cut" else page.body
        # The client has all it waits for once these bytes are out, and may be at its next connection before this
        # thread gets to close the one it answered.
        self.server.answered()
        self.end_headers()
        self.wfile.write(body)

    def _send_slowly(self, page):
        """trickle: the announced body, a byte a second. endless: the body over and over, with no length, as fast as it
        is taken. stall: the body, and then the connection held open. The last two announce a length only when the
        page's headers do."""
        if page.framing == b"trickle":
            self.send_header("Content-Length", len(page.body))
        self.end_headers()
        if page.framing == b"trickle":
            self._trickle(page.body)
        elif page.framing == b"endless":
            while True:
                self.wfile.write(page.body)
        else:
            self.wfile.write(page.body)
            self.wfile.flush()
            time.sleep(STALL_SECONDS)

    def _trickle(self, data):
        for position in range(len(data)):
            self.wfile.write(data[position:position + 1])
            self.wfile.flush()
            time.sleep(TRICKLE_PAUSE)

    def log_message(self, *arguments):
        pass


class WebServer:
    def __init__(self, schemes):
        self.pages = {}
        self.requests = []
        self.listeners = []
        self._connections = threading.Lock()
        self.open_connections = 0
        self.most_connections = 0
        self._counted = set()
        for listened in schemes:
            scheme, _, port = listened.partition(":")
            listener = socket.create_server(("::", int(port or PORTS[scheme])), family=socket.AF_INET6,
                                            dualstack_ipv6=True)
            self.listeners.append(listener)
            tls = {"https": _tls_context, "stalled-https": lambda: "stalled"}.get(scheme, lambda: None)()
            threading.Thread(target=self._accept, args=(listener, tls), daemon=True).start()

    def _accept(self, listener, tls):
        with listener, contextlib.suppress(OSError):
            while True:
                serve = self._stall_handshake if tls == "stalled" else self._serve
                threading.Thread(target=self._count, args=(serve, *listener.accept(), tls), daemon=True).start()

    def _count(self, serve, connection, peer, tls):
        """Serves one connection, counted while it is open, so that a test sees how many a client holds at once."""
        with self._connections:
            self.open_connections += 1
            self.most_connections = max(self.most_connections, self.open_connections)
            self._counted.add(threading.get_ident())
        try:
            serve(connection, peer, tls)
        finally:
            self.answered()
            connection.close()

    def answered(self):
        """Counts the connection that this thread serves no more: its whole answer is about to go out, and it is closed
        after that."""
        with self._connections:
            if threading.get_ident() in self._counted:
                self._counted.discard(threading.get_ident())
                self.open_connections -= 1

    @staticmethod
    def _stall_handshake(connection, peer, tls):
        """Takes the client's hello and begins a handshake record of 16 KiB, of which it sends a byte a second."""
        with connection, contextlib.suppress(OSError):
            connection.recv(65536)
            connection.sendall(b"\x16\x03\x03\x40\x00")
            for _ in range(STALL_SECONDS):
                connection.sendall(b"\x00")
                time.sleep(TRICKLE_PAUSE)

    def _serve(self, connection, peer, tls):
        with contextlib.suppress(OSError):
            with tls.wrap_socket(connection, server_side=True) if tls else connection as stream:
                _Handler(stream, peer, self)

    def stop(self):
        for listener in self.listeners:
            listener.shutdown(socket.SHUT_RDWR)
