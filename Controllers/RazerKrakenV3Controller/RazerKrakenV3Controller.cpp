#include "RazerKrakenV3Controller.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/RazerKrakenController/RazerHeadsetTable.h"
#include "Controllers/RazerKrakenController/RazerKrakenController.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t     REPORT_ID        = 0x40;
constexpr std::size_t REPORT_SIZE      = 15;
constexpr std::size_t MAX_LEDS         = 4;
constexpr std::size_t MAX_BREATH_COLORS = 3;

using Report = std::array<uint8_t, REPORT_SIZE>;
}

RazerKrakenV3Controller::RazerKrakenV3Controller(hid_device* dev_handle, const char* path, uint16_t pid,
                                                 const std::string& dev_name)
    : HidFamilyController(dev_handle, path, dev_name, dev_name)
{
    device_index = RazerHeadsetIndex(pid);
}

device_type RazerKrakenV3Controller::GetDeviceType() const
{
    return RazerHeadsetType(device_index);
}

std::string RazerKrakenV3Controller::GetFirmwareString()
{
    return RazerKrakenEeprom::ReadFirmware(dev);
}

std::string RazerKrakenV3Controller::GetSerialString()
{
    return RazerKrakenEeprom::ReadSerial(dev);
}

void RazerKrakenV3Controller::SetModeDirect()
{
    const Report report = {REPORT_ID, 0x01, 0x00, 0x0F, 0x08};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenV3Controller::SetModeWave()
{
    const Report report = {REPORT_ID, 0x01, 0x00, 0x0F, 0x03};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenV3Controller::SetModeBreathing(std::vector<rgb_color> colors)
{
    const std::size_t count  = std::min(colors.size(), MAX_BREATH_COLORS);
    Report            report = {REPORT_ID, 0x01, 0x01, 0x00, static_cast<uint8_t>(count), static_cast<uint8_t>(count)};
    for(std::size_t i = 0; i < count; i++)
    {
        PutRGB(&report[6 + 3 * i], colors[i]);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenV3Controller::SetBrightness(uint8_t brightness)
{
    const Report report = {REPORT_ID, 0x02, 0x00, 0x00, brightness};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenV3Controller::SetDirect(const rgb_color* colors)
{
    Report            report = {REPORT_ID, 0x03, 0x00};
    const std::size_t count  = std::min<std::size_t>(RazerHeadsetEntryAt(device_index).columns, MAX_LEDS);
    for(std::size_t i = 0; colors && i < count; i++)
    {
        PutRGB(&report[3 + 3 * i], colors[i]);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
