/*
 * Fills a fixed feature report with the two LED colours, then sends a second, output report to
 * make them visible. The order matters: the colours have to be in the mat before it is told to
 * show them.
 */
#include "SteelSeriesQCKMatController.h"

#include "Controllers/Common/ColorBytes.h"

namespace
{
constexpr std::size_t COLOR_REPORT_SIZE = 525;
constexpr std::size_t SHOW_REPORT_SIZE  = 65;
constexpr std::size_t BOTTOM_AT         = 5;
constexpr std::size_t TOP_AT            = 17;
}

SteelSeriesQCKMatController::SteelSeriesQCKMatController(hid_device* handle, const char* path, std::string name)
    : SteelSeriesHidController(handle, path, std::move(name), "SteelSeries QCK Mat")
{
}

void SteelSeriesQCKMatController::SetColors(std::vector<rgb_color> colors)
{
    // Both colours are read by index below, so a shorter list must stop here.
    if(colors.size() < 2)
    {
        return;
    }
    // The meaning of the fixed bytes is not known.
    std::vector<uint8_t> r = SteelSeriesReport(COLOR_REPORT_SIZE, {{1, 0x0E}, {3, 0x02}, {8, 0xFF}, {9, 0x32},
                                                                   {10, 0xC8}, {14, 0x01}, {20, 0xFF}, {21, 0x32},
                                                                   {22, 0xC8}, {25, 0x01}, {26, 0x01}, {28, 0x01}});
    // The colours take bytes 5 to 7 and 17 to 19, which the fixed bytes above leave free.
    PutRGB(&r[BOTTOM_AT], colors[0]);
    PutRGB(&r[TOP_AT], colors[1]);
    Feature(r);
    Write(SteelSeriesReport(SHOW_REPORT_SIZE, {{1, 0x0D}}));
}
