#include "CMMP750Controller.h"

#include <algorithm>

namespace
{
const uint8_t cm_mp750_speed_table[CMMP750Controller::SPEED_COUNT] = {0xFF, 0xE0, 0xC0, 0xA0, 0x80,
                                                                      0x60, 0x40, 0x20, 0x00};
constexpr uint8_t MODE_COUNT = 6;
}

CMMP750Controller::CMMP750Controller(hid_device* dev_handle, const char* path)
    : Hub(dev_handle, path, "CMMP750Controller")
{
    CMHid::Report report{0x00, 0x07};
    CMHid::Send(dev, report);
    report.fill(0);
    const int got = dev.Read(report.data(), report.size(), STATUS_TIMEOUT_MS);
    if(got >= 7 && report[0] == 0x80 && report[1] == 0x05)
    {
        mode  = report[2];
        red   = report[3];
        green = report[4];
        blue  = report[5];
        speed = 0;
        for(uint8_t i = 0; i < SPEED_COUNT; i++)
        {
            if(cm_mp750_speed_table[i] >= report[6])
            {
                speed = i;
            }
        }
    }
}

void CMMP750Controller::SetColor(uint8_t r, uint8_t g, uint8_t b)
{
    red   = r;
    green = g;
    blue  = b;
    SendUpdate();
}

void CMMP750Controller::SetMode(uint8_t new_mode, uint8_t new_speed)
{
    mode  = new_mode;
    speed = new_speed;
    SendUpdate();
}

void CMMP750Controller::SendUpdate()
{
    if(mode >= MODE_COUNT)
    {
        return;    // no header for it
    }
    const uint8_t speed_byte = cm_mp750_speed_table[std::min<uint8_t>(speed, SPEED_COUNT - 1)];
    CMHid::Report report{0x00, mode, static_cast<uint8_t>(mode == 0 ? 0x00 : 0x04)};
    if(mode <= 3)
    {
        report[3] = red;
        report[4] = green;
        report[5] = blue;
        report[6] = speed_byte;
    }
    else
    {
        report[3] = speed_byte;
    }
    CMHid::Send(dev, report);
}
