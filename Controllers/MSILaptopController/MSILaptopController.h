#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A laptop's per-key keyboard or lightbar, written as whole colour frames in
// feature reports. `kind` is an msi_laptop_kind.
class MSILaptopController : public HidFamilyController
{
public:
    MSILaptopController(hid_device* handle, const char* path, std::string name, int kind);

    int GetKind() const { return kind; }

    // One frame: each LED's code (the low byte of its value) and colour, as
    // many as there are both LEDs and colours.
    void SetLEDs(std::vector<led> leds, std::vector<rgb_color> colors);

private:
    void SendSlots(const std::vector<led>& leds, const std::vector<rgb_color>& colors, std::size_t n);
    void SendChunks(const std::vector<led>& leds, const std::vector<rgb_color>& colors, std::size_t n);

    int kind;
};
