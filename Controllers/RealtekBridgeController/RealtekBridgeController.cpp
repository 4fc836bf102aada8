/*
 * Drives the LEDs of a storage bridge over the HID tunnel, working from host copies of the chip's
 * 64-byte header and its frame table. The constructor loads both and switches to per-LED control.
 * From there SetDirectColors sends single frames, while SetMode builds a whole table, uploads it
 * and then leaves per-LED control so that the chip plays it. The mutex covers the tunnel and both
 * copies; helpers ending in Locked, and BuildEffect, expect the caller to hold it, and it is not
 * recursive.
 */
#include "RealtekBridgeController.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* LOG_TAG = "RealtekBridgeController";

constexpr uint32_t ADDR_IDENTITY       = 0xAC004000;
constexpr uint32_t INIT_READ_LENGTH    = 96;    // read once at start and thrown away; the chip seems to want it
constexpr uint8_t  COLORS_PARAM        = 6;

constexpr size_t   HEADER_LED_COUNT_OFFSET  = 24;
constexpr size_t   HEADER_BRIGHTNESS_OFFSET = 28;
// The table follows the header directly in the chip's LED configuration space, so its address is
// 64.
constexpr uint32_t FRAME_TABLE_ADDRESS      = RealtekBridgeController::HEADER_SIZE;

// One frame table entry.
constexpr size_t   ENTRY_KIND      = 0;
constexpr size_t   ENTRY_FRAMES    = 1;
constexpr size_t   ENTRY_PERIOD    = 2;
constexpr size_t   ENTRY_TIMING_A  = 6;
constexpr size_t   ENTRY_TIMING_B  = 7;
constexpr size_t   ENTRY_EFFECT_ID = 8;
constexpr size_t   ENTRY_STEP      = 9;
// Three bytes per frame from here on: 32 + 3 * 43 = 161, exactly FRAME_SIZE.
constexpr size_t   ENTRY_COLORS    = 32;

// Speed 0 maps to the slowest period and 100 to the fastest; speed 50 gives 5100 ms.
constexpr int32_t  PERIOD_SLOWEST_MS   = 10000;
constexpr int32_t  PERIOD_FASTEST_MS   = 200;
// Meteor timing bytes count in units of this many ms.
constexpr uint16_t METEOR_TIMING_UNIT_MS = 200;

const rgb_color RED    = ToRGBColor(0xFF, 0x00, 0x00);
const rgb_color ORANGE = ToRGBColor(0xFF, 0x80, 0x00);
const rgb_color GREEN  = ToRGBColor(0x00, 0xFF, 0x00);
const rgb_color BLUE   = ToRGBColor(0x00, 0x00, 0xFF);

// The number of colours must equal the FrameCount of EFFECT_SPECTRUM and the loop bound in
// BuildEffect.
const rgb_color SPECTRUM_PALETTE[] = {
    ToRGBColor(0xFF, 0x00, 0x00), ToRGBColor(0xFF, 0x50, 0x00), ToRGBColor(0xFF, 0x80, 0x00),
    ToRGBColor(0x00, 0xFF, 0x00), ToRGBColor(0x00, 0x00, 0xFF), ToRGBColor(0x80, 0x00, 0xFF),
};

// How each effect's entries start: kind and effect id as the chip expects them.
struct EffectRow
{
    uint8_t effect;
    uint8_t kind;
    uint8_t effect_id;
    bool    uses_period;
};

constexpr EffectRow EFFECTS[] = {
    {RealtekBridgeController::EFFECT_STATIC, 1, 0x00, false},
    {RealtekBridgeController::EFFECT_BLINK, 2, 0x01, true},
    {RealtekBridgeController::EFFECT_BREATHING, 4, 0x02, true},
    {RealtekBridgeController::EFFECT_SPECTRUM, 4, 0x03, true},
    {RealtekBridgeController::EFFECT_SCROLL, 2, 0x04, true},
    {RealtekBridgeController::EFFECT_RAINBOW_SCROLL, 2, 0x85, true},
    {RealtekBridgeController::EFFECT_RUNNING_WATER, 2, 0x05, true},
    {RealtekBridgeController::EFFECT_SLIDING, 4, 0x83, true},
    {RealtekBridgeController::EFFECT_NEWTON_CRADLE, 2, 0x84, true},
    {RealtekBridgeController::EFFECT_METEOR, 4, 0x06, false},
};

