"""The protocol's framing for the live soak tools (server_stress.py,
device_soak.py): packets, hellos, connects and the ways a client leaves.
Only 127.0.0.1 and ::1 are reached, from loopback sources."""
import os
import socket
import struct
import time

HOST4 = "127.0.0.1"
HOST6 = "::1"
HEADER_SIZE = 16
PRIVILEGED = 0x10000
LOG_MESSAGES = 0x2
# Device updates, log, profiles and settings: what the program's client asks.
DEFAULT_FLAGS = 0x17
COMMAND_STATUS = 10


def packet(packet_id, payload=b"", device=0):
    return b"LMVX" + struct.pack("<III", device, packet_id, len(payload)) + payload


def text(value):
    return value.encode() + b"\0"


def u32(value):
    return struct.pack("<I", value)


def hello(flags, name="stress"):
    return packet(40, u32(6)) + packet(50, text(name)) + packet(52, u32(flags))


def connect(port, v6=False, timeout=2.0):
    s = socket.socket(socket.AF_INET6 if v6 else socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.connect((HOST6 if v6 else HOST4, port))
    return s


def reset(s):
    try:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    finally:
        s.close()


def drain(s, seconds):
    end = time.time() + seconds
    while time.time() < end:
        try:
            s.settimeout(max(0.001, end - time.time()))
            if not s.recv(65536):
                return
        except OSError:
            return


def become(uid):
    """Drops root for the ordinary user uid (its own group, no others)."""
    os.setgroups([])
    os.setgid(uid)
    os.setuid(uid)


class Replies:
    """The packets a server sends on one connection, read as they come."""

    def __init__(self, s):
        self.s = s
        self.buffer = bytearray()
        self.start = 0

    def next(self, until):
        """The next (packet id, payload), or None at the deadline, even while
        packets keep coming (a running effect's frames); OSError when the
        server closed the connection."""
        while True:
            left = until - time.time()
            if left <= 0:
                return None
            if len(self.buffer) - self.start >= HEADER_SIZE:
                _, packet_id, size = struct.unpack_from("<III", self.buffer, self.start + 4)
                end = self.start + HEADER_SIZE + size
                if len(self.buffer) >= end:
                    payload = bytes(self.buffer[self.start + HEADER_SIZE:end])
                    self.start = end
                    return packet_id, payload
            # What was taken is dropped before more comes in.
            del self.buffer[:self.start]
            self.start = 0
            self.s.settimeout(left)
            try:
                data = self.s.recv(65536)
            except socket.timeout:
                return None
            if not data:
                raise OSError("closed by the server")
            self.buffer += data

    def status_of(self, packet_id, until):
        """The status the server answered packet_id with, or None at the deadline."""
        while True:
            reply = self.next(until)
            if reply is None:
                return None
            if reply[0] == COMMAND_STATUS and len(reply[1]) >= 8:
                answered, status = struct.unpack("<II", reply[1][:8])
                if answered == packet_id:
                    return status
