/*
 * Turns an effect request into a hardware mode of the device or into a software animation. Apply
 * asks the first adapter that matches the device what it offers and picks a path; the software
 * path stores one state per device, and the timer's Tick renders, blends and writes the frames.
 * The renderer first works out what a whole frame shares, then runs one loop over the LEDs.
 * Requests with a group total are also logged through a writer thread. The router's maps have no
 * lock, so its calls belong on the timer's thread.
 */
#include "KervaniEffectRouter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <shared_mutex>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include "KervaniBridge.h"
#include "LogManager.h"
#include "RGBController.h"

// ---- Software effect renderer

namespace
{
// One row of the name table that EffectKindFromName scans.
struct EffectName
{
    const char*       name;
    KervaniEffectKind kind;
};

// Names are paired with kinds by row, so the order is free. A name without a row becomes Unknown,
// which renders as the plain base colour.
constexpr EffectName EFFECT_NAMES[] = {
    { "static",             KervaniEffectKind::Static },
    { "breathing",          KervaniEffectKind::Breathing },
    { "temperature",        KervaniEffectKind::Temperature },
    { "cycling",            KervaniEffectKind::Cycling },
    { "random",             KervaniEffectKind::Random },
    { "wave",               KervaniEffectKind::Wave },
    { "water",              KervaniEffectKind::Water },
    { "rainbow",            KervaniEffectKind::Rainbow },
    { "multicolor cycling", KervaniEffectKind::MulticolorCycling },
    { "sunrise",            KervaniEffectKind::Sunrise },
    { "rotate star",        KervaniEffectKind::RotateStar },
    { "meteor",             KervaniEffectKind::Meteor },
    { "cycle breathing",    KervaniEffectKind::CycleBreathing },
    { "raining",            KervaniEffectKind::Raining },
    { "multicolor water 1", KervaniEffectKind::MulticolorWater1 },
    { "multicolor water 2", KervaniEffectKind::MulticolorWater2 },
};

// Colour of hue h degrees, saturation and value on a 0..255 scale.
KervaniRgb Hsv(long long h, int s, int v)
{
    // The double remainder folds a negative hue into 0..359: -30 % 360 is -30, adding 360 gives
    // 330, and the last remainder leaves it there. Without it a hue below -1 would give an invalid
    // colour.
    return ToKervaniRgb(QColor::fromHsv(static_cast<int>(((h % 360) + 360) % 360), s, std::clamp(v, 0, 255)));
}

// Toward zero, as std::trunc, without the library call: every value here is far
// inside the range of a long long.
long long Trunc(double v)
{
    return static_cast<long long>(v);
}

// Down, as std::floor, likewise without the call.
double Floor(double v)
{
    double whole = static_cast<double>(static_cast<long long>(v));
    // The cast rounds toward zero, so a negative fraction lands one too high and is stepped down:
    // -1.25 casts to -1, which is above it, and gives -2.
    return whole > v ? whole - 1.0 : whole;
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Palettes up to this size are held in the frame's own storage.
constexpr std::size_t INLINE_PALETTE = 16;

// Everything that is the same for every LED of one frame, in plain channels.
struct FrameContext
{
    FrameContext() = default;
    // The palette view points into this object.
    FrameContext(const FrameContext&)            = delete;
    FrameContext& operator=(const FrameContext&) = delete;

    // The plain numbers start uninitialised. MakeContext fills the common ones for every kind and
    // the effect-specific ones only for the kind that needs them, so a loop in RenderRange must
    // read only what its own case there has set.
    KervaniEffectKind                       kind;
    std::array<KervaniRgb, INLINE_PALETTE>  palette_inline;
    // Views palette_inline or, above 16 colours, the state's palette_room, so the state must
    // outlive the context and its room must not be resized meanwhile.
    std::span<const KervaniRgb>             palette;
    std::size_t                             m;
    KervaniRgb                              base;
    // Hue in degrees and value in 0..255 of the base colour, held apart because several effects
    // move one and keep the other.
    int                                     hue;
    int                                     value;
    double                                  t;
    double                                  phase;
    double                                  brightness;
    // Brightness below 100 %: every channel is scaled.
    bool                                    dim;
    uint32_t                                seed;
    // Index of the device's first LED within its group, and the group's LED count; GroupPosition
    // makes one coordinate of them.
    uint32_t                                start;
    uint32_t                                total;
    bool                                    reversed;
    // The device's LED count, and n - 1 as the divisor of the LED position.
    uint32_t                                n;
    double                                  span;
    // Random and raining change their pattern 6 and 8 times a second.
    uint32_t                                random_slot;
    uint32_t                                raining_slot;
    // Colours picked once per frame by the effects that need them.
    KervaniRgb                              first;
    KervaniRgb                              second;
    KervaniRgb                              uniform;
    // The moving effects' values that are the same for every LED: the
    // rainbow's palette shift or the meteor's head, the rainbow's value
    // without a palette, the sunrise's swing, the three stars.
    double                                  shift;
    double                                  hsv_value;
    double                                  swing;
    std::array<double, 3>                   stars;
};

// A palette shorter than the effect needs is filled up with the caller's fallback, so a request
// may give any number of colours.
KervaniRgb PaletteOr(const FrameContext& c, std::size_t idx, KervaniRgb fallback)
{
    return c.m > idx ? c.palette[idx] : fallback;
}

// Source 2 or a reading of -1 keeps the base colour. Other readings are held to 45..85 degrees and
// split at 65 into two blends: 55 lies halfway from cold to warm, which with the default colours
// gives 127, 255, 0, and 75 lies halfway from warm to hot.
KervaniRgb TemperatureColor(const FrameContext& c)
{
    int source = TemperatureSource();
    int reading = source == 0 ? ReadCpuTemperature() : source == 1 ? ReadGpuTemperature() : -1;
    if(reading < 0)
    {
        return c.base;
    }
    double     x    = std::clamp(static_cast<double>(reading), 45.0, 85.0);
    KervaniRgb cold = PaletteOr(c, 0, { 0, 255, 0 });
    KervaniRgb warm = PaletteOr(c, 1, { 255, 255, 0 });
    KervaniRgb hot  = PaletteOr(c, 2, { 255, 0, 0 });
    return x <= 65.0 ? LerpRgb(cold, warm, (x - 45.0) / 20.0) : LerpRgb(warm, hot, (x - 65.0) / 20.0);
}

// Works out everything that does not depend on the LED index, so that the loops need not repeat
// it. The palette has to be converted before the switch, which reads it through PaletteOr and, for
// breathing, scales it in place.
void MakeContext(const EffectRouterDeviceState& state, uint32_t n, double t, FrameContext& c)
{
    // The router parses the name once at the start; a state made elsewhere may carry only the name.
    c.kind = state.kind != KervaniEffectKind::Unknown ? state.kind : EffectKindFromName(state.effect);
    c.m    = state.colors.size();
    KervaniRgb* palette = c.palette_inline.data();
    if(c.m > INLINE_PALETTE)
    {
        // Grows only for a state the router did not start.
        if(state.palette_room.size() < c.m)
        {
            // The state is const but its scratch room is written, so a state with more than 16
            // colours must not be rendered by two threads at once.
            state.palette_room.resize(c.m);
        }
        palette = state.palette_room.data();
    }
    for(std::size_t i = 0; i < c.m; i++)
    {
        palette[i] = ToKervaniRgb(state.colors[i]);
    }
    c.palette    = std::span<const KervaniRgb>(palette, c.m);
    c.base       = ToKervaniRgb(state.color);
    // QColor reports -1 as the hue of a grey; it counts as 0 here, so hue effects on a grey base
    // start from red.
    c.hue        = std::max(0, state.color.hsvHue());
    c.value      = state.color.value();
    c.t          = t;
    // Effect time: speed 0 still creeps at 0.02 of real time, 50 runs at 1.02 and 100 at 2.02, so
    // 10 seconds at speed 50 give a phase of 10.2.
    c.phase      = (std::clamp(state.speed, 0, 100) / 100.0 * 2.0 + 0.02) * t;
    c.brightness = Clamp01(std::clamp(state.brightness, 0, 100) / 100.0);
    c.dim        = c.brightness < 1.0;
    c.seed       = state.effective_seed;
    c.start      = state.start;
    c.total      = state.total;
    c.reversed   = state.direction == 0;
    c.n          = n;
    c.span       = n >= 2 ? static_cast<double>(n - 1) : 1.0;
    // At t = 1.5 the two slots are 9 and 12. The cut from 64 to 32 bits wraps on a very long run,
    // which only starts the slot numbers over.
    c.random_slot  = static_cast<uint32_t>(static_cast<uint64_t>(Trunc(6.0 * t)));
    c.raining_slot = static_cast<uint32_t>(static_cast<uint64_t>(Trunc(8.0 * t)));

    switch(c.kind)
    {
        case KervaniEffectKind::Temperature:
            c.uniform = TemperatureColor(c);
            break;
        case KervaniEffectKind::Cycling:
            // The hue moves 25 degrees per unit of phase. The truncated term is zero or negative
            // and is subtracted, so a phase of 4 adds 100 degrees.
            c.uniform = Hsv(c.hue - Trunc(-25.0 * c.phase), 230, c.value);
            break;
        case KervaniEffectKind::Breathing:
        {
            // Every colour the frame shows, scaled once.
            double level = (std::sin(2.5 * c.phase) * 0.5 + 0.5) * 0.75 + 0.25;
            // The level swings between 0.25 and 1.0, with 0.625 where the sine is 0, so the light
            // never falls below a quarter of its colour.
            c.uniform    = ScaleRgb(c.base, level);
            for(std::size_t i = 0; i < c.m; i++)
            {
                // Writes to the storage behind c.palette, so RenderRange reads scaled colours
                // while the colours in the state stay as requested.
                palette[i] = ScaleRgb(palette[i], level);
            }
            break;
        }
        case KervaniEffectKind::Wave:
            c.first  = PaletteOr(c, 0, c.base);
            // Without a second palette colour the wave runs between the first colour and a 35
            // percent shade of the base.
            c.second = PaletteOr(c, 1, ScaleRgb(c.base, 0.35));
            break;
        case KervaniEffectKind::Rainbow:
            c.shift = c.reversed ? -2.0 * c.phase : 2.0 * c.phase;
            // A black base has value 0 and would blacken the whole rainbow; the lower bound keeps
            // it at 8 percent.
            c.hsv_value = std::clamp(c.value / 255.0, 0.08, 1.0);
            break;
        case KervaniEffectKind::Sunrise:
            // Ranges over 0..185. RenderRange weights it by at most 1.0 and adds 70, which keeps
            // the final value within 70..255.
            c.swing = (std::sin(0.8 * c.phase - 1.2) * 0.5 + 0.5) * 185.0;
            break;
        case KervaniEffectKind::RotateStar:
        {
            c.first  = ScaleRgb(PaletteOr(c, 0, c.base), 0.12);
            // Without a second palette colour the stars take a pale tint of the base hue, with
            // saturation 40 of 255.
            c.second = PaletteOr(c, 1, Hsv(c.hue, 40, 255));
            double w = std::fmod(0.35 * c.phase, 1.0);
            for(int j = 0; j < 3; j++)
            {
                // The stars sit a third of the ring apart and move together: w = 0.5 puts them at
                // 0.5, 0.833 and 0.167.
                c.stars[static_cast<std::size_t>(j)] = std::fmod(j / 3.0 + w, 1.0);
            }
            break;
        }
        case KervaniEffectKind::Meteor:
            c.first  = PaletteOr(c, 0, c.base);
            c.second = PaletteOr(c, 1, ScaleRgb(c.base, 0.25));
            // The head's place on the ring, 0..1; one round takes about 3.3 units of phase.
            c.shift  = std::fmod(0.3 * c.phase, 1.0);
            break;
        case KervaniEffectKind::CycleBreathing:
        {
            // Without a palette the hue turns 55 degrees per unit of phase. With one, the sample
            // point runs from the first colour to the last and then starts again at the first.
            KervaniRgb hue_colour = c.m == 0 ? Hsv(c.hue - Trunc(-55.0 * c.phase), 230, 255)
                                             : SamplePaletteRgb(c.palette, c.base, std::fmod(0.12 * c.phase, 1.0));
            // The level swings between 0.2 and 1.0, independent of the slower colour change.
            c.uniform = ScaleRgb(hue_colour, (std::sin(2.0 * c.phase) * 0.5 + 0.5) * 0.8 + 0.2);
            break;
        }
        case KervaniEffectKind::Raining:
            c.first  = PaletteOr(c, 0, Hsv(200, 90, 255));
            // The colour of an LED without a drop: a tenth of the second palette colour, or 6
            // percent of the base when there are fewer than two.
            c.second = c.m >= 2 ? ScaleRgb(c.palette[1], 0.1) : ScaleRgb(c.base, 0.06);
            break;
        case KervaniEffectKind::Unknown:
            c.uniform = c.base;
            break;
        default:
            break;
    }
}

KervaniRgb HueOrPalette(const FrameContext& c, double q)
{
    // A place q in 0..1 along the palette, or around the hue circle when there is none: 0.25
    // becomes hue 90.
    return c.m >= 1 ? SamplePaletteRgb(c.palette, c.base, q) : Hsv(Trunc(360.0 * q) % 360, 230, c.value);
}

// Where LED i sits along the device, 0..1, reversed when the direction is 0.
double Position(const FrameContext& c, uint32_t i)
{
    // A lone LED sits at 0, or at 1 when reversed. With 5 LEDs, LED 1 sits at 0.25, or at 0.75
    // when reversed.
    double p = c.n >= 2 ? static_cast<double>(i) / c.span : 0.0;
    return c.reversed ? 1.0 - p : p;
}

// The LED key of the seeded effects.
uint32_t Key(const FrameContext& c, double p)
{
    // The place in steps of 1/999, so 5 LEDs get the keys 0, 250, 500, 749 and 999. Above 1000
    // LEDs some share a key and therefore a colour.
    return c.n >= 2 ? static_cast<uint32_t>(std::lround(p * 999.0)) : 0u;
}

// Where LED i sits along the whole group, whatever the direction.
double GroupPosition(const FrameContext& c, uint32_t i, double p)
{
    // LED 5 of a device that starts at 10 in a group of 31 sits at 15 / 30 = 0.5. The sum is
    // formed in 64 bits so it cannot wrap. With a total of 0 or 1 there is no group to place it
    // in, and the device position p is used.
    return c.total > 1 ? static_cast<double>(static_cast<uint64_t>(c.start) + i) / (c.total - 1.0) : p;
}

rgb_color Dimmed(const FrameContext& c, KervaniRgb colour)
{
    // Each product is cut, not rounded: 255 at 50 percent becomes 127.
    return ToRGBColor(Trunc(colour.r * c.brightness), Trunc(colour.g * c.brightness), Trunc(colour.b * c.brightness));
}

// LEDs from..to-1 into out, colour(i) called once per LED in order.
template <class Colour>
void Emit(const FrameContext& c, uint32_t from, uint32_t to, rgb_color* out, Colour&& colour)
{
    // Brightness is tested once per range rather than per LED; at 100 percent scaling would change
    // nothing, so the second loop leaves it out.
    if(c.dim)
    {
        for(uint32_t i = from; i < to; i++)
        {
            *out++ = Dimmed(c, colour(i));
        }
        return;
    }
    for(uint32_t i = from; i < to; i++)
    {
        KervaniRgb k = colour(i);
        *out++       = ToRGBColor(k.r, k.g, k.b);
    }
}

void Uniform(const FrameContext& c, KervaniRgb colour, uint32_t from, uint32_t to, rgb_color* out)
{
    // The colour is dimmed once and copied. The caller must provide room for to - from entries at
    // out.
    std::fill(out, out + (to - from), Dimmed(c, colour));
}

// The custom-colour rainbow: the palette index under each LED is carried from
// one LED to the next instead of being divided out again.
void RainbowPalette(const FrameContext& c, uint32_t from, uint32_t to, rgb_color* out)
{
    const std::size_t m   = c.m;
    const long long   lm  = static_cast<long long>(m);
    long long         j   = static_cast<long long>(Floor(static_cast<double>(from) + c.shift));
    // The shift is negative when reversed, so the remainder is folded twice: with 3 colours, j =
    // -1 gives -1, plus 3 is 2, the last colour.
    std::size_t       idx = static_cast<std::size_t>(((j % lm) + lm) % lm);
    Emit(c, from, to, out, [&](uint32_t i) {
        double    x  = static_cast<double>(i) + c.shift;
        double    fj = Floor(x);
        long long jj = static_cast<long long>(fj);
        // x never falls as i grows, and moves on by about one LED.
        idx += static_cast<std::size_t>(jj - j);
        j = jj;
        // The first LED adds 0 to the index and later ones normally 1. A loop is used because
        // rounding may make a step 2, and with a one-colour palette that takes two subtractions.
        while(idx >= m)
        {
            idx -= m;
        }
        // The last colour blends into the first, which closes the ring. With a shift of 0.25, LED
        // 0 shows three quarters of colour 0 and one quarter of colour 1.
        std::size_t next = idx + 1 == m ? 0 : idx + 1;
        return LerpRgb(c.palette[idx], c.palette[next], x - fj);
    });
}

// The effect's loop, chosen once for the whole range.
void RenderRange(const FrameContext& c, uint32_t from, uint32_t to, rgb_color* out)
{
    // A range that starts in the middle must give the same colours as the full frame, because
    // RenderLedColor asks for single LEDs. A case that carries something from one LED to the next
    // therefore derives its start from the from argument.
    switch(c.kind)
    {
        case KervaniEffectKind::Static:
            if(c.m == 0)
            {
                return Uniform(c, c.base, from, to, out);
            }
            // Stretches the palette over the device as one gradient, the first colour at one end
            // and the last at the other; a single colour fills it.
            return Emit(c, from, to, out, [&](uint32_t i) { return SamplePaletteRgb(c.palette, c.base, Position(c, i)); });
        case KervaniEffectKind::Breathing:
        {
            if(c.m < 2)
            {
                return Uniform(c, c.uniform, from, to, out);
            }
            // The colours repeat along the strip from the LED's own index: with 3 colours LED 7
            // shows colour 1, rendered alone or within a frame.
            std::size_t k = from % c.m;
            return Emit(c, from, to, out, [&](uint32_t) {
                KervaniRgb colour = c.palette[k];
                k                 = k + 1 == c.m ? 0 : k + 1;
                return colour;
            });
        }
        case KervaniEffectKind::Temperature:
        case KervaniEffectKind::Cycling:
        case KervaniEffectKind::CycleBreathing:
        case KervaniEffectKind::Unknown:
            return Uniform(c, c.uniform, from, to, out);
        case KervaniEffectKind::Random:
            return Emit(c, from, to, out, [&](uint32_t i) {
                // Key, seed and time slot are mixed by wrapping 32-bit products and xor, so equal
                // inputs give an equal colour and a new slot gives a new pattern without any
                // stored state. The remainder then picks a palette place in thousandths or a hue
                // in degrees.
                uint32_t x = (Key(c, Position(c, i)) * 0x9e3779b1u) ^ c.seed ^ (c.random_slot * 0x85ebca77u);
                return c.m >= 1 ? SamplePaletteRgb(c.palette, c.base, (x % 1000) / 1000.0) : Hsv(x % 360, 230, c.value);
            });
        case KervaniEffectKind::Wave:
            return Emit(c, from, to, out, [&](uint32_t i) {
                double p = Position(c, i);
                // One full sine fits on the device, mapped from -1..1 to a blend of 0..1. The
                // phase is subtracted, so the crest moves toward higher positions.
                return LerpRgb(c.first, c.second, std::sin(2.0 * std::numbers::pi * p - 2.6 * c.phase) * 0.5 + 0.5);
            });
        case KervaniEffectKind::Water:
            return Emit(c, from, to, out, [&](uint32_t i) {
                double p  = Position(c, i);
                double s1 = std::sin(3.0 * std::numbers::pi * p - 2.4 * c.phase);
                double s2 = std::sin(7.0 * std::numbers::pi * p - 1.5 * c.phase + 1.7);
                // The slow ripple s1 moves the hue by up to 40 degrees around the base plus 25, so
                // base hue 200 wanders over 185..265. The finer ripple s2 moves the value between
                // a quarter and all of the base's.
                return Hsv(c.hue - Trunc(-40.0 * s1) + 25, 240, static_cast<int>(Trunc(c.value * ((s2 * 0.5 + 0.5) * 0.75 + 0.25))));
            });
        case KervaniEffectKind::Rainbow:
            if(c.m >= 1)
            {
                return RainbowPalette(c, from, to, out);
            }
            return Emit(c, from, to, out, [&](uint32_t i) {
                // Dividing by the LED count and not by the count less one leaves the last LED one
                // step short of the first one's hue, so the colours close into a ring. The max
                // keeps the divisor above 0.
                double h = std::fmod(static_cast<double>(i) / std::max<uint32_t>(c.n, 1) + 0.12 * c.phase, 1.0);
                if(h < 0.0)
                {
                    h += 1.0;
                }
                return ToKervaniRgb(QColor::fromHsvF(static_cast<float>(h), 1.0f, static_cast<float>(c.hsv_value), 1.0f));
            });
        case KervaniEffectKind::MulticolorCycling:
            return Emit(c, from, to, out, [&](uint32_t i) { return HueOrPalette(c, std::fmod(0.12 * c.phase + Position(c, i) + 1.0, 1.0)); });
        case KervaniEffectKind::Sunrise:
            return Emit(c, from, to, out, [&](uint32_t i) {
                double p = Position(c, i);
                // The hue runs from 18 at one end to 46 at the other. At full swing the near end
                // reaches 0.6 * 185 + 70 = 181 and the far end 255.
                return Hsv(18 - Trunc(-28.0 * p), 235, static_cast<int>(Trunc((0.4 * p + 0.6) * c.swing + 70.0)));
            });
        case KervaniEffectKind::RotateStar:
            return Emit(c, from, to, out, [&](uint32_t i) {
                double group_pos = GroupPosition(c, i, Position(c, i));
                double glow      = 0.0;
                for(double star : c.stars)
                {
                    double d = std::abs(group_pos - star);
                    // Distance is measured round the ring, so 0.95 and 0.05 are 0.1 apart. The
                    // glow fades to nothing at a twelfth of the ring: 0.04 away gives 0.52, 0.1
                    // away gives 0. The nearest star decides, since the largest glow is kept.
                    glow     = std::max(glow, std::clamp(1.0 - 12.0 * std::min(d, 1.0 - d), 0.0, 1.0));
                }
                return LerpRgb(c.first, c.second, glow);
            });
        case KervaniEffectKind::Meteor:
            return Emit(c, from, to, out, [&](uint32_t i) {
                // How far the LED trails the head, going round the ring. The tail fades out over a
                // third of it: 0.1 behind gives 0.7. An LED just ahead of the head wraps to nearly
                // 1 and shows the background.
                double x = c.shift - GroupPosition(c, i, Position(c, i));
                if(x < 0.0)
                {
                    x += 1.0;
                }
                return LerpRgb(c.second, c.first, std::clamp(1.0 - 3.0 * x, 0.0, 1.0));
            });
        case KervaniEffectKind::Raining:
            return Emit(c, from, to, out, [&](uint32_t i) {
                uint32_t x = (Key(c, Position(c, i)) * 0xc2b2ae3du) ^ c.seed ^ (c.raining_slot * 0x27d4eb2fu);
                // Remainders 73 to 99 light up, so about 27 of 100 LEDs carry a drop in any one
                // slot.
                return (x % 100) / 100.0 > 0.72 ? c.first : c.second;
            });
        case KervaniEffectKind::MulticolorWater1:
        case KervaniEffectKind::MulticolorWater2:
        {
            // The two variants share everything but the direction of travel.
            double speed = c.kind == KervaniEffectKind::MulticolorWater1 ? 0.22 * c.phase : -(0.22 * c.phase);
            return Emit(c, from, to, out, [&](uint32_t i) {
                double q = Position(c, i) + speed;
                q       -= Floor(q);
                // A tiny negative q becomes exactly 1.0 when 1 is added in floating point; it is
                // the same place on the ring as 0.
                if(q >= 1.0)
                {
                    q = 0.0;
                }
                return HueOrPalette(c, q);
            });
        }
    }
}
}

// Ignores case and surrounding blanks. It is a scan with string compares, which is why the router
// stores the kind at the start of an effect instead of asking for it per frame.
KervaniEffectKind EffectKindFromName(QStringView name)
{
    QStringView key = name.trimmed();
    for(const EffectName& entry : EFFECT_NAMES)
    {
        if(key.compare(QLatin1StringView(entry.name), Qt::CaseInsensitive) == 0)
        {
            return entry.kind;
        }
    }
    return KervaniEffectKind::Unknown;
}

// Gives the colour LED i has in RenderFrame at the same t, but before the router blends frames.
// The whole context is built for this one LED, so a loop over a device should use RenderFrame.
rgb_color RenderLedColor(const EffectRouterDeviceState& state, uint32_t i, uint32_t n, double t)
{
    FrameContext c;
    MakeContext(state, n, t, c);
    rgb_color colour = 0;
    RenderRange(c, i, i + 1, &colour);
    return colour;
}

void RenderFrame(const EffectRouterDeviceState& state, uint32_t n, double t, std::vector<rgb_color>& out)
{
    FrameContext c;
    MakeContext(state, n, t, c);
    // Keeps the vector's capacity, so a buffer with room from an earlier frame is not allocated
    // again.
    out.resize(n);
    RenderRange(c, 0, n, out.data());
}

// ---- Adapters

namespace
{
QString Normalized(const QString& text)
{
    return text.trimmed().toLower();
}

int FirstModeOf(RGBController* device, const std::vector<const char*>& names)
{
    // The list is in order of preference, so the first name the device knows wins, wherever that
    // mode stands on the device.
    for(const char* name : names)
    {
        int idx = FindModeByName(device, QString::fromLatin1(name));
        if(idx >= 0)
        {
            return idx;
        }
    }
    return -1;
}

int GenericAliasMode(RGBController* device, const QString& key)
{
    using L = std::vector<const char*>;
    // Keys are stored in the form Normalized returns and compared exactly. A device with only
    // "Spectrum" and "Rainbow Wave" gets "Rainbow Wave" for cycling, because it comes earlier in
    // the row.
    static const std::vector<std::pair<const char*, L>> aliases = {
        { "static",             L{ "Static", "Direct" } },
        { "breathing",          L{ "Breathing", "Breath", "Pulse" } },
        { "cycling",            L{ "Cycling", "Color Cycle", "Rainbow Wave", "Spectrum Cycle", "Spectrum" } },
        { "random",             L{ "Random", "Random Fade", "Random Flash", "Random Flicker", "Magic", "Flashing", "Double Flashing" } },
        { "wave",               L{ "Wave", "Patrolling", "Streaming", "Chase Fade", "Chase" } },
        { "water",              L{ "Water", "Flowing", "Chase Fade", "Chase" } },
        { "rainbow",            L{ "Rainbow", "Rainbow Wave", "Spectrum", "Spectrum Cycle" } },
        { "multicolor cycling", L{ "Multicolor CYCLING", "Color Cycle", "Rainbow Wave", "Spectrum", "Rainbow" } },
        { "sunrise",            L{ "Sunrise", "Fadein", "Random", "Chase Fade" } },
        { "rotate star",        L{ "Rotate Star", "Whirling", "Flowing", "Chase Fade", "Chase" } },
        { "meteor",             L{ "Meteor", "Streaming", "Chase Fade", "Chase" } },
        { "cycle breathing",    L{ "Cycle Breathing", "Color Cycle", "Breathing" } },
        { "raining",            L{ "Raining", "Meteor", "Streaming", "Chase Fade" } },
        { "multicolor water 1", L{ "Multicolor Water 1", "Multicolor Water 2", "Water", "Patrolling", "Flowing", "Chase Fade" } },
        { "multicolor water 2", L{ "Multicolor Water 1", "Multicolor Water 2", "Water", "Patrolling", "Flowing", "Chase Fade" } },
    };
    for(const auto& [name, modes] : aliases)
    {
        if(key == QLatin1String(name))
        {
            return FirstModeOf(device, modes);
        }
    }
    return -1;
}

// The ENE chip's own words for some effects.
const char* EneModeWord(const QString& key)
{
    static const std::pair<const char*, const char*> words[] = {
        { "cycling",            "Spectrum" },
        { "random",             "Random Flicker" },
        { "multicolor cycling", "Spectrum" },
        { "cycle breathing",    "Breathing" },
    };
    for(const auto& [effect, mode] : words)
    {
        if(key == QLatin1String(effect))
        {
            return mode;
        }
    }
    // No word of its own for this effect; ENEDramAdapter then reports that there is no hardware
    // mode.
    return nullptr;
}
}

bool MotherboardAdapter::Matches(RGBController* device)
{
    return IsKervaniDevice(device);
}

int MotherboardAdapter::HardwareMode(RGBController* device, const KervaniEffectRequest& request)
{
    return FindModeByName(device, request.effect);
}

bool MotherboardAdapter::CanRenderSoftware(RGBController*)
{
    // Leaves Apply with hardware modes only: without a mode of the effect's name an unforced
    // request fails, even if the device has a Direct mode.
    return false;
}

bool ENEDramAdapter::Matches(RGBController* device)
{
    if(!device)
    {
        return false;
    }
    QString name   = QString::fromStdString(device->GetName()).toUpper();
    QString vendor = QString::fromStdString(device->GetVendor()).toUpper();
    // The name must contain DRAM, while ENE may stand in the name or the vendor; both were turned
    // to upper case first.
    return name.contains(QLatin1String("DRAM")) && (name.contains(QLatin1String("ENE")) || vendor.contains(QLatin1String("ENE")));
}

int ENEDramAdapter::HardwareMode(RGBController* device, const KervaniEffectRequest& request)
{
    // A mode with the effect's own name goes before the chip's word for it.
    int exact = FindModeByName(device, request.effect);
    if(exact >= 0)
    {
        return exact;
    }
    const char* word = EneModeWord(Normalized(request.effect));
    return word ? FindModeByName(device, QString::fromLatin1(word)) : -1;
}

bool ENEDramAdapter::CanRenderSoftware(RGBController* device)
{
    return FindDirectMode(device) != -1;
}

bool GenericAdapter::Matches(RGBController*)
{
    // Matches everything, so it must stay last in the router's list; in return Apply is sure to
    // find an adapter.
    return true;
}

int GenericAdapter::HardwareMode(RGBController* device, const KervaniEffectRequest& request)
{
    // Aliases come first here. An effect without a row, such as temperature, is then looked up by
    // its own name.
    int alias = GenericAliasMode(device, Normalized(request.effect));
    return alias >= 0 ? alias : FindModeByName(device, request.effect);
}

bool GenericAdapter::CanRenderSoftware(RGBController* device)
{
    return FindDirectMode(device) != -1;
}

// ---- Group-effect audit file

namespace
{
// The audit file moves to its ".1" name once it has grown beyond this.
constexpr std::uintmax_t AUDIT_ROTATE_BYTES = 5 * 1024 * 1024;
// Lines waiting for the writer; a caller never waits for the disk, and a
// stuck disk costs at most this many lines.
constexpr std::size_t AUDIT_QUEUE_MAX = 4096;

QString DefaultAuditDirectory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if(base.isEmpty())
    {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return base + QStringLiteral("/Lumivex/logs");
}

// Writes audit lines on one thread of its own, started by the first Post. The lock guards the
// queue, the directory, the drop count and both flags, and it is released while a batch goes to
// disk, so Post waits only for short steps in memory.
class AuditWriter
{
public:
    ~AuditWriter()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            // Set under the lock, so the writer either sees it before it waits or is already
            // waiting when the notification comes.
            stopping = true;
        }
        wake.notify_all();
        // No thread exists if nothing was ever posted. The join happens without the lock, since
        // the writer needs it to empty the queue and leave Run.
        if(thread.joinable())
        {
            thread.join();
        }
    }

