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
device_soak.py listed PORT                   prints the number of devices the
    server lists (0)
device_soak.py passes PORT SECONDS EVERY UID  ordinary user UID asking a
    rescan every EVERY s and timing each pass to its end (103)
The profiles and passes commands also print "summary:" lines and, when
root's requests or the passes stalled, "stall:" lines.
Only 127.0.0.1 is reached, from loopback sources.
"""
import copy
import json
import math
import multiprocessing
import os
import signal
import struct
import sys
import threading
import time

from lumivex_wire import DEFAULT_FLAGS, PRIVILEGED, Replies, become, connect, hello, packet, text

MAX_SECONDS = 600
CONTROLLER_COUNT = 0
RESCAN = 140
SAVE_PROFILE = 151
LOAD_PROFILE = 152
UPDATE_SETTINGS = 252
DETECTION_STARTED = 101
PROFILE_SYNC = 159
PROFILE_NOTICES = 0x4
DETECTION_COMPLETE = 103
RESCAN_INTERVAL_S = 0.05
COUNT_INTERVAL_S = 2.0
# A reply slower than this counts as unanswered; the connection is made anew.
ANSWER_WAIT_S = 60.0
# A refused connect is tried again this soon: a listing's server is up briefly.
RETRY_S = 0.005
# Root's request answered later than this, or not at all, is a stall.
ROOT_WAIT_MAX_S = 15.0
# Passes timed: fewer than this share of the asked-for ones completing, or a
# median pass longer than the interval between asks, is a stall.
PASSES_DONE_MIN = 0.6

# Set by SIGTERM: each role ends its loop and still prints its counts.
stopping = threading.Event()


def running(until):
    return time.time() < until and not stopping.is_set()


def read_for(replies, seconds):
    """Takes what the server sends for the given time."""
    until = time.time() + seconds
    while replies.next(until) is not None:
        pass


class AnsweringReplies(Replies):
    """Replies of a client that answers the server's profile syncs, as the
    program's own client does: a load waits for them."""

    def next(self, until):
        reply = Replies.next(self, until)
        if reply is not None and reply[0] == PROFILE_SYNC:
            self.s.sendall(packet(PROFILE_SYNC))
        return reply


class Rescanner:
    """An ordinary user's connection asking rescans, made anew once lost."""

    def __init__(self, port, name, flags=DEFAULT_FLAGS):
        self.port = port
        self.name = name
        self.flags = flags
        self.s = None

    def ask(self):
        """Asks a rescan; the replies of the connection it went on."""
        if self.s is None:
            self.s = connect(self.port)
            self.s.sendall(hello(self.flags, self.name))
            self.replies = Replies(self.s)
        self.s.sendall(packet(RESCAN))
        return self.replies

    def lost(self):
        if self.s is not None:
            self.s.close()
            self.s = None


def rescans(port, until, uid):
    become(uid)
    sent = lost = refused = 0
    client = Rescanner(port, "soak rescans")
    while running(until):
        try:
            replies = client.ask()
            sent += 1
            read_for(replies, RESCAN_INTERVAL_S)
        except ConnectionRefusedError:
            refused += 1
            time.sleep(RETRY_S)
        except OSError:
            lost += 1
            client.lost()
            time.sleep(RETRY_S)
    print("rescans of uid %d: %d sent, %d connections lost, %d connects refused" % (uid, sent, lost, refused), flush=True)


class Privileged:
    """Root's client: one request at a time, each waiting for its status;
    with `answers_syncs` it answers profile syncs as the program's own
    client does."""

    def __init__(self, port, name, answers_syncs=False):
        self.port = port
        self.name = name
        self.answers_syncs = answers_syncs
        self.s = None
        self.statuses = {}
        self.answered = 0
        self.unanswered = 0
        self.longest = 0.0

    def ask(self, packet_id, payload=b"", flags=PRIVILEGED | DEFAULT_FLAGS):
        try:
            if self.s is None:
                self.s = connect(self.port)
                self.s.sendall(hello(flags, self.name))
                self.replies = (AnsweringReplies if self.answers_syncs else Replies)(self.s)
            asked = time.time()
            self.s.sendall(packet(packet_id, payload))
            status = self.replies.status_of(packet_id, asked + ANSWER_WAIT_S)
            if status is not None:
                self.longest = max(self.longest, time.time() - asked)
        except OSError:
            status = None
        if status is None:
            self.unanswered += 1
        else:
            self.answered += 1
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


