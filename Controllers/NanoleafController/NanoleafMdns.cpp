#include "NanoleafMdns.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <utility>

namespace
{
constexpr uint16_t MDNS_PORT          = 5353;
constexpr uint16_t DNS_TYPE_A         = 1;
constexpr uint16_t DNS_TYPE_PTR       = 12;
constexpr uint16_t DNS_CLASS_IN_QU    = 0x8001;
constexpr std::size_t DNS_HEADER_SIZE = 12;
constexpr int      MAX_NAME_LABELS    = 64;
constexpr int      MAX_POINTER_STEPS  = 16;

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// IPv6 address flags by interface index and address, from one rtnetlink dump.
std::map<std::pair<unsigned int, std::string>, uint32_t> Ipv6AddressFlags()
{
    std::map<std::pair<unsigned int, std::string>, uint32_t> flags;
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if(fd < 0)
    {
        return flags;
    }
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    struct
    {
        nlmsghdr  header;
        ifaddrmsg message;
    } request{};
    request.header.nlmsg_len    = sizeof(request);
    request.header.nlmsg_type   = RTM_GETADDR;
    request.header.nlmsg_flags  = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq    = 1;
    request.message.ifa_family  = AF_INET6;
    if(::send(fd, &request, sizeof(request), 0) < 0)
    {
        ::close(fd);
        return flags;
    }
    alignas(nlmsghdr) char buffer[16384];
    bool done = false;
    // A dump of a few hundred addresses fits in a handful of reads.
    for(int reads = 0; reads < 256 && !done; reads++)
    {
        ssize_t length = ::recv(fd, buffer, sizeof(buffer), 0);
        if(length <= 0)
        {
            break;
        }
        int remaining = static_cast<int>(length);
        for(nlmsghdr* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, remaining);
            header = NLMSG_NEXT(header, remaining))
        {
            if(header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR)
            {
                done = true;
                break;
            }
            if(header->nlmsg_type != RTM_NEWADDR || header->nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg)))
            {
                continue;
            }
            ifaddrmsg*  message = static_cast<ifaddrmsg*>(NLMSG_DATA(header));
            uint32_t    value   = message->ifa_flags;
            std::string address;
            int         attributes_length = static_cast<int>(IFA_PAYLOAD(header));
            for(rtattr* attribute = IFA_RTA(message); RTA_OK(attribute, attributes_length);
                attribute = RTA_NEXT(attribute, attributes_length))
            {
                if(attribute->rta_type == IFA_ADDRESS && RTA_PAYLOAD(attribute) == sizeof(in6_addr))
                {
                    address.assign(static_cast<const char*>(RTA_DATA(attribute)), sizeof(in6_addr));
                }
                else if(attribute->rta_type == IFA_FLAGS && RTA_PAYLOAD(attribute) == sizeof(uint32_t))
                {
                    std::memcpy(&value, RTA_DATA(attribute), sizeof(value));
                }
            }
            if(!address.empty())
            {
                flags[{message->ifa_index, address}] = value;
            }
        }
    }
    ::close(fd);
    return flags;
}

bool IsLoopbackAddress(const sockaddr_storage& storage)
{
    if(storage.ss_family == AF_INET)
    {
        return reinterpret_cast<const sockaddr_in&>(storage).sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    }
    const in6_addr& address = reinterpret_cast<const sockaddr_in6&>(storage).sin6_addr;
    static const uint8_t mapped_loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
    return IN6_IS_ADDR_LOOPBACK(&address) || std::memcmp(&address, mapped_loopback, sizeof(mapped_loopback)) == 0;
}