    void SetDirectory(const QString& dir)
    {
        // Applies from the next batch on; a batch already taken keeps the directory copied with
        // it.
        std::lock_guard<std::mutex> guard(lock);
        directory = dir.toStdString();
    }

    void Post(std::string line)
    {
        std::lock_guard<std::mutex> guard(lock);
        // The default is worked out at the first post, so a directory set earlier takes
        // precedence.
        if(directory.empty())
        {
            directory = DefaultAuditDirectory().toStdString();
        }
        if(stopping)
        {
            return;
        }
        // When the queue is full the new line is dropped and the older ones stay; the count is
        // logged with the next batch.
        if(queue.size() >= AUDIT_QUEUE_MAX)
        {
            dropped++;
            return;
        }
        if(!thread.joinable())
        {
            // The new thread stops at the lock in Run until this call has queued its line, so it
            // finds work at once.
            thread = std::thread(&AuditWriter::Run, this);
        }
        queue.push_back(std::move(line));
        wake.notify_all();
    }

    bool Flush(long long timeout_ms)
    {
        std::unique_lock<std::mutex> guard(lock);
        // An empty queue is not enough: Run takes the whole batch out before writing it, and until
        // the batch is done only the writing flag shows it.
        return Clock::WaitFor(idle, guard, std::chrono::milliseconds(timeout_ms), [this] { return queue.empty() && !writing; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> guard(lock);
        // Lines still queued when stopping is set are written before the thread ends.
        while(!stopping || !queue.empty())
        {
            if(queue.empty())
            {
                wake.wait(guard);
                // Back to the loop condition after every wake-up, so a spurious one or a stop
                // request is handled there.
                continue;
            }
            std::deque<std::string> batch;
            // Takes all waiting lines in one step, which keeps the lock short and leaves an empty
            // queue for new posts.
            batch.swap(queue);
            std::string dir        = directory;
            std::size_t lost_lines = dropped;
            // Reset while the lock is held, so lines dropped during the write count toward the
            // next report.
            dropped                = 0;
            writing                = true;
            guard.unlock();
            if(lost_lines)
            {
                // Logged with the lock released, so a slow log does not hold up Post.
                LOG_WARNING("[GroupEffectAudit] %zu line(s) dropped while the audit file was busy", lost_lines);
            }
            WriteBatch(dir, batch);
            guard.lock();
            writing = false;
            // Comes after writing is cleared under the lock, so a waiting Flush finds its
            // condition true if nothing new was posted.
            idle.notify_all();
        }
    }

    // Opens the file afresh for each batch and closes it on return, so a file moved away between
    // batches is simply created again. File system errors go to ec, because an exception leaving
    // the writer thread would end the program.
    static void WriteBatch(const std::string& dir, const std::deque<std::string>& batch)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(dir, ec);
        fs::path      path = fs::path(dir) / "GroupEffectAudit.log";
        std::ofstream out;
        std::uintmax_t size = 0;
        for(const std::string& line : batch)
        {
            if(!out.is_open())
            {
                std::uintmax_t existing = fs::file_size(path, ec);
                // A file that does not exist yet reports an error and counts as empty.
                size                    = ec ? 0 : existing;
            }
            // Tested before each line, so a file may pass the limit by one line and a rotation can
            // fall in the middle of a batch.
            if(size > AUDIT_ROTATE_BYTES)
            {
                out.close();
                fs::path old = path;
                old += ".1";
                // One older file is kept: the previous ".1" goes before the current file takes its
                // name.
                fs::remove(old, ec);
                fs::rename(path, old, ec);
                size = 0;
            }
            if(!out.is_open())
            {
                out.open(path, std::ios::app);
                if(!out)
                {
                    // This line is lost, but the next one tries to open the file again.
                    continue;
                }
            }
            out << line << '\n';
            // The size is tracked here, newline included, so the file system is not asked after
            // every line.
            size += line.size() + 1;
        }
    }

    std::mutex                  lock;
    std::condition_variable     wake;
    std::condition_variable     idle;
    std::deque<std::string>     queue;
    std::string                 directory;
    std::size_t                 dropped  = 0;
    bool                        writing  = false;
    bool                        stopping = false;
    std::thread                 thread;
};

AuditWriter& Auditor()
{
    // Built at first use; its destructor at program exit writes out what is still queued.
    static AuditWriter writer;
    return writer;
}

std::atomic<unsigned int> router_ticks{0};
// Every this many ticks (3 s) the router logs that it is alive.
constexpr unsigned int TICK_LOG_INTERVAL = 60;
// Graphics cards take every fourth frame (one per 200 ms).
constexpr uint32_t GPU_FRAME_DIVIDER = 4;
// A static effect asks for a second LED update this long after its frame.
constexpr int STATIC_REPEAT_MS = 150;
// Weight of the new frame when it is blended with the last one: 0.45 = 9 / 20.
constexpr uint32_t SMOOTH_NEW = 9;
constexpr uint32_t SMOOTH_DIV = 20;

// trunc((next - prev) * 0.45 + prev), exactly: the sum is never negative, so
// the truncation is the floor of (11 prev + 9 next) / 20.
uint32_t SmoothChannel(uint32_t next, uint32_t prev)
{
    // From 100 toward 200 gives (1100 + 1800) / 20 = 145. The largest sum is 20 * 255 = 5100, and
    // an unchanged channel keeps its value exactly.
    return ((SMOOTH_DIV - SMOOTH_NEW) * prev + SMOOTH_NEW * next) / SMOOTH_DIV;
}

void Smooth(std::vector<rgb_color>& frame, const std::vector<rgb_color>& previous)
{
    // Requires previous to be at least as long as frame; RenderAndWrite compares the sizes first.
    for(std::size_t j = 0; j < frame.size(); j++)
    {
        rgb_color a = frame[j];
        rgb_color b = previous[j];
        frame[j]    = ToRGBColor(SmoothChannel(RGBGetRValue(a), RGBGetRValue(b)), SmoothChannel(RGBGetGValue(a), RGBGetGValue(b)),
                                 SmoothChannel(RGBGetBValue(a), RGBGetBValue(b)));
    }
}

// LED count without waiting: false while another thread holds the device's data lock.
bool TryLedCount(RGBController* device, std::size_t& count)
{
    std::shared_lock<std::shared_mutex> lock(device->access_mutex, std::try_to_lock);
    if(!lock.owns_lock())
    {
        return false;
    }
    // The lock ends on return, so the count may already have changed when the caller uses it.
    count = device->colors.size();
    return true;
}

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}
}

