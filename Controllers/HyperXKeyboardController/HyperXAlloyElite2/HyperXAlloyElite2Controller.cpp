#include "HyperXAlloyElite2Controller.h"

#include <array>

namespace
{
constexpr uint8_t SLOT_MARKER = 0x81;

// The device's slots that carry no LED of this model, ascending.
constexpr std::array<std::size_t, 16> BLANK_SLOTS = {23, 29, 41, 47, 70, 71, 76, 77, 87, 88, 93, 99, 100, 102, 108, 113};
}

HyperXAlloyElite2Controller::HyperXAlloyElite2Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperXAlloyElite2")
{
}

void HyperXAlloyElite2Controller::SetLEDsDirect(std::vector<rgb_color> colors)
{
    using Report = std::array<uint8_t, REPORT_SIZE>;

    Report header{};
    header[1] = 0x04;
    header[2] = 0xF2;
    dev.Send(HidReportKind::Feature, header, REPORT_SIZE);

    Report      report{};
    std::size_t sent  = 0;
    std::size_t slot  = 0;    // in the report being filled
    std::size_t blank = 0;    // cursor into BLANK_SLOTS
    std::size_t i     = 0;
    for(std::size_t p = 0; i < colors.size() && sent < DATA_REPORTS; p++)
    {
        uint8_t* s = &report[1 + 4 * slot];
        s[0]       = SLOT_MARKER;
        if(blank < BLANK_SLOTS.size() && p == BLANK_SLOTS[blank])
        {
            blank++;
        }
        else
        {
            s[1] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
            s[2] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
            s[3] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
            i++;
        }
        slot++;
        if(slot == SLOTS_PER_REPORT || i == colors.size())
        {
            dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
            sent++;
            report = {};
            slot   = 0;
        }
    }
    for(; sent < DATA_REPORTS; sent++)
    {
        dev.Send(HidReportKind::Feature, Report{}, REPORT_SIZE);
    }
}
