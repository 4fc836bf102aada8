/*
 * Lists the effects of a second-generation board and builds a zone for each header that reports
 * LEDs. The class does its work in the constructor; updates are left to the shared board adapter.
 * What matters here is the order and value of the LEDs, since they decide which LED number reaches
 * the controller.
 */
#include "RGBController_ASRockPolychromeV2SMBus.h"

#include "RGBControllerHelpers.h"

#include <string>
#include <vector>

namespace
{
using Controller = ASRockPolychromeV2SMBusController;

using namespace ASRockModeFlags;

// Speed ranges run from slow to fast, so min lies above max.
const SpeedModeSpec V2_MODES[] = {
    {{"Off", 0x10, SAVED, MODE_COLORS_NONE}, {}},
    {{"Static", 0x11, COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Breathing", 0x12, SPEED_COLOR, MODE_COLORS_PER_LED}, {10, 2, 6}},
    {{"Strobe", 0x13, SPEED_COLOR, MODE_COLORS_PER_LED}, {160, 5, 77}},
    {{"Spectrum Cycle", 0x14, SPEED, MODE_COLORS_NONE}, {160, 10, 80}},
    {{"Random", 0x15, SPEED, MODE_COLORS_NONE}, {160, 5, 77}},
    {{"Wave", 0x17, SPEED, MODE_COLORS_NONE}, {6, 1, 3}},
    {{"Spring", 0x18, SPEED, MODE_COLORS_NONE}, {32, 2, 17}},
    {{"Stack", 0x19, SPEED, MODE_COLORS_NONE}, {32, 2, 17}},
    {{"Cram", 0x1A, SPEED, MODE_COLORS_NONE}, {32, 2, 17}},
    {{"Scan", 0x1B, SPEED, MODE_COLORS_NONE}, {32, 2, 17}},
    {{"Neon", 0x1C, SPEED, MODE_COLORS_NONE}, {32, 2, 17}},
    {{"Water", 0x1D, SPEED, MODE_COLORS_NONE}, {32, 2, 17}},
    {{"Rainbow", 0x1E, SPEED, MODE_COLORS_NONE}, {18, 2, 8}},
};

// Indexed by the controller's zone number; the order of the middle entries differs from the first
// generation.
const char* const ZONE_NAMES[Controller::ZONE_COUNT] = {
    "RGB LED 1 Header", "RGB LED 2 Header", "Audio", "PCH", "IO Cover", "Addressable Header",
};
}

RGBController_ASRockPolychromeV2SMBus::RGBController_ASRockPolychromeV2SMBus(
    ASRockPolychromeV2SMBusController* controller_ptr)
    : ASRockBoardAdapter(controller_ptr, "ASRock Polychrome v2 Device")
{
    AppendModes(modes, V2_MODES);

    // The fixed headers' LEDs go by their position here (value 0 sends the
    // index); the addressable header is one LED with its own number.
    std::vector<FixedZoneSpec> specs;
    for(uint8_t i = 0; i < Controller::ZONE_COUNT; i++)
    {
        const uint8_t count = controller->ZoneLEDCount(i);
        // An absent header takes up no LED positions: counts of 3, 0 and 2 give positions 0 to 2
        // and then 3 to 4.
        if(count == 0)
        {
            continue;
        }
        const std::string zone_name = ZONE_NAMES[i];
        if(i == Controller::ARGB_ZONE)
        {
            // One LED whatever count the chip reports. Its value 0x19 is not zero, so it is sent
            // in place of the LED's position.
            specs.push_back({zone_name, ZONE_TYPE_SINGLE, {{zone_name + " 1", Controller::ARGB_HEADER_LED}}});
            continue;
        }
        specs.push_back({zone_name, count > 1 ? ZONE_TYPE_LINEAR : ZONE_TYPE_SINGLE, NumberedLEDs(zone_name + " ", count)});
    }
    SetupFixedZones(*this, specs);
}
