#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

enum class PortKind
{
    Udp,
    Tcp,
};

// Who else holds a local port of this network namespace, read from
// /proc/net and each process's descriptors (best effort, bounded): a
// reason such as "port 4002/udp is held by process 812 (Lumivex)" when a
// socket that a bind to `address` ("0.0.0.0": every address) would clash
// with belongs to a process other than this one and its children; nothing
// when the port is free or only this process holds it.
std::optional<std::string> PortHeldElsewhere(PortKind kind, uint16_t port, const std::string& address = "0.0.0.0");

// Whether the kernel lists a socket of any process bound to the IPv4
// `address` itself on `port`: read, not probed, so looking takes no port.
bool PortBoundAt(PortKind kind, uint16_t port, const std::string& address);

// A test that needs a fixed port skips when another process holds it.
#define SKIP_WHEN_PORT_HELD_ELSEWHERE(kind, port)                            \
    switch(0)                                                                \
    case 0:                                                                  \
    default:                                                                 \
        if(std::optional<std::string> held_ = PortHeldElsewhere(kind, port)) \
        GTEST_SKIP() << *held_
