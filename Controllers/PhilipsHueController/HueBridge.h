#pragma once

// The small Hue layer the Hue families stand on: a bridge reached over its
// plain-HTTP API (pairing through the link button, its state, light and
// group commands) and the colour maths the bridge expects. Each request opens
// its own client; nothing here is shared between threads but read-only texts.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The bridge's HTTP port; tests point it at their fake bridge.
uint16_t HueBridgePort();
void     SetHueBridgePort(uint16_t port);

// A request that failed, or an "error" the bridge answered. The text never
// holds the request path, the user name or the client key.
class HueError : public std::runtime_error
{
public:
    HueError(const std::string& what, int type = 0) : std::runtime_error(what), type(type) {}
    // The bridge's error type (1 unauthorised, 101 link button not pressed), 0 for others.
    int type;
};

// The text with every occurrence of the user name and client key masked, for a log line.
std::string MaskHueCredentials(const std::string& text, const std::string& username, const std::string& clientkey);

struct HueXY
{
    double x = 0.0;
    double y = 0.0;
};

// The corners (red, green, blue) of the colours a light can show.
using HueGamut = std::array<HueXY, 3>;

// The point and brightness a light is sent for an RGB colour: sRGB
// companding, the wide-gamut D65 matrix, x and y from X, Y and Z, the point
// moved onto the gamut's edge when it falls outside; brightness from the
// largest channel (1 to 254). Not for black, which turns the light off.
struct HueColor
{
    HueXY   xy;
    uint8_t bri = 1;
};
HueColor HueColorFromRGB(uint8_t red, uint8_t green, uint8_t blue, const std::optional<HueGamut>& gamut);

struct HueLight
{
    std::string             id;
    std::string             type;
    std::string             manufacturer;
    std::string             model_id;
    std::string             unique_id;
    std::string             version;
    bool                    has_xy = false;
    std::optional<HueGamut> gamut;

    bool HasColorControl() const;
};

struct HueGroup
{
    std::string              id;
    std::string              type;
    std::string              name;
    std::vector<std::string> lights;    // in the order the stream numbers them
};

class HueBridge
{
public:
    HueBridge(std::string address, uint16_t port, std::string username, std::string clientkey);

    // Asks for a user name and client key until the link button is pressed:
    // once a second, 30 s at most on the clock helper. Throws HueError when
    // the bridge refuses for another reason, or the time runs out.
    static HueBridge Pair(const std::string& address, uint16_t port);

    const std::string& Address() const { return address; }
    const std::string& Username() const { return username; }
    const std::string& ClientKey() const { return clientkey; }

    // Reloads the lights and groups (error 1, an unknown user, throws).
    void                  Refresh();
    // Lights in numeric id order, groups as the bridge lists them.
    std::vector<HueLight> Lights() const { return lights; }
    std::vector<HueGroup> Groups() const { return groups; }

    // Throw HueError on a failed request or an "error" reply.
    void SetLightColor(const HueLight& light, uint8_t red, uint8_t green, uint8_t blue) const;
    void SetLightOff(const HueLight& light) const;
    void SetStreamActive(const std::string& group_id, bool active) const;

    // The text with this bridge's user name and client key masked.
    std::string Scrub(const std::string& text) const { return MaskHueCredentials(text, username, clientkey); }

private:
    std::string Call(const char* method, const std::string& path, const std::string& body) const;

    std::string           address;
    uint16_t              port = 80;
    std::string           username;
    std::string           clientkey;
    std::vector<HueLight> lights;
    std::vector<HueGroup> groups;
};
