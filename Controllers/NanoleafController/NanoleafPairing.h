#pragma once

#include <string>

// Pairing with a Nanoleaf panel over its HTTP interface. The requests run on
// the caller's thread and give up after NANOLEAF_HTTP_TIMEOUT_MS.
inline constexpr int NANOLEAF_HTTP_TIMEOUT_MS = 3000;

class NanoleafController
{
public:
    // The panel's new token; throws std::runtime_error unless the panel
    // answered 200 with a text "auth_token".
    static std::string Pair(const std::string& address, int port);
    // Drops the token at the panel; the outcome is only logged.
    static void        Unpair(const std::string& address, int port, const std::string& token);
};
