#pragma once

// E1.31 (streaming ACN) data packets over UDP: the packet layout, universe
// group addresses and the send.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <netinet/in.h>

class net_port;

constexpr uint16_t    E131_PORT               = 5568;
constexpr uint32_t    E131_UNIVERSE_MIN       = 1;
constexpr uint32_t    E131_UNIVERSE_MAX       = 63999;
constexpr uint32_t    E131_SLOTS_MAX          = 512;
constexpr std::size_t E131_HEADER_BYTES       = 126;    // up to and with the DMX start code
constexpr std::size_t E131_PACKET_BYTES       = E131_HEADER_BYTES + E131_SLOTS_MAX;    // 638
constexpr std::size_t E131_SEQUENCE_OFFSET    = 111;
constexpr std::size_t E131_VALUE_COUNT_OFFSET = 123;
// Channel c (1 ... slots) is the byte at this offset plus c.
constexpr std::size_t E131_CHANNEL_BASE       = 125;

// One data packet laid out for 512 slots; one with fewer is sent shorter.
struct E131Packet
{
    uint8_t bytes[E131_PACKET_BYTES] = {};
};

// Lays out a packet for the universe and slot count; -1 with errno EINVAL,
// the packet untouched, for a universe outside 1 ... 63999 or a slot count
// outside 1 ... 512.
int e131_init_data_packet(E131Packet& packet, uint32_t universe, uint32_t slots);

// The universe's group address 239.255.hi.lo with the port; -1 with errno
// EINVAL for a universe outside 1 ... 63999.
int e131_make_multicast_address(sockaddr_in& address, uint32_t universe, uint16_t port);

// The host resolved as IPv4 with the port, or nothing when it does not resolve.
std::optional<sockaddr_in> e131_make_unicast_address(const char* host, uint16_t port);

// An IPv4 UDP socket for every universe of a device; each packet names its
// own destination, so the socket has none of its own, and it may not
// broadcast. False on failure.
bool e131_open_socket(net_port& socket);

// Sends the packet's value count + 125 bytes to the address: the bytes sent, or -1.
int e131_send_packet(net_port& socket, const E131Packet& packet, const sockaddr_in& address);
