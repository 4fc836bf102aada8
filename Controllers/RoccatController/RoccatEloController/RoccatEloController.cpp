/*
 * The constructor sends five 16-byte output reports in a fixed order before a colour can be set;
 * SetColor then puts red, green and blue in bytes 4 to 6.
 */
#include "RoccatEloController.h"

RoccatEloController::RoccatEloController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Elo")
{
    SendOutput({0xFF, 0x01}, 16);
    SendOutput({0xFF, 0x02}, 16);
    SendOutput({0xFF, 0x03, 0x00, 0x01}, 16);
    SendOutput({0xFF, 0x04}, 16);
    SendOutput({0xFF, 0x01}, 16);
}

void RoccatEloController::SetColor(rgb_color color)
{
    SendOutput({0xFF, 0x04, 0x00, 0x00, static_cast<uint8_t>(RGBGetRValue(color)),
                static_cast<uint8_t>(RGBGetGValue(color)), static_cast<uint8_t>(RGBGetBValue(color))},
               16);
}