// ---- Router

KervaniEffectRouter* KervaniEffectRouter::Instance()
{
    // Never deleted, so it does not depend on the order of destruction at exit. The first caller's
    // thread becomes the thread of the router and its timer.
    static KervaniEffectRouter* router = new KervaniEffectRouter();
    return router;
}

KervaniEffectRouter::KervaniEffectRouter()
{
    // Apply takes the first match, so the specific adapters stand before the one that accepts
    // every device.
    adapters.push_back(std::make_unique<MotherboardAdapter>());
    adapters.push_back(std::make_unique<ENEDramAdapter>());
    adapters.push_back(std::make_unique<GenericAdapter>());
    frame_timer = new QTimer(this);
    frame_timer->setInterval(FRAME_INTERVAL_MS);
    connect(frame_timer, &QTimer::timeout, this, &KervaniEffectRouter::Tick);
}

KervaniEffectRouter::~KervaniEffectRouter() = default;

bool KervaniEffectRouter::IsWaterEffect(const QString& effect)
{
    KervaniEffectKind kind = EffectKindFromName(effect);
    return kind == KervaniEffectKind::Water || kind == KervaniEffectKind::MulticolorWater1 || kind == KervaniEffectKind::MulticolorWater2;
}

const EffectRouterDeviceState* KervaniEffectRouter::State(RGBController* device) const
{
    auto it = states.find(device);
    // The pointer holds only until this device's state is replaced or forgotten.
    return it == states.end() ? nullptr : &it->second;
}

