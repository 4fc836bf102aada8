#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The multicast DNS search for Nanoleaf panels: one PTR query for the service
// type from every usable local address, then every IPv4 address record of the
// answers, until the network has been quiet for a while.

inline constexpr const char* NANOLEAF_MDNS_SERVICE = "_nanoleafapi._tcp.local.";
inline constexpr int         NANOLEAF_API_PORT     = 16021;
inline constexpr std::size_t MDNS_BUFFER_SIZE      = 2048;
inline constexpr std::size_t MDNS_MAX_SOCKETS      = 32;

// One unicast address of a local interface, as the adapter list gives it.
struct MdnsInterfaceAddress
{
    std::string      interface;
    unsigned int     index = 0;    // interface index
    unsigned int     flags = 0;    // IFF_* flags of the interface
    bool             ipv6_preferred = false;   // IPv6: not tentative, DAD-failed or deprecated
    sockaddr_storage address{};
};

using MdnsAddressProvider = std::function<std::vector<MdnsInterfaceAddress>()>;

// The system's interface addresses (getifaddrs, with rtnetlink address flags for IPv6).
std::vector<MdnsInterfaceAddress> SystemInterfaceAddresses();

// The addresses a scan opens a socket on, in list order, at most `capacity`:
// interfaces up and running and not a Teredo tunnel; IPv4 other than
// 127.0.0.1; IPv6 in the preferred state other than ::1 and ::ffff:127.0.0.1.
std::vector<MdnsInterfaceAddress> UsableMdnsAddresses(const std::vector<MdnsInterfaceAddress>& all, std::size_t capacity);

// The query datagram for one PTR question of `name`, asking for a unicast
// answer; empty when a label does not fit.
std::vector<uint8_t> BuildMdnsQuery(const std::string& name, uint16_t query_id);

// Whether the name at `offset` can be walked; moves `offset` past it.
bool SkipMdnsName(const uint8_t* data, std::size_t size, std::size_t& offset);

// Reports every IPv4 address record of one datagram, as dotted-decimal text.
void ParseMdnsDatagram(const uint8_t* data, std::size_t size, const std::function<void(const std::string&)>& on_address);

struct MdnsScanOptions
{
    MdnsAddressProvider addresses = SystemInterfaceAddresses;
    int                 quiet_ms  = 5000;   // the scan ends after this long without a datagram
    uint16_t            local_port = 0;
};

// Opens the sockets, sends the query once on each, and reports what arrives.
// Returns the number of sockets that were opened.
std::size_t RunMdnsScan(const MdnsScanOptions& options, const std::function<void(const std::string&)>& on_address);