// Returns a pointer into the constant table, or null for a number without a row, such as 0 for
// Direct.
const EffectRow* FindEffect(uint8_t effect)
{
    for(const EffectRow& row : EFFECTS)
    {
        if(row.effect == effect)
        {
            return &row;
        }
    }
    return nullptr;
}

RealtekCommand ReadCommand(uint16_t function, uint32_t p3 = 0)
{
    return {function, REALTEK_OPCODE_READ, 0, 0, p3};
}

RealtekCommand WriteCommand(uint16_t function, uint8_t p1 = 0, uint32_t p3 = 0)
{
    return {function, REALTEK_OPCODE_WRITE, p1, 0, p3};
}

// Number of colour frames each effect plays for n LEDs.
int FrameCount(uint8_t effect, int n)
{
    // Counts must stay within MAX_FRAMES (43). With 20 LEDs the longest is running water with 40,
    // then scroll with 38 and the cradle with 34.
    switch(effect)
    {
    case RealtekBridgeController::EFFECT_STATIC:          return 1;
    case RealtekBridgeController::EFFECT_SPECTRUM:        return 6;
    case RealtekBridgeController::EFFECT_SCROLL:
    case RealtekBridgeController::EFFECT_RAINBOW_SCROLL:  return 2 * n - 2;
    case RealtekBridgeController::EFFECT_RUNNING_WATER:   return 2 * n;
    case RealtekBridgeController::EFFECT_SLIDING:         return n;
    case RealtekBridgeController::EFFECT_NEWTON_CRADLE:   return 2 * n - 6;
    default:                                              return 2;
    }
}
}

// Works in integers, with 15360 = 60 * 256 as the scale for the position inside a 60-degree
// sector. Hue 30 at full saturation and value lies in sector 0: t = ((-30 * 255 + 15360) * 255) /
// 15360 = 127 and p = 0, which gives (255, 127, 0).
rgb_color RealtekBridgeHsvToRgb(uint32_t hue, uint8_t saturation, uint8_t value)
{
    if(saturation == 0)
    {
        return ToRGBColor(value, value, value);
    }
    int32_t h      = static_cast<int32_t>(hue % 360);
    int32_t sector = h / 60;
    int32_t s      = saturation;
    int32_t v      = value;
    int32_t p      = ((256 - s) * v) / 256;
    int32_t q      = ((((60 * sector - h) * s + 15360) * v) / 15360) & 0xFF;
    int32_t t      = ((((h - 60 * sector - 60) * s + 15360) * v) / 15360) & 0xFF;
    switch(sector)
    {
    case 0:  return ToRGBColor(v, t, p);
    case 1:  return ToRGBColor(q, v, p);
    case 2:  return ToRGBColor(p, v, t);
    case 3:  return ToRGBColor(p, q, v);
    case 4:  return ToRGBColor(t, p, v);
    default: return ToRGBColor(v, p, q);
    }
}

RealtekBridgeController::RealtekBridgeController(hid_device* dev, const hid_device_info& info)
    : tunnel(LOG_TAG, dev),
      path(info.path ? info.path : ""),
      serial(info.serial_number ? info.serial_number : L""),
      manufacturer(info.manufacturer_string ? info.manufacturer_string : L""),
      product(info.product_string ? info.product_string : L""),
      frames(FRAME_TABLE_SIZE, 0)
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<uint8_t>        report;
    tunnel.Read(ReadCommand(REALTEK_FN_MEMORY_READ, ADDR_IDENTITY), INIT_READ_LENGTH, report);
    // The copy starts at the report id, so the header offsets count from the start of the report.
    // If the read fails the header stays zero, and the LED count is then 0.
    if(tunnel.Read(ReadCommand(REALTEK_FN_LED_CONFIG_READ), HEADER_SIZE, report) == 0)
    {
        memcpy(header.data(), report.data(), HEADER_SIZE);
    }
    if(tunnel.Read(ReadCommand(REALTEK_FN_LED_CONFIG_READ, FRAME_TABLE_ADDRESS), FRAME_TABLE_SIZE, report) == 0)
    {
        memcpy(frames.data(), report.data(), FRAME_TABLE_SIZE);
    }
    // The bridge starts in per-LED control.
    SetDirectControlLocked(true);
}

