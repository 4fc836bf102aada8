/*
 * Names the holder of a port by matching socket inodes. ClashingInodes collects them from the
 * tables in /proc/net; PortBoundAt needs only to know whether there are any. PortHeldElsewhere
 * goes on to search the descriptor links of each process for the same inodes, and uses ParentOf
 * and Command to tell the test's own processes from others and to name the holder. Nothing is
 * locked or kept between calls, so an answer describes the moment of reading and sockets may come
 * and go during the scan.
 */
#include "PortHolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <arpa/inet.h>
#include <unistd.h>

namespace
{
// Bounds of the descriptor scan: a machine with more is read in part.
constexpr std::size_t MAX_PROCESSES   = 8192;
constexpr std::size_t MAX_DESCRIPTORS = 200000;
constexpr std::size_t MAX_TABLE_LINES = 200000;

// Inodes of the sockets in /proc/net/<table> on `port` that a bind to
// `address` clashes with: those on every address, and those on `address`
// (every one when `address` is every address); with `exact`, only those
// bound to `address` itself.
void ClashingInodes(const std::string& table, uint16_t port, const std::string& address, std::set<unsigned long>& inodes,
                    bool exact = false)
{
    std::ifstream in("/proc/net/" + table);
    std::string   line;
    // Drops the line of column titles.
    std::getline(in, line);
    in_addr wanted{};
    // Text that does not parse as IPv4 counts as every address.
    bool    any = inet_pton(AF_INET, address.c_str(), &wanted) != 1 || wanted.s_addr == htonl(INADDR_ANY);
    for(std::size_t lines = 0; lines < MAX_TABLE_LINES && std::getline(in, line); lines++)
    {
        std::istringstream fields(line);
        std::string        slot, local, remote, state, queues, timer, retransmits;
        unsigned long      uid = 0, timeout = 0, inode = 0;
        // Inode 0 belongs to no open descriptor, as with a TCP connection in TIME_WAIT, so it
        // could not be traced to a process.
        if(!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode) || inode == 0)
        {
            continue;
        }
        std::size_t colon = local.find(':');
        if(colon == std::string::npos || std::stoul(local.substr(colon + 1), nullptr, 16) != port)
        {
            continue;
        }
        std::string host = local.substr(0, colon);
        bool        wildcard = host.find_first_not_of('0') == std::string::npos;
        // IPv4 tables print the address as the kernel holds it, in network order.
        bool same = host.size() == 8 && std::stoul(host, nullptr, 16) == wanted.s_addr;
        // IPv6 hosts have 32 digits, so `same` is false for them and they count only through `any`
        // or `wildcard`.
        if(exact ? same : (any || wildcard || same))
        {
            inodes.insert(inode);
        }
    }
}

std::string Command(const std::string& pid)
{
    std::ifstream in("/proc/" + pid + "/comm");
    std::string   name;
    std::getline(in, name);
    return name;
}

// Empty when the process has gone or its line cannot be read, which then equals no process id.
std::string ParentOf(const std::string& pid)
{
    std::ifstream in("/proc/" + pid + "/stat");
    std::string   stat;
    std::getline(in, stat);
    // pid (comm) state ppid: the name may hold spaces and brackets.
    std::size_t close = stat.rfind(')');
    std::istringstream rest(close == std::string::npos ? std::string() : stat.substr(close + 1));
    std::string state, parent;
    rest >> state >> parent;
    return parent;
}
} // namespace

bool PortBoundAt(PortKind kind, uint16_t port, const std::string& address)
{
    std::set<unsigned long> inodes;
    ClashingInodes(kind == PortKind::Udp ? "udp" : "tcp", port, address, inodes, true);
    return !inodes.empty();
}

std::optional<std::string> PortHeldElsewhere(PortKind kind, uint16_t port, const std::string& address)
{
    const bool        udp  = kind == PortKind::Udp;
    const std::string name = "port " + std::to_string(port) + (udp ? "/udp" : "/tcp");
    std::set<unsigned long> inodes;
    ClashingInodes(udp ? "udp" : "tcp", port, address, inodes);
    // An IPv6 socket on every address can take the IPv4 port as well, so these tables matter too.
    ClashingInodes(udp ? "udp6" : "tcp6", port, address, inodes);
    if(inodes.empty())
    {
        return std::nullopt;
    }

    const std::string self = std::to_string(getpid());
    std::string       other;
    std::size_t       processes = 0, descriptors = 0;
    std::error_code   error;
    // The error-code overloads keep a vanished process from throwing. An error on /proc ends the
    // scan; one on a process's `fd` directory, such as a refused permission, skips only that
    // process.
    for(std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end && processes < MAX_PROCESSES;
        entry.increment(error))
    {
        const std::string pid = entry->path().filename().string();
        if(pid.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        processes++;
        std::error_code fd_error;
        for(std::filesystem::directory_iterator fd(entry->path() / "fd", fd_error), fd_end;
            !fd_error && fd != fd_end && descriptors < MAX_DESCRIPTORS; fd.increment(fd_error))
        {
            // Counted over all processes together, not for each one.
            descriptors++;
            std::error_code link_error;
            std::string     target = std::filesystem::read_symlink(fd->path(), link_error).string();
            unsigned long   inode  = 0;
            // Links to files and pipes do not fit the pattern, and a descriptor closed since the
            // listing gives a link error.
            if(link_error || std::sscanf(target.c_str(), "socket:[%lu]", &inode) != 1 || inodes.count(inode) == 0)
            {
                continue;
            }
            // This process and the children it forked are the test's own.
            if(pid == self || ParentOf(pid) == self)
            {
                // One clashing socket of the test's own settles the answer, even if `other` is
                // already set. Only direct children count; a grandchild is treated as another
                // process.
                return std::nullopt;
            }
            // Keeps the first holder found but scans on, because a later entry may be this process
            // or its child.
            if(other.empty())
            {
                other = "process " + pid + " (" + Command(pid) + ")";
            }
        }
    }
    // Reached with `other` empty when no readable descriptor matched. The tables still list the
    // socket, so the port is reported as held.
    return name + " is held by " + (other.empty() ? std::string("another process") : other);
}
