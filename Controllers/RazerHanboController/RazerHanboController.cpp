#include "RazerHanboController.h"

#include "Clock.h"
#include "Controllers/RazerKrakenController/RazerHeadsetTable.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace
{
constexpr std::size_t REPORT_SIZE = 65;
constexpr uint8_t     INFO_ANSWER = 0x02;
constexpr uint8_t     PUMP_ZONE   = 0x32;
constexpr uint8_t     FAN_ZONE    = 0x40;

using Report = std::array<uint8_t, REPORT_SIZE>;
}

RazerHanboController::RazerHanboController(hid_device* dev_handle, const char* path, uint16_t pid,
                                           const std::string& dev_name)
    : HidFamilyController(dev_handle, path, dev_name, dev_name), product_id(pid)
{
    device_index = RazerHeadsetIndex(pid);
    ReadDeviceInfo();
    SetModeDirect();
}

device_type RazerHanboController::GetDeviceType() const
{
    return RazerHeadsetType(device_index);
}

void RazerHanboController::ReadDeviceInfo()
{
    dev.SendCommand({0x01, 0x01}, REPORT_SIZE);
    Report answer{};
    Report second{};
    dev.Read(answer.data(), answer.size(), READ_TIMEOUT_MS);
    if(dev.Read(second.data(), second.size(), READ_TIMEOUT_MS) > 0)
    {
        answer = second;
    }
    if(answer[0] != INFO_ANSWER)
    {
        return;
    }
    serial_text.assign(reinterpret_cast<const char*>(&answer[2]), 15);
    char text[12];
    std::snprintf(text, sizeof(text), "%hhu.%hhu.%hhu", answer[29], static_cast<uint8_t>(answer[30] >> 4),
                  static_cast<uint8_t>(answer[30] & 0x0F));
    firmware = text;
}

void RazerHanboController::SendAndRead(std::initializer_list<uint8_t> command)
{
    dev.SendCommand(command, REPORT_SIZE);
    Report answer{};
    dev.Read(answer.data(), answer.size(), READ_TIMEOUT_MS);
}

void RazerHanboController::SetModeDirect()
{
    SendAndRead({0x82, 0x01});
    SendAndRead({0x80, 0x01, 0x00, 0x01});
    SendAndRead({0x80, 0x01, 0x01, 0x01});
    SendAndRead({0x82, 0x01});
}

void RazerHanboController::SetModeOff()
{
    SetModeDirect();
}

void RazerHanboController::SetModeSpectrumCycle()
{
    SendAndRead({0x82, 0x01});
    SendAndRead({0x80, 0x01, 0x00, 0x00});
    SendAndRead({0x80, 0x01, 0x01, 0x00});
}

void RazerHanboController::SetZoneLEDs(int zone_idx, const zone* zone_ptr)
{
    if(!zone_ptr || zone_idx < 0)
    {
        return;
    }
    Report report{};
    report[1] = zone_idx == 0 ? PUMP_ZONE : FAN_ZONE;
    report[2] = 0x01;
    report[3] = 0x07;
    report[8] = static_cast<uint8_t>(zone_idx);
    const uint32_t count = zone_ptr->colors ? std::min(zone_ptr->leds_count, MAX_ZONE_LEDS) : 0;
    for(uint32_t i = 0; i < count; i++)
    {
        const rgb_color c  = zone_ptr->colors[i];
        report[9 + 3 * i]  = static_cast<uint8_t>(RGBGetGValue(c));
        report[10 + 3 * i] = static_cast<uint8_t>(RGBGetRValue(c));
        report[11 + 3 * i] = static_cast<uint8_t>(RGBGetBValue(c));
    }
    const auto sent = Clock::Now();
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    Clock::SleepUntil(sent + std::chrono::milliseconds(2));
}
