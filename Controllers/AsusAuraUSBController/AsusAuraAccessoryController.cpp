/*
 * Builds and sends the 65-byte output reports that a family of Aura accessories has in common.
 * Each request starts as a zeroed report from MakeReport, has its fields filled in at fixed
 * positions and is sent at full length. Derived classes pass their report id and save key to the
 * constructor and use the protected senders; only the version request waits for a reply.
 */
#include "AsusAuraAccessoryController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>

namespace
{
enum Command : uint8_t
{
    CMD_VERSION = 0x12,
    CMD_SAVE    = 0x50,
    CMD_EFFECT  = 0x51,
    CMD_DIRECT  = 0xC0,
};

// The second byte of every effect and direct report; its meaning is unknown.
constexpr uint8_t     EFFECT_SUBCOMMAND = 0x28;
constexpr uint8_t     DIRECT_SUBCOMMAND = 0x81;

constexpr std::size_t EFFECT_COLORS_AT = 10;
constexpr std::size_t DIRECT_LEDS_AT   = 5;
// 5 + 4 * 15 = 65, so a full set of LEDs ends exactly at the end of the report. Changing one of
// these constants alone stops the build instead of letting SendDirectPacket write past the array.
static_assert(DIRECT_LEDS_AT + 4 * AuraAccessoryController::DIRECT_LEDS_PER_REPORT == AuraAccessoryController::REPORT_SIZE);
}

AuraAccessoryController::AuraAccessoryController(hid_device* handle, const char* path, std::string name,
                                                 std::string log_name, uint8_t report_id, uint8_t save_key)
    : HidFamilyController(handle, path, std::move(name), std::move(log_name)), report_id(report_id), save_key(save_key)
{
}

// Bytes that a sender does not set go out as zero, such as bytes 3, 4 and 9 of an effect report.
AuraAccessoryController::Report AuraAccessoryController::MakeReport(uint8_t command) const
{
    Report report{};
    report[0] = report_id;
    report[1] = command;
    return report;
}

void AuraAccessoryController::SaveMode()
{
    Report report = MakeReport(CMD_SAVE);
    report[2]     = save_key;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

std::optional<AuraAccessoryController::Report> AuraAccessoryController::RequestVersion(std::size_t needed)
{
    if(!dev.Send(HidReportKind::Output, MakeReport(CMD_VERSION), REPORT_SIZE))
    {
        return std::nullopt;
    }
    Report reply{};
    int    got = dev.Read(reply.data(), reply.size(), VERSION_READ_TIMEOUT_MS);
    // The sign is tested first because a negative error cast to size_t becomes a huge number and
    // would pass the length test.
    if(got < 0 || static_cast<std::size_t>(got) < needed)
    {
        return std::nullopt;
    }
    return reply;
}

void AuraAccessoryController::SendEffect(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t parameter,
                                         std::span<const rgb_color> colors)
{
    Report report = MakeReport(CMD_EFFECT);
    report[2]     = EFFECT_SUBCOMMAND;
    report[5]     = mode;
    report[6]     = speed;
    report[7]     = brightness;
    report[8]     = parameter;
    // (65 - 10) / 3 = 18 whole triples fit, filling bytes 10 to 63; colours beyond the eighteenth
    // are dropped.
    std::size_t count = std::min(colors.size(), (REPORT_SIZE - EFFECT_COLORS_AT) / 3);
    for(std::size_t j = 0; j < count; j++)
    {
        PutRGB(report.data() + EFFECT_COLORS_AT + 3 * j, colors[j]);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

// Colours past the fifteenth are dropped, so a caller with more LEDs has to split them: 20 LEDs
// take one packet of 15 and one of 5. The packet number is sent as given.
void AuraAccessoryController::SendDirectPacket(uint8_t packet, std::span<const rgb_color> colors)
{
    Report report = MakeReport(CMD_DIRECT);
    report[2]     = DIRECT_SUBCOMMAND;
    report[3]     = packet;
    std::size_t count = std::min(colors.size(), DIRECT_LEDS_PER_REPORT);
    for(std::size_t k = 0; k < count; k++)
    {
        // The extra 1 skips the leading zero of each four-byte entry: for k = 2 the colour starts
        // at 5 + 8 + 1 = 14.
        PutRGB(report.data() + DIRECT_LEDS_AT + 4 * k + 1, colors[k]);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
