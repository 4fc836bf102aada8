/*
 * Sets the headset's colour by writing four 16-byte output reports in a fixed sequence. Only the
 * third depends on the arguments, yet all four go out on each call.
 */
#include "SteelSeriesSiberiaController.h"

namespace
{
constexpr std::size_t REPORT_SIZE = 16;
constexpr uint8_t     REPORT_ID   = 0x01;
}

SteelSeriesSiberiaController::SteelSeriesSiberiaController(hid_device* handle, const char* path, std::string name)
    : SteelSeriesHidController(handle, path, std::move(name), "SteelSeries Siberia")
{
}

// With a single LED there is no zone to pass. Write results are not checked, so a failed report
// does not stop the ones after it.
void SteelSeriesSiberiaController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    // The meaning of the fixed bytes is not known; the colour goes in the third.
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {2, 0x95}, {3, 0x02}, {4, 0x80}, {5, 0xBF}}));
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {2, 0x80}, {3, 0x02}, {4, 0x52}, {5, 0x20}}));
    // Red, green and blue go to bytes 4, 5 and 6.
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {2, 0x83}, {3, 0x03}, {4, red}, {5, green}, {6, blue}}));
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {2, 0x93}, {3, 0x02}, {4, 0x03}, {5, 0x80}}));
}
