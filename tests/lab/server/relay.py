"""A relay in a printer's namespace that holds each of its agent's answers back, as a slow agent or a long road would.

The lab's kernel may have no traffic shaper (netem), so the relay takes the agent's place on port 161 and passes every
request on at once to the agent, which listens on the loopback. Each client (address and port) gets a socket of its
own towards the agent, so that every answer finds its way back to the one who asked.
"""

import collections
import contextlib
import heapq
import itertools
import selectors
import socket
import threading
import time

AGENT_ADDRESS = ("127.0.0.1", 1161)
SNMP_PORT = 161
MOST_CLIENTS = 256  # Beyond this the socket of the client heard from longest ago is closed.
LARGEST_DATAGRAM = 65535


class Relay:
    def __init__(self, namespace, delay_ms):
        self.delay_ms = int(delay_ms)
        with namespace.entered():
            self.front = socket.socket(socket.AF_INET6, socket.SOCK_DGRAM)
            self.front.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
            self.front.bind(("::", SNMP_PORT))
        self._wake, self._woken = socket.socketpair()
        self._clients = collections.OrderedDict()
        self._held = []  # (when it is due, order of arrival, client, answer)
        self._order = itertools.count()
        self._selector = selectors.DefaultSelector()
        self._selector.register(self.front, selectors.EVENT_READ)
        self._selector.register(self._woken, selectors.EVENT_READ)
        threading.Thread(target=self._serve, args=(namespace,), daemon=True).start()

    def stop(self):
        self._wake.send(b"x")

    def _towards_agent(self, client):
        upstream = self._clients.get(client)
        if upstream is None:
            if len(self._clients) >= MOST_CLIENTS:
                _, oldest = self._clients.popitem(last=False)
                self._selector.unregister(oldest)
                oldest.close()
            upstream = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            upstream.connect(AGENT_ADDRESS)
            self._selector.register(upstream, selectors.EVENT_READ, client)
            self._clients[client] = upstream
        self._clients.move_to_end(client)
        return upstream

    def _receive(self, key):
        # A datagram socket reports an unreachable agent as an error of a later call.
        with contextlib.suppress(OSError):
            if key.fileobj is self.front:
                request, client = self.front.recvfrom(LARGEST_DATAGRAM)
                self._towards_agent(client).send(request)
            else:
                due = time.monotonic() + self.delay_ms / 1000
                heapq.heappush(self._held, (due, next(self._order), key.data, key.fileobj.recv(LARGEST_DATAGRAM)))

    def _send_due(self):
        while self._held and self._held[0][0] <= time.monotonic():
            _, _, client, answer = heapq.heappop(self._held)
            with contextlib.suppress(OSError):
                self.front.sendto(answer, client)

    def _serve(self, namespace):
        # The sockets towards the agent are made on this thread, so it stays in the printer's namespace.
        with namespace.entered():
            while True:
                wait = max(0.0, self._held[0][0] - time.monotonic()) if self._held else None
                for key, _ in self._selector.select(wait):
                    if key.fileobj is self._woken:
                        self._close()
                        return
                    self._receive(key)
                self._send_due()

    def _close(self):
        for each in [self.front, self._wake, self._woken, *self._clients.values()]:
            each.close()
        self._selector.close()
