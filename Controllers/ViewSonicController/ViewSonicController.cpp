/*
 * Builds one 16-byte lighting record for a ViewSonic monitor and sends it as a feature report. The
 * two public setters differ in the report length they pass to SendMode, and the XG270QC one also
 * adjusts the rear mode first. No state is kept between calls, so each call must supply both zones
 * in full.
 */
#include "ViewSonicController.h"

#include <array>

namespace
{
constexpr std::size_t XG270QC_REPORT_SIZE = 167;
constexpr std::size_t XG270QG_REPORT_SIZE = 32;
constexpr uint8_t     REPORT_ID           = 0x02;
// The XG270QC's long report takes a rear mode of 0x12 beside a base mode of
// 0x12 as 0x13.
constexpr uint8_t     MODE_PAIRED         = 0x12;
constexpr uint8_t     MODE_PAIRED_REAR    = 0x13;
}

ViewSonicController::ViewSonicController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "ViewSonicController")
{
}

void ViewSonicController::SetModeXG270QC(uint8_t base_mode, uint8_t base_r, uint8_t base_g, uint8_t base_b,
                                         uint8_t rear_mode, uint8_t rear_r, uint8_t rear_g, uint8_t rear_b)
{
    // Only the pair is rewritten: base 0x12 with rear 0x12 sends 0x13, while a rear mode of 0x12
    // beside another base mode goes out unchanged.
    if(base_mode == MODE_PAIRED && rear_mode == MODE_PAIRED)
    {
        rear_mode = MODE_PAIRED_REAR;
    }
    SendMode(XG270QC_REPORT_SIZE, base_mode, base_r, base_g, base_b, rear_mode, rear_r, rear_g, rear_b);
}

void ViewSonicController::SetModeXG270QG(uint8_t base_mode, uint8_t base_r, uint8_t base_g, uint8_t base_b,
                                         uint8_t rear_mode, uint8_t rear_r, uint8_t rear_g, uint8_t rear_b)
{
    SendMode(XG270QG_REPORT_SIZE, base_mode, base_r, base_g, base_b, rear_mode, rear_r, rear_g, rear_b);
}

// Bytes 6 and 13 (0x0A) and 15 (0x01) are fixed; their meaning is unknown.
void ViewSonicController::SendMode(std::size_t report_size, uint8_t base_mode, uint8_t base_r, uint8_t base_g,
                                   uint8_t base_b, uint8_t rear_mode, uint8_t rear_r, uint8_t rear_g, uint8_t rear_b)
{
    // The rear block repeats the base block seven bytes on: mode at 1 and 8, red at 2 and 9, 0x0A
    // at 6 and 13.
    const std::array<uint8_t, 16> report = {REPORT_ID, base_mode, base_r, base_g, base_b, 0x00, 0x0A, 0x00,
                                            rear_mode, rear_r,    rear_g, rear_b, 0x00,   0x0A, 0x00, 0x01};
    dev.Send(HidReportKind::Feature, report, report_size);
}