int OpenSocket(const MdnsInterfaceAddress& local, uint16_t local_port)
{
    const int family = local.address.ss_family;
    int       fd     = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if(fd < 0)
    {
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    bool ok = false;
    if(family == AF_INET)
    {
        sockaddr_in address = reinterpret_cast<const sockaddr_in&>(local.address);
        unsigned char ttl = 1, loop = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl));
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof(loop));
        ip_mreqn group{};
        group.imr_multiaddr.s_addr = inet_addr("224.0.0.251");
        group.imr_address          = address.sin_addr;
        group.imr_ifindex          = static_cast<int>(local.index);
        address.sin_port           = htons(local_port);
        ok = ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof(group)) == 0 &&
             ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &group, sizeof(group)) == 0 &&
             ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    else
    {
        sockaddr_in6 address = reinterpret_cast<const sockaddr_in6&>(local.address);
        int hops = 1, loop = 1;
        unsigned int any_interface = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof(hops));
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_LOOP, &loop, sizeof(loop));
        ipv6_mreq group{};
        inet_pton(AF_INET6, "ff02::fb", &group.ipv6mr_multiaddr);
        group.ipv6mr_interface = 0;
        address.sin6_port      = htons(local_port);
        ok = ::setsockopt(fd, IPPROTO_IPV6, IPV6_JOIN_GROUP, &group, sizeof(group)) == 0 &&
             ::setsockopt(fd, IPPROTO_IPV6, IPV6_MULTICAST_IF, &any_interface, sizeof(any_interface)) == 0 &&
             ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    if(!ok || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendMulticast(int fd, const std::vector<uint8_t>& bytes)
{
    sockaddr_storage own{};
    socklen_t        own_length = sizeof(own);
    if(bytes.empty() || ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &own_length) != 0)
    {
        return false;
    }
    sockaddr_storage destination{};
    socklen_t        length = 0;
    if(own.ss_family == AF_INET6)
    {
        sockaddr_in6& to = reinterpret_cast<sockaddr_in6&>(destination);
        to.sin6_family   = AF_INET6;
        to.sin6_port     = htons(MDNS_PORT);
        inet_pton(AF_INET6, "ff02::fb", &to.sin6_addr);
        length = sizeof(to);
    }
    else
    {
        sockaddr_in& to    = reinterpret_cast<sockaddr_in&>(destination);
        to.sin_family      = AF_INET;
        to.sin_port        = htons(MDNS_PORT);
        to.sin_addr.s_addr = inet_addr("224.0.0.251");
        length = sizeof(to);
    }
    return ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&destination), length) ==
           static_cast<ssize_t>(bytes.size());
}

// The records of one section; the number handled before it broke off.
unsigned int ParseRecords(const uint8_t* data, std::size_t size, std::size_t& offset, unsigned int count,
                          const std::function<void(const std::string&)>& on_address)
{
    unsigned int handled = 0;
    for(unsigned int i = 0; i < count; i++)
    {
        // An owner name that cannot be walked leaves no sound record boundary.
        if(!SkipMdnsName(data, size, offset) || size - offset < 10)
        {
            break;
        }
        const uint16_t type   = Read16(data + offset);
        const uint16_t length = Read16(data + offset + 8);
        offset += 10;
        if(length > size - offset)
        {
            break;
        }
        handled++;
        if(type == DNS_TYPE_A && length == 4)
        {
            char text[INET_ADDRSTRLEN] = {};
            if(inet_ntop(AF_INET, data + offset, text, sizeof(text)))
            {
                on_address(text);
            }
        }
        offset += length;
    }
    return handled;
}
} // namespace

std::vector<MdnsInterfaceAddress> SystemInterfaceAddresses()
{
    std::vector<MdnsInterfaceAddress> result;
    ifaddrs* list = nullptr;
    if(::getifaddrs(&list) != 0)
    {
        return result;
    }
    const auto ipv6_flags = Ipv6AddressFlags();
    for(ifaddrs* it = list; it; it = it->ifa_next)
    {
        if(!it->ifa_addr || (it->ifa_addr->sa_family != AF_INET && it->ifa_addr->sa_family != AF_INET6))
        {
            continue;
        }
        MdnsInterfaceAddress entry;
        entry.interface = it->ifa_name ? it->ifa_name : "";
        entry.index     = ::if_nametoindex(it->ifa_name);
        entry.flags     = it->ifa_flags;
        if(it->ifa_addr->sa_family == AF_INET)
        {
            std::memcpy(&entry.address, it->ifa_addr, sizeof(sockaddr_in));
        }
        else
        {
            std::memcpy(&entry.address, it->ifa_addr, sizeof(sockaddr_in6));
            const auto& address = reinterpret_cast<const sockaddr_in6&>(entry.address).sin6_addr;
            auto found = ipv6_flags.find({entry.index, std::string(reinterpret_cast<const char*>(&address), sizeof(address))});
            entry.ipv6_preferred = found != ipv6_flags.end() &&
                                   !(found->second & (IFA_F_TENTATIVE | IFA_F_DADFAILED | IFA_F_DEPRECATED));
        }
        result.push_back(entry);
    }
    ::freeifaddrs(list);
    return result;
}

std::vector<MdnsInterfaceAddress> UsableMdnsAddresses(const std::vector<MdnsInterfaceAddress>& all, std::size_t capacity)
{
    std::vector<MdnsInterfaceAddress> usable;
    for(const MdnsInterfaceAddress& entry : all)
    {
        if(usable.size() >= capacity)
        {
            break;
        }
        const bool up     = (entry.flags & IFF_UP) && (entry.flags & IFF_RUNNING);
        const bool teredo = entry.interface.rfind("teredo", 0) == 0;
        const int  family = entry.address.ss_family;
        if(!up || teredo || (family != AF_INET && family != AF_INET6) || IsLoopbackAddress(entry.address) ||
           (family == AF_INET6 && !entry.ipv6_preferred))
        {
            continue;
        }
        usable.push_back(entry);
    }
    return usable;
}