bool KervaniEffectRouter::IsTimerActive() const
{
    return frame_timer->isActive();
}

long long KervaniEffectRouter::ClockElapsedMs() const
{
    return clock_valid ? Clock::ElapsedMs(clock_start) : 0;
}

unsigned int KervaniEffectRouter::TickCounter()
{
    return router_ticks.load();
}

void KervaniEffectRouter::RestartClock()
{
    clock_start = Clock::Now();
    clock_valid = true;
}

void KervaniEffectRouter::StopIfIdle()
{
    // Effects that overlap share one clock and stay in step. Once the last has gone the clock is
    // dropped, so the next effect begins at time 0.
    if(states.empty())
    {
        frame_timer->stop();
        clock_valid = false;
    }
}

void KervaniEffectRouter::Forget(RGBController* device)
{
    states.erase(device);
    // Follow-ups hold the raw device pointer as well, so both records must go together.
    std::erase_if(follow_ups, [device](const FollowUp& f) { return f.device == device; });
    StopIfIdle();
}

void KervaniEffectRouter::StopDevice(RGBController* device)
{
    Forget(device);
}

void KervaniEffectRouter::StopAll()
{
    states.clear();
    follow_ups.clear();
    clock_valid = false;
    frame_timer->stop();
}

// Compares pointers and never follows them, so a device missing from the list may already have
// been deleted.
void KervaniEffectRouter::RetainDevices(const std::vector<RGBController*>& devices)
{
    std::erase_if(states, [&devices](const auto& entry) {
        return std::find(devices.begin(), devices.end(), entry.first) == devices.end();
    });
    // Keeps the follow-ups whose device still has a state, so the states have to be trimmed first.
    std::erase_if(follow_ups, [this](const FollowUp& f) { return states.find(f.device) == states.end(); });
    StopIfIdle();
}

