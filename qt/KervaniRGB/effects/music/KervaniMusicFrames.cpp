/*
 * Turns the engine's analysis values of one tick into packed LED colours and sends them to the
 * target devices. RenderFrames collects the values into one input shared by every target, then has
 * FillMusicFrame join a lit count with a single colour per target. That colour is settled in a
 * fixed order: brightness, switch mode, palette, saturation. The engine's frame buffer is reused
 * from target to target, so it is refilled before each write.
 */
#include "KervaniMusicFrames.h"

#include <algorithm>
#include <cmath>

#include <QColor>

#include "KervaniBridge.h"
#include "KervaniMusicEngine.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{
enum class SwitchMode
{
    Fixed,
    Beat,
    Random,
    Smooth,
};

// An empty switch_mode falls back to the beat_color_switch flag, and an unknown text counts as
// smooth. With dynamic colour off, neither is looked at.
SwitchMode SwitchModeOf(const KervaniMusicOptions& o)
{
    if(!o.color_dynamic_enabled)
    {
        return SwitchMode::Fixed;
    }
    const QString& mode = o.switch_mode;
    if(mode.isEmpty())
    {
        return o.beat_color_switch ? SwitchMode::Beat : SwitchMode::Smooth;
    }
    if(mode == QLatin1String("fixed"))
    {
        return SwitchMode::Fixed;
    }
    if(mode == QLatin1String("beat"))
    {
        return SwitchMode::Beat;
    }
    if(mode == QLatin1String("random"))
    {
        return SwitchMode::Random;
    }
    return SwitchMode::Smooth;
}

int Truncated(float v)
{
    return static_cast<int>(v);
}

int AddFlash(int channel, float flash)
{
    return std::min(255, Truncated(static_cast<float>(channel) + flash));
}

// Rounding down keeps the result positive for negative input: -0.25 gives 0.75, where fmod would
// give -0.25.
float Fraction(float x)
{
    return x - std::floor(x);
}

// The hue is in turns and may pass 1; the caller wraps it. Sunset at h = 0.5 gives 1.2125, which
// wraps to 0.2125. A name without its own formula takes the last one.
float RawHue(const QString& palette, float h, float seed)
{
    if(palette == QLatin1String("sunset"))
    {
        return h * 0.35f + 1.0375f;
    }
    if(palette == QLatin1String("ice"))
    {
        return h * 0.45f + 0.58f;
    }
    if(palette == QLatin1String("rainbow"))
    {
        return h + 0.43f;
    }
    if(palette == QLatin1String("random"))
    {
        // The seed sets the base hue plus a scattered shift below 0.16; h adds a wave of at most
        // 0.12 and a slow drift. In Random mode h is the seed too, so the hue holds until the seed
        // changes.
        return seed + 0.36f + Fraction(std::sin(19.7f * seed + 18.55f) * 43758.546875f) * 0.16f +
               (std::sin(9.0f * h + 5.65f) + 1.0f) * 0.5f * 0.12f + 0.3f * h;
    }
    return h * 0.65f + 0.69f;
}
}

void HsvToChannels(float hue, float saturation, float value, int& r, int& g, int& b)
{
    saturation = std::clamp(saturation, 0.0f, 1.0f);
    value      = std::clamp(value, 0.0f, 1.0f);
    float h6   = Fraction(hue) * 6.0f;
    float c    = value * saturation;
    // The second strongest channel ramps up and down across the six sectors. Hue 0.25 gives h6 =
    // 1.5 and x = half of c, so at full saturation and value the result is 128, 255, 0.
    float x    = c * (1.0f - std::fabs(std::fmod(h6, 2.0f) - 1.0f));
    float m    = value - c;
    float rf = 0.0f, gf = 0.0f, bf = 0.0f;
    // A tiny negative hue can round to a fraction of exactly 1, hence sector 6; the modulo folds
    // it back to red.
    switch(static_cast<int>(std::floor(h6)) % 6)
    {
    case 0: rf = c; gf = x; break;
    case 1: rf = x; gf = c; break;
    case 2: gf = c; bf = x; break;
    case 3: gf = x; bf = c; break;
    case 4: rf = x; bf = c; break;
    default: rf = c; bf = x; break;
    }
    auto channel = [m](float v) { return static_cast<int>(std::clamp(v + m, 0.0f, 1.0f) * 255.0f + 0.5f); };
    r = channel(rf);
    g = channel(gf);
    b = channel(bf);
}

uint32_t MusicLitLeds(const KervaniMusicOptions& options, float level, uint32_t n)
{
    if(!(options.region_enabled && options.vu_meter))
    {
        return n;
    }
    // Halves round up: 10 LEDs at level 0.25 give 2.5, so 3 are lit, while level 0.04 lights none.
    long long lit = std::lround(static_cast<float>(n) * std::clamp(level, 0.0f, 1.0f));
    // FillMusicFrame writes this many entries into a buffer of n, so the count must never exceed
    // n, even when a large n is rounded as a float.
    return static_cast<uint32_t>(std::clamp<long long>(lit, 0, n));
}

