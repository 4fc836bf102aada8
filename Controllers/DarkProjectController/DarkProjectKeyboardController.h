#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <string>
#include <vector>

// The Dark Project KD3B V2: a colour frame is two 256-byte output reports,
// red and green of every key slot in the first, blue in the second.
class DarkProjectKeyboardController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 256;

    DarkProjectKeyboardController(hid_device* handle, const char* path, std::string name);

    // Colour i goes to the slot of LED i; colours past the key table are ignored.
    void SetLEDs(std::vector<rgb_color> colors);
};
