#include "AsusAuraHeadsetStandController.h"

#include "Controllers/AsusAuraUSBController/AsusAuraAccessoryReports.h"

#include <algorithm>
#include <cstdio>
#include <span>

using namespace AuraAccessory;

namespace
{
constexpr uint8_t     REPORT_ID     = 0x00;
constexpr uint8_t     SAVE_KEY      = 0x55;
// The version is reply bytes 6 (high) and 7 (low).
constexpr std::size_t VERSION_HIGH  = 6;
constexpr std::size_t VERSION_BYTES = VERSION_HIGH + 2;
}

AuraHeadsetStandController::AuraHeadsetStandController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "AuraHeadsetStand")
{
}

std::string AuraHeadsetStandController::GetVersion()
{
    std::optional<Report> reply = RequestVersion(dev, REPORT_ID, VERSION_BYTES);
    if(!reply)
    {
        return "";
    }
    char text[5];
    std::snprintf(text, sizeof(text), "%04X", ((*reply)[VERSION_HIGH] << 8) | (*reply)[VERSION_HIGH + 1]);
    return text;
}

void AuraHeadsetStandController::SendUpdate(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t speed,
                                            uint8_t brightness)
{
    Report report = MakeReport(REPORT_ID, CMD_EFFECT);
    report[2]     = EFFECT_SUBCOMMAND;
    report[5]     = mode;
    report[6]     = speed;
    report[7]     = brightness;
    report[10]    = red;
    report[11]    = green;
    report[12]    = blue;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void AuraHeadsetStandController::SendDirect(std::vector<rgb_color> colors)
{
    colors.resize(LED_COUNT, 0);
    const std::span<const rgb_color> all(colors);
    for(uint8_t packet = 0; packet < 2; packet++)
    {
        Report report = MakeReport(REPORT_ID, CMD_DIRECT);
        report[2]     = DIRECT_SUBCOMMAND;
        report[3]     = packet;
        std::size_t first = packet * DIRECT_LEDS_PER_REPORT;
        PutDirectLEDs(report, all.subspan(first, std::min(DIRECT_LEDS_PER_REPORT, LED_COUNT - first)));
        dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    }
}

void AuraHeadsetStandController::SaveMode()
{
    Report report = MakeReport(REPORT_ID, CMD_SAVE);
    report[2]     = SAVE_KEY;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
