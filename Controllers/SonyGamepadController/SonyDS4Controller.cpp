#include "SonyDS4Controller.h"

#include "SonyBluetoothReport.h"

#include <array>
#include <span>

namespace
{
constexpr std::size_t PROBE_REPORT_SIZE      = 64;
constexpr uint8_t     PROBE_FEATURE_ID       = 0x02;
constexpr int         PROBE_READS            = 5;
// The pad sends input reports every few ms on either link.
constexpr int         PROBE_READ_TIMEOUT_MS  = 100;
constexpr uint8_t     BT_INPUT_REPORT_ID     = 0x11;

constexpr std::size_t USB_REPORT_SIZE        = 11;
constexpr uint8_t     USB_REPORT_ID          = 0x05;
constexpr uint8_t     BT_REPORT_ID           = 0x11;
// Which fields of the report the pad takes: rumble, light bar and flash.
constexpr uint8_t     UPDATE_FLAGS           = 0x07;
// Bluetooth only: the report carries its CRC.
constexpr uint8_t     BT_MODE_FLAGS          = 0xC0;
}

SonyDS4Controller::SonyDS4Controller(hid_device* handle, const char* path)
    : HidFamilyController(handle, path, "Sony DualShock 4", "SonyDS4Controller")
{
    // A failed write is not reported.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});

    // Asking for this feature report makes a Bluetooth pad send full reports.
    std::array<uint8_t, PROBE_REPORT_SIZE> buffer{};
    buffer[0] = PROBE_FEATURE_ID;
    dev.GetFeature(buffer.data(), buffer.size());

    for(int i = 0; i < PROBE_READS; i++)
    {
        buffer.fill(0);
        if(dev.Read(buffer.data(), buffer.size(), PROBE_READ_TIMEOUT_MS) > 0 && buffer[0] == BT_INPUT_REPORT_ID)
        {
            bluetooth = true;
            break;
        }
    }
}

void SonyDS4Controller::SetColors(uint8_t red, uint8_t green, uint8_t blue)
{
    if(!bluetooth)
    {
        const std::array<uint8_t, 9> report = {USB_REPORT_ID, UPDATE_FLAGS, 0, 0, 0, 0, red, green, blue};
        dev.Send(HidReportKind::Output, report, USB_REPORT_SIZE);
        return;
    }
    SonyBluetoothReport report{};
    report[0]  = BT_REPORT_ID;
    report[1]  = BT_MODE_FLAGS;
    report[3]  = UPDATE_FLAGS;
    report[8]  = red;
    report[9]  = green;
    report[10] = blue;
    StampSonyBluetoothCrc(report);
    dev.Send(HidReportKind::Output, report, report.size());
}
