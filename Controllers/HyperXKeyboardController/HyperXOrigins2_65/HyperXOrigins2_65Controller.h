/*
 * Declares the protocol object whose packet limits set how many colours one frame can hold.
 */
#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <vector>

// A start report, then four packets of up to 20 colours.
class HyperXOrigins2_65Controller : public HidFamilyController
{
public:
    // Must not exceed HYPERX_PACKET_COLORS, or the packet builder would cut colours that
    // SendColors counts as sent.
    static constexpr std::size_t COLORS_PER_PACKET = 20;
    static constexpr std::size_t PACKETS           = 4;

    HyperXOrigins2_65Controller(hid_device* handle, const char* path, std::string name);

    void SendColors(std::vector<rgb_color> colors);
    void SendColorPacket(const rgb_color* colors, std::size_t count, uint8_t packet);
};
