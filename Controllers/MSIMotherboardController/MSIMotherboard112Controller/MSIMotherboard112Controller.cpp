/*
 * Adds a second, direct report to the shared zone-record controller. Colours set by SetDirectColor
 * go into that report, and SendUpdate picks it or the normal state report by the `direct` flag.
 */
#include "MSIMotherboard112Controller.h"

#include <utility>

using namespace MSIZoneRecord;

namespace
{
const MSIZoneRecordLayout LAYOUT_112 = {
    MSIMotherboard112Controller::REPORT_SIZE,
    {{ZONE_JRGB1, 1}, {ZONE_JRAINBOW1, 11}, {ZONE_JCORSAIR, 21}, {NO_ZONE_CODE, 31}, {ZONE_ONBOARD, 41}, {14, 51}, {15, 61}, {16, 71},
     {17, 81}, {18, 91}, {19, 101}},
};

// The record at 31 has no zone code; it keeps the default in the direct report.
const std::size_t DIRECT_RECORDS[] = {1, 11, 41, 51, 61, 71, 81, 91, 101};
}

MSIMotherboard112Controller::MSIMotherboard112Controller(HidDevice dev, std::string path, std::string name)
    : MSIMotherboardZoneRecordController(std::move(dev), std::move(path), std::move(name), LAYOUT_112,
                                         "[MSIMotherboard112]")
{
    onboard_leds  = ONBOARD_LEDS;
    zone_list     = {ZONE_JRGB1, ZONE_JRAINBOW1, ZONE_JCORSAIR, ZONE_ONBOARD};
    direct_report = DefaultReport();
    // Prepares each direct record once, so that SetDirectColor only has to write colours.
    for(std::size_t offset : DIRECT_RECORDS)
    {
        direct_report[offset + BYTE_SPEED_BRIGHTNESS] = DIRECT_SPEED_BRIGHTNESS;
        direct_report[offset + BYTE_FLAGS] |= OWN_COLORS_BIT;
    }
}

void MSIMotherboard112Controller::SetDirectColor(int code, Color color)
{
    // Codes from ZONE_ONBOARD up move by one, past the combined onboard record: 13 becomes 14, the
    // record at 51. A code without a record is ignored.
    int      target = code < ZONE_ONBOARD ? code : code + 1;
    uint8_t* record = Record(direct_report, target);
    if(record)
    {
        WriteColors(record, color, color);
    }
}

// `save` has no effect in direct mode.
bool MSIMotherboard112Controller::SendUpdate(bool save)
{
    if(direct)
    {
        return link.SendFeature(direct_report);
    }
    return MSIMotherboardZoneRecordController::SendUpdate(save);
}
