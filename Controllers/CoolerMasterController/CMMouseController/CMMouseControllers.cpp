#include "CMMouseControllers.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>

namespace
{
using CMHid::Report;

constexpr uint8_t  LED_READ        = 0xA8;
constexpr int      LED_REPLY_SIZE  = 64;
// The LED read-back waits for its reply over at most this many reads.
constexpr int      LED_READ_LIMIT  = 8;
constexpr uint8_t  FLAG_DEFAULT    = 0x20;

Report Exchanged(HidReportDevice& dev, std::initializer_list<uint8_t> bytes)
{
    Report report{};
    std::copy(bytes.begin(), bytes.end(), report.begin());
    CMHid::Send(dev, report);
    // What no reply byte overwrote reads as zeros, not as the request.
    report.fill(0);
    CMHid::ReadReply(dev, report);
    return report;
}

void Put(Report& report, std::size_t at, rgb_color c)
{
    PutRGB(report.data() + at, c);
}

rgb_color ColorAt(const Report& reply, std::size_t at)
{
    return ToRGBColor(reply[at], reply[at + 1], reply[at + 2]);
}

// Asks for the LED colours and waits for the 64-byte reply that carries them;
// false when none came within the bound.
bool ReadLeds(HidReportDevice& dev, Report& reply)
{
    CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x52, LED_READ});
    for(int i = 0; i < LED_READ_LIMIT; i++)
    {
        reply.fill(0);
        const int got = dev.Read(reply.data(), LED_REPLY_SIZE, CMHid::REPLY_TIMEOUT_MS);
        if(got != LED_REPLY_SIZE)
        {
            return false;
        }
        if(reply[1] == LED_READ)
        {
            return true;
        }
    }
    return false;
}

// The tail of the MasterMouse effect reports.
void FillTail(Report& report)
{
    std::fill(report.begin() + 17, report.end(), 0xFF);
}
}

// ---- MM711 ----

CMMM711Controller::CMMM711Controller(hid_device* dev_handle, const char* path)
    : Hub(dev_handle, path, "CMMM711Controller")
{
    Exchanged(dev, {0x00, 0x41, 0x80});
    Report reply = Exchanged(dev, {0x00, 0x52, 0x2B});
    mode_red     = reply[10];
    mode_green   = reply[11];
    mode_blue    = reply[12];
    if(ReadLeds(dev, reply))
    {
        wheel = ColorAt(reply, 4);
        logo  = ColorAt(reply, 7);
    }
    reply = Exchanged(dev, {0x00, 0x52, 0x28});
    mode  = reply[4];
}

void CMMM711Controller::SendUpdate(uint8_t new_mode, uint8_t speed, rgb_color colour, uint8_t brightness)
{
    Report effect{0x00, 0x51, 0x2B, 0x00, 0x00, new_mode, speed, FLAG_DEFAULT, 0xFF, 0xFF, brightness};
    Put(effect, 11, colour);
    CMHid::Exchange(dev, effect);
    Exchanged(dev, {0x00, 0x51, 0x28, 0x00, 0x00, new_mode});
}

void CMMM711Controller::SetLedsDirect(rgb_color wheel_colour, rgb_color logo_colour)
{
    Report report{0x00, 0x51, LED_READ};
    Put(report, 5, wheel_colour);
    Put(report, 8, logo_colour);
    CMHid::Exchange(dev, report);
}

void CMMM711Controller::SaveToFlash()
{
    Exchanged(dev, {0x00, 0x50, 0x55});
}

// ---- MM712 ----

CMMM712Controller::CMMM712Controller(hid_device* dev_handle, const char* path)
    : Hub(dev_handle, path, "CMMM712Controller")
{
    SendStart();
    Report reply = Exchanged(dev, {0x00, 0x4C, 0x81, 0x07});
    current_mode = reply[3];
    SetMode(current_mode);
    reply  = Exchanged(dev, {0x00, 0x4C, 0x81, 0x03, current_mode});
    colour = ColorAt(reply, 6);
}

void CMMM712Controller::SendStart()
{
    Exchanged(dev, {0x00, 0x44, 0x81, 0x02});
}

void CMMM712Controller::SetDirectControl(bool on)
{
    CMHid::Send(dev, std::initializer_list<uint8_t>{0x00, 0x5A, 0x81, static_cast<uint8_t>(on ? 0x02 : 0x01)});
}

void CMMM712Controller::SetMode(uint8_t mode)
{
    if(current_mode == DIRECT_CODE)
    {
        SendStart();
    }
    Exchanged(dev, {0x00, 0x4C, 0x81, 0x08, mode});
    current_mode = mode;
}

