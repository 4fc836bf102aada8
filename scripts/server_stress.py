#!/usr/bin/python3
"""Load for a network server on the loopback, for scripts/server-stress.sh.

server_stress.py PORT SECONDS

Roles, each in a process of its own, until SECONDS have passed (600 at most):
- writers: privileged clients that send settings updates and replacements,
  settings and log requests, a profile request now and then, and a save after
  each; they leave with a reset, a half-close or a plain close;
- log clients: privileged clients that ask for the log and its level, take
  the log lines for a while (some stop reading) and leave;
- ordinary users (STRESS_USERS of them, uid 4101 on; root only): requests of
  a privileged client in one write, then a reset, often before the accept;
- reset floods (STRESS_RESETS processes): connects closed with a reset;
- a bad-magic flood (STRESS_FLOOD threads, default 8; as uid 4101 when root):
  connects from random 127.x.y.z sources that send a bad magic and reset at
  once, so that their listeners end as soon as they start.
Only 127.0.0.1 and ::1 are reached, from loopback sources.
"""
import json
import multiprocessing
import os
import random
import socket
import sys
import threading
import time

from lumivex_wire import HOST4, LOG_MESSAGES, PRIVILEGED, become, connect, drain, hello, packet, reset, text, u32

MAX_SECONDS = 600


def leave(s, r):
    way = r.random()
    if way < 0.4:
        reset(s)
        return
    if way < 0.6:
        s.shutdown(socket.SHUT_WR)
    drain(s, r.choice([0.0, 0.01, 0.05]))
    s.close()


def nested(r, depth):
    value = r.random()
    for _ in range(depth):
        value = {"d": value} if r.random() < 0.5 else [value]
    return value


def settings_document(r):
    key = "k%d" % r.randrange(200)
    pick = r.random()
    if pick < 0.25:
        return {"LogManager": {"log_console": True, "loglevel": r.choice([3, 6, -1, "x"]), key: 1}}
    if pick < 0.35:
        return {"Deep": {"x": nested(r, r.randrange(1, 127))}}
    if pick < 0.45:
        return {"Many": {"m%d" % i: i for i in range(r.randrange(2000))}}
    if pick < 0.55:
        return {r.choice(["Stress", "ProfileManager", "Server", ""]): r.choice([None, [], 5, "s", {}])}
    return {"Stress%d" % r.randrange(20): {key: r.choice([r.random(), "x" * r.randrange(4000), [1, {"a": 2}], None])}}


def writer_requests(r):
    out = hello(PRIVILEGED | r.choice([0, LOG_MESSAGES, 0x17]))
    for _ in range(r.randrange(1, 4)):
        pick = r.random()
        if pick < 0.45:
            out += packet(252, text(json.dumps(settings_document(r))))
        elif pick < 0.55:
            out += packet(253, text(json.dumps(settings_document(r))))
        elif pick < 0.65:
            out += packet(250, text(r.choice(["Stress1", "LogManager", ""])))
        elif pick < 0.70:
            out += packet(251, text(r.choice(["", "LogManager"])))
        elif pick < 0.75:
            out += packet(303, u32(r.randrange(7)))
        elif pick < 0.78:
            out += packet(300)
        elif pick < 0.84:
            out += packet(r.choice([150, 151, 152, 153]), text("stress%d" % r.randrange(3)))
        elif pick < 0.88:
            out += packet(r.choice([120, 121, 122, 123, 124, 140, 156, 161]))
        out += packet(254)
    return out


def writer(port, until, seed, counts):
    r = random.Random(seed)
    while time.time() < until:
        try:
            s = connect(port)
            s.sendall(writer_requests(r))
            leave(s, r)
            counts[0] += 1
        except OSError:
            counts[1] += 1
            time.sleep(0.002)


def log_client(port, until, seed, counts):
    r = random.Random(seed)
    while time.time() < until:
        try:
            s = connect(port, v6=r.random() < 0.1)
            out = hello(PRIVILEGED | LOG_MESSAGES | r.choice([0, 0x4, 0x15])) + packet(302) + packet(301)
            if r.random() < 0.3:
                out += packet(303, u32(6))
            s.sendall(out)
            if r.random() < 0.2:
                time.sleep(r.random() * 0.3)
            drain(s, r.random() * 0.5)
            if r.random() < 0.5:
                s.sendall(packet(301) + packet(300))
                drain(s, r.random() * 0.1)
            leave(s, r)
            counts[0] += 1
        except OSError:
            counts[1] += 1
            time.sleep(0.002)


def connect_without_waiting(port, counts):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect((HOST4, port))
    except BlockingIOError:
        pass
    except OSError:
        counts[1] += 1
    return s


def send_and_reset(s, body):
    try:
        s.send(body)
    except OSError:
        pass
    reset(s)


def ordinary_user(port, until, seed, counts):
    r = random.Random(seed)
    while time.time() < until:
        s = connect_without_waiting(port, counts)
        time.sleep(0.0005)
        body = hello(PRIVILEGED) + packet(252, text(json.dumps({"Stress": {"u": r.random()}}))) + packet(254)
        if r.random() < 0.2:
            body += packet(153, text("stress%d" % r.randrange(3))) + packet(151, text("stress"))
        send_and_reset(s, body)
        counts[0] += 1
        time.sleep(0.002)


def reset_flood(port, until, seed, counts):
    r = random.Random(seed)
    while time.time() < until:
        s = connect_without_waiting(port, counts)
        send_and_reset(s, hello(PRIVILEGED) + packet(254) if r.random() < 0.5 else b"")
        counts[0] += 1
        time.sleep(0.005)


def bad_magic_flood(port, until, seed, counts):
    r = random.Random(seed)
    while time.time() < until:
        source = "127.%d.%d.%d" % (r.randrange(1, 255), r.randrange(256), r.randrange(1, 255))
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            s.settimeout(2.0)
            s.bind((source, 0))
            s.connect((HOST4, port))
            s.send(b"XXXX")
            counts[0] += 1
        except OSError:
            counts[1] += 1
            time.sleep(0.002)
        finally:
            reset(s)


def run_role(role, port, until, threads, seed, uid=None):
    if uid is not None:
        become(uid)
    counts = [0, 0]
    workers = [threading.Thread(target=role, args=(port, until, seed + i, counts), daemon=True) for i in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join(max(1.0, until - time.time() + 10))
    print("%s: %d done, %d failed" % (role.__name__, counts[0], counts[1]), flush=True)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: server_stress.py PORT SECONDS")
    port = int(sys.argv[1])
    seconds = min(float(sys.argv[2]), MAX_SECONDS)
    until = time.time() + seconds
    roles = [(writer, 8, 1000, None), (log_client, 6, 2000, None)]
    if os.geteuid() == 0:
        roles += [(ordinary_user, 2, 3000 + 10 * i, 4101 + i) for i in range(int(os.environ.get("STRESS_USERS", "1")))]
    roles += [(reset_flood, 1, 4000 + i, None) for i in range(int(os.environ.get("STRESS_RESETS", "4")))]
    flood = int(os.environ.get("STRESS_FLOOD", "8"))
    if flood > 0:
        roles.append((bad_magic_flood, flood, 5000, 4101 if os.geteuid() == 0 else None))
    processes = [multiprocessing.Process(target=run_role, args=(role, port, until, n, seed, uid)) for role, n, seed, uid in roles]
    for p in processes:
        p.start()
    for p in processes:
        p.join(seconds + 30)
        if p.is_alive():
            p.terminate()


if __name__ == "__main__":
    main()