// Decides in this order: forced software, software for want of a hardware mode, hardware
// breathing, hardware, and software as the better match. It returns false for a null device or
// when neither path exists, and a failed request leaves an effect already running in place.
bool KervaniEffectRouter::Apply(RGBController* device, const KervaniEffectRequest& request, bool force)
{
    if(!device)
    {
        return false;
    }
    Audit(device, request, force, QStringLiteral("begin"), -1);
    uint32_t type = device->GetDeviceType();

    // A forced request skips the adapters. A graphics card, or a device without a Direct mode,
    // goes through the normal choice instead.
    if(force && type != DEVICE_TYPE_GPU)
    {
        int direct = FindDirectMode(device);
        if(direct >= 0)
        {
            Forget(device);
            StartSoftwareEffect(device, request);
            Audit(device, request, force, QStringLiteral("software-forced"), direct);
            return true;
        }
    }

    KervaniEffectAdapter* adapter = nullptr;
    for(const auto& candidate : adapters)
    {
        if(candidate->Matches(device))
        {
            adapter = candidate.get();
            break;
        }
    }
    // The adapter cannot be null, since GenericAdapter accepts every device.
    int  hw = adapter->HardwareMode(device, request);
    bool sw = adapter->CanRenderSoftware(device);

    if(hw < 0)
    {
        if(!sw)
        {
            Audit(device, request, force, QStringLiteral("failed"), -1);
            return false;
        }
        StartSoftwareEffect(device, request);
        Audit(device, request, force, QStringLiteral("software-no-hardware"), -1);
        return true;
    }

    uint32_t flags    = device->GetModeFlags(static_cast<uint32_t>(hw));
    // False for a mode found through an alias, such as "Rainbow Wave" for cycling, even though hw
    // is valid.
    bool     exact    = hw == FindModeByName(device, request.effect);
    bool     animated = (flags & MODE_FLAG_HAS_SPEED) != 0;
    QString  shape    = QStringLiteral("exact=%1 animated=%2").arg(Flag(exact), Flag(animated));

    // Breathing stays in hardware whenever the mode has that name and a speed, even where the rule
    // below would prefer software for lack of a brightness control.
    if(exact && animated && EffectKindFromName(request.effect) == KervaniEffectKind::Breathing)
    {
        Forget(device);
        ApplyHardwareMode(device, hw, request);
        Audit(device, request, force, QStringLiteral("hardware-breathing"), hw);
        return true;
    }
    // Software is preferred for an alias, and for an exact animated mode without brightness
    // control on a non-GPU device that IsKervaniDevice accepts. A device that cannot render in
    // software takes the hardware mode in any case.
    bool hardware_wins = exact && (!animated || (flags & MODE_FLAG_HAS_BRIGHTNESS) || !IsKervaniDevice(device) || type == DEVICE_TYPE_GPU);
    if(!sw || hardware_wins)
    {
        Forget(device);
        ApplyHardwareMode(device, hw, request);
        Audit(device, request, force, QStringLiteral("hardware ") + shape, hw);
        return true;
    }
    StartSoftwareEffect(device, request);
    Audit(device, request, force, QStringLiteral("software-fallback ") + shape, hw);
    return true;
}

