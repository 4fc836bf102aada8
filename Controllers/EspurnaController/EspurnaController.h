#pragma once

#include "RGBControllerTypes.h"
#include "net_port.h"

#include <string>
#include <vector>

// An Espurna lamp: one HTTP GET per colour change on a fresh connection; the
// answer is not read.
class EspurnaController
{
public:
    static constexpr unsigned int CONNECT_TIMEOUT_MS = 4000;

    // Stores the values and resolves the address; no connection is made. An
    // address holding a control character or a space is never put into a
    // request: such a lamp sends nothing (one warning here).
    EspurnaController(const std::string& address, const std::string& port, const std::string& api_key);

    std::string GetLocation() const { return "TCP: " + address + ":" + port_text; }

    // The request for one colour, or empty when the address cannot go into one.
    std::string BuildRequest(rgb_color color) const;
    void        SetLEDs(const std::vector<rgb_color>& colors);

private:
    std::string address;
    std::string port_text;
    std::string api_key;
    bool        sendable = false;
    net_port    port;
};

// The key as it may stand in a query: letters, digits and "-._~" as they are,
// every other byte as %XX.
std::string PercentEncode(const std::string& text);
