#include "RazerKrakenV4Controller.h"

#include "Clock.h"
#include "Controllers/Common/ColorBytes.h"
#include "Controllers/RazerKrakenController/RazerHeadsetTable.h"

#include <algorithm>

namespace
{
constexpr std::size_t MAX_LEDS     = 16;
constexpr uint8_t     QUERY_LENGTH = 0x04;
constexpr uint8_t     SET_LENGTH   = 0x05;
constexpr std::size_t SERIAL_SIZE  = 15;
}

RazerKrakenV4Controller::RazerKrakenV4Controller(hid_device* dev_handle, const char* path, uint16_t pid,
                                                 const std::string& dev_name)
    : HidFamilyController(dev_handle, path, dev_name, dev_name), product_id(pid)
{
    device_index   = RazerHeadsetIndex(pid);
    transaction_id = RazerHeadsetEntryAt(device_index).transaction_id;
    connection     = (pid == 0x056C || pid == 0x0588) ? 0x80 : 0x00;
}

device_type RazerKrakenV4Controller::GetDeviceType() const
{
    return RazerHeadsetType(device_index);
}

RazerKrakenV4Controller::Report RazerKrakenV4Controller::Header(uint8_t length) const
{
    Report report{};
    report[0] = report_id;
    report[2] = transaction_id;
    report[6] = length;
    report[9] = connection;
    return report;
}

RazerKrakenV4Controller::Report RazerKrakenV4Controller::Query(uint8_t command)
{
    Report request = Header(QUERY_LENGTH);
    request[10]    = command;
    Clock::SleepMs(2);
    dev.Send(HidReportKind::Output, request, REPORT_SIZE);
    Clock::SleepMs(5);
    Report answer{};
    if(dev.Read(answer.data(), answer.size(), READ_TIMEOUT_MS) <= 0)
    {
        answer.fill(0);
    }
    return answer;
}

std::string RazerKrakenV4Controller::GetFirmwareString()
{
    const Report answer = Query(0x02);
    return "v" + std::to_string(answer[13]) + "." + std::to_string(answer[14]) + "." + std::to_string(answer[15]) + "."
         + std::to_string(answer[16]);
}

std::string RazerKrakenV4Controller::GetSerialString()
{
    const Report answer = Query(0x00);
    std::string  serial(SERIAL_SIZE, ' ');
    for(std::size_t i = 0; i < SERIAL_SIZE; i++)
    {
        const uint8_t code = answer[13 + i];
        if(code >= 30 && code <= 126)
        {
            serial[i] = static_cast<char>(code);
        }
    }
    return serial;
}

void RazerKrakenV4Controller::SetBrightness(uint8_t brightness)
{
    Report report = Header(SET_LENGTH);
    report[10]    = 0xC1;
    report[12]    = 0x01;
    report[13]    = brightness;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenV4Controller::SetModeWave()
{
    Report report = Header(SET_LENGTH);
    report[10]    = 0xC0;
    report[12]    = 0x01;
    report[13]    = 0x04;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenV4Controller::SetDirect(const rgb_color* colors)
{
    const std::size_t count  = std::min<std::size_t>(RazerHeadsetEntryAt(device_index).columns, MAX_LEDS);
    Report            report = Header(static_cast<uint8_t>(3 * count + 5));
    report[7]                = 0x0F;
    report[8]                = 0x03;
    report[14]               = static_cast<uint8_t>(count - 1);
    for(std::size_t i = 0; colors && i < count; i++)
    {
        PutRGB(&report[15 + 3 * i], colors[i]);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