void KervaniEffectRouter::ApplyHardwareMode(RGBController* device, int mode_idx, const KervaniEffectRequest& request)
{
    // Selects the mode, fills in its colours, brightness, speed and direction, and only then calls
    // UpdateMode, so the update covers the complete settings. Callers drop the software state
    // first, or the next tick would write over the result.
    uint32_t m     = static_cast<uint32_t>(mode_idx);
    uint32_t flags = device->GetModeFlags(m);
    int      level = std::clamp(request.brightness, 0, 100);
    // Without a brightness control of its own the mode gets pre-scaled colours.
    auto scaled = [&](const QColor& c) {
        return (flags & MODE_FLAG_HAS_BRIGHTNESS) ? ToDeviceColor(c) : ToDeviceColor(ScaleColor(c, level / 100.0));
    };

    device->SetActiveMode(mode_idx);
    if(flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        std::size_t count = request.colors.empty() ? 1 : request.colors.size();
        uint32_t    max   = device->GetModeColorsMax(m);
        // Colours beyond the mode's maximum are cut: 5 given and a maximum of 2 sends 2. A maximum
        // of 0 sets no limit, and an empty list is sent as the one base colour.
        if(max != 0 && max < count)
        {
            count = max;
        }
        device->SetModeColorsCount(m, count);
        for(std::size_t i = 0; i < count; i++)
        {
            device->SetModeColor(m, static_cast<uint32_t>(i), scaled(request.colors.empty() ? request.color : request.colors[i]));
        }
    }
    else if(flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        device->SetAllColors(scaled(request.color));
    }
    if(flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        device->SetModeBrightness(m, PercentToModeValue(device->GetModeBrightnessMax(m), request.brightness));
    }
    if(flags & MODE_FLAG_HAS_SPEED)
    {
        device->SetModeSpeed(m, PercentToModeValue(device->GetModeSpeedMax(m), request.speed));
    }
    if(flags & (MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD | MODE_FLAG_HAS_DIRECTION_HV))
    {
        device->SetModeDirection(m, static_cast<uint32_t>(request.direction));
    }
    device->UpdateMode();
    // A mode with per-LED colours needs its LED data sent as well, after the mode itself.
    if(flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        device->UpdateLEDs();
    }
}

