#include "CorsairVoidController.h"

#include "Clock.h"
#include "Controllers/Common/ColorBytes.h"

#include <array>

namespace
{
constexpr uint8_t     CONTROL_REPORT_ID = 0xC8;
constexpr std::size_t CONTROL_SIZE      = 3;
constexpr uint8_t     COLORS_REPORT_ID  = 0xCB;
constexpr std::size_t COLORS_SIZE       = 20;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

CorsairVoidController::CorsairVoidController(hid_device* dev_handle, const char* path, const std::string& dev_name)
    : HidFamilyController(dev_handle, path, dev_name, dev_name)
{
}

CorsairVoidController::~CorsairVoidController()
{
    if(software_control)
    {
        SendControl(false);
    }
}

void CorsairVoidController::SendControl(bool take)
{
    const std::array<uint8_t, CONTROL_SIZE> report = {CONTROL_REPORT_ID, static_cast<uint8_t>(take ? 1 : 0), 0x00};
    dev.Send(HidReportKind::Output, report, CONTROL_SIZE);
}

void CorsairVoidController::SetLEDs(rgb_color left, rgb_color right)
{
    const int64_t now = NowNs();
    if(!software_control || now - last_control_time >= std::chrono::nanoseconds(CONTROL_RENEW_AFTER).count())
    {
        SendControl(true);
        software_control  = true;
        last_control_time = now;
    }

    // Each colour byte follows the headset's code for that earcup channel.
    const std::array<uint8_t, COLORS_SIZE> report = {
        COLORS_REPORT_ID, 0x06,
        0x1C, RedByte(left),  0x16, GreenByte(left),  0x17, BlueByte(left),
        0x1D, RedByte(right), 0x18, GreenByte(right), 0x19, BlueByte(right),
    };
    dev.Send(HidReportKind::Output, report, COLORS_SIZE);
}
