/*
 * Builds the two 30-byte forms of feature report 6, which differ from byte 4 on: 0x14 there
 * introduces colours, 0x06 an effect.
 */
#include "RoccatBurstProAirController.h"

#include <algorithm>

RoccatBurstProAirController::RoccatBurstProAirController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Burst Pro Air")
{
}

void RoccatBurstProAirController::SendDirect(const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> report(30, 0);
    report[0] = 0x06;
    report[1] = 0x01;
    report[2] = 0x4C;
    report[3] = 0x06;
    report[4] = 0x14;
    // Room for five entries; the mouse has four LEDs.
    for(std::size_t i = 0; i < std::min<std::size_t>(colors.size(), 5); i++)
    {
        // Entries are numbered from 1 and take 5 bytes each. A fifth one (i = 4) would fill bytes
        // 25 to 29, exactly the end of the report.
        report[5 + 5 * i] = static_cast<uint8_t>(i + 1);
        report[6 + 5 * i] = 0xFF;
        report[7 + 5 * i] = RGBGetRValue(colors[i]);
        report[8 + 5 * i] = RGBGetGValue(colors[i]);
        report[9 + 5 * i] = RGBGetBValue(colors[i]);
    }
    SendFeature(report);
}

void RoccatBurstProAirController::SetMode(uint32_t value, uint32_t speed, uint32_t brightness)
{
    std::vector<uint8_t> report(30, 0);
    const uint8_t head[] = {0x06, 0x01, 0x4C, 0x06, 0x06, static_cast<uint8_t>(value), static_cast<uint8_t>(speed),
                            static_cast<uint8_t>(brightness), 0x0F};
    // Only the first nine bytes are set; the other 21 stay zero.
    std::copy(std::begin(head), std::end(head), report.begin());
    SendFeature(report);
}
