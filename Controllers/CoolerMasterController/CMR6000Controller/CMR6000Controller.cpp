#include "CMR6000Controller.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>

namespace
{
using CMHid::Report;

uint8_t PatternOf(uint8_t mode)
{
    switch(mode)
    {
    case 0x01: return 0x03;
    case 0x07: return 0x05;
    case 0x09: return 0xC3;
    case 0x0A: return 0x4A;
    default: return 0xFF;
    }
}
}

CMR6000Controller::CMR6000Controller(hid_device* dev_handle, const char* path, uint16_t pid)
    : Hub(dev_handle, path, "CMR6000Controller"), product_id(pid)
{
}

void CMR6000Controller::SetMode(uint8_t new_mode, uint8_t new_speed, rgb_color c1, rgb_color c2, uint8_t flag,
                                uint8_t new_brightness)
{
    mode        = new_mode;
    speed       = new_speed;
    colour1     = c1;
    colour2     = c2;
    effect_flag = flag;
    brightness  = new_brightness;
    SendUpdate();
}

void CMR6000Controller::SendUpdate()
{
    if(mode == OFF_CODE)
    {
        CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x41, 0x43});
        return;
    }
    Report report{0x00, 0x41, 0x80};
    CMHid::Exchange(dev, report);

    if(product_id == RX6900_PID)
    {
        report = Report{0x00, 0x51, 0x9C, 0x01, 0x00};
        PutRGB(report.data() + 5, colour1);
        PutRGB(report.data() + 8, colour2);
        CMHid::Exchange(dev, report);
    }

    report = Report{0x00, 0x51, 0x2C, 0x01, 0x00, mode, speed, effect_flag, PatternOf(mode), 0xFF, brightness};
    PutRGB(report.data() + 11, mode == 0x02 ? ToRGBColor(0xFF, 0xFF, 0xFF) : colour1);
    std::fill(report.begin() + 17, report.end(), 0xFF);
    CMHid::Send(dev, report);

    report = Report{0x00, 0x51, 0xA0, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x05, 0x06};
    std::fill(report.begin() + 11, report.begin() + 26, mode);
    CMHid::Exchange(dev, report);

    report = Report{0x00, 0x51, 0x28, 0x00, 0x00, 0xE0};
    CMHid::Exchange(dev, report);
}