void CMMM712Controller::SetDirectColor(rgb_color c)
{
    if(current_mode != DIRECT_CODE)
    {
        SetDirectControl(true);
    }
    Report report{0x00, 0x5A, 0x81, 0x03};
    Put(report, 4, c);
    CMHid::Send(dev, report);
}

void CMMM712Controller::SendUpdate(uint8_t mode, uint8_t speed, rgb_color c, uint8_t brightness)
{
    if(current_mode == DIRECT_CODE)
    {
        SetDirectControl(false);
        SendStart();
    }
    Report effect{0x00, 0x4C, 0x81, 0x04, mode, 0xFF, brightness, speed};
    Put(effect, 8, c);
    effect[11] = 0xFF;
    CMHid::Exchange(dev, effect);
    SetMode(mode);
}

void CMMM712Controller::SaveToFlash()
{
    // Written as the mouse's tools write it: the command where the report id
    // stands in every other report.
    Exchanged(dev, {0x54, 0x81, 0x01});
}

// ---- MM530, MM720, MM730 ----

CMMMController::CMMMController(hid_device* dev_handle, const char* path, uint16_t pid, std::string registered_name)
    : Hub(dev_handle, path, "CMMMController"), product_id(pid),
      effect_command(HasButtons(pid) ? 0x2C : 0x2B)
{
    name = std::move(registered_name);
    if(HasButtons(pid))
    {
        slot[0] = 5;
        slot[1] = 8;
        slot[2] = 11;
    }
    else
    {
        slot[0] = 11;
        slot[1] = 8;
        slot[2] = 5;
    }

    SendInitPacket();
    Report reply = Exchanged(dev, {0x00, 0x52, effect_command});
    mode_red     = reply[10];
    mode_green   = reply[11];
    mode_blue    = reply[12];
    if(ReadLeds(dev, reply))
    {
        led[0] = ColorAt(reply, 4);
        led[1] = ColorAt(reply, 7);
        led[2] = ColorAt(reply, 10);
    }
    reply = Exchanged(dev, {0x00, 0x52, 0x28});
    mode  = reply[4];
}

std::string CMMMController::GetManufacturer()
{
    return dev.ReadString(hid_get_manufacturer_string, CMHid::STRING_MAX_CHARS);
}

std::string CMMMController::GetSerialString()
{
    return dev.ReadString([](hid_device* d, wchar_t* s, size_t n) { return hid_get_indexed_string(d, 2, s, n); },
                          CMHid::STRING_MAX_CHARS);
}

void CMMMController::SendInitPacket()
{
    Exchanged(dev, {0x00, 0x41, 0x80});
}

void CMMMController::SetMode(uint8_t new_mode)
{
    Exchanged(dev, {0x00, 0x51, 0x28, 0x00, 0x00, new_mode});
}

void CMMMController::SendUpdate(uint8_t new_mode, uint8_t speed, rgb_color colour, uint8_t brightness)
{
    const bool direct = new_mode == 0xB0 || new_mode == 0xE0;
    if(direct)
    {
        Exchanged(dev, {0x00, 0x51, 0x30, 0x00, 0x00, static_cast<uint8_t>(new_mode == 0xE0 ? 0x01 : 0x00)});
    }
    else
    {
        SendInitPacket();
        SetMode(new_mode);
    }
    if(new_mode == OFF_CODE)
    {
        return;
    }
    const uint8_t flag = (new_mode == 0x00 || new_mode == 0x02) ? 0x00 : FLAG_DEFAULT;
    Report effect{0x00, 0x51, effect_command, 0x00, 0x00, new_mode, speed, flag, 0xFF, 0xFF, brightness};
    Put(effect, 11, colour);
    FillTail(effect);
    CMHid::Exchange(dev, effect);
    if(direct)
    {
        SetMode(new_mode);
    }
}

void CMMMController::SendUpdateTwoColors(uint8_t new_mode, uint8_t speed, rgb_color colour1, rgb_color colour2,
                                         uint8_t brightness)
{
    SetMode(new_mode);
    Report effect{0x00, 0x51, effect_command, 0x00, 0x00, new_mode, speed, 0x00, 0x21, 0xFF, brightness};
    Put(effect, 11, colour1);
    Put(effect, 14, colour2);
    FillTail(effect);
    CMHid::Exchange(dev, effect);
}

void CMMMController::SetLedsDirect(rgb_color a, rgb_color b, rgb_color c)
{
    Report report{0x00, 0x51, LED_READ};
    Put(report, slot[0], b);
    Put(report, slot[1], c);
    Put(report, slot[2], a);
    CMHid::Exchange(dev, report);
}

void CMMMController::SaveToFlash()
{
    Exchanged(dev, {0x00, 0x50, 0x55});
}
