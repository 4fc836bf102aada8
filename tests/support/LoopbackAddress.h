#pragma once

#include <cstdint>
#include <string>

// A fresh 127.x.y.z for every call, made from the process id and a counter:
// tests that ctest runs as parallel processes never share an address, so a
// peer may bind a fixed device port on it. Never 127.0.0.1, never a host
// part of 0 or 255.
std::string LoopbackAddress();

// A TCP port that a bind to `address` may take now (0 when none could be had):
// the kernel's own choice for port 0, let go again.
uint16_t FreeTcpPort(const std::string& address = "127.0.0.1");
