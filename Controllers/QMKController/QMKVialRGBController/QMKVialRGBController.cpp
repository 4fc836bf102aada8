/*
 * Talks to a Vial keyboard by raw HID request and reply. The constructor identifies the keyboard
 * and caches its effects, LED records and key codes, which the getters then serve without further
 * traffic. Mode calls go through Exchange, while SetLEDs builds its own reports in batches. All of
 * them share one handle and wait for the reply before the next request, so calls must not overlap.
 */
#include "QMKVialRGBController.h"

#include "HsvColor.h"
#include "hid/HidDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint16_t END_OF_EFFECTS = 0xFFFF;
// Nine LEDs fill a request: 6 leading bytes plus 9 x 3 colour bytes make 33.
constexpr int      LEDS_PER_WRITE = 9;

// Low byte first: 0x34, 0x12 gives 0x1234.
uint16_t LE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint8_t Lo(uint32_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}

uint8_t Hi(uint32_t v)
{
    return static_cast<uint8_t>((v >> 8) & 0xFF);
}
}

uint8_t QMKHueByte(int32_t degrees)
{
    // For example, 120 degrees gives 85.3, cut to 85.
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(degrees) * 0.7111111f) & 0xFF);
}

// Takes over the handle, which the destructor closes.
QMKVialRGBController::QMKVialRGBController(hid_device* dev_handle, const std::string& path)
    : dev(dev_handle), location(path)
{
    name          = HidReadString(dev, hid_get_product_string, 256);
    vendor        = HidReadString(dev, hid_get_manufacturer_string, 256);
    serial        = HidReadString(dev, hid_get_serial_number_string, 256);
    rgb_supported = Identify();
}

QMKVialRGBController::~QMKVialRGBController()
{
    if(dev)
    {
        hid_close(dev);
    }
}

bool QMKVialRGBController::Exchange(std::initializer_list<uint8_t> request, uint8_t* reply)
{
    uint8_t report[REQUEST_SIZE] = {};
    // Byte 0 stays 0 as the HID report number, so the request starts at byte 1 and is cut after 32
    // bytes.
    std::copy_n(request.begin(), std::min<size_t>(request.size(), REQUEST_SIZE - 1), report + 1);
    // Clearing first means a failed exchange leaves zeros, which GetMode passes on.
    std::memset(reply, 0, REPLY_SIZE);
    if(!dev || hid_write(dev, report, REQUEST_SIZE) < 0)
    {
        return false;
    }
    // A time-out leaves no reply: the buffer's old bytes are not taken for one.
    return hid_read_timeout(dev, reply, REPLY_SIZE, TIMEOUT_MS) > 0;
}

// Checks versions and the lighting flag before asking for lighting data, and returns false at the
// first failed check. Fields read up to then keep their values, so IsRGBSupported decides whether
// the rest is complete.
bool QMKVialRGBController::Identify()
{
    uint8_t r[REPLY_SIZE];
    if(!Exchange({0x01}, r))
    {
        return false;
    }
    via_version = LE16(r + 2);
    if(via_version < 9 || !Exchange({0xFE, 0x00}, r))
    {
        return false;
    }
    // The top byte is widened to unsigned first, since shifting 0x80 or more by 24 would not fit a
    // signed int.
    vial_version = static_cast<uint32_t>(r[0] | (r[1] << 8) | (r[2] << 16) | (uint32_t(r[3]) << 24));
    std::copy_n(r + 4, 8, uid.begin());
    vial_flags = r[12];
    if(vial_version < 4 || !(vial_flags & 0x01) || !Exchange({0x08, 0x40}, r))
    {
        return false;
    }
    vialrgb_version = LE16(r + 2);

    // Effect 0 is entered by hand because the walk starts from id 0; each request names the last
    // id received.
    effects = {0};
    uint16_t last = 0;
    bool     done = false;
    for(int n = 0; !done && n < MAX_EFFECT_REQUESTS; n++)
    {
        // Without a reply the walk ends with what was read.
        if(!Exchange({0x08, 0x42, Lo(last), Hi(last)}, r))
        {
            break;
        }
        // Fifteen two-byte ids after a two-byte head fill the 32-byte reply exactly.
        for(int i = 0; i < 15; i++)
        {
            uint16_t id = LE16(r + 2 + 2 * i);
            if(id == END_OF_EFFECTS)
            {
                done = true;
                break;
            }
            effects.push_back(id);
            last = id;
        }
    }

    if(!Exchange({0x08, 0x43}, r))
    {
        return false;
    }
    led_count = LE16(r + 2);
    // Each LED takes two exchanges, its record and then the key code at that row and column, so
    // led_info and keycodes share one index.
    for(uint32_t i = 0; i < led_count; i++)
    {
        if(!Exchange({0x08, 0x44, Lo(i), Hi(i)}, r))
        {
            return false;
        }
        QMKLEDRecord rec;
        std::copy_n(r + 2, 6, rec.begin());
        led_info.push_back(rec);
        if(!Exchange({0x04, 0x00, rec[3], rec[4]}, r))
        {
            return false;
        }
        keycodes.push_back(LE16(r + 5));
    }
    return true;
}

