#include "CMMonitorController.h"

#include "Controllers/CoolerMasterController/CMHidFrame.h"

namespace
{
constexpr std::size_t SERIAL_MAX_CHARS = 128;
constexpr std::size_t MAX_LEDS         = CMHid::FRAME_BLOCK_SIZE / 3;
}

CMMonitorController::CMMonitorController(hid_device* dev_handle, const hid_device_info& info, std::string device_name)
    : Hub(dev_handle, info.path, "CMMonitorController")
{
    name = std::move(device_name);
}

std::string CMMonitorController::GetSerialString()
{
    return dev.ReadString(hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

void CMMonitorController::SetSoftwareMode(bool on)
{
    CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x80, 0x07, 0x02, 0x02, 0x00, static_cast<uint8_t>(on)});
    software_mode = on;
}

void CMMonitorController::SetMode(uint8_t code, const uint8_t* colour, uint8_t speed, uint8_t brightness)
{
    if(software_mode)
    {
        SetSoftwareMode(false);
    }
    const bool    other = code == 0x06;
    CMHid::Report report{0x00, 0x80, static_cast<uint8_t>(other ? 0x0F : 0x0B), 0x02, 0x02, code,
                         static_cast<uint8_t>(other ? 0x00 : 0x08), speed, brightness};
    if(colour)
    {
        report[9]  = colour[0];
        report[10] = colour[1];
        report[11] = colour[2];
    }
    CMHid::Send(dev, report);
}

void CMMonitorController::SendDirect(const std::vector<rgb_color>& colours)
{
    if(!software_mode)
    {
        SetSoftwareMode(true);
    }
    CMHid::SendFrameBlock(dev, {0x07, 0x02, 0x02, 0x01, 0x80},
                          CMHid::FillFrameBlock(colours.data(), colours.size(), MAX_LEDS));
}

void CMMonitorController::SendCustom(const std::vector<rgb_color>& colours, uint8_t brightness)
{
    if(software_mode)
    {
        SetSoftwareMode(false);
    }
    CMHid::SendFrameBlock(dev, {0x10, 0x02, 0x02, 0x80, brightness},
                          CMHid::FillFrameBlock(colours.data(), colours.size(), MAX_LEDS));
}
