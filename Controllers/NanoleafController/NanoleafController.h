#pragma once

#include "RGBControllerTypes.h"
#include "net_port.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The HTTP requests to a panel controller run on the caller's thread and give
// up after NANOLEAF_HTTP_TIMEOUT_MS, connecting and reading alike.
inline constexpr int NANOLEAF_HTTP_TIMEOUT_MS = 3000;
// The external-control stream of the version 2 models goes to this port.
inline constexpr const char* NANOLEAF_V2_STREAM_SERVICE = "60222";
// What one version 2 datagram can carry: 2 + 8 bytes a panel.
inline constexpr std::size_t NANOLEAF_MAX_PANELS = 8188;
// The selected effect while the external-control stream runs.
inline constexpr const char* NANOLEAF_DYNAMIC_EFFECT = "*Dynamic*";

// A Nanoleaf light-panel set: information and effects over its HTTP API,
// per-panel colours over a UDP stream in external-control mode.
class NanoleafController
{
public:
    // The status of one request, 0 when no response arrived. The reply body
    // is parsed into `reply` on a 2xx status.
    static int APIRequest(const std::string& method, const std::string& location, const std::string& path,
                          const nlohmann::json* request, nlohmann::json* reply);

    // The panel's new token; throws std::runtime_error unless the panel
    // answered 200 with a text "auth_token".
    static std::string Pair(const std::string& address, int port);
    // Drops the token at the panel; the outcome is only logged.
    static void        Unpair(const std::string& address, int port, const std::string& token);

    // Reads the device information; throws unless the panel answered 200
    // with every value it must hold.
    NanoleafController(const std::string& ip, int port, const std::string& auth_token);

    // The stream each model takes: 1, 2, or 0 for none.
    static int StreamVersion(const std::string& model);
    // One datagram of the stream for these panels and colours (colour i for
    // panel i, black past the end).
    static std::string Frame(int version, const std::vector<int32_t>& panel_ids, const std::vector<rgb_color>& colors);

    void SelectEffect(const std::string& effect);
    void SetBrightness(int value);
    void StartExternalControl();
    void UpdateLEDs(const std::vector<rgb_color>& colors);

    std::string          GetLocation() const { return location; }
    std::string          GetName() const { return name; }
    std::string          GetSerial() const { return serial; }
    std::string          GetManufacturer() const { return manufacturer; }
    std::string          GetFirmwareVersion() const { return firmware_version; }
    std::string          GetModel() const { return model; }
    std::vector<std::string> GetEffects() const { return effects; }
    std::vector<int32_t> GetPanelIds() const { return panel_ids; }
    std::string          GetSelectedEffect() const { return selected_effect; }
    int                  GetBrightness() const { return brightness; }

private:
    std::string ApiPath(const std::string& rest = "") const { return "/api/v1/" + auth_token + rest; }

    net_port                 stream;
    bool                     stream_open = false;
    std::string              ip;
    int                      port = 0;
    std::string              location;
    std::string              auth_token;
    std::string              name;
    std::string              serial;
    std::string              manufacturer;
    std::string              firmware_version;
    std::string              model;
    std::vector<std::string> effects;
    std::vector<int32_t>     panel_ids;
    std::string              selected_effect;
    int                      brightness = 0;
};
