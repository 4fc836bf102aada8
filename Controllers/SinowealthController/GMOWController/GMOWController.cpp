/*
 * Builds and sends the 65-byte feature reports that set the mouse's lighting, and queries its
 * firmware version. The constructor fills three packet templates once; SetMode copies them,
 * patches mode, speed, length, brightness and colours into the copies and sends them in the order
 * a, b, c. Apart from the firmware query nothing is read back, so a mode change that the mouse
 * misses goes unnoticed here.
 */
#include "GMOWController.h"

#include "Clock.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The mouse drops packets sent closer together than this.
constexpr long long PACKET_PAUSE_MS = 50;

constexpr std::size_t COLOR_OFFSET = 12;
// Colours that fit behind byte 12 of the 65-byte mode packet.
constexpr std::size_t MAX_PACKET_COLORS = (GMOWController::PACKET_SIZE - COLOR_OFFSET) / 3;

enum Offset : std::size_t
{
    LENGTH     = 4,
    BRIGHTNESS = 8,
    MODE       = 9,
    SPEED      = 11,
};

// Bytes 11 and 4 of modes that take no speed or fewer bytes.
constexpr uint8_t NO_SPEED       = 9;
constexpr uint8_t BASE_LENGTH    = 5;
// BASE_LENGTH plus the three bytes of a single colour.
constexpr uint8_t BREATHE_LENGTH = 8;

// An all-black colour is sent as the faintest red: the mouse reads 00 00 00 as "no colour".
void PutColor(GMOWController::Packet& packet, std::size_t index, rgb_color color)
{
    uint8_t r = RGBGetRValue(color);
    uint8_t g = RGBGetGValue(color);
    uint8_t b = RGBGetBValue(color);
    if(r == 0 && g == 0 && b == 0)
    {
        r = 1;
    }
    // Colour 2 lands on bytes 18 to 20. The index is not checked, so callers must stay below
    // MAX_PACKET_COLORS: index 17 would reach byte 65, one past the end.
    std::size_t at = COLOR_OFFSET + 3 * index;
    packet[at]     = r;
    packet[at + 1] = g;
    packet[at + 2] = b;
}
}

GMOWController::GMOWController(hid_device* handle, const std::string& path, uint32_t variant, std::string name)
    : dev(handle, path, "GMOW"), name(std::move(name)), variant(variant)
{
    // Bytes not set here stay zero from the member initialisers. SetMode relies on that, since it
    // patches only the bytes that vary.
    packet_a[3] = 0x02;
    packet_a[5] = 0x02;
    packet_a[7] = 0x01;
    packet_a[8] = 0xFF;

    packet_b[3] = 0x02;
    packet_b[4] = 0x02;
    packet_b[5] = 0x02;
    packet_b[6] = 0x02;
    packet_b[7] = 0x01;

    packet_c[3] = 0x02;
    packet_c[4] = 0x02;
    packet_c[5] = 0x02;
    packet_c[6] = 0x02;
}

GMOWController::~GMOWController() = default;

std::string GMOWController::GetLocation() const
{
    return dev.Location();
}

std::string GMOWController::GetName() const
{
    return name;
}

std::string GMOWController::GetSerialString()
{
    return dev.SerialString();
}

std::string GMOWController::GetFirmwareVersion()
{
    Packet request{};
    request[3] = variant == 0 ? 0x02 : 0x00;
    request[4] = 0x03;
    request[6] = 0x81;
    dev.Send(HidReportKind::Feature, request, PACKET_SIZE);

    Clock::SleepMs(PACKET_PAUSE_MS);

    Packet reply{};
    dev.GetFeature(reply.data(), reply.size());

    char text[32];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d", reply[7], reply[8], reply[9], reply[10]);
    return text;
}

void GMOWController::SetMode(uint8_t mode, uint8_t speed, uint8_t brightness_b, uint8_t brightness_c,
                             const rgb_color* colors, uint8_t count)
{
    // Work on copies: colours left in a template would leak into a later mode that sends fewer of
    // them.
    Packet a = packet_a;
    Packet b = packet_b;
    Packet c = packet_c;
    a[MODE]       = mode;
    b[BRIGHTNESS] = brightness_b;
    c[BRIGHTNESS] = brightness_c;

    // The 53 bytes from offset 12 on hold 17 colours, so a larger count is cut. A null pointer
    // means no colours, whatever the count says.
    std::size_t sent_colors = colors ? std::min<std::size_t>(count, MAX_PACKET_COLORS) : 0;

    switch(mode)
    {
    case 0:
        a[LENGTH] = BASE_LENGTH;
        a[SPEED]  = NO_SPEED;
        break;
    case 1:
    case 6:
    case 8:
        a[LENGTH] = BASE_LENGTH;
        a[SPEED]  = speed;
        break;
    case 2:
        a[LENGTH]       = BASE_LENGTH;
        a[SPEED]        = speed;
        a[COLOR_OFFSET] = 0xFF;
        break;
    case 3:
    case 7:
        // Two colours give 5 + 6 = 11, seven give 26. Even the maximum of 17 gives 56, which fits
        // the byte.
        a[LENGTH] = static_cast<uint8_t>(BASE_LENGTH + 3 * sent_colors);
        a[SPEED]  = speed;
        for(std::size_t i = 0; i < sent_colors; i++)
        {
            PutColor(a, i, colors[i]);
        }
        break;
    case 4:
    case 5:
        a[LENGTH] = mode == 4 ? BASE_LENGTH : BREATHE_LENGTH;
        a[SPEED]  = mode == 4 ? NO_SPEED : speed;
        // Without a colour this passes black, which PutColor turns into 01 00 00.
        PutColor(a, 0, sent_colors > 0 ? colors[0] : 0);
        break;
    default:
        break;
    }

    for(const Packet* packet : {&a, &b, &c})
    {
        // Pausing before the first packet too keeps two quick SetMode calls apart; one call
        // therefore blocks for at least 150 ms.
        Clock::SleepMs(PACKET_PAUSE_MS);
        dev.Send(HidReportKind::Feature, *packet, PACKET_SIZE);
    }
}