void KervaniEffectRouter::StartSoftwareEffect(RGBController* device, const KervaniEffectRequest& request)
{
    // Drops the old effect's last frame, so the new one is not blended with it. If this was the
    // only running effect, the clock stops too and the new effect starts at time 0.
    Forget(device);
    int direct = FindDirectMode(device);
    if(direct < 0)
    {
        return;
    }
    device->SetActiveMode(direct);
    // Black until the first frame is written, so colours left from earlier do not show in Direct
    // mode.
    device->SetAllColors(0);
    device->UpdateMode();
    // No wait for the mode to reach the hardware: the device's update thread
    // always runs a pending mode update before a pending LED update, so the
    // first frame cannot overtake it, and the GUI thread never blocks here.

    EffectRouterDeviceState state;
    static_cast<KervaniEffectRequest&>(state) = request;
    // Without a seed the low 32 bits of the device's address serve as one, so seeded patterns
    // normally differ between devices. Devices given the same seed pick the same colour at the
    // same key.
    state.effective_seed = request.seed ? request.seed : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(device));
    state.kind           = EffectKindFromName(request.effect);
    state.device_type    = device->GetDeviceType();
    std::size_t n        = device->GetLEDCount();
    // Room for both buffers now, so the ticks allocate nothing as long as the LED count does not
    // grow.
    state.frame.reserve(n);
    state.previous_frame.reserve(n);
    if(request.colors.size() > INLINE_PALETTE)
    {
        state.palette_room.resize(request.colors.size());
    }

    // The local state has been moved from; from here on only the stored one may be used.
    EffectRouterDeviceState& stored = states.insert_or_assign(device, std::move(state)).first->second;
    // A static effect is rendered once, here. If the device is busy, static_unsent makes Tick
    // offer the same frame again.
    if(stored.kind == KervaniEffectKind::Static)
    {
        RenderFrame(stored, static_cast<uint32_t>(n), 0.0, stored.previous_frame);
        stored.static_unsent = !TryWriteStatic(device, stored);
    }

    if(!clock_valid)
    {
        RestartClock();
    }
    if(!frame_timer->isActive())
    {
        frame_timer->start();
    }
    LOG_INFO("[Kervani] software effect fallback: device=%s mode=%s leds=%u", device->GetName().c_str(),
             request.effect.toUtf8().constData(), static_cast<unsigned int>(n));
}

