#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// The three lit pads of a toy base. Every report is a 32-byte frame:
// 0x55, payload length, command, payload, additive checksum.
class LegoDimensionsToypadBaseController : public HidFamilyController
{
public:
    enum Command : uint8_t
    {
        CMD_GREETING = 0xB0,
        CMD_COLOR    = 0xC0,
        CMD_FADE     = 0xC2,
        CMD_FLASH    = 0xC3,
    };

    // Writes the greeting the base waits for.
    LegoDimensionsToypadBaseController(hid_device* handle, const char* path, std::string name);


    // Pad 1 centre, 2 left, 3 right; 0 all.
    void SetPadColor(uint8_t pad, rgb_color color);
    // Flash (CMD_FLASH) or fade (CMD_FADE); any other command sends nothing.
    void SetMode(uint8_t pad, uint8_t command, uint8_t speed, rgb_color color);

private:
    // Frames command and body (everything after the command) and sends it.
    void SendFrame(uint8_t command, std::initializer_list<uint8_t> body);

};
