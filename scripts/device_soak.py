#!/usr/bin/python3
"""Clients of a running server, for scripts/device-soak.sh. Each command runs
until its SECONDS have passed (600 at most) and prints one line of counts.

device_soak.py rescans PORT SECONDS UID...   a process per ordinary user UID
    asking a rescan (140) every 50 ms, reading what the server sends between
device_soak.py counts PORT SECONDS CONFIG    root rewriting the demo device
    list (252) every 2 s to another count, then asking a rescan
device_soak.py save PORT NAME                root saving profile NAME once
device_soak.py absent PROFILE COUNT          adds COUNT devices that are not
    there to the profile file PROFILE (copies of its own, renamed)
device_soak.py profiles PORT SECONDS NAME UID...  root saving and loading
    profile NAME in turn (151, 152), each UID loading it as fast as answered
Only 127.0.0.1 is reached, from loopback sources.
"""
import copy
import json
import multiprocessing
import os
import signal
import sys
import threading
import time

from lumivex_wire import DEFAULT_FLAGS, PRIVILEGED, Replies, become, connect, hello, packet, text

MAX_SECONDS = 600
RESCAN = 140
SAVE_PROFILE = 151
LOAD_PROFILE = 152
UPDATE_SETTINGS = 252
RESCAN_INTERVAL_S = 0.05
COUNT_INTERVAL_S = 2.0
# A reply slower than this counts as unanswered; the connection is made anew.
ANSWER_WAIT_S = 60.0
# A refused connect is tried again this soon: a listing's server is up briefly.
RETRY_S = 0.005

# Set by SIGTERM: each role ends its loop and still prints its counts.
stopping = threading.Event()


def running(until):
    return time.time() < until and not stopping.is_set()


def read_for(replies, seconds):
    """Takes what the server sends for the given time."""
    until = time.time() + seconds
    while replies.next(until) is not None:
        pass


def rescans(port, until, uid):
    become(uid)
    sent = lost = refused = 0
    s = None
    while running(until):
        try:
            if s is None:
                s = connect(port)
                s.sendall(hello(DEFAULT_FLAGS, "soak rescans"))
                replies = Replies(s)
            s.sendall(packet(RESCAN))
            sent += 1
            read_for(replies, RESCAN_INTERVAL_S)
        except ConnectionRefusedError:
            refused += 1
            time.sleep(RETRY_S)
        except OSError:
            lost += 1
            if s is not None:
                s.close()
                s = None
            time.sleep(RETRY_S)
    print("rescans of uid %d: %d sent, %d connections lost, %d connects refused" % (uid, sent, lost, refused), flush=True)


class Privileged:
    """Root's client: one request at a time, each waiting for its status."""

    def __init__(self, port, name):
        self.port = port
        self.name = name
        self.s = None
        self.statuses = {}

    def ask(self, packet_id, payload=b"", flags=PRIVILEGED | DEFAULT_FLAGS):
        try:
            if self.s is None:
                self.s = connect(self.port)
                self.s.sendall(hello(flags, self.name))
                self.replies = Replies(self.s)
            self.s.sendall(packet(packet_id, payload))
            status = self.replies.status_of(packet_id, time.time() + ANSWER_WAIT_S)
        except OSError:
            status = None
        if status is None and self.s is not None:
            self.s.close()
            self.s = None
        key = "%d:%s" % (packet_id, "unanswered" if status is None else status)
        self.statuses[key] = self.statuses.get(key, 0) + 1
        return status

    def summary(self):
        return ", ".join("%s x%d" % item for item in sorted(self.statuses.items()))


def counts(port, until, config):
    with open(config) as f:
        section = json.load(f)["DebugDevices"]
    devices = section.get("devices", [])
    custom = section.get("CustomDevices", [])
    client = Privileged(port, "soak counts")
    changes = 0
    while running(until):
        keep = [1, len(devices), 2, 0, len(devices) - 1, 3][changes % 6]
        document = {"DebugDevices": {"devices": devices[:keep], "CustomDevices": custom}}
        client.ask(UPDATE_SETTINGS, text(json.dumps(document)))
        client.ask(RESCAN)
        changes += 1
        time.sleep(max(0.0, min(COUNT_INTERVAL_S, until - time.time())))
    print("counts: %d changes; statuses (packet:status) %s" % (changes, client.summary()), flush=True)


def save(port, name):
    status = Privileged(port, "soak save").ask(SAVE_PROFILE, text(name))
    print("save %s: status %s" % (name, status), flush=True)
    return 0 if status == 0 else 1


def absent(path, count):
    with open(path) as f:
        profile = json.load(f)
    present = profile.get("controllers", [])
    if not present:
        sys.exit("absent: %s holds no device to copy" % path)
    for i in range(count):
        device = copy.deepcopy(present[i % len(present)])
        device["name"] = "Absent %d %s" % (i, device.get("name", ""))
        device["location"] = "absent:%d" % i
        device["serial"] = "ABSENT-%d" % i
        present.append(device)
    temporary = path + ".soak"
    with open(os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        json.dump(profile, f, indent=4)
    os.rename(temporary, path)
    print("absent: %s now holds %d devices" % (path, len(present)), flush=True)
    return 0


def saves_and_loads(port, until, name):
    client = Privileged(port, "soak profiles")
    turn = 0
    while running(until):
        client.ask(SAVE_PROFILE if turn % 2 == 0 else LOAD_PROFILE, text(name))
        turn += 1
    print("profiles of root: %d requests; statuses (packet:status) %s" % (turn, client.summary()), flush=True)


def loads(port, until, name, uid):
    become(uid)
    client = Privileged(port, "soak loads")
    turn = 0
    while running(until):
        if client.ask(LOAD_PROFILE, text(name), DEFAULT_FLAGS) is None:
            time.sleep(RESCAN_INTERVAL_S)
        turn += 1
    print("loads of uid %d: %d requests; statuses (packet:status) %s" % (uid, turn, client.summary()), flush=True)


def together(roles):
    # The roles print their counts at SIGTERM; this one waits for them.
    signal.signal(signal.SIGTERM, lambda *_: stopping.set())
    processes = [multiprocessing.Process(target=role, args=args) for role, args in roles]
    for p in processes:
        p.start()
    for p in processes:
        p.join()
    return 0 if all(p.exitcode == 0 for p in processes) else 1


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "save" and len(argv) == 4:
        return save(int(argv[2]), argv[3])
    if command == "absent" and len(argv) == 4:
        return absent(argv[2], int(argv[3]))
    if command in ("rescans", "counts", "profiles") and len(argv) >= 5:
        port = int(argv[2])
        until = time.time() + min(float(argv[3]), MAX_SECONDS)
        if command == "rescans":
            return together([(rescans, (port, until, int(uid))) for uid in argv[4:]])
        if command == "counts" and len(argv) == 5:
            return together([(counts, (port, until, argv[4]))])
        if command == "profiles" and len(argv) >= 5:
            name = argv[4]
            return together([(saves_and_loads, (port, until, name))]
                            + [(loads, (port, until, name, int(uid))) for uid in argv[5:]])
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
