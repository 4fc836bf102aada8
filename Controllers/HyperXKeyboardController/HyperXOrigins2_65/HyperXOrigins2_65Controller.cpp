/*
 * Sends a full set of colours as one start report followed by a fixed run of numbered packets.
 * SendColors does the splitting and SendColorPacket wraps one slice in a report.
 */
#include "HyperXOrigins2_65Controller.h"

#include "Controllers/HyperXKeyboardController/HyperXColorPacket.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 65;
constexpr uint8_t     REPORT_ID   = 0x44;
}

HyperXOrigins2_65Controller::HyperXOrigins2_65Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Origins 2 65")
{
}

void HyperXOrigins2_65Controller::SendColorPacket(const rgb_color* colors, std::size_t count, uint8_t packet)
{
    dev.Send(HidReportKind::Output, HyperXColorPacket(colors, count, packet), REPORT_SIZE);
}

void HyperXOrigins2_65Controller::SendColors(std::vector<rgb_color> colors)
{
    std::array<uint8_t, REPORT_SIZE> start{};
    start[0] = REPORT_ID;
    start[1] = 0x01;
    start[2] = 0x04;
    dev.Send(HidReportKind::Output, start, REPORT_SIZE);

    // An empty packet (no colours left) is the packet header alone.
    std::size_t offset = 0;
    for(std::size_t p = 0; p < PACKETS; p++)
    {
        // The offset never passes the size, so the subtraction cannot wrap. With 74 colours the
        // packets take 20, 20, 20 and 14; colours past the eightieth are not sent.
        const std::size_t take = std::min(colors.size() - offset, COLORS_PER_PACKET);
        SendColorPacket(colors.data() + offset, take, static_cast<uint8_t>(p));
        offset += take;
    }
}