def listed(port):
    try:
        s = connect(port)
        s.sendall(hello(DEFAULT_FLAGS, "soak listed") + packet(CONTROLLER_COUNT))
        replies = Replies(s)
        until = time.time() + ANSWER_WAIT_S
        while True:
            reply = replies.next(until)
            if reply is None or (reply[0] == CONTROLLER_COUNT and len(reply[1]) >= 4):
                break
        s.close()
    except OSError:
        reply = None
    if reply is None:
        print("listed: no answer", flush=True)
        return 1
    print(struct.unpack_from("<I", reply[1])[0], flush=True)
    return 0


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
    # The other users' loads answer no profile sync: each waits the server's
    # longest for them.
    client = Privileged(port, "soak profiles", True)
    turn = 0
    while running(until):
        client.ask(SAVE_PROFILE if turn % 2 == 0 else LOAD_PROFILE, text(name))
        turn += 1
    print("profiles of root: %d requests; statuses (packet:status) %s" % (turn, client.summary()), flush=True)
    print("summary: root answered %d of %d, the longest in %.2f s"
          % (client.answered, client.answered + client.unanswered, client.longest), flush=True)
    if client.unanswered or client.longest > ROOT_WAIT_MAX_S:
        print("stall: root's requests: %d unanswered, the longest answered in %.1f s (at most %.0f s)"
              % (client.unanswered, client.longest, ROOT_WAIT_MAX_S), flush=True)


def loads(port, until, name, uid):
    become(uid)
    client = Privileged(port, "soak loads")
    turn = 0
    while running(until):
        if client.ask(LOAD_PROFILE, text(name), DEFAULT_FLAGS) is None:
            time.sleep(RESCAN_INTERVAL_S)
        turn += 1
    print("loads of uid %d: %d requests; statuses (packet:status) %s" % (uid, turn, client.summary()), flush=True)


def pass_end(replies, until):
    """Seconds until a pass that starts after now has ended, or None."""
    begun = time.time()
    started = False
    while True:
        reply = replies.next(until)
        if reply is None:
            return None
        if reply[0] == DETECTION_STARTED:
            started = True
        elif reply[0] == DETECTION_COMPLETE and started:
            return time.time() - begun


def passes(port, until, every, uid):
    become(uid)
    asked = 0
    taken = []
    # No profile notices: a profile sync would wait for this client's answer
    # while it sleeps between passes.
    client = Rescanner(port, "soak passes", DEFAULT_FLAGS & ~PROFILE_NOTICES)
    slots = max(1, int((until - time.time()) / every))
    next_ask = time.time()
    while running(until) and asked < slots:
        time.sleep(max(0.0, min(next_ask, until) - time.time()))
        if not running(until):
            break
        next_ask += every
        try:
            replies = client.ask()
            asked += 1
            # A pass still running at the round's end is not counted.
            seconds = pass_end(replies, until)
        except OSError:
            seconds = None
            client.lost()
        if seconds is not None:
            taken.append(seconds)
    taken.sort()
    median = taken[len(taken) // 2] if taken else 0.0
    longest = taken[-1] if taken else 0.0
    print("summary: rescans every %g s by uid %d: %d of %d asked completed, pass median %.2f s, max %.2f s"
          % (every, uid, len(taken), asked, median, longest), flush=True)
    if not stopping.is_set() and (len(taken) < PASSES_DONE_MIN * slots or median > every):
        print("stall: rescans: %d of %d asked completed (at least %d), pass median %.1f s (at most %g s)"
              % (len(taken), asked, math.ceil(PASSES_DONE_MIN * slots), median, every), flush=True)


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
    if command == "listed" and len(argv) == 3:
        return listed(int(argv[2]))
    if command == "absent" and len(argv) == 4:
        return absent(argv[2], int(argv[3]))
    if command == "passes" and len(argv) == 6:
        until = time.time() + min(float(argv[3]), MAX_SECONDS)
        return together([(passes, (int(argv[2]), until, float(argv[4]), int(argv[5])))])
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
