#include "CMGD160Controller.h"

#include "Controllers/CoolerMasterController/CMHidFrame.h"

#include <algorithm>

namespace
{
constexpr std::size_t SERIAL_MAX_CHARS = 128;
constexpr uint8_t     SECTIONS[]       = {1, 2};
}

CMGD160Controller::CMGD160Controller(hid_device* dev_handle, const hid_device_info& info, std::string device_name)
    : Hub(dev_handle, info.path, "CMGD160Controller")
{
    name = std::move(device_name);
    CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x80, 0x11});
    CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x80, 0x0B, 0x01, 0x02});
    CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x80, 0x18, 0x01, 0x02});
}

std::string CMGD160Controller::GetSerialString()
{
    return dev.ReadString(hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

void CMGD160Controller::SetDirectMode(uint8_t state)
{
    for(uint8_t section : SECTIONS)
    {
        CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x80, 0x07, 0x02, section, 0x00, state});
    }
    direct_state = state;
}

void CMGD160Controller::SetMode(uint8_t code, uint8_t speed, uint8_t brightness, const uint8_t* colour)
{
    if(direct_state != 0)
    {
        SetDirectMode(0);
    }
    const bool other = code == 0x06;
    for(uint8_t section : SECTIONS)
    {
        CMHid::Report report{0x00, 0x80, static_cast<uint8_t>(other ? 0x0F : 0x0B), 0x02, section, code,
                             static_cast<uint8_t>(other ? 0x00 : 0x08), speed, brightness};
        if(colour)
        {
            std::copy_n(colour, 3, report.begin() + 9);
        }
        CMHid::Send(dev, report);
    }
}

void CMGD160Controller::SetLedsDirect(const std::vector<rgb_color>& colours, uint8_t command, uint8_t flag,
                                      uint8_t brightness, uint8_t state)
{
    if(direct_state != state)
    {
        SetDirectMode(state);
    }
    for(uint8_t section : SECTIONS)
    {
        const std::size_t first = (section - 1) * SECTION_LEDS;
        const std::size_t count = colours.size() > first ? colours.size() - first : 0;
        CMHid::SendFrameBlock(dev, {command, 0x02, section, flag, brightness},
                              CMHid::FillFrameBlock(colours.data() + std::min(first, colours.size()), count,
                                                    SECTION_LEDS));
    }
}
