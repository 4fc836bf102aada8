/*
 * Builds the feature reports of the first-generation mice and reads their answers. Requests and
 * one-byte setting writes go through Exchange, which sends a report and then fetches a reply,
 * while SendSyncCommand and SendDirect only send. Live writes pause after each byte and profile
 * writes do not. A profile write needs a number from GetActiveProfile, which counts from 1 and
 * uses 0 for failure.
 */
#include "AsusAuraMouseGen1Controller.h"

#include "Clock.h"
#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"

namespace
{
constexpr uint8_t  REPORT_ID         = 0x0C;
constexpr uint8_t  DIRECT_REPORT_ID  = 0x10;
constexpr size_t   DIRECT_SIZE       = 33;
constexpr uint16_t SPATHA_WIRELESS   = 0x1824;
constexpr uint16_t STRIX_EVOLVE      = 0x185B;
}

AsusAuraMouseGen1Controller::AsusAuraMouseGen1Controller(hid_device* handle, const char* path, uint16_t product_id,
                                                         std::string name)
    : HidFamilyController(handle, path, std::move(name), "AsusAura"), product_id(product_id)
{
}

AsusAuraMouseGen1Controller::Report AsusAuraMouseGen1Controller::Exchange(const Report& request)
{
    dev.Send(HidReportKind::Feature, request, request.size());
    Report reply{};
    // The first byte of the buffer tells the HID layer which feature report to fetch. The other
    // bytes stay zero if nothing arrives, and GetVersion and GetActiveProfile rely on that.
    reply[0] = REPORT_ID;
    dev.GetFeature(reply.data(), reply.size());
    return reply;
}

std::string AsusAuraMouseGen1Controller::GetVersion()
{
    const uint8_t kind  = product_id == SPATHA_WIRELESS ? 0x02 : 0x00;
    Report        reply = Exchange({REPORT_ID, 0xC4, 0x08, kind});
    return "1." + std::to_string(reply[3]);
}

int AsusAuraMouseGen1Controller::GetActiveProfile()
{
    // The accepted range depends on the model, and zero lies outside both ranges, so an unanswered
    // request counts as a failed try and is repeated.
    const uint8_t first = product_id == STRIX_EVOLVE ? 0xF0 : 0x60;
    const uint8_t last  = product_id == STRIX_EVOLVE ? 0xF2 : 0x65;
    for(int i = 0; i < PROFILE_TRIES; i++)
    {
        Report reply = Exchange({REPORT_ID, 0xDF, 0x19});
        if(reply[4] >= first && reply[4] <= last)
        {
            // The low four bits count from 0: a reply of 0x62 gives profile 3, and 0xF1 on the
            // Strix Evolve gives 2.
            return (reply[4] & 0x0F) + 1;
        }
    }
    LOG_WARNING("[%s] No active profile after %d requests, nothing saved", name.c_str(), PROFILE_TRIES);
    return 0;
}

void AsusAuraMouseGen1Controller::SendSyncCommand()
{
    Report request{REPORT_ID, 0xC4, 0x00};
    dev.Send(HidReportKind::Feature, request, request.size());
}

void AsusAuraMouseGen1Controller::SendDirect(std::vector<rgb_color> colors)
{
    std::array<uint8_t, DIRECT_SIZE> report{DIRECT_REPORT_ID, 0x00, 0xF0, 0x00};
    for(size_t i = 0; i < 3 && i < colors.size(); i++)
    {
        // The colours start at bytes 4, 7 and 10. With fewer than three colours the remaining
        // bytes stay zero, which is black.
        PutRGB(report.data() + 4 + 3 * i, colors[i]);
    }
    dev.Send(HidReportKind::Feature, report, report.size());
}

void AsusAuraMouseGen1Controller::WriteSetting(uint8_t address, uint8_t value)
{
    Exchange({REPORT_ID, 0xC4, 0x0F, 0x00, address, value});
    // The pause follows every live byte, so one WriteColor call asks for three pauses, 45 ms in
    // all.
    Clock::SleepMs(WRITE_PAUSE_MS);
}

void AsusAuraMouseGen1Controller::WriteProfileSetting(uint8_t address, uint8_t profile, uint8_t value)
{
    // The reply is read but not checked, so a failed write goes unnoticed by the caller.
    Exchange({REPORT_ID, 0xDE, address, profile, value});
}

void AsusAuraMouseGen1Controller::WriteColor(uint8_t address, rgb_color color)
{
    WriteSetting(address, RedByte(color));
    WriteSetting(address + 1, GreenByte(color));
    WriteSetting(address + 2, BlueByte(color));
}

void AsusAuraMouseGen1Controller::WriteProfileColor(uint8_t address, uint8_t profile, rgb_color color)
{
    WriteProfileSetting(address, profile, RedByte(color));
    WriteProfileSetting(address + 1, profile, GreenByte(color));
    WriteProfileSetting(address + 2, profile, BlueByte(color));
}
