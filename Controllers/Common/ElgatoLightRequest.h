#pragma once

// The request framing the Elgato lights share: hand-built HTTP text over a
// plain TCP socket on port 9123, one connection per request.

#include "Controllers/Common/LampDevices.h"
#include "net_port.h"

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

inline constexpr const char*  ELGATO_SERVICE            = "9123";
inline constexpr unsigned int ELGATO_CONNECT_TIMEOUT_MS = 4000;

// "PUT /elgato/lights" with the body {"lights":[light],"numberOfLights":1},
// compact with its keys in order, then CR LF CR LF. The Content-Length counts
// the body alone.
std::string ElgatoLightsRequest(const nlohmann::json& light);

// Connects, sends the text and its terminating zero byte, closes. No reply is
// read; an unreachable light gets nothing. False when nothing went out.
bool SendElgatoRequest(net_port& port, const std::string& text);

// One Adapter around one Controller(address) for each entry of the section
// that is an object holding a text "ip"; other entries are skipped, one whose
// "ip" is no text with a Warning. A "devices" that is not a list gives no devices.
template <class Adapter, class Controller>
DetectedControllers DetectElgatoLights(const char* component, const char* section)
{
    return DetectListedLamps(component, section, [](SettingsEntry& entry) -> std::unique_ptr<RGBController> {
        std::string ip = entry.RequiredText("ip");
        if(entry.Skipped())
        {
            return nullptr;
        }
        return std::make_unique<Adapter>(std::make_unique<Controller>(ip));
    });
}
