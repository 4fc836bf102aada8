#pragma once

#include <cstdint>
#include <optional>

#include <sys/socket.h>
#include <sys/types.h>

// Who owns a TCP socket on this machine, asked of the kernel's socket
// diagnostics (NETLINK_SOCK_DIAG). Used to decide whether a local peer may be
// trusted: only sockets of root or of our own user are.
namespace SocketOwner
{
// Bound on the time one netlink query may take.
constexpr int QUERY_TIMEOUT_MS = 1000;

// The uid of the socket listening for TCP on the given port that a connection
// to 127.0.0.1 (or ::1) would reach: a listener bound to the loopback address
// itself, else one bound to the wildcard address. Nothing when there is no such
// listener or the kernel could not be asked.
std::optional<uid_t> LoopbackListenerUid(uint16_t port);

// The uid of the socket at the other end of a connected loopback TCP
// connection, given our end (`local`, from getsockname) and the peer's
// (`peer`, from getpeername). Nothing when either end is not a loopback
// address, the peer's socket is not found, is no longer open (its process
// closed it, or it is past the connection) or the kernel could not be asked.
// A peer that shut only its sending side (FIN-WAIT) is still open. An IPv6
// socket that reached an IPv4 end by its mapped address is found too.
std::optional<uid_t> LoopbackPeerUid(const sockaddr_storage& local, const sockaddr_storage& peer);

// `owner`, found by a look-up of the four addresses of our connected TCP
// `socket`, while our end still holds the connection after that look-up:
// ESTABLISHED, or CLOSE_WAIT once the peer shut its sending side; else
// nothing. A peer that resets leaves our end closed and frees its address at
// once: the next socket to connect from it would be found in its place.
// While our end holds the connection no other socket can hold those addresses.
std::optional<uid_t> OwnerWhileConnected(int socket, std::optional<uid_t> owner);

// Root and our own real user are trusted.
bool IsTrustedUid(uid_t uid);
}
