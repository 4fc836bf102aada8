#include "AsusAuraMousematController.h"

#include "Controllers/AsusAuraUSBController/AsusAuraAccessoryReports.h"

#include <cstdio>

using namespace AuraAccessory;

namespace
{
constexpr uint8_t     REPORT_ID     = 0xEE;
constexpr uint8_t     SAVE_KEY      = 0x03;
// The version is reply bytes 6, 7 and 8.
constexpr std::size_t VERSION_FIRST = 6;
constexpr std::size_t VERSION_BYTES = VERSION_FIRST + 3;
}

AuraMousematController::AuraMousematController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "AuraMousemat")
{
}

std::string AuraMousematController::GetVersion()
{
    std::optional<Report> reply = RequestVersion(dev, REPORT_ID, VERSION_BYTES);
    if(!reply)
    {
        return "";
    }
    char text[9];
    std::snprintf(text, sizeof(text), "%X.%02X.%02X", (*reply)[VERSION_FIRST], (*reply)[VERSION_FIRST + 1],
                  (*reply)[VERSION_FIRST + 2]);
    return text;
}

void AuraMousematController::SendUpdate(uint8_t mode, std::vector<rgb_color> colors, uint8_t speed, uint8_t brightness,
                                        uint8_t parameter)
{
    Report report = MakeReport(REPORT_ID, CMD_EFFECT);
    report[2]     = EFFECT_SUBCOMMAND;
    report[5]     = mode;
    report[6]     = speed;
    report[7]     = brightness;
    report[8]     = parameter;
    PutEffectColors(report, colors);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void AuraMousematController::SendDirect(std::vector<rgb_color> colors)
{
    colors.resize(LED_COUNT, 0);
    Report report = MakeReport(REPORT_ID, CMD_DIRECT);
    report[2]     = DIRECT_SUBCOMMAND;
    PutDirectLEDs(report, colors);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void AuraMousematController::SaveMode()
{
    Report report = MakeReport(REPORT_ID, CMD_SAVE);
    report[2]     = SAVE_KEY;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