RealtekBridgeController::~RealtekBridgeController()
{
    std::lock_guard<std::mutex> guard(lock);
    // Ending per-LED control hands the LEDs back to the chip's own table, and must happen before
    // the handle is closed.
    if(tunnel.IsOpen())
    {
        SetDirectControlLocked(false);
        tunnel.Close();
    }
}

uint8_t RealtekBridgeController::Probe()
{
    std::lock_guard<std::mutex> guard(lock);
    return tunnel.Probe();
}

std::string RealtekBridgeController::GetLocation()
{
    return "HID: " + path;
}

std::string RealtekBridgeController::GetManufacturer()
{
    return RealtekNarrow(manufacturer.c_str());
}

std::string RealtekBridgeController::GetSerial()
{
    return RealtekNarrow(serial.c_str());
}

std::string RealtekBridgeController::GetDeviceName()
{
    return RealtekNarrow(product.c_str());
}

std::string RealtekBridgeController::GetFirmwareVersion()
{
    std::lock_guard<std::mutex> guard(lock);
    return tunnel.FirmwareVersion();
}

int RealtekBridgeController::LEDCountLocked()
{
    // The signed cast turns counts of 0x80000000 and above negative, so they clamp to 0; a count
    // of 25 becomes 20. This bound keeps Entry() inside the table.
    int32_t count = static_cast<int32_t>(RealtekGet32(&header[HEADER_LED_COUNT_OFFSET]));
    return std::clamp(count, 0, MAX_LEDS);
}

int RealtekBridgeController::GetLEDCount()
{
    std::lock_guard<std::mutex> guard(lock);
    return LEDCountLocked();
}

uint16_t RealtekBridgeController::GetBrightnessWord()
{
    std::lock_guard<std::mutex> guard(lock);
    // Answers from the host header without asking the chip, so it follows what SetBrightnessLocked
    // last stored.
    return RealtekGet16(&header[HEADER_BRIGHTNESS_OFFSET]);
}

std::vector<uint8_t> RealtekBridgeController::GetFrameTable()
{
    std::lock_guard<std::mutex> guard(lock);
    return frames;
}

int RealtekBridgeController::SetDirectControlLocked(bool on)
{
    // The on/off byte travels twice, as param1 of the command and as the single data byte.
    uint8_t data = on ? 1 : 0;
    return tunnel.Write(WriteCommand(REALTEK_FN_DIRECT_CONTROL, data), &data, 1);
}

int RealtekBridgeController::SetDirectControl(bool on)
{
    std::lock_guard<std::mutex> guard(lock);
    return SetDirectControlLocked(on);
}

int RealtekBridgeController::SetBrightnessLocked(uint16_t brightness_word)
{
    // The chip takes the header as a whole, so the word is patched in the host copy and all 64
    // bytes go out.
    RealtekPut16(&header[HEADER_BRIGHTNESS_OFFSET], brightness_word);
    return tunnel.Write(WriteCommand(REALTEK_FN_LED_CONFIG_WRITE), header.data(), HEADER_SIZE);
}

int RealtekBridgeController::SetBrightness(uint16_t brightness_word)
{
    std::lock_guard<std::mutex> guard(lock);
    return SetBrightnessLocked(brightness_word);
}

int RealtekBridgeController::WriteFrameTableLocked()
{
    return tunnel.Write(WriteCommand(REALTEK_FN_LED_CONFIG_WRITE, 0, FRAME_TABLE_ADDRESS), frames.data(),
                        FRAME_TABLE_SIZE);
}

int RealtekBridgeController::WriteFrameTable()
{
    std::lock_guard<std::mutex> guard(lock);
    return WriteFrameTableLocked();
}

