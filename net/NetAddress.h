#pragma once

// The one check for host and port texts from settings, peers and the manual
// device pages, made before any resolver or HTTP code sees them: a resolver
// handed 64 KB of host text is not a resolver we want to find the limits of.

#include <string_view>

// A host name of at most 253 characters of letters, digits, '-' and '.', or
// an IPv4 or IPv6 literal (an IPv6 one may carry a "%zone" of the same
// alphabet). Empty text is no host.
bool ValidHostText(std::string_view host);

// A TCP or UDP port a lamp can listen on: 1 to 65535.
bool ValidPortNumber(long long port);

// Both of the above.
bool ValidHostAndPort(std::string_view host, long long port);