std::string QMKVialRGBController::GetVersionString() const
{
    // Eight bytes as two hex digits each, plus the terminator, need 17 characters.
    char uid_text[17];
    std::snprintf(uid_text, sizeof(uid_text), "%02X%02X%02X%02X%02X%02X%02X%02X", uid[0], uid[1], uid[2], uid[3],
                  uid[4], uid[5], uid[6], uid[7]);
    return "VIA: " + std::to_string(via_version) + "\r\n" + "Vial: " + std::to_string(vial_version) + "\r\n"
         + "VialRGB: " + std::to_string(vialrgb_version) + "\r\n" + "UID: " + uid_text;
}

bool QMKVialRGBController::GetMode(uint16_t& effect, uint8_t& speed, uint8_t& hue, uint8_t& saturation,
                                   uint8_t& value)
{
    uint8_t r[REPLY_SIZE];
    bool    ok = Exchange({0x08, 0x41}, r);
    effect     = LE16(r + 2);
    speed      = r[4];
    hue        = r[5];
    saturation = r[6];
    value      = r[7];
    return ok;
}

void QMKVialRGBController::SetMode(uint16_t effect, uint8_t speed, uint8_t hue, uint8_t saturation, uint8_t value)
{
    uint8_t r[REPLY_SIZE];
    Exchange({0x07, 0x41, Lo(effect), Hi(effect), speed, hue, saturation, value}, r);
}

// Sends colours in batches: 20 LEDs go out as 9, 9 and 2, starting at 0, 9 and 18. The array must
// hold count colours.
void QMKVialRGBController::SetLEDs(uint16_t count, const rgb_color* colors)
{
    if(!colors)
    {
        return;
    }
    // The 32-bit counter matters: with 65535 LEDs, a 16-bit one would wrap from 65529 to 2 and
    // loop forever.
    for(uint32_t first = 0; first < count; first += LEDS_PER_WRITE)
    {
        uint32_t n                      = std::min<uint32_t>(LEDS_PER_WRITE, count - first);
        uint8_t  report[REQUEST_SIZE]   = {};
        report[1]                       = 0x07;
        report[2]                       = 0x42;
        report[3]                       = Lo(first);
        report[4]                       = Hi(first);
        report[5]                       = static_cast<uint8_t>(n);
        for(uint32_t i = 0; i < n; i++)
        {
            hsv_color hsv       = rgb_to_hsv(colors[first + i]);
            report[6 + 3 * i]     = QMKHueByte(hsv.hue);
            report[6 + 3 * i + 1] = hsv.saturation;
            report[6 + 3 * i + 2] = hsv.value;
        }
        uint8_t reply[REPLY_SIZE];
        if(!dev || hid_write(dev, report, REQUEST_SIZE) < 0)
        {
            // A failed write drops the remaining batches; earlier ones are already sent.
            return;
        }
        // The reply is read and discarded so that a later Exchange does not take it for its own.
        hid_read_timeout(dev, reply, REPLY_SIZE, TIMEOUT_MS);
    }
}