int RealtekBridgeController::SetDirectColors(const std::vector<rgb_color>& colors, uint16_t brightness)
{
    std::lock_guard<std::mutex> guard(lock);
    if(colors.empty())
    {
        return -1;
    }
    // Sent with every frame, since SetMode may have left the chip playing its table; without
    // per-LED control no colours are sent.
    int outcome = SetDirectControlLocked(true);
    if(outcome != 0)
    {
        return outcome;
    }
    // The initial 0xFFFF differs from the 0-255 range, so the first frame writes the brightness. A
    // failed write leaves the remembered value alone, which makes the next frame try again, and
    // the colours are sent regardless. Brightness 128 goes out as 0x8000.
    if(brightness != last_direct_brightness && SetBrightnessLocked(static_cast<uint16_t>(brightness << 8)) == 0)
    {
        last_direct_brightness = brightness;
    }
    // Colours beyond the 20th are dropped; a full strip makes 60 data bytes.
    size_t               count = std::min<size_t>(colors.size(), MAX_LEDS);
    std::vector<uint8_t> data(3 * count);
    for(size_t i = 0; i < count; i++)
    {
        data[3 * i]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        data[3 * i + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        data[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    return tunnel.Write(WriteCommand(REALTEK_FN_DIRECT_COLORS, COLORS_PARAM, static_cast<uint32_t>(count)),
                        data.data(), static_cast<uint32_t>(data.size()));
}

void RealtekBridgeController::SetFrameColor(int led, int frame, rgb_color color)
{
    // Positions outside the table are ignored, which keeps the write inside the entry. LED 2,
    // frame 5 lands at 2 * 161 + 32 + 3 * 5 = 369.
    if(led < 0 || led >= MAX_LEDS || frame < 0 || frame >= MAX_FRAMES)
    {
        return;
    }
    uint8_t* p = Entry(led) + ENTRY_COLORS + 3 * frame;
    p[0]       = static_cast<uint8_t>(RGBGetRValue(color));
    p[1]       = static_cast<uint8_t>(RGBGetGValue(color));
    p[2]       = static_cast<uint8_t>(RGBGetBValue(color));
}

bool RealtekBridgeController::BuildEffect(uint8_t effect, rgb_color color, uint16_t period)
{
    const EffectRow* row = FindEffect(effect);
    int              n   = LEDCountLocked();
    if(!row || (effect == EFFECT_NEWTON_CRADLE && n < 4))
    {
        // The cradle needs a middle LED with a neighbour on each side.
        return false;
    }
    // Frames that an effect does not set stay black, and the effects below rely on it; entries
    // past the last LED are cleared too.
    std::fill(frames.begin(), frames.end(), 0);
    // Spreads the hue circle over the strip: 20 LEDs give steps of 18 degrees, and i wraps at n.
    // It is called only inside the LED loop, so n is not 0 in the divisions.
    auto rainbow = [n](int i) { return RealtekBridgeHsvToRgb(static_cast<uint32_t>((i % n) * (360 / n)), 255, 255); };
    int  count   = FrameCount(effect, n);
    int  h       = n / 2;

    for(int i = 0; i < n; i++)
    {
        uint8_t* entry          = Entry(i);
        entry[ENTRY_KIND]       = row->kind;
        entry[ENTRY_FRAMES]     = static_cast<uint8_t>(count);
        entry[ENTRY_EFFECT_ID]  = row->effect_id;
        RealtekPut16(&entry[ENTRY_PERIOD], row->uses_period ? period : 0);

        switch(effect)
        {
        case EFFECT_STATIC:
        case EFFECT_BLINK:
        case EFFECT_BREATHING:
            // Only frame 0 gets the colour. Blink and breathing have two frames, and the second
            // stays black as the dark phase.
            SetFrameColor(i, 0, color);
            break;
        case EFFECT_SPECTRUM:
            for(int k = 0; k < 6; k++)
            {
                SetFrameColor(i, k, SPECTRUM_PALETTE[k]);
            }
            break;
        case EFFECT_SCROLL:
        case EFFECT_RAINBOW_SCROLL:
        {
            rgb_color c = (effect == EFFECT_SCROLL) ? color : rainbow(i);
            // One lit LED runs up the strip and back. With 5 LEDs there are 8 frames: LED 1 lights
            // in frames 1 and 7, LED 4 only in frame 4. LED 0 is left out of the way back because
            // frame 2n - 2 would lie past the last one.
            SetFrameColor(i, i, c);
            if(i > 0)
            {
                SetFrameColor(i, 2 * n - 2 - i, c);
            }
            break;
        }
        case EFFECT_RUNNING_WATER:
            // LED i joins at frame i and stays lit through frame n - 1, so the strip fills up; the
            // second n frames are dark.
            for(int k = i; k < n; k++)
            {
                SetFrameColor(i, k, color);
            }
            break;
        case EFFECT_SLIDING:
            // Each frame shifts the rainbow by one LED: LED 0 in frame 1 has the hue that LED 1
            // had in frame 0.
            for(int k = 0; k < n; k++)
            {
                SetFrameColor(i, k, rainbow(k + i));
            }
            break;
        case EFFECT_NEWTON_CRADLE:
            for(int k = 0; k < count; k++)
            {
                // With 8 LEDs there are 10 frames and h is 4. Orange runs through LEDs 0 to 2 in
                // frames 0 to 2 and returns in frames 7 to 9. In the swing, frames 3 to 6, blue
                // goes out over LEDs 6 and 7 and comes back. The middle LEDs 3 to 5 show red,
                // green, blue at rest and orange, red, green during the swing.
                bool swing = (h - 1 <= k && k <= count - h);
                if(i == h - 1)
                {
                    SetFrameColor(i, k, swing ? ORANGE : RED);
                }
                else if(i == h)
                {
                    SetFrameColor(i, k, swing ? RED : GREEN);
                }
                else if(i == h + 1)
                {
                    SetFrameColor(i, k, swing ? GREEN : BLUE);
                }
                else if(i < h - 1 && (k == i || k + i == 2 * n - 7))
                {
                    SetFrameColor(i, k, ORANGE);
                }
                else if(i > h + 1 && (k == i - 3 || k + i == 2 * n - 4))
                {
                    SetFrameColor(i, k, BLUE);
                }
            }
            break;
        case EFFECT_METEOR:
            SetFrameColor(i, 0, color);
            // Meteor leaves the period field at 0 and carries its timing here. A period of 5100 ms
            // on 20 LEDs gives 25 for both timing bytes and a step of 2550 / 20 = 127. The longest
            // period gives 50, which fits a byte.
            entry[ENTRY_TIMING_A] = static_cast<uint8_t>(period / METEOR_TIMING_UNIT_MS);
            entry[ENTRY_TIMING_B] = static_cast<uint8_t>(period / METEOR_TIMING_UNIT_MS);
            RealtekPut16(&entry[ENTRY_STEP], static_cast<uint16_t>((period / 2) / n));
            break;
        default:
            break;
        }
    }
    return true;
}

int RealtekBridgeController::SetMode(uint8_t effect, const std::vector<rgb_color>& colors, int32_t speed,
                                     uint16_t brightness)
{
    // The clamp keeps the period between 200 and 10000 ms, so the cast to 16 bits loses nothing.
    int32_t   clamped = std::clamp(speed, 0, 100);
    uint16_t  period  = static_cast<uint16_t>(
        RealtekLinearInterpolate(PERIOD_SLOWEST_MS, PERIOD_FASTEST_MS, 0, 100, clamped));
    // Effects take a single colour, the first; the rainbow, spectrum and cradle effects ignore it.
    rgb_color color   = colors.empty() ? ToRGBColor(0, 0, 0) : colors[0];

    std::lock_guard<std::mutex> guard(lock);
    int outcome = -1;
    if(brightness != last_mode_brightness)
    {
        outcome = SetBrightnessLocked(static_cast<uint16_t>(brightness << 8));
        if(outcome == 0)
        {
            last_mode_brightness = brightness;
        }
    }
    // For a known effect the table result replaces the brightness result, so a failed brightness
    // write does not stop the effect; the unchanged last_mode_brightness makes the next call try
    // it again.
    if(FindEffect(effect))
    {
        // A cradle on too short a strip builds nothing; the chip keeps its previous table.
        outcome = BuildEffect(effect, color, period) ? WriteFrameTableLocked() : 0;
    }
    // The table goes out before the switch, so the chip starts on the new frames; a failed upload
    // leaves the control state as it was.
    if(outcome == 0)
    {
        // Leaving per-LED control makes the chip play the table.
        outcome = SetDirectControlLocked(false);
    }
    return outcome;
}
