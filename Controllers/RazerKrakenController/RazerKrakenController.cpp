#include "RazerKrakenController.h"

#include "Clock.h"
#include "RazerHeadsetTable.h"

#include <array>
#include <initializer_list>

namespace
{
constexpr uint8_t     REPORT_ID   = 0x04;
constexpr uint8_t     ANSWER_ID   = 0x05;
constexpr uint8_t     WRITE       = 0x40;
constexpr uint8_t     READ        = 0x20;
constexpr std::size_t REPORT_SIZE = 37;
constexpr std::size_t SERIAL_SIZE = 22;

constexpr uint8_t LED_OFF        = 0x00;
constexpr uint8_t LED_STATIC     = 0x01;
constexpr uint8_t LED_SPECTRUM   = 0x05;
constexpr uint8_t LED_BREATHING1 = 0x0B;
constexpr uint8_t LED_BREATHING2 = 0x19;
constexpr uint8_t LED_BREATHING3 = 0x29;

using Report = std::array<uint8_t, REPORT_SIZE>;

// Sends a read request; the answer buffer stays zero when none comes.
Report ReadEeprom(HidReportDevice& dev, uint8_t count, uint16_t address)
{
    Clock::SleepMs(1);
    const uint8_t request[] = {REPORT_ID, READ, count, static_cast<uint8_t>(address >> 8),
                               static_cast<uint8_t>(address & 0xFF)};
    dev.Send(HidReportKind::Output, request, REPORT_SIZE);
    Clock::SleepMs(1);
    Report answer{};
    if(dev.Read(answer.data(), answer.size(), RazerKrakenEeprom::READ_TIMEOUT_MS) <= 0)
    {
        answer[0] = 0;
    }
    return answer;
}
}

std::string RazerKrakenEeprom::ReadFirmware(HidReportDevice& dev)
{
    const Report answer = ReadEeprom(dev, 0x02, 0x0030);
    if(answer[0] != ANSWER_ID)
    {
        return "";
    }
    return "v" + std::to_string(answer[2]) + "." + std::to_string(answer[3]);
}

std::string RazerKrakenEeprom::ReadSerial(HidReportDevice& dev)
{
    const Report answer = ReadEeprom(dev, SERIAL_SIZE, 0x7F00);
    std::string  serial(SERIAL_SIZE, '\0');
    if(answer[0] == ANSWER_ID)
    {
        for(std::size_t i = 0; i < SERIAL_SIZE && answer[1 + i] != 0; i++)
        {
            serial[i] = static_cast<char>(answer[1 + i]);
        }
    }
    for(char& c : serial)
    {
        const auto code = static_cast<unsigned char>(c);
        if(code < 30 || code > 126)
        {
            c = ' ';
        }
    }
    return serial;
}

RazerKrakenController::RazerKrakenController(hid_device* dev_handle, const char* path, uint16_t pid,
                                             const std::string& dev_name)
    : HidFamilyController(dev_handle, path, dev_name, dev_name), product_id(pid)
{
    device_index = RazerHeadsetIndex(pid);
    if(pid == 0x0501 || pid == 0x0504 || pid == 0x0506)
    {
        breathing1_address = 0x15DE;
        breathing2_address = 0x15DE;
        led_mode_address   = 0x1008;
    }
    else
    {
        breathing1_address = 0x1741;
        breathing2_address = 0x1745;
        led_mode_address   = 0x172D;
    }
    custom_color_address = 0x1189;
}

device_type RazerKrakenController::GetDeviceType() const
{
    return RazerHeadsetType(device_index);
}

bool RazerKrakenController::WritesColors() const
{
    return product_id != 0x0501 && product_id != 0x0506;
}

void RazerKrakenController::WriteLEDMode(uint8_t mode)
{
    const uint8_t report[] = {REPORT_ID, WRITE, 0x01, static_cast<uint8_t>(led_mode_address >> 8),
                              static_cast<uint8_t>(led_mode_address & 0xFF), mode};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenController::WriteColor(uint16_t address, uint8_t red, uint8_t green, uint8_t blue)
{
    const uint8_t report[] = {REPORT_ID, WRITE, 0x03, static_cast<uint8_t>(address >> 8),
                              static_cast<uint8_t>(address & 0xFF), red, green, blue};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void RazerKrakenController::SetModeOff()
{
    WriteLEDMode(LED_OFF);
}

void RazerKrakenController::SetModeSpectrumCycle()
{
    WriteLEDMode(LED_SPECTRUM);
}

void RazerKrakenController::SetModeStatic(uint8_t red, uint8_t green, uint8_t blue)
{
    if(WritesColors())
    {
        WriteColor(breathing1_address, red, green, blue);
    }
    WriteLEDMode(LED_STATIC);
}

void RazerKrakenController::SetModeCustom(uint8_t red, uint8_t green, uint8_t blue)
{
    if(WritesColors())
    {
        WriteColor(custom_color_address, red, green, blue);
    }
    WriteLEDMode(LED_STATIC);
}

void RazerKrakenController::SetModeBreathingOneColor(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteColor(breathing1_address, red, green, blue);
    WriteLEDMode(LED_BREATHING1);
}

void RazerKrakenController::SetModeBreathingTwoColors(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                                                      uint8_t b2)
{
    WriteColor(breathing2_address, r1, g1, b1);
    WriteColor(breathing2_address + 4, r2, g2, b2);
    WriteLEDMode(LED_BREATHING2);
}

void RazerKrakenController::SetModeBreathingThreeColors(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                                                        uint8_t b2, uint8_t r3, uint8_t g3, uint8_t b3)
{
    WriteColor(breathing2_address, r1, g1, b1);
    WriteColor(breathing2_address + 4, r2, g2, b2);
    WriteColor(breathing2_address + 8, r3, g3, b3);
    WriteLEDMode(LED_BREATHING3);
}