std::vector<uint8_t> BuildMdnsQuery(const std::string& name, uint16_t query_id)
{
    std::vector<uint8_t> out;
    Put16(out, query_id);
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    std::string text = name;
    if(!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    std::size_t start = 0;
    while(start <= text.size() && !text.empty())
    {
        std::size_t dot   = text.find('.', start);
        std::size_t end   = dot == std::string::npos ? text.size() : dot;
        std::size_t label = end - start;
        if(label == 0 || label > 63 || out.size() + 1 + label + 5 > MDNS_BUFFER_SIZE)
        {
            return {};
        }
        out.push_back(static_cast<uint8_t>(label));
        out.insert(out.end(), text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end));
        if(dot == std::string::npos)
        {
            break;
        }
        start = dot + 1;
    }
    out.push_back(0);
    Put16(out, DNS_TYPE_PTR);
    Put16(out, DNS_CLASS_IN_QU);
    return out;
}

bool SkipMdnsName(const uint8_t* data, std::size_t size, std::size_t& offset)
{
    std::size_t at = offset;
    for(int labels = 0; labels <= MAX_NAME_LABELS; labels++)
    {
        if(at >= size)
        {
            return false;
        }
        const uint8_t length = data[at];
        if(length == 0)
        {
            offset = at + 1;
            return true;
        }
        if((length & 0xC0) == 0xC0)
        {
            if(at + 1 >= size)
            {
                return false;
            }
            // Follow the chain to a label length, at most 16 steps.
            std::size_t target = Read16(data + at) & 0x3FFF;
            int         steps  = 1;
            while(target < size && (data[target] & 0xC0) == 0xC0)
            {
                if(++steps > MAX_POINTER_STEPS || target + 1 >= size)
                {
                    return false;
                }
                target = Read16(data + target) & 0x3FFF;
            }
            if(target >= size || target + 1 + data[target] > size)
            {
                return false;
            }
            offset = at + 2;
            return true;
        }
        if(at + 1 + length > size)
        {
            return false;
        }
        at += 1 + length;
    }
    return false;
}

void ParseMdnsDatagram(const uint8_t* data, std::size_t size, const std::function<void(const std::string&)>& on_address)
{
    if(size < DNS_HEADER_SIZE)
    {
        return;
    }
    const unsigned int questions  = Read16(data + 4);
    const unsigned int answers    = Read16(data + 6);
    const unsigned int authority  = Read16(data + 8);
    const unsigned int additional = Read16(data + 10);
    std::size_t        offset     = DNS_HEADER_SIZE;
    for(unsigned int i = 0; i < questions; i++)
    {
        if(!SkipMdnsName(data, size, offset) || size - offset < 4)
        {
            return;
        }
        offset += 4;
    }
    if(ParseRecords(data, size, offset, answers, on_address) == answers &&
       ParseRecords(data, size, offset, authority, on_address) == authority)
    {
        ParseRecords(data, size, offset, additional, on_address);
    }
}

std::size_t RunMdnsScan(const MdnsScanOptions& options, const std::function<void(const std::string&)>& on_address)
{
    std::vector<pollfd> sockets;
    for(const MdnsInterfaceAddress& local : UsableMdnsAddresses(options.addresses ? options.addresses() : std::vector<MdnsInterfaceAddress>(), MDNS_MAX_SOCKETS))
    {
        int fd = OpenSocket(local, options.local_port);
        if(fd >= 0)
        {
            sockets.push_back({fd, POLLIN, 0});
        }
    }
    if(sockets.empty())
    {
        return 0;
    }
    const std::vector<uint8_t> query = BuildMdnsQuery(NANOLEAF_MDNS_SERVICE, 0);
    for(const pollfd& socket : sockets)
    {
        // A socket whose query fails still listens.
        SendMulticast(socket.fd, query);
    }
    std::vector<uint8_t> buffer(MDNS_BUFFER_SIZE);
    while(::poll(sockets.data(), sockets.size(), options.quiet_ms) > 0)
    {
        for(pollfd& socket : sockets)
        {
            if(!(socket.revents & (POLLIN | POLLERR)))
            {
                continue;
            }
            iovec   io{buffer.data(), buffer.size()};
            msghdr  message{};
            message.msg_iov    = &io;
            message.msg_iovlen = 1;
            // MSG_TRUNC gives the datagram's real length: one that did not fit is dropped whole.
            ssize_t length = ::recvmsg(socket.fd, &message, MSG_TRUNC);
            if(length <= 0 || static_cast<std::size_t>(length) > buffer.size() || (message.msg_flags & MSG_TRUNC))
            {
                continue;
            }
            ParseMdnsDatagram(buffer.data(), static_cast<std::size_t>(length), on_address);
        }
    }
    for(const pollfd& socket : sockets)
    {
        ::close(socket.fd);
    }
    return sockets.size();
}
