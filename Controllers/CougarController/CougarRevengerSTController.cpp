/*
 * Drives the mouse by writing single bytes to registers whose addresses depend on both the mode
 * and the area. A public call looks up its mode's row, picks the area's column and sends one
 * report per byte. Direct colours and mode changes go out without a commit, while effect settings
 * end with one. Constructing the object already writes to the device, because it puts the three
 * areas in direct mode.
 */
#include "CougarRevengerSTController.h"

namespace
{
constexpr uint8_t REGISTER_WRITE[] = {0x00, 0xC4, 0x0F, 0x00};
constexpr uint8_t COMMIT[]         = {0x00, 0xC4, 0x03, 0x03, 0x03};
constexpr uint8_t AREAS            = 3;
constexpr uint8_t DIRECT_MODE      = 1;
constexpr uint8_t SWIFT_MODE       = 4;
constexpr uint8_t BOTTOM_AREA      = 0;
// Each colour slot takes four registers: brightness, red, green, blue.
constexpr uint16_t SLOT_STRIDE     = 4;
}

// Zeros stand where a row lists no register: mode 0 has only mode registers, and modes 9 and 11
// have no wheel column. Row does not check for them, so callers must not ask for those
// combinations. In the effect rows each colour address is its brightness address plus one, as the
// slot layout requires.
const std::map<uint8_t, CougarRevengerSTRegisters> CougarRevengerSTRegisterTable = {
    {0, {{0x0177, 0x0055, 0x00E6}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {1, {{0x0177, 0x0055, 0x00E6}, {0x0179, 0x0057, 0x00E8}, {0x0178, 0x0056, 0x00E7}, {0x0100, 0, 0}}},
    {2, {{0x0177, 0x0055, 0x00E6}, {0x0185, 0x0063, 0x00F4}, {0x0184, 0x0062, 0x00F3}, {0x017C, 0x005A, 0x00EB}}},
    {4, {{0x0177, 0x0055, 0x00E6}, {0x01B0, 0x008E, 0x011F}, {0x01AF, 0x008D, 0x011E}, {0x01AD, 0x008B, 0x011C}}},
    {9, {{0x0177, 0, 0x00E6}, {0x01B0, 0, 0x011F}, {0x01AF, 0, 0x011E}, {0x01AD, 0, 0x011C}}},
    {11, {{0x0177, 0, 0x00E6}, {0x01B0, 0, 0x011F}, {0x01AF, 0, 0x011E}, {0x01AD, 0, 0x011C}}},
};

CougarRevengerSTController::CougarRevengerSTController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "CougarRevengerST")
{
    for(uint8_t area = 0; area < AREAS; area++)
    {
        SetMode(area, DIRECT_MODE);
    }
}

const CougarRevengerSTRegisters* CougarRevengerSTController::Row(uint8_t mode_number, uint8_t area) const
{
    // Looked up with find because the mode numbers have gaps; 3, for example, has no row. The
    // returned pointer refers into the constant table, so callers do not own it.
    auto it = CougarRevengerSTRegisterTable.find(mode_number);
    if(it == CougarRevengerSTRegisterTable.end() || area >= AREAS)
    {
        return nullptr;
    }
    return &it->second;
}

void CougarRevengerSTController::WriteRegister(uint16_t address, uint8_t value)
{
    // The address goes low byte first: 0x0177 is sent as 0x77, 0x01.
    const uint8_t report[] = {REGISTER_WRITE[0], REGISTER_WRITE[1], REGISTER_WRITE[2], REGISTER_WRITE[3],
                              static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8), value};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void CougarRevengerSTController::Commit()
{
    dev.Send(HidReportKind::Feature, COMMIT, REPORT_SIZE);
}

void CougarRevengerSTController::SetMode(uint8_t area, uint8_t mode_number)
{
    if(const CougarRevengerSTRegisters* row = Row(mode_number, area))
    {
        WriteRegister(row->mode[area], mode_number);
    }
}

void CougarRevengerSTController::SetDirectColor(uint8_t area, rgb_color color, uint8_t brightness)
{
    const CougarRevengerSTRegisters* row = Row(DIRECT_MODE, area);
    if(!row)
    {
        return;
    }
    const uint16_t at = row->color[area];
    // Red, green and blue sit in consecutive registers, with brightness just before them: for the
    // bottom area 0x0179 to 0x017B, and 0x0178.
    WriteRegister(at, static_cast<uint8_t>(RGBGetRValue(color)));
    WriteRegister(static_cast<uint16_t>(at + 1), static_cast<uint8_t>(RGBGetGValue(color)));
    WriteRegister(static_cast<uint16_t>(at + 2), static_cast<uint8_t>(RGBGetBValue(color)));
    WriteRegister(row->brightness[area], brightness);
}

void CougarRevengerSTController::SetModeColors(uint8_t area, uint8_t mode_number, Colors colors, uint8_t brightness,
                                               uint8_t speed)
{
    const CougarRevengerSTRegisters* row = Row(mode_number, area);
    if(!row)
    {
        return;
    }
    // Slot k starts four registers after slot k - 1. In Breathing the bottom area's red registers
    // run from 0x0185 to 0x019D.
    for(uint16_t k = 0; k < SLOTS; k++)
    {
        const uint16_t at = static_cast<uint16_t>(row->color[area] + SLOT_STRIDE * k);
        WriteRegister(at, static_cast<uint8_t>(RGBGetRValue(colors[k])));
        WriteRegister(static_cast<uint16_t>(at + 1), static_cast<uint8_t>(RGBGetGValue(colors[k])));
        WriteRegister(static_cast<uint16_t>(at + 2), static_cast<uint8_t>(RGBGetBValue(colors[k])));
    }
    // The bottom area counts Swift speed in steps of three, offset by three.
    const uint8_t v = (mode_number == SWIFT_MODE && area == BOTTOM_AREA) ? static_cast<uint8_t>(3 * speed + 3) : speed;
    // Swift at speed 47 writes 144 for the bottom area and 47 for the others. The scaled value
    // fits a byte up to speed 84, which gives 255.
    WriteRegister(row->speed[area], v);
    for(uint16_t k = 0; k < SLOTS; k++)
    {
        WriteRegister(static_cast<uint16_t>(row->brightness[area] + SLOT_STRIDE * k), brightness);
    }
    // Sent once, after the 29 register writes, so the whole set takes hold together.
    Commit();
}