uint32_t MusicTargetColor(const KervaniMusicOptions& o, const KervaniMusicFrameInput& in, float hue_phase)
{
    float lo = static_cast<float>(std::clamp(o.brightness_min, 0, 100)) / 100.0f;
    float hi = static_cast<float>(std::clamp(o.brightness_max, 0, 100)) / 100.0f;
    // Limits given in reverse order still form a valid range.
    if(lo > hi)
    {
        std::swap(lo, hi);
    }
    float sat = static_cast<float>(std::clamp(o.color_saturation, 0, 100)) / 100.0f;

    float e = 1.0f;
    if(o.brightness_enabled)
    {
        if(o.volume_jump)
        {
            // A level of 0.99 or more snaps to the upper limit. With limits 0.2 and 0.8, level 0.5
            // gives 0.5.
            e = in.level >= 0.99f ? hi : lo + (hi - lo) * in.level;
        }
        else
        {
            e = lo + (hi - lo) * in.pitch_brightness;
        }
    }
    // Near-black ends here, before palette, flash and saturation are worked out.
    if(e <= 0.01f)
    {
        return 0;
    }
    if(!o.color_enabled)
    {
        // Grey skips the palette, the flash and the saturation step: e = 0.5 gives 127 in all
        // three channels.
        uint32_t grey = static_cast<uint32_t>(Truncated(std::clamp(e * 255.0f, 0.0f, 255.0f)));
        return grey | (grey << 8) | (grey << 16);
    }

    SwitchMode mode   = SwitchModeOf(o);
    float      h      = 0.0f;
    int        offset = 0;
    switch(mode)
    {
    case SwitchMode::Fixed: break;
    case SwitchMode::Beat: offset = in.beat_index; break;
    case SwitchMode::Random: h = in.random_seed; offset = in.beat_index; break;
    case SwitchMode::Smooth: h = hue_phase; break;
    }

    int r = 0, g = 0, b = 0;
    const std::size_t n_colors = o.custom_colors.size();
    // The list must not be empty because its size is a divisor below. "custom" without colours
    // goes on to the hue formulas instead.
    const bool gradient = n_colors > 0 && (o.palette == QLatin1String("custom") || o.palette.startsWith(QLatin1String("preset_")));
    if(o.palette == QLatin1String("solid"))
    {
        QColor c = o.color;
        if(mode == SwitchMode::Smooth || mode == SwitchMode::Beat)
        {
            // Qt reports hue -1 for greys, taken as 0 here. Their saturation of 0 keeps them
            // colourless whatever the shift.
            long long hue   = std::max(c.hsvHue(), 0);
            long long shift = mode == SwitchMode::Smooth ? static_cast<long long>(std::floor(360.0f * h)) : 37LL * offset;
            // The double modulo keeps the hue in 0..359 for negative shifts as well. Hue 350 on
            // beat 1 becomes 387, then 27.
            hue             = (((hue + shift) % 360) + 360) % 360;
            c               = QColor::fromHsv(static_cast<int>(hue), c.hsvSaturation(), 255, 255);
        }
        float flash = in.beat_flash * 0.1f * e * 255.0f;
        r           = AddFlash(Truncated(static_cast<float>(c.red()) * e), flash);
        g           = AddFlash(Truncated(static_cast<float>(c.green()) * e), flash);
        b           = AddFlash(Truncated(static_cast<float>(c.blue()) * e), flash);
    }
    else if(gradient)
    {
        const long long n = static_cast<long long>(n_colors);
        float           L = 0.0f;
        if(mode == SwitchMode::Smooth)
        {
            // One unit of h runs through the whole list: with 4 colours, h = 0.6 gives 2.4, which
            // is 40% of the way from the third colour to the fourth.
            L = static_cast<float>(n) * h;
        }
        else if(mode == SwitchMode::Beat || mode == SwitchMode::Random)
        {
            // A whole number leaves no blend, so each beat shows one exact colour of the list.
            // Fixed stays at 0, the first colour.
            L = static_cast<float>(offset);
        }
        long long     k  = static_cast<long long>(std::floor(L));
        float         f  = L - static_cast<float>(k);
        const QColor& c0 = o.custom_colors[static_cast<std::size_t>(((k % n) + n) % n)];
        // The neighbour of the last colour is the first one, which closes the loop without a jump.
        const QColor& c1 = o.custom_colors[static_cast<std::size_t>((((k + 1) % n) + n) % n)];
        auto mix = [f, e](int a, int z) {
            float v = std::round(static_cast<float>(a) + static_cast<float>(z - a) * f);
            return Truncated(v * e);
        };
        r = mix(c0.red(), c1.red());
        g = mix(c0.green(), c1.green());
        b = mix(c0.blue(), c1.blue());
    }
    else
    {
        float hue = std::fmod(RawHue(o.palette, h, in.random_seed), 1.0f);
        if(offset > 0)
        {
            // Each beat moves the hue by 0.1123 of a turn, so about nine beats go once round the
            // circle.
            hue = std::fmod(static_cast<float>(offset) * 0.1123f + hue, 1.0f);
        }
        HsvToChannels(hue, 1.0f, e, r, g, b);
        // The same amount is added to all three channels, so a beat pulls the colour towards white
        // as well as brightening it.
        float flash = in.beat_flash * 0.22f * e * 255.0f;
        r           = AddFlash(r, flash);
        g           = AddFlash(g, flash);
        b           = AddFlash(b, flash);
    }

    if(sat < 0.999f)
    {
        // Blending towards the weighted grey keeps the perceived brightness roughly steady. Red
        // 255, 0, 0 at saturation 0.5 has luma 76.2 and becomes 165, 38, 38.
        float luma = 0.299f * static_cast<float>(r) + 0.587f * static_cast<float>(g) + 0.114f * static_cast<float>(b);
        auto  desat = [luma, sat](int v) {
            return Truncated(std::clamp((static_cast<float>(v) - luma) * sat + luma, 0.0f, 255.0f));
        };
        r = desat(r);
        g = desat(g);
        b = desat(b);
    }
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

uint32_t FillMusicFrame(const KervaniMusicOptions& options, const KervaniMusicFrameInput& input, float hue_phase,
                        std::size_t n, std::vector<uint32_t>& frame)
{
    const uint32_t lit = MusicLitLeds(options, input.level, static_cast<uint32_t>(n));
    // Clears what the previous target left in the shared buffer, so LEDs past the lit count are
    // black.
    frame.assign(n, 0);
    std::fill_n(frame.begin(), lit, MusicTargetColor(options, input, hue_phase));
    return lit;
}

bool KervaniMusicEngine::KeepDirect(KervaniMusicTarget& target, int active)
{
    RGBController* device = target.controller;
    // The sign test keeps an unset index of -1 from matching an active mode of -1.
    if(target.direct_mode >= 0 && active == target.direct_mode)
    {
        return true;
    }
    // Switched to another mode (or its modes changed): find Direct again.
    target.direct_mode = FindDirectMode(device);
    return EnsureDirectMode(device, target.direct_mode);
}

void KervaniMusicEngine::RenderFrames()
{
    if(!device_output)
    {
        return;
    }
    KervaniMusicFrameInput input;
    // Full level is reached at an rms of about 0.167; an rms of 0.1 gives 0.6.
    input.level            = std::clamp(rms * 6.0f, 0.0f, 1.0f);
    input.beat_flash       = beat_flash;
    input.beat_index       = beat_index;
    input.pitch_brightness = pitch_brightness;
    input.random_seed      = random_seed;
    frame_counter++;

    bool     any_vu       = false;
    uint32_t vu_lit       = 0;
    uint32_t leds_written = 0;
    bool     wrote        = false;
    for(KervaniMusicTarget& target : targets)
    {
        any_vu = any_vu || target.options.vu_meter;
        // A device whose data lock is taken misses this frame: one slow device
        // must not hold back the frame of every other.
        RGBController*   device = target.controller;
        DeviceFrameState state;
        // The mode check needs the state just read, so it runs only when that read succeeded.
        if(!TryFrameState(device, state) || !KeepDirect(target, state.active_mode))
        {
            continue;
        }
        // GPUs get every fourth frame, about 132 ms apart at the 33 ms tick. The test follows
        // KeepDirect, so their mode is still restored on the frames between.
        if(device->GetDeviceType() == DEVICE_TYPE_GPU && frame_counter % 4 != 0)
        {
            continue;
        }
        const std::size_t n = state.leds;
        if(n == 0)
        {
            continue;
        }
        const uint32_t lit = FillMusicFrame(target.options, input, target.hue_phase, n, frame);
        // Colours that were not accepted are not sent, and the device stays out of the totals.
        if(!device->TrySetColors(frame))
        {
            continue;
        }
        device->UpdateLEDs();
        vu_lit += lit;
        leds_written += static_cast<uint32_t>(n);
        wrote = true;
    }

    if(any_vu)
    {
        // Logs the first five frames, then every thirtieth, roughly once a second.
        if(vu_log_counter < 5 || vu_log_counter % 30 == 0)
        {
            LOG_INFO("[MusicVerify] vu: lit=%u/%u level=%d%%", vu_lit, leds_written, static_cast<int>(input.level * 100.0f));
        }
        vu_log_counter++;
    }
    if(wrote && !first_frame_logged)
    {
        first_frame_logged = true;
        LOG_INFO("[KervaniMusic] first Direct frame written: %u LED(s)", leds_written);
        LOG_INFO("[MusicVerify] first frame: leds=%u targets=%zu palette=%s rms=%d", leds_written, targets.size(),
                 targets.empty() ? "-" : targets.front().options.palette.toUtf8().constData(),
                 static_cast<int>(rms * 600.0f));
    }
}
