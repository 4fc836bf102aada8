#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// A header feature report, then nine 65-byte data reports of 16 colour slots;
// 16 fixed slots carry no LED and stay black.
class HyperXAlloyElite2Controller : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE      = 65;
    static constexpr std::size_t SLOTS_PER_REPORT = 16;
    static constexpr std::size_t DATA_REPORTS     = 9;

    HyperXAlloyElite2Controller(hid_device* handle, const char* path, std::string name);

    // Colours past the nine reports' slots are not sent; a short list ends in
    // all-zero reports.
    void SetLEDsDirect(std::vector<rgb_color> colors);
};
