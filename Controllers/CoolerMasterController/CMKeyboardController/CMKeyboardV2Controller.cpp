#include "CMKeyboardV2Controller.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"
#include "StringUtils.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>

namespace
{
enum : uint8_t
{
    CONTROL_FIRMWARE = 0x00,
    CONTROL_DIRECT   = 0x05,
    CONTROL_EFFECT   = 0x80,
    EFFECT_NONE      = 0xFF,    // what a per-key upload leaves active
    EFFECT_OFF_CLOSE = 0x10,
};

constexpr std::size_t FIRMWARE_FIRST_BYTE = 8;

// Per-key colours: red, green, blue of every frame slot in a stream of which
// ten pages carry the first 580 bytes.
constexpr std::size_t FIRST_PAGE_BYTES = 40;
constexpr std::size_t PAGE_BYTES       = 60;
constexpr std::size_t PAGE_COUNT       = 10;

const std::vector<uint8_t> FIRST_PAGE_HEAD = {0x56, 0x83, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0xC1,
                                              0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};

using namespace CMKeyboardModeFlags;
constexpr uint32_t BRIGHTNESS_MAX = 255;

constexpr uint32_t EFFECT_FLAGS = MODE_COLORS | BRIGHTNESS | SPEED;

const CMKeyboardModeRow MODES[] = {
    {"Direct", CM_KEYBOARD_EFFECT_DIRECT, PER_LED, 1, 5, 3, 0, MODE_COLORS_PER_LED},
    {"Static", CM_KEYBOARD_EFFECT_STATIC, MODE_COLORS | BRIGHTNESS, 1, 5, 3, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Wave", CM_KEYBOARD_EFFECT_WAVE, BRIGHTNESS | UP_DOWN | LEFT_RIGHT | SPEED, 1, 5, 3, 1, MODE_COLORS_NONE},
    {"Crosshair", CM_KEYBOARD_EFFECT_CROSS, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Reactive Fade", CM_KEYBOARD_EFFECT_REACTIVE_FADE, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Stars", CM_KEYBOARD_EFFECT_STARS, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Raindrops", CM_KEYBOARD_EFFECT_RAINDROPS, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Color Cycle", CM_KEYBOARD_EFFECT_CYCLE, BRIGHTNESS | SPEED, 1, 5, 3, 0, MODE_COLORS_NONE},
    {"Breathing", CM_KEYBOARD_EFFECT_BREATHING, EFFECT_FLAGS, 1, 5, 3, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Ripple", CM_KEYBOARD_EFFECT_RIPPLE, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Fireball", CM_KEYBOARD_EFFECT_FIREBALL, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Water Ripple", CM_KEYBOARD_EFFECT_WATER_RIPPLE, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Reactive Punch", CM_KEYBOARD_EFFECT_REACTIVE_PUNCH, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Snowing", CM_KEYBOARD_EFFECT_SNOW, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Heartbeat", CM_KEYBOARD_EFFECT_HEARTBEAT, EFFECT_FLAGS, 1, 5, 3, 2, MODE_COLORS_MODE_SPECIFIC},
    {"Circle Spectrum", CM_KEYBOARD_EFFECT_CIRCLE_SPECTRUM, BRIGHTNESS | LEFT_RIGHT | SPEED, 1, 5, 3, 0,
     MODE_COLORS_NONE},
    {"Reactive Tornado", CM_KEYBOARD_EFFECT_REACTIVE_TORNADO, BRIGHTNESS | LEFT_RIGHT | SPEED, 1, 5, 3, 0,
     MODE_COLORS_NONE},
    {"Off", CM_KEYBOARD_EFFECT_OFF, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
};

/*---------------------------------------------------------*\
| Effect timings by speed 1-5                               |
\*---------------------------------------------------------*/
struct TimingRow
{
    std::array<int, 2>     kinds;    // 0: no second kind
    std::array<uint8_t, 5> t1;
    std::array<uint8_t, 5> t2;
};

const TimingRow TIMINGS[] = {
    {{5, 0}, {0x08, 0x0A, 0x0C, 0x07, 0x09}, {0x01, 0x02, 0x04, 0x04, 0x09}},
    {{6, 0}, {0x10, 0x0C, 0x08, 0x04, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00}},
    {{7, 0}, {0x17, 0x0D, 0x07, 0x09, 0x08}, {0x01, 0x04, 0x06, 0x0C, 0x11}},
    {{8, 23}, {0x36, 0x18, 0x0C, 0x06, 0x02}, {0x00, 0x00, 0x00, 0x00, 0x00}},
    {{9, 16}, {0x17, 0x0E, 0x0B, 0x0A, 0x04}, {0x01, 0x01, 0x02, 0x05, 0x04}},
    {{10, 21}, {0x0B, 0x08, 0x05, 0x02, 0x00}, {0x08, 0x18, 0x30, 0x38, 0x40}},
    {{11, 0}, {0x17, 0x0E, 0x08, 0x0A, 0x0A}, {0x01, 0x01, 0x01, 0x02, 0x04}},
    {{17, 0}, {0x0E, 0x0A, 0x04, 0x07, 0x01}, {0x00, 0x00, 0x00, 0x00, 0x00}},
    {{19, 20}, {0x01, 0x02, 0x03, 0x05, 0x09}, {0x00, 0x00, 0x00, 0x00, 0x00}},
};

// The spinning effects run one way or the other.
const TimingRow SPIN_LEFT  = {{18, 22}, {0xFF, 0xFE, 0xFD, 0xFC, 0xFC}, {0x04, 0x08, 0x08, 0x0C, 0x00}};
const TimingRow SPIN_OTHER = {{18, 22}, {0x00, 0x01, 0x02, 0x03, 0x04}, {0x0C, 0x08, 0x08, 0x04, 0x00}};

/*---------------------------------------------------------*\
| Effect report templates                                   |
\*---------------------------------------------------------*/
// Template bytes above 0xFF stand for a value of the mode.
enum : uint16_t
{
    T1 = 0x100,
    T2,
    R1,
    G1,
    B1,
    R2,
    G2,
    B2,
    L,
    D,
};

struct EffectValues
{
    uint8_t t1, t2, r1, g1, b1, r2, g2, b2, l, d;
};

void AppendTemplate(std::vector<uint8_t>& out, std::span<const uint16_t> bytes, const EffectValues& v)
{
    for(uint16_t b : bytes)
    {
        switch(b)
        {
            case T1: out.push_back(v.t1); break;
            case T2: out.push_back(v.t2); break;
            case R1: out.push_back(v.r1); break;
            case G1: out.push_back(v.g1); break;
            case B1: out.push_back(v.b1); break;
            case R2: out.push_back(v.r2); break;
            case G2: out.push_back(v.g2); break;
            case B2: out.push_back(v.b2); break;
            case L: out.push_back(v.l); break;
            case D: out.push_back(v.d); break;
            default: out.push_back(static_cast<uint8_t>(b)); break;
        }
    }
}

const uint16_t SINGLE_HEAD[] = {0x56, 0x83, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};

struct SingleEffect
{
    int                   kind;
    std::vector<uint16_t> bytes;    // after SINGLE_HEAD
};

const SingleEffect SINGLE_EFFECTS[] = {
    {4, {0x01, 0x00, 0xC1, 0x00, 0x00, 0x00, 0x00, R1, G1, B1, L, 0x00, 0x00, 0x00, 0x00}},
    {5, {0x30, 0x00, 0xC1, T1, 0x00, 0x00, 0x00, R1, G1, B1, L, 0x01, 0x00, T2, 0x00}},
    {6, {0x31, 0x00, 0xC1, T1, 0x00, 0x00, 0x00, 0x40, 0x00, 0xFF, L, 0x00, 0x00, 0x03, 0x00}},
    {7, {0x32, 0x00, 0xC1, T1, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, L, 0x00, D, T2, 0x00, 0x00, 0x04, 0x08}},
    {18, {0x83, 0x00, 0xC1, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, L, 0x00, 0x00, T1, 0x00, 0x00, T2, 0x00,
          0x00, 0x30, 0x00, 0x10, 0x00}},
    {22, {0x34, 0x00, 0xC1, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, L, 0x00, 0x00, T1, 0x00, 0x00, T2, 0x00,
          0x04, 0xA0, 0x00, 0x30, 0x00}},
};

struct DoubleEffect
{
    int                   kind;
    uint8_t               n, x, y;
    uint16_t              s;
    std::vector<uint16_t> tail;    // from byte 44; 0xFF up to the end
    std::size_t           second_short, second_long;
};

const DoubleEffect DOUBLE_EFFECTS[] = {
    {9, 0x0C, 0x00, 0x80, T1, {0x00, 0x00, T2, 0x01, 0x03, 0x00, 0x00, 0x00}, 36, 44},
    {16, 0x0C, 0x00, 0x80, T1, {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, 36, 44},
    {11, 0x0D, 0x00, 0x40, T1, {0x00, 0x00, T2, 0x01, 0x01, 0x10, 0x08, 0x01, 0x10, 0x00, 0x00, 0x00}, 32, 48},
    {10, 0x0D, 0x81, 0x40, T1, {0x00, 0x00, 0x03, 0x00, T2, 0x18, 0x04, 0x10, 0x01, 0x00, 0x00, 0x00}, 32, 48},
    {8, 0x0C, 0x01, 0x82, T1, {0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00}, 28, 28},
    {20, 0x0C, 0x20, 0xA0, 0x10, {0x00, 0x00, T1, 0x00, 0x01, 0x08, 0x09, 0x04}, 36, 36},
    {23, 0x0C, 0x01, 0x82, T1, {0x00, 0x00, 0x06, 0x00, 0x00, 0x90, 0x14, 0x20}, 36, 36},
    {17, 0x0B, 0x28, 0x80, T1, {0x00, 0x00, 0x01, 0x00}, 24, 40},
    {21, 0x0D, 0x81, 0x40, T1, {0x00, 0x00, 0x03, 0x00, T2, 0xFF, 0x10, 0x10, 0x01, 0x40, 0x00, 0x00}, 40, 40},
    {19, 0x0C, 0x20, 0xA0, 0x20, {0x00, 0x00, T1, 0x00, 0x02, 0xFF, 0x00, 0x03}, 28, 28},
};

std::vector<uint8_t> FirstDoubleReport(const DoubleEffect& e, const EffectValues& v)
{
    const uint16_t head[] = {0x56, 0x83, 0x00, 0x00, e.n, 0x00, e.n, 0x00, 0x03, 0x00, 0x00, 0x00,
                             0x07, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0xC1, 0x00, 0x00, 0x00, 0x00,
                             R2, G2, B2, L, 0x00, 0x00, 0x00, 0x00, e.x, e.y, 0x00, 0x80,
                             e.s, 0x10, 0x00, 0x00, R1, G1, B1, L};
    std::vector<uint8_t> report;
    AppendTemplate(report, head, v);
    AppendTemplate(report, e.tail, v);
    report.resize(CMKeyboardAbstractController::COMMAND_SIZE, 0xFF);
    return report;
}

uint8_t EffectDirection(uint32_t direction)
{
    switch(direction)
    {
        case MODE_DIRECTION_LEFT:
        case MODE_DIRECTION_HORIZONTAL: return 0x04;
        case MODE_DIRECTION_UP:
        case MODE_DIRECTION_VERTICAL: return 0x06;
        case MODE_DIRECTION_DOWN: return 0x02;
        default: return 0x00;
    }
}

/*---------------------------------------------------------*\
| Per-model preparation of direct colours                   |
\*---------------------------------------------------------*/
enum class Prepare
{
    None,
    ControlEffect,    // control mode 0x80
    Register00,
    ExtendedInit,
};

struct DirectPreparation
{
    uint16_t product_id;
    Prepare  prepare;
    uint8_t  register_value;
    int      header;    // -1: no direct header
    bool     long_second_page;
};

const DirectPreparation PREPARATIONS[] = {
    {0x007F, Prepare::ControlEffect, 0, 0x01, false},
    {0x0089, Prepare::Register00, 0x0C, -1, true},
    {0x008D, Prepare::Register00, 0x0C, -1, true},
    {0x008F, Prepare::Register00, 0x05, 0x0A, true},
    {0x009F, Prepare::Register00, 0x05, 0x0A, false},
    {0x0147, Prepare::Register00, 0x05, 0x0A, false},
    {0x0145, Prepare::Register00, 0x05, 0x09, false},
    {0x0149, Prepare::ExtendedInit, 0, 0x09, false},
    {0x014B, Prepare::ExtendedInit, 0, 0x09, false},
    {0x0157, Prepare::None, 0, 0x09, false},
    {0x0159, Prepare::None, 0, 0x09, false},
    {0x015D, Prepare::ExtendedInit, 0, 0x0C, true},
    {0x01AB, Prepare::ExtendedInit, 0, 0x0C, true},
};

// Every other model (the MK750) takes the direct header one byte short.
const std::vector<uint8_t> SHORT_DIRECT_HEADER = {0x56, 0x81, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                                  0x0A, 0x00, 0x00, 0x00, 0xBB, 0xBB, 0xBB};
}

CMKeyboardV2Controller::CMKeyboardV2Controller(hid_device* dev_handle, const hid_device_info& info,
                                               std::string name)
    : CMKeyboardAbstractController(dev_handle, info, std::move(name))
{
    firmware_version = GetFirmwareVersion();
}

std::string CMKeyboardV2Controller::GetFirmwareVersion()
{
    SetControlMode(CONTROL_FIRMWARE);
    std::vector<uint8_t> reply = SendCommand({0x12, 0x20});

    std::u16string units;
    for(std::size_t i = FIRMWARE_FIRST_BYTE; i + 1 < reply.size(); i += 2)
    {
        const char16_t unit = static_cast<char16_t>(reply[i] | (reply[i + 1] << 8));
        if(unit == 0)
        {
            break;
        }
        units.push_back(unit);
    }
    std::string text;
    try
    {
        text = UTF16ToUTF8(units);
    }
    catch(const std::range_error&)
    {
        // A broken surrogate pair: no usable text.
        text.clear();
    }
    LOG_VERBOSE("[%s] GetFirmwareVersion(): [%s]", device_name.c_str(), text.c_str());
    return text;
}

void CMKeyboardV2Controller::GetModes(std::vector<mode>& modes)
{
    for(const CMKeyboardModeRow& row : MODES)
    {
        modes.push_back(MakeCMKeyboardMode(row, BRIGHTNESS_MAX));
    }
}

int CMKeyboardV2Controller::GetKeyboardLayout()
{
    int layout = KEYBOARD_LAYOUT_ANSI_QWERTY;
    if(firmware_version.empty())
    {
        LOG_WARNING("[%s] _GetKeyboardLayout() empty firmware string detected. Assuming ANSI layout as default..",
                    device_name.c_str());
    }
    else if(firmware_version.size() > 1)
    {
        switch(firmware_version[1])
        {
            case '2': layout = KEYBOARD_LAYOUT_ISO_QWERTY; break;
            case '3': layout = KEYBOARD_LAYOUT_JIS; break;
            default: break;
        }
    }

    // The product string names the regional models; EU wins.
    if(product.size() >= 2)
    {
        if(product.find("JP") != std::string::npos)
        {
            layout = KEYBOARD_LAYOUT_JIS;
        }
        if(product.find("EU") != std::string::npos)
        {
            layout = KEYBOARD_LAYOUT_ISO_QWERTY;
        }
    }
    return layout;
}

void CMKeyboardV2Controller::SetLeds(std::vector<led> leds, std::vector<rgb_color> colors)
{
    SetDirectControl(true);
    InitializeDirectMode();

    const std::vector<rgb_color> frame = ColorFrame(leds, colors);
    std::vector<uint8_t>         stream(3 * frame.size());
    for(std::size_t slot = 0; slot < frame.size(); slot++)
    {
        PutRGB(stream.data() + 3 * slot, frame[slot]);
    }

    std::lock_guard<std::mutex> lock(led_mutex);
    std::vector<uint8_t> page = FIRST_PAGE_HEAD;
    page.insert(page.end(), stream.begin(), stream.begin() + FIRST_PAGE_BYTES);
    SendCommand(page);
    for(std::size_t p = 1; p < PAGE_COUNT; p++)
    {
        const std::size_t at = FIRST_PAGE_BYTES + PAGE_BYTES * (p - 1);
        page                 = {0x56, 0x83, static_cast<uint8_t>(p), 0x00};
        page.insert(page.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
                    stream.begin() + static_cast<std::ptrdiff_t>(at + PAGE_BYTES));
        SendCommand(page);
    }
    SetActiveEffect(EFFECT_NONE);
}

void CMKeyboardV2Controller::InitializeDirectMode()
{
    auto row = std::find_if(std::begin(PREPARATIONS), std::end(PREPARATIONS),
                            [&](const DirectPreparation& r) { return r.product_id == product_id; });
    if(row == std::end(PREPARATIONS))
    {
        SendCommand(SHORT_DIRECT_HEADER);
        return;
    }
    switch(row->prepare)
    {
        case Prepare::ControlEffect: SetControlMode(CONTROL_EFFECT); break;
        case Prepare::Register00: WriteRegister00(row->register_value); break;
        case Prepare::ExtendedInit: SendExtendedInit(); break;
        case Prepare::None: break;
    }
    if(row->header >= 0)
    {
        SendDirectHeader(static_cast<uint8_t>(row->header));
    }
    if(row->long_second_page)
    {
        long_second_page = true;
    }
}

void CMKeyboardV2Controller::SetDirectControl(bool on)
{
    SetControlMode(on ? CONTROL_DIRECT : CONTROL_FIRMWARE);
}

void CMKeyboardV2Controller::SetEffectControl()
{
    std::lock_guard<std::mutex> lock(led_mutex);
    SetControlMode(CONTROL_EFFECT);
    SendCommand({0x52});
}

void CMKeyboardV2Controller::SendDirectHeader(uint8_t code)
{
    SendCommand({0x56, 0x81, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, code, 0x00, 0x00, 0x00, 0xBB, 0xBB, 0xBB, 0xBB});
}

void CMKeyboardV2Controller::SendExtendedInit()
{
    std::lock_guard<std::mutex> lock(led_mutex);
    SendCommand({0x12});
    SendCommand({0x12, 0x20});
    SendCommand({0x12, 0x01});
    SendCommand({0x12, 0x22});
    SendCommand({0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01});
    SendCommand({0x43, 0x00, 0x00, 0x00, 0x01});
}

void CMKeyboardV2Controller::SendEffectHeader(uint8_t kind)
{
    uint8_t a = 0x01, b = 0x01, fill = 0x88;
    switch(kind)
    {
        case CM_KEYBOARD_EFFECT_DIRECT:
        case CM_KEYBOARD_EFFECT_STATIC:
        case CM_KEYBOARD_EFFECT_BREATHING:
        case CM_KEYBOARD_EFFECT_CYCLE:
        case CM_KEYBOARD_EFFECT_REACTIVE_TORNADO:
        case CM_KEYBOARD_EFFECT_CIRCLE_SPECTRUM: break;
        case CM_KEYBOARD_EFFECT_WAVE: fill = 0x99; break;
        case CM_KEYBOARD_EFFECT_RIPPLE:
        case CM_KEYBOARD_EFFECT_CROSS:
        case CM_KEYBOARD_EFFECT_RAINDROPS:
        case CM_KEYBOARD_EFFECT_STARS:
        case CM_KEYBOARD_EFFECT_REACTIVE_FADE:
        case CM_KEYBOARD_EFFECT_REACTIVE_PUNCH:
        case CM_KEYBOARD_EFFECT_HEARTBEAT:
        case CM_KEYBOARD_EFFECT_FIREBALL:
        case CM_KEYBOARD_EFFECT_SNOW:
        case CM_KEYBOARD_EFFECT_WATER_RIPPLE: a = 0x02; b = 0x02; break;
        case CM_KEYBOARD_EFFECT_CUSTOM: b = 0x09; fill = 0xBB; break;
        default:
            // No header of its own: an all-zero report.
            SendCommand({});
            return;
    }
    SendCommand({0x56, 0x81, 0x00, 0x00, a, 0x00, 0x00, 0x00, b, 0x00, 0x00, 0x00, fill, fill, fill, fill});
}

std::pair<uint8_t, uint8_t> CMKeyboardV2Controller::GetEffectTimings(const mode& m)
{
    if(m.speed < 1 || m.speed > 5)
    {
        return {0, 0};
    }
    const int         kind  = static_cast<uint8_t>(m.value);
    const std::size_t index = m.speed - 1;
    const TimingRow*  row   = nullptr;
    if(kind == CM_KEYBOARD_EFFECT_REACTIVE_TORNADO || kind == CM_KEYBOARD_EFFECT_CIRCLE_SPECTRUM)
    {
        row = m.direction == MODE_DIRECTION_LEFT ? &SPIN_LEFT : &SPIN_OTHER;
    }
    for(const TimingRow& r : TIMINGS)
    {
        if(!row && (r.kinds[0] == kind || r.kinds[1] == kind))
        {
            row = &r;
        }
    }
    if(!row)
    {
        return {0, 0};
    }
    return {row->t1[index], row->t2[index]};
}

void CMKeyboardV2Controller::SetMode(mode m)
{
    const auto [t1, t2] = GetEffectTimings(m);
    const rgb_color    c1 = ModeColorOrBlack(m, 0);
    const rgb_color    c2 = ModeColorOrBlack(m, 1);
    const EffectValues v  = {t1,
                             t2,
                             RedByte(c1),
                             GreenByte(c1),
                             BlueByte(c1),
                             RedByte(c2),
                             GreenByte(c2),
                             BlueByte(c2),
                             static_cast<uint8_t>(m.brightness),
                             EffectDirection(m.direction)};
    const uint8_t kind = static_cast<uint8_t>(m.value);

    SetEffectControl();

    std::lock_guard<std::mutex> lock(led_mutex);
    SendEffectHeader(kind);
    for(const SingleEffect& e : SINGLE_EFFECTS)
    {
        if(e.kind == kind)
        {
            std::vector<uint8_t> report;
            AppendTemplate(report, SINGLE_HEAD, v);
            AppendTemplate(report, e.bytes, v);
            SendCommand(report);
        }
    }
    for(const DoubleEffect& e : DOUBLE_EFFECTS)
    {
        if(e.kind == kind)
        {
            SendCommand(FirstDoubleReport(e, v));
            std::vector<uint8_t> second = {0x56, 0x83, 0x01, 0x00};
            second.resize(second.size() + (long_second_page ? e.second_long : e.second_short), 0xFF);
            SendCommand(second);
        }
    }

    if(kind == CM_KEYBOARD_EFFECT_OFF)
    {
        SetActiveEffect(EFFECT_OFF_CLOSE);
        SetControlMode(CONTROL_EFFECT);
    }
    else
    {
        SetControlMode(CONTROL_EFFECT);
        SetActiveEffect(EFFECT_NONE);
    }
}
