#include "CMRGBController.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/CoolerMasterController/CMHidReport.h"

#include <algorithm>

namespace
{
using CMHid::Report;

enum : uint8_t
{
    CMD_APPLY   = 0x50,
    CMD_WRITE   = 0x51,
    CMD_READ    = 0x52,
    CMD_CONTROL = 0x41,
};

// Registers of the write and read reports.
enum : uint8_t
{
    REG_ACTIVE_MODE   = 0x28,
    REG_MODE_CONFIG   = 0x2C,
    REG_PREPARE_WRITE = 0x30,
    REG_PORT_COLORS   = 0xA8,
};

constexpr uint8_t APPLY_KEY = 0x55;

// Control modes: 0x01 opens a mode change, 0x80 a write of the port colours,
// 0x00 hands the hub back.
constexpr uint8_t CONTROL_RELEASE = 0x00;
constexpr uint8_t CONTROL_MODE    = 0x01;
constexpr uint8_t CONTROL_PORTS   = 0x80;

constexpr uint8_t BREATHING_CODE = 0x01;
constexpr uint8_t SPECTRUM_CODE  = 0x02;
constexpr uint8_t STAR_CODE      = 0x03;
constexpr uint8_t OFF_CODE       = 0xFE;

// The spectrum runs on fixed colours and brightness, "Off" on a low
// brightness; the remembered state keeps what the caller gave.
constexpr uint8_t SPECTRUM_BRIGHTNESS = 0xDF;
constexpr uint8_t OFF_BRIGHTNESS      = 0x03;

// Mode configuration bytes 7 and 8; their meaning is unknown.
constexpr uint8_t B7_BREATHING = 0x20;
constexpr uint8_t B8_STAR      = 0x19;

// Reply bytes.
constexpr std::size_t REPLY_MODE       = 4;
constexpr std::size_t REPLY_SPEED      = 5;
constexpr std::size_t REPLY_BRIGHTNESS = 9;
constexpr std::size_t REPLY_COLOR_1    = 10;
constexpr std::size_t REPLY_COLOR_2    = 13;
constexpr std::size_t REPLY_PORTS      = 4;

// Write reports: the mode configuration fills its tail with 0xFF, the port
// colours start at byte 5.
constexpr std::size_t CONFIG_COLOR_1   = 11;
constexpr std::size_t CONFIG_COLOR_2   = 14;
constexpr std::size_t CONFIG_FILL_FROM = 17;
constexpr std::size_t PORTS_FROM       = 5;

rgb_color ColorAt(const Report& r, std::size_t at)
{
    return ToRGBColor(r[at], r[at + 1], r[at + 2]);
}
}

CMRGBController::CMRGBController(hid_device* dev_handle, const char* path)
    : Hub(dev_handle, path, "CMRGBController")
{
    // Left under control until the next operation releases it.
    SetControlMode(CONTROL_MODE);
    Report report{0x00, CMD_READ, REG_ACTIVE_MODE};
    CMHid::Exchange(dev, report);
    mode = report[REPLY_MODE];
}

rgb_color CMRGBController::GetModeColor(std::size_t index) const
{
    return index == 0 ? color_1 : index == 1 ? color_2 : 0;
}

rgb_color CMRGBController::GetPortColor(std::size_t index) const
{
    return index < PORT_COUNT ? port_colors[index] : 0;
}

void CMRGBController::ReadModeConfig(uint8_t code)
{
    SetControlMode(CONTROL_RELEASE);

    Report config{0x00, CMD_READ, REG_MODE_CONFIG, 0x00, 0x00, code};
    CMHid::Exchange(dev, config);
    speed      = config[REPLY_SPEED];
    brightness = config[REPLY_BRIGHTNESS];
    color_1    = ColorAt(config, REPLY_COLOR_1);
    color_2    = ColorAt(config, REPLY_COLOR_2);
    mode       = code;

    if(code == CUSTOM_CODE)
    {
        Report ports{0x00, CMD_READ, REG_PORT_COLORS};
        CMHid::Exchange(dev, ports);
        for(std::size_t i = 0; i < PORT_COUNT; i++)
        {
            port_colors[i] = ColorAt(ports, REPLY_PORTS + 3 * i);
        }
    }
}

void CMRGBController::SetMode(uint8_t code, uint8_t new_speed, uint8_t new_brightness, rgb_color new_color_1,
                              rgb_color new_color_2)
{
    SetControlMode(CONTROL_MODE);
    mode       = code;
    speed      = new_speed;
    brightness = new_brightness;
    color_1    = new_color_1;
    color_2    = new_color_2;
    SendModeConfig(code, speed, brightness, color_1, color_2);
    SendActiveMode(code);
    SendApply();
    SetControlMode(CONTROL_RELEASE);
}

void CMRGBController::SetCustomColors(const std::array<rgb_color, PORT_COUNT>& colors)
{
    SetControlMode(CONTROL_PORTS);
    SendPrepareWrite();
    port_colors = colors;
    SendPortColors();
    SendActiveMode(CUSTOM_CODE);
    SendPrepareWrite();
    mode       = CUSTOM_CODE;
    speed      = 0;
    brightness = 0xFF;
    color_1    = colors[0];
    color_2    = 0;
    SendModeConfig(mode, speed, brightness, color_1, color_2);
    SendApply();
    SetControlMode(CONTROL_RELEASE);
}

void CMRGBController::SetControlMode(uint8_t control)
{
    Report report{0x00, CMD_CONTROL, control};
    CMHid::Exchange(dev, report);
}

void CMRGBController::SendActiveMode(uint8_t code)
{
    Report report{0x00, CMD_WRITE, REG_ACTIVE_MODE, 0x00, 0x00, code};
    CMHid::Exchange(dev, report);
}

void CMRGBController::SendModeConfig(uint8_t code, uint8_t config_speed, uint8_t config_brightness,
                                     rgb_color config_color_1, rgb_color config_color_2)
{
    if(code == SPECTRUM_CODE)
    {
        config_brightness = SPECTRUM_BRIGHTNESS;
        config_color_1    = ToRGBColor(0xFF, 0xFF, 0xFF);
        config_color_2    = 0;
    }
    else if(code == OFF_CODE)
    {
        config_brightness = OFF_BRIGHTNESS;
    }

    Report report{0x00,
                  CMD_WRITE,
                  REG_MODE_CONFIG,
                  0x00,
                  0x00,
                  code,
                  config_speed,
                  static_cast<uint8_t>(code == BREATHING_CODE ? B7_BREATHING : 0x00),
                  static_cast<uint8_t>(code == STAR_CODE ? B8_STAR : 0xFF),
                  0xFF,
                  config_brightness};
    PutRGB(report.data() + CONFIG_COLOR_1, config_color_1);
    PutRGB(report.data() + CONFIG_COLOR_2, config_color_2);
    std::fill(report.begin() + CONFIG_FILL_FROM, report.end(), 0xFF);
    CMHid::Exchange(dev, report);
}

void CMRGBController::SendPortColors()
{
    Report report{0x00, CMD_WRITE, REG_PORT_COLORS};
    for(std::size_t i = 0; i < PORT_COUNT; i++)
    {
        PutRGB(report.data() + PORTS_FROM + 3 * i, port_colors[i]);
    }
    CMHid::Exchange(dev, report);
}

void CMRGBController::SendPrepareWrite()
{
    Report report{0x00, CMD_WRITE, REG_PREPARE_WRITE};
    CMHid::Exchange(dev, report);
}

void CMRGBController::SendApply()
{
    Report report{0x00, CMD_APPLY, APPLY_KEY};
    CMHid::Exchange(dev, report);
}
