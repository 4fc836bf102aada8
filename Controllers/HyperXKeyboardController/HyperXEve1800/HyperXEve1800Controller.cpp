/*
 * Writes the keyboard's lighting reports: SetLEDs sends a start report and then one colour packet,
 * and SetMode sends a single value on its own. Nothing is kept between calls.
 */
#include "HyperXEve1800Controller.h"

#include "Controllers/HyperXKeyboardController/HyperXColorPacket.h"

HyperXEve1800Controller::HyperXEve1800Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Eve 1800")
{
}

void HyperXEve1800Controller::SendColorPacket(const rgb_color* colors, std::size_t count)
{
    dev.Send(HidReportKind::Output, HyperXColorPacket(colors, count, 0), HYPERX_PACKET_SIZE);
}

void HyperXEve1800Controller::SetLEDs(std::vector<rgb_color> colors)
{
    dev.Send(HidReportKind::Output, std::vector<uint8_t>{0x44, 0x01, 0x04}, HYPERX_PACKET_SIZE);
    // One packet, numbered 0, is the whole frame, so colours past the twentieth are dropped.
    SendColorPacket(colors.data(), colors.size());
}

void HyperXEve1800Controller::SetMode(uint32_t value)
{
    dev.Send(HidReportKind::Output, std::vector<uint8_t>{0x40, 0x01, 0x00, 0x00, static_cast<uint8_t>(value)},
             HYPERX_PACKET_SIZE);
}
