#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

// The Cooler Master RGB hub: four plain RGB ports. Register-like reports,
// each answered: a control report opens and closes every operation, writes
// set the active mode, a mode's settings or the port colours, reads return
// them, and an apply report makes a change show. The object remembers what
// it last read or wrote.
class CMRGBController : public CMHid::Hub
{
public:
    static constexpr std::size_t PORT_COUNT  = 4;
    static constexpr uint8_t     CUSTOM_CODE = 0x04;    // one colour per port

    // Takes ownership of the handle, takes control of the hub and reads its
    // active mode.
    CMRGBController(hid_device* dev_handle, const char* path);

    uint8_t   GetMode() const { return mode; }
    uint8_t   GetSpeed() const { return speed; }
    uint8_t   GetBrightness() const { return brightness; }
    // Colour 0 or 1 of the mode; 0 for any other index.
    rgb_color GetModeColor(std::size_t index) const;
    // The custom colour of port 0 to 3; 0 for any other index.
    rgb_color GetPortColor(std::size_t index) const;

    // The hub's stored settings of one mode (and for the custom mode its port
    // colours) into the remembered state.
    void ReadModeConfig(uint8_t code);
    void SetMode(uint8_t code, uint8_t speed, uint8_t brightness, rgb_color color_1, rgb_color color_2);
    // The four port colours, then the custom mode made active.
    void SetCustomColors(const std::array<rgb_color, PORT_COUNT>& colors);

private:
    // Each is one report and the hub's reply.
    void SetControlMode(uint8_t control);
    void SendActiveMode(uint8_t code);
    void SendModeConfig(uint8_t code, uint8_t speed, uint8_t brightness, rgb_color color_1, rgb_color color_2);
    void SendPortColors();
    void SendPrepareWrite();
    void SendApply();

    uint8_t                            mode       = 0;
    uint8_t                            speed      = 0;
    uint8_t                            brightness = 0;
    rgb_color                          color_1    = 0;
    rgb_color                          color_2    = 0;
    std::array<rgb_color, PORT_COUNT>  port_colors{};
};
