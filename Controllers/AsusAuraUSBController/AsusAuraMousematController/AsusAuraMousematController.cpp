/*
 * Gives the mouse mats their report id and save key, and passes effects and direct colours to the
 * shared accessory controller, which builds the packets.
 */
#include "AsusAuraMousematController.h"

#include <cstdio>

namespace
{
constexpr uint8_t     REPORT_ID     = 0xEE;
constexpr uint8_t     SAVE_KEY      = 0x03;
// The version is reply bytes 6, 7 and 8.
constexpr std::size_t VERSION_FIRST = 6;
// The shortest usable reply is 9 bytes, so that indexes 6 to 8 exist.
constexpr std::size_t VERSION_BYTES = VERSION_FIRST + 3;
}

AuraMousematController::AuraMousematController(hid_device* handle, const char* path, std::string name)
    : AuraAccessoryController(handle, path, std::move(name), "AuraMousemat", REPORT_ID, SAVE_KEY)
{
}

std::string AuraMousematController::GetVersion()
{
    std::optional<Report> reply = RequestVersion(VERSION_BYTES);
    if(!reply)
    {
        return "";
    }
    // The longest text, FF.FF.FF, has 8 characters and needs one more for the terminator.
    char text[9];
    std::snprintf(text, sizeof(text), "%X.%02X.%02X", (*reply)[VERSION_FIRST], (*reply)[VERSION_FIRST + 1],
                  (*reply)[VERSION_FIRST + 2]);
    return text;
}

void AuraMousematController::SendUpdate(uint8_t mode, std::vector<rgb_color> colors, uint8_t speed, uint8_t brightness,
                                        uint8_t parameter)
{
    SendEffect(mode, speed, brightness, parameter, colors);
}

void AuraMousematController::SendDirect(std::vector<rgb_color> colors)
{
    // The list becomes exactly 15 colours: a shorter one is padded with black, a longer one is
    // cut.
    colors.resize(LED_COUNT, 0);
    SendDirectPacket(0, colors);
}
