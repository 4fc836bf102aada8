/*
 * Sets one ear cup's colour by sending six fixed-size HID reports in a row. SetColor builds each
 * one with SteelSeriesReport, which zero-fills the bytes not listed, and sends it through the
 * inherited Write. The object keeps no colour or zone of its own, so every call repeats the full
 * sequence.
 */
#include "SteelSeriesArctis5Controller.h"

#include "Controllers/Common/ColorBytes.h"

namespace
{
constexpr std::size_t REPORT_SIZE = 37;
constexpr uint8_t     REPORT_ID   = 0x06;
}

SteelSeriesArctis5Controller::SteelSeriesArctis5Controller(hid_device* handle, const char* path, std::string name)
    : SteelSeriesHidController(handle, path, std::move(name), "SteelSeries Arctis 5")
{
}

void SteelSeriesArctis5Controller::SetColor(uint8_t zone, rgb_color color)
{
    // The meaning of the fixed bytes is not known; the colour stands only in
    // the third report, the zone in the fourth and fifth.
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {1, 0x81}, {2, 0x43}, {3, 0x01}, {4, 0x22}}));
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {1, 0x81}, {2, 0x43}, {3, 0x01}, {4, 0x23}}));
    // The colour goes out before any report names the zone. For pure red, bytes 7 to 9 are FF 00
    // 00.
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID},
                                          {1, 0x8A},
                                          {2, 0x42},
                                          {3, 0x00},
                                          {4, 0x20},
                                          {5, 0x41},
                                          {6, 0x00},
                                          {7, RedByte(color)},
                                          {8, GreenByte(color)},
                                          {9, BlueByte(color)},
                                          {10, 0xFF},
                                          {11, 0x32},
                                          {12, 0xC8},
                                          {13, 0xC8}}));
    // Here the zone sits at byte 7, because byte 6 holds the fixed 0x08; in the next report it
    // moves to byte 6.
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {1, 0x8A}, {2, 0x42}, {3, 0x00}, {4, 0x20}, {5, 0x41},
                                          {6, 0x08}, {7, zone}, {8, 0x01}}));
    Write(SteelSeriesReport(REPORT_SIZE,
                            {{0, REPORT_ID}, {1, 0x8A}, {2, 0x42}, {3, 0x00}, {4, 0x20}, {5, 0x60}, {6, zone}}));
    // The closing report carries neither zone nor colour, so it is identical for both ear cups.
    Write(SteelSeriesReport(REPORT_SIZE, {{0, REPORT_ID}, {1, 0x8A}, {2, 0x42}, {3, 0x00}, {4, 0x20}, {5, 0x05}}));
}
