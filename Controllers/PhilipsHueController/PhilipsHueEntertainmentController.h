#pragma once

#include "HueBridge.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class HueEntertainmentStream;

// One entertainment group: its lights in stream order, streamed to while
// connected. Used by the device's update thread only.
class PhilipsHueEntertainmentController
{
public:
    PhilipsHueEntertainmentController(std::shared_ptr<const HueBridge> bridge, HueGroup group);
    // Ends a stream still open, so the bridge does not go on streaming.
    ~PhilipsHueEntertainmentController();

    // Connected only once the bridge took the stream and the handshake
    // passed; a failure is logged and the next Connect tries again.
    void Connect();
    void Disconnect();
    bool Connected() const { return connected; }
    // One frame with colour i for light i of the group.
    void SetColor(const rgb_color* colors);

    std::string GetLocation() const { return location; }
    std::string GetName() const { return group.name; }
    std::string GetManufacturer() const { return ""; }
    uint32_t    GetNumLEDs() const { return num_leds; }

private:
    std::shared_ptr<const HueBridge>        bridge;
    HueGroup                                group;
    std::unique_ptr<HueEntertainmentStream> stream;
    std::string                             location;
    uint32_t                                num_leds  = 0;
    bool                                    connected = false;
};
