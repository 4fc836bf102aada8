#include "NetAddress.h"

#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace
{
// RFC 1035: 255 octets on the wire, 253 characters as text.
constexpr std::size_t MAX_HOST_NAME_CHARS = 253;
// An interface name is at most 15 characters (IFNAMSIZ less its zero).
constexpr std::size_t MAX_ZONE_CHARS      = 15;

bool NameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool HostName(std::string_view text)
{
    if(text.empty() || text.size() > MAX_HOST_NAME_CHARS)
    {
        return false;
    }
    for(char c : text)
    {
        if(!NameCharacter(c))
        {
            return false;
        }
    }
    return true;
}

bool Ipv6Literal(std::string_view text)
{
    // The longest literal is 45 characters; anything far past it is no address.
    if(text.size() > INET6_ADDRSTRLEN + 1 + MAX_ZONE_CHARS)
    {
        return false;
    }
    std::string_view address = text;
    std::size_t      percent = text.find('%');
    if(percent != std::string_view::npos)
    {
        std::string_view zone = text.substr(percent + 1);
        if(zone.empty() || zone.size() > MAX_ZONE_CHARS || !HostName(zone))
        {
            return false;
        }
        address = text.substr(0, percent);
    }
    in6_addr    parsed{};
    std::string copy(address);
    return inet_pton(AF_INET6, copy.c_str(), &parsed) == 1;
}
}

bool ValidHostText(std::string_view host)
{
    // IPv4 literals are made of the name alphabet.
    return HostName(host) || Ipv6Literal(host);
}

bool ValidPortNumber(long long port)
{
    return port >= 1 && port <= 65535;
}

bool ValidHostAndPort(std::string_view host, long long port)
{
    return ValidHostText(host) && ValidPortNumber(port);
}
