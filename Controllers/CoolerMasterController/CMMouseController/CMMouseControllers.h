#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The Cooler Master mice: 65-byte output reports, most followed by one read of
// the reply into the same buffer. The constructors read the mouse's mode and
// colours back.

// MM711: scroll wheel and logo.
class CMMM711Controller : public CMHid::Hub
{
public:
    static constexpr uint8_t DIRECT_CODE = 0xB0;

    CMMM711Controller(hid_device* dev_handle, const char* path);

    uint8_t   GetMode() const { return mode; }
    uint8_t   GetModeRed() const { return mode_red; }
    uint8_t   GetModeGreen() const { return mode_green; }
    uint8_t   GetModeBlue() const { return mode_blue; }
    rgb_color GetWheelColor() const { return wheel; }
    rgb_color GetLogoColor() const { return logo; }

    void SendUpdate(uint8_t mode, uint8_t speed, rgb_color colour, uint8_t brightness);
    void SetLedsDirect(rgb_color wheel_colour, rgb_color logo_colour);
    void SaveToFlash();

private:
    uint8_t   mode       = 0;
    uint8_t   mode_red   = 0;
    uint8_t   mode_green = 0;
    uint8_t   mode_blue  = 0;
    rgb_color wheel      = 0;
    rgb_color logo       = 0;
};

// MM712: the logo alone. Its direct mode is a switch beside the hardware mode.
class CMMM712Controller : public CMHid::Hub
{
public:
    static constexpr uint8_t DIRECT_CODE = 0x04;

    CMMM712Controller(hid_device* dev_handle, const char* path);

    uint8_t   GetMode() const { return current_mode; }
    rgb_color GetColor() const { return colour; }

    void SendStart();
    void SetMode(uint8_t mode);
    void SetDirectControl(bool on);
    void SetDirectColor(rgb_color colour);
    void SendUpdate(uint8_t mode, uint8_t speed, rgb_color colour, uint8_t brightness);
    void SaveToFlash();

private:
    uint8_t   current_mode = 0;
    rgb_color colour       = 0;
};

// MM530, MM720 and MM730: two or three LEDs, in an order that depends on the
// product.
class CMMMController : public CMHid::Hub
{
public:
    static constexpr uint8_t DIRECT_CODE = 0xB0;
    static constexpr uint8_t OFF_CODE    = 0xFE;
    static constexpr uint8_t STARS_CODE  = 0x03;

    CMMMController(hid_device* dev_handle, const char* path, uint16_t product_id, std::string name);

    // True for the products with a buttons LED.
    static bool HasButtons(uint16_t product_id) { return product_id == 0x0065 || product_id == 0x0097; }

    std::string GetManufacturer();
    // USB string descriptor 2, empty when it cannot be read.
    std::string GetSerialString();
    uint16_t    GetProductID() const { return product_id; }
    uint8_t     GetMode() const { return mode; }
    uint8_t     GetModeRed() const { return mode_red; }
    uint8_t     GetModeGreen() const { return mode_green; }
    uint8_t     GetModeBlue() const { return mode_blue; }
    rgb_color   GetLedColor1() const { return led[0]; }
    rgb_color   GetLedColor2() const { return led[1]; }
    rgb_color   GetLedColor3() const { return led[2]; }

    void SendInitPacket();
    void SetMode(uint8_t mode);
    void SendUpdate(uint8_t mode, uint8_t speed, rgb_color colour, uint8_t brightness);
    void SendUpdateTwoColors(uint8_t mode, uint8_t speed, rgb_color colour1, rgb_color colour2, uint8_t brightness);
    void SetLedsDirect(rgb_color a, rgb_color b, rgb_color c);
    void SaveToFlash();

private:
    uint16_t  product_id;
    uint8_t   effect_command;
    uint8_t   slot[3];    // report index of each slot's red byte
    uint8_t   mode       = 0;
    uint8_t   mode_red   = 0;
    uint8_t   mode_green = 0;
    uint8_t   mode_blue  = 0;
    rgb_color led[3]     = {0, 0, 0};
};
