/*
 * Gives the shared zone-record controller the 162-byte layout and the board's own zones and
 * onboard LED count. Sending and editing zones are left to the base class.
 */
#include "MSIMotherboard162Controller.h"

#include <utility>

using namespace MSIZoneRecord;

namespace
{
// Codes 9 and 23 share the record at 141.
const MSIZoneRecordLayout LAYOUT_162 = {
    MSIMotherboard162Controller::REPORT_SIZE,
    {{ZONE_JRGB1, 1}, {ZONE_JRAINBOW1, 11}, {ZONE_JCORSAIR, 21}, {NO_ZONE_CODE, 31}, {ZONE_ONBOARD, 41}, {14, 51}, {15, 61}, {16, 71},
     {17, 81}, {18, 91}, {19, 101}, {20, 111}, {21, 121}, {22, 131}, {ZONE_JRAINBOW2, 141}, {23, 141},
     {ZONE_JRGB2, 151}},
};
}

MSIMotherboard162Controller::MSIMotherboard162Controller(HidDevice dev, std::string path, uint16_t product_id,
                                                         std::string name)
    : MSIMotherboardZoneRecordController(std::move(dev), std::move(path), std::move(name), LAYOUT_162,
                                         "[MSIMotherboard162]")
{
    // The layout is the same for each product id, so a zone listed in a board row needs a record
    // in LAYOUT_162.
    const MSI162Board& board = FindMSI162Board(product_id);
    onboard_leds             = board.onboard_leds;
    zone_list                = board.zones;
}