bool KervaniEffectRouter::TryWriteStatic(RGBController* device, EffectRouterDeviceState& state)
{
    // A busy device refuses the frame; it is offered again on the next tick
    // instead of being lost, since a static effect writes only once.
    std::size_t n = 0;
    if(!TryLedCount(device, n))
    {
        return false;
    }
    // The LED count has changed since the frame was rendered, for example after a zone was
    // resized, so the frame is made again to fit.
    if(state.previous_frame.size() != n)
    {
        RenderFrame(state, static_cast<uint32_t>(n), 0.0, state.previous_frame);
    }
    if(!device->TrySetColors(state.previous_frame))
    {
        return false;
    }
    device->UpdateLEDs();
    follow_ups.push_back({ device, Clock::Now() + std::chrono::milliseconds(STATIC_REPEAT_MS) });
    // Room for every due follow-up now: a tick that runs them allocates nothing.
    due_follow_ups.reserve(follow_ups.size());
    // A coarse timer may fire early and find the entry not yet due. Should that happen anyway,
    // Tick runs due follow-ups too and picks it up.
    QTimer::singleShot(STATIC_REPEAT_MS, Qt::PreciseTimer, this, &KervaniEffectRouter::RunDueFollowUps);
    return true;
}

void KervaniEffectRouter::RunDueFollowUps()
{
    if(follow_ups.empty())
    {
        return;
    }
    Clock::time_point           now = Clock::Now();
    // The list of the last tick lends its room; a nested tick makes its own.
    std::vector<RGBController*> due;
    due.swap(due_follow_ups);
    due.clear();
    // Entries leave the list before any device is called, because an update callback may add or
    // remove follow-ups.
    std::erase_if(follow_ups, [&due, now](const FollowUp& f) {
        if(f.due > now)
        {
            return false;
        }
        due.push_back(f.device);
        return true;
    });
    for(RGBController* device : due)
    {
        // Asked again for each device, since a callback earlier in this loop may have stopped it.
        if(states.find(device) != states.end())
        {
            device->UpdateLEDs();
        }
    }
    due.clear();
    due_follow_ups.swap(due);
}

void KervaniEffectRouter::Tick()
{
    if(router_ticks.fetch_add(1) + 1 >= TICK_LOG_INTERVAL)
    {
        // Starts the count over, so TickCounter shows the ticks since the last log line and not a
        // running total.
        router_ticks.store(0);
        LOG_DEBUG("[Kervani] router tick: clock=%lldms states=%zu timer_active=%d", ClockElapsedMs(), states.size(),
                 frame_timer->isActive() ? 1 : 0);
    }
    RunDueFollowUps();
    if(!clock_valid && !states.empty())
    {
        RestartClock();
    }

    // The devices' update threads are woken together once the frames are out.
    UpdateWakeDeferral wakes(tick_wakes);

    // Walk a copy of the keys: a device's update callback may stop an effect.
    tick_devices.clear();
    for(const auto& entry : states)
    {
        tick_devices.push_back(entry.first);
    }
    for(RGBController* device : tick_devices)
    {
        auto it = states.find(device);
        if(it == states.end())
        {
            continue;
        }
        EffectRouterDeviceState& state = it->second;
        if(state.kind == KervaniEffectKind::Static)
        {
            if(state.static_unsent)
            {
                state.static_unsent = !TryWriteStatic(device, state);
            }
            // Static effects never reach RenderAndWrite; once the frame is out there is nothing
            // more to send.
            continue;
        }
        state.frame_counter++;
        // The counter rises before the test, so a graphics card gets its first frame on the fourth
        // tick.
        if(state.device_type == DEVICE_TYPE_GPU && state.frame_counter % GPU_FRAME_DIVIDER != 0)
        {
            continue;
        }
        RenderAndWrite(device, state);
    }
}

void KervaniEffectRouter::RenderAndWrite(RGBController* device, EffectRouterDeviceState& state)
{
    // A device whose data lock is taken misses this frame; nothing here waits.
    std::size_t n = 0;
    if(!TryLedCount(device, n) || n == 0)
    {
        return;
    }
    // Time comes from the clock and not from a frame count, so skipped frames make an effect
    // coarser but not slower.
    double t = ClockElapsedMs() / 1000.0;
    RenderFrame(state, static_cast<uint32_t>(n), t, state.frame);
    // The first frame, or one after a change of LED count, has nothing to blend with and is shown
    // as rendered.
    if(state.previous_frame.size() == n)
    {
        Smooth(state.frame, state.previous_frame);
    }
    // previous_frame now holds the blended result, which is both what is sent and the base of the
    // next blend; the old buffer is reused for the next frame.
    state.frame.swap(state.previous_frame);
    // A refused frame is not offered again, unlike a static one, because the next tick brings a
    // newer one.
    device->TrySetColors(state.previous_frame);
    device->UpdateLEDs();
}

void KervaniEffectRouter::Audit(RGBController* device, const KervaniEffectRequest& request, bool force, const QString& result, int hw_mode)
{
    // A total of 0 marks a request outside a group, which leaves no audit line.
    if(request.total == 0)
    {
        return;
    }
    // Built by concatenation: a '%' in a device or effect name must stay text.
    QString line = QStringLiteral("router device=") + QString::fromStdString(device->GetName())
                 + QStringLiteral(" mode=") + request.effect
                 + QStringLiteral(" force=") + Flag(force)
                 + QStringLiteral(" seed=") + QString::number(request.seed)
                 + QStringLiteral(" start=") + QString::number(request.start)
                 + QStringLiteral(" total=") + QString::number(request.total)
                 + QStringLiteral(" brightness=") + QString::number(request.brightness)
                 + QStringLiteral(" speed=") + QString::number(request.speed)
                 + QStringLiteral(" direction=") + QString::number(request.direction)
                 + QStringLiteral(" result=") + result
                 + QStringLiteral(" hardware_mode=") + QString::number(hw_mode);
    WriteGroupEffectAudit(line);
}

void KervaniEffectRouter::WriteGroupEffectAudit(const QString& message)
{
    QByteArray text = message.toUtf8();
    // The text is passed as an argument and not as the format, so a percent sign in a name prints
    // as it is.
    LOG_INFO("[GroupEffectAudit] %s", text.constData());
    // Stamped here, since the writer may get to the line much later.
    QByteArray stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    Auditor().Post(stamp.toStdString() + " " + text.toStdString());
}

void KervaniEffectRouter::SetAuditDirectory(const QString& directory)
{
    Auditor().SetDirectory(directory);
}

bool KervaniEffectRouter::FlushGroupEffectAudit(long long timeout_ms)
{
    return Auditor().Flush(timeout_ms);
}
