// Software colours of one LED at one moment: the effect previews, the canvas
// output, the LED-group output and the music output. Pure functions of their
// arguments and of a few dashboard members.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "KervaniBridge.h"
#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectVocabulary.h"

namespace
{

// Toward zero, kept inside int so that no phase can overflow the cast.
int Trunc(double v)
{
    // NaN fails both comparisons in std::clamp and would reach the cast, which is undefined for
    // it.
    if(std::isnan(v))
    {
        return 0;
    }
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Qt's HSV colour; a hue below -1 (a negative remainder) is brought into
// 0..359 and saturation and value are kept in 0..255, so the colour is valid.
QColor Hsv(int h, int s, int v)
{
    // Hue -1 is Qt's mark for a colour without hue and passes unchanged. Otherwise -30 becomes 330
    // and 400 becomes 40.
    if(h < -1 || h > 359)
    {
        h %= 360;
        h += h < 0 ? 360 : 0;
    }
    return QColor::fromHsv(h, std::clamp(s, 0, 255), std::clamp(v, 0, 255));
}

QColor Opaque(QColor c)
{
    c.setAlpha(255);
    return c;
}

// Two rounds of the 64-bit xor-shift-multiply mix.
std::uint64_t Mix64(std::int64_t seed)
{
    // Unsigned arithmetic wraps by definition, so negative seeds are fine. Seed 0 stays 0 through
    // both rounds.
    std::uint64_t k = static_cast<std::uint64_t>(seed);
    for(int round = 0; round < 2; round++)
    {
        k = (k ^ (k >> 32)) * 0xD6E8FEB86659FD93ULL;
    }
    return k;
}

double Wave01(double x)
{
    // Moves the sine from -1..1 to 0..1, with 0.5 at x = 0.
    return std::sin(x) * 0.5 + 0.5;
}

} // namespace

// Colour of LED i of n at phase t. Each branch combines t with the position p, and a name that
// matches no branch ends in the gentle hue swing at the bottom.
QColor EffectPreviewColor(const QString& effect, const QColor& base, double t, int i, int n,
                          const std::vector<QColor>& colors)
{
    const QString lower = effect.toLower();
    // Position along the strip, 0 at the first LED and 1 at the last; a single LED gets 0 instead
    // of a division by zero.
    const double  p     = n < 2 ? 0.0 : static_cast<double>(i) / (n - 1);
    // A grey base has hue -1; it is raised to 0 so that the sums below start from a real hue.
    const int     H     = std::max(0, base.hsvHue());
    const int     S     = base.hsvSaturation();
    const std::span<const QColor> list(colors);
    auto sample = [&](double q) { return Opaque(SamplePalette(list, base, q)); };

    if(lower == QLatin1String("static"))
    {
        return sample(p);
    }
    if(IsOneOf(lower, { "breathing", "gradient" }))
    {
        // Swings between 150 and 255, so the preview dims but does not go dark. At t = 0 it is 0.5
        // * 105 + 150, cut to 202.
        const int v = Trunc(Wave01(1.8 * t) * 105 + 150);
        if(!colors.empty())
        {
            const QColor c = sample(p);
            return QColor(c.red() * v / 255, c.green() * v / 255, c.blue() * v / 255);
        }
        // A nearly grey base stays grey here; with the fixed saturation of 210 it would show a hue
        // it does not have.
        return S < 20 ? QColor(v, v, v) : Hsv(H, 210, v);
    }
    if(lower == QLatin1String("wave"))
    {
        // With fewer than two colours the pair is made from a lighter and a darker shade of the
        // base.
        const bool   two = colors.size() >= 2;
        const QColor c1  = two ? colors[0] : base.lighter(115);
        const QColor c2  = two ? colors[1] : base.darker(155);
        return LerpColor(c2, c1, Wave01(2.8 * t + 10 * p));
    }
    if(lower == QLatin1String("cycling"))
    {
        return Hsv(Trunc(52 * t + 260 * p) % 360, 220, 255);
    }
    if(lower == QLatin1String("random"))
    {
        // Mixing the index gives neighbouring LEDs unrelated hues. The time step, which changes
        // three times per unit of t, is then xored in so that the hues jump instead of drifting.
        const std::uint64_t k   = Mix64(i);
        const std::uint32_t low = static_cast<std::uint32_t>(k ^ (k >> 32));
        return Hsv(static_cast<int>((low ^ static_cast<std::uint32_t>(Trunc(3 * t))) % 360U), 220, 255);
    }
    if(IsOneOf(lower, { "rainbow", "music", "video" }))
    {
        return Hsv(Trunc(38 * t + 300 * p) % 360, 220, 255);
    }
    if(lower == QLatin1String("sunrise"))
    {
        const QColor c = sample(p);
        return Hsv(c.hsvHue(), c.hsvSaturation(), Trunc(Wave01(0.8 * t + 3 * p) * 80 + 175));
    }
    if(lower == QLatin1String("rotate star"))
    {
        // The eighth power flattens the wave into narrow peaks. The factor runs from 165 in the
        // troughs to 55 at a peak, and QColor::darker brightens when its factor is below 100.
        return sample(std::fmod(0.15 * t + p, 1.0)).darker(Trunc(165 - std::pow(Wave01(4 * t + 28 * p), 8) * 110));
    }
    if(lower == QLatin1String("meteor"))
    {
        // The head runs from -0.15 to 1.2, so it enters and leaves beyond the ends of the strip.
        // The glow k is 1 at the head and 0 from a quarter strip away; the whole strip takes the
        // palette colour at the head's position.
        const double h = std::fmod(0.55 * t, 1.35) - 0.15;
        const double k = std::max(1 - std::abs(p - h) * 4, 0.0);
        return sample(std::clamp(h, 0.0, 1.0)).darker(Trunc(185 - 130 * k));
    }
    if(lower == QLatin1String("raining"))
    {
        // Multiplied as unsigned because a signed overflow would be undefined.
        const std::int32_t  i17 = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * 17U);
        const std::uint64_t a   = Mix64(i17);
        const std::uint64_t b   = Mix64(Trunc(10 * t));
        const std::uint32_t r   = static_cast<std::uint32_t>((b >> 32) ^ (a >> 32) ^ a ^ b) % 1000U;
        // The hash gives each LED an offset in thousandths that changes ten times per unit of t.
        // An LED lights while the fraction is above 0.82, roughly 18 % of the range; factor 65
        // then brightens it and 197 darkens the rest.
        const double        x   = std::fmod(r / 1000.0 + 1.4 * t, 1.0);
        const double        f   = x > 0.82 ? 1.0 : 0.12;
        const QColor        c   = colors.empty() ? QColor(0x5C, 0xC8, 0xFF) : sample(p);
        return c.darker(Trunc(215 - 150 * f));
    }
    if(IsOneOf(lower, { "cycling breathing", "cycle breathing" }))
    {
        return Hsv(Trunc(55 * t + H + 90 * p) % 360, 215, Trunc((Wave01(2.2 * t) * 0.75 + 0.25) * 255));
    }
    if(lower == QLatin1String("multicolor cycling"))
    {
        return sample(std::fmod(0.18 * t + p, 1.0));
    }
    if(IsOneOf(lower, { "multicolor water 1", "multicolor water 2" }))
    {
        // The palette shifts with t while a brightness wave runs along the strip, with darkening
        // factors between 145 and 200.
        return sample(std::fmod(0.2 * t + p, 1.0)).darker(Trunc(Wave01(10 * p - 2.4 * t) * 55 + 145));
    }
    if(IsOneOf(lower, { "flow", "water", "stream", "running water" }))
    {
        const double s = Wave01(2 * t + 9 * p);
        const QColor c = colors.empty() ? Hsv((H + Trunc(120 * p)) % 360, 220, 245) : sample(std::fmod(0.16 * t + p, 1.0));
        return c.darker(Trunc(70 * s + 135));
    }
    if(S < 20)
    {
        const int g = Trunc(Wave01(1.2 * t + 5 * p) * 50 + 185);
        return QColor(g, g, g);
    }
    // Swings up to 35 degrees around the base hue, so a base of 0 can reach -35, which becomes
    // 325. The wrap is needed here because Hsv would take a result of -1 as no hue.
    int hue = Trunc(35 * std::sin(8 * p + t) + H) % 360;
    if(hue < 0)
    {
        hue += 360;
    }
    return Hsv(hue, 210, 235);
}

namespace
{

enum class GridEffect
{
    Off,
    Breathing,
    Rainbow,
    Cycling,
    Random,
    Wave,
    Water,
    Sunrise,
    RotateStar,
    Meteor,
    CycleBreathing,
    Raining,
    MulticolorCycling,
    // Fallback for names not in the table of GridEffectOf, such as "static": the chosen colour,
    // held steady.
    Base,
};

GridEffect GridEffectOf(const QString& effect)
{
    const QString lower = effect.toLower();
    const struct
    {
        const char* name;
        GridEffect  effect;
    } names[] = {
        { "off", GridEffect::Off },
        { "breathing", GridEffect::Breathing },
        { "rainbow", GridEffect::Rainbow },
        { "cycling", GridEffect::Cycling },
        { "random", GridEffect::Random },
        { "wave", GridEffect::Wave },
        { "water", GridEffect::Water },
        { "sunrise", GridEffect::Sunrise },
        { "rotate star", GridEffect::RotateStar },
        { "meteor", GridEffect::Meteor },
        { "cycle breathing", GridEffect::CycleBreathing },
        { "raining", GridEffect::Raining },
        { "multicolor cycling", GridEffect::MulticolorCycling },
    };
    for(const auto& n : names)
    {
        if(lower == QLatin1String(n.name))
        {
            return n.effect;
        }
    }
    return GridEffect::Base;
}

// What every cell of one canvas frame shares.
struct GridFrame
{
    GridEffect effect;
    double     t;
    // Brightness as an HSV value, 0..255; the cell formulas scale it down.
    int        v;
    QColor     base;
    int        H;
    int        S;
    int        columns;
    int        rows;
};

GridFrame MakeGridFrame(const QString& effect, double t, int brightness, const QColor& color, int columns, int rows)
{
    GridFrame f;
    f.effect  = GridEffectOf(effect);
    f.t       = t;
    // Percent to 0..255, cut toward zero: 50 gives 127. Values outside 0..100 are clamped first.
    f.v       = Trunc(std::clamp(brightness, 0, 100) * 255 / 100.0);
    f.base    = Hsv(color.hsvHue(), color.hsvSaturation(), f.v);
    f.H       = f.base.hsvHue();
    f.S       = f.base.hsvSaturation();
    f.columns = columns;
    f.rows    = rows;
    return f;
}

// Colours of a frame that are the same in every cell; the effects not named
// here give Hsv(GridCellHsv(...)).
bool GridFrameColor(const GridFrame& f, QColor& color)
{
    // On false the colour is left untouched and the caller must go on to GridCellHsv.
    switch(f.effect)
    {
    case GridEffect::Off:  color = QColor(0, 0, 0); return true;
    case GridEffect::Base: color = f.base; return true;
    default:               return false;
    }
}

// Raw arguments of Hsv, compared before they are normalised. Hues -30 and 330 count as different,
// which costs one extra conversion but does not change the picture.
struct HsvArgs
{
    int h;
    int s;
    int v;

    bool operator==(const HsvArgs&) const = default;
};

// Computes one cell from the shared frame, with ex and ey as its position from 0 to 1. A grid with
// one column or row uses 0 there, which avoids dividing by zero.
HsvArgs GridCellHsv(const GridFrame& f, unsigned x, int y)
{
    const double ex = f.columns < 2 ? 0.0 : static_cast<double>(x) / (f.columns - 1);
    const double ey = f.rows < 2 ? 0.0 : static_cast<double>(y) / (f.rows - 1);
    const double t  = f.t;
    const int    v  = f.v;
    const int    H  = f.H;
    const int    S  = f.S;
    switch(f.effect)
    {
    case GridEffect::Breathing: return { H, S, Trunc(v * (Wave01(2.2 * t) * 0.75 + 0.25)) };
    case GridEffect::Rainbow:   return { Trunc(45 * ey + 300 * ex + 35 * t) % 360, 220, v };
    // Saturation is raised to at least 120, since the turning hue would hardly show on a pale
    // colour.
    case GridEffect::Cycling:   return { (H + Trunc(55 * t)) % 360, std::max(S, 120), v };
    case GridEffect::Random:
    {
        // Column, row and time step each get their own multiplier, so neighbouring cells get
        // different seeds. The products wrap as unsigned, and the step changes six times per unit
        // of t.
        const std::uint32_t seed = (static_cast<std::uint32_t>(Trunc(6 * t)) * 83492791U) ^ (x * 73856093U) ^
                                   (static_cast<std::uint32_t>(y) * 19349663U);
        return { static_cast<int>((seed * 1664525U + 1013904223U) % 360U), 220, v };
    }
    case GridEffect::Wave:
        // The sine term stays between 0.1 and 1.0, so the troughs are dim rather than black.
        return { (H + Trunc(120 * ex)) % 360, 220, Trunc(v * (std::sin(2 * t + 9 * ex) * 0.45 + 0.55)) };
    case GridEffect::Water:
        return { (H + Trunc(25 * ey + 80 * ex)) % 360, 220,
                 Trunc(v * (std::sin(7 * ey + 10 * ex + 1.6 * t) * 0.45 + 0.55)) };
    // Row 0 has full brightness and the last row 35 % of it: with v = 255 that is 89.
    case GridEffect::Sunrise: return { Trunc(45 * ey + 18 + 8 * t) % 360, 220, Trunc(((1 - ey) * 0.65 + 0.35) * v) };
    case GridEffect::RotateStar:
        return { (H + Trunc(180 * ex)) % 360, 210,
                 Trunc(v * (std::pow(Wave01(22 * ex + 22 * ey + 3 * t), 5) * 0.85 + 0.15)) };
    case GridEffect::Meteor:
    {
        // Brightness falls to 0 a quarter of the width from the head, so cells further away are
        // black.
        const double k = std::clamp(1 - std::abs(ex - (std::fmod(0.55 * t, 1.35) - 0.15)) * 4, 0.0, 1.0);
        return { H, 210, Trunc(v * k) };
    }
    case GridEffect::CycleBreathing: return { (H + Trunc(55 * t)) % 360, 220, Trunc(v * (Wave01(2 * t) * 0.8 + 0.2)) };
    case GridEffect::Raining:
    {
        // r is 0..99 and a cell lights from 73 up, 27 values of 100. The row is not in the seed,
        // so a column lights as a whole.
        const std::uint32_t r = ((static_cast<std::uint32_t>(Trunc(8 * t)) * 2246822519U) ^ (x * 2654435761U)) % 100U;
        return r / 100.0 > 0.72 ? HsvArgs{ 200, 90, 255 } : HsvArgs{ H, S, Trunc(0.06 * v) };
    }
    case GridEffect::MulticolorCycling: return { Trunc(40 * t + 300 * ex) % 360, 220, v };
    default:                            return { H, S, v };
    }
}

} // namespace

QColor KervaniDashboard::PreviewLedColor(const QString& effect, unsigned x, int y, int columns, int rows) const
{
    // Uses the same frame and cell functions as AppendPreviewGrid, so both give a cell the same
    // colour.
    const GridFrame f = MakeGridFrame(effect, canvas_phase, brightness, current_color, columns, rows);
    QColor          color;
    if(GridFrameColor(f, color))
    {
        return color;
    }
    const HsvArgs a = GridCellHsv(f, x, y);
    return Hsv(a.h, a.s, a.v);
}

void KervaniDashboard::AppendPreviewGrid(const QString& effect, int columns, int rows, QList<QColor>& grid) const
{
    // Appends row by row behind what grid already holds: cell (x, y) lands y * columns + x places
    // after the old end.
    const GridFrame f = MakeGridFrame(effect, canvas_phase, brightness, current_color, columns, rows);
    QColor          color;
    if(GridFrameColor(f, color))
    {
        grid.insert(grid.size(), static_cast<qsizetype>(columns) * rows, color);
        return;
    }
    // Neighbouring cells often share their arguments: the colour is made again
    // only when they change.
    HsvArgs last = GridCellHsv(f, 0, 0);
    color        = Hsv(last.h, last.s, last.v);
    for(int y = 0; y < rows; y++)
    {
        for(int x = 0; x < columns; x++)
        {
            const HsvArgs a = GridCellHsv(f, static_cast<unsigned>(x), y);
            if(!(a == last))
            {
                last  = a;
                color = Hsv(a.h, a.s, a.v);
            }
            grid.append(color);
        }
    }
}

// Works from the group's own mode, colour, brightness and speed, with led_group_phase as the
// clock. A mode that matches no branch shows the group's colour at its brightness.
QColor KervaniDashboard::LedGroupPreviewColor(const LedGroup& group, unsigned i, int count) const
{
    const QString lower = group.active_mode.toLower();
    const double  c     = count < 2 ? 0.0 : static_cast<double>(i) / (count - 1);
    const int     H     = group.active_color.hsvHue();
    const int     S     = group.active_color.hsvSaturation();
    const int     v     = Trunc(std::clamp(group.active_brightness, 0, 100) * 255 / 100.0);
    const QColor  base  = Hsv(H, S, v);
    // Speed 0..100 scales the phase by 0.4 to 1.6, with 50 giving exactly 1. Speed 0 therefore
    // slows an effect but does not stop it.
    const double  t     = led_group_phase * (std::clamp(group.active_speed, 0, 100) / 100.0 * 1.2 + 0.4);

    if(lower == QLatin1String("off"))
    {
        return QColor(0, 0, 0);
    }
    if(lower == QLatin1String("breathing"))
    {
        return Hsv(H, S, Trunc(v * (Wave01(2.2 * t) * 0.75 + 0.25)));
    }
    if(lower == QLatin1String("rainbow"))
    {
        return Hsv(Trunc(35 * t + 300 * c) % 360, 220, v);
    }
    if(lower == QLatin1String("cycling"))
    {
        return Hsv((H + Trunc(55 * t)) % 360, std::max(S, 120), v);
    }
    if(lower == QLatin1String("random"))
    {
        const std::uint32_t seed = (static_cast<std::uint32_t>(Trunc(6 * t)) * 83492791U) ^ (i * 73856093U);
        return Hsv(static_cast<int>(seed % 360U), 220, v);
    }
    if(lower == QLatin1String("wave"))
    {
        return Hsv((H + Trunc(120 * c)) % 360, 220, Trunc(v * (std::sin(9 * c + 2 * t) * 0.45 + 0.55)));
    }
    if(lower == QLatin1String("water"))
    {
        return Hsv((H + Trunc(80 * c)) % 360, 220, Trunc(v * (std::sin(10 * c + 1.6 * t) * 0.45 + 0.55)));
    }
    if(lower == QLatin1String("sunrise"))
    {
        return Hsv(Trunc(45 * c + 18 + 8 * t) % 360, 220, Trunc(((1 - c) * 0.65 + 0.35) * v));
    }
    if(lower == QLatin1String("rotate star"))
    {
        return Hsv((H + Trunc(180 * c)) % 360, 210, Trunc(v * (std::pow(Wave01(22 * c + 3 * t), 5) * 0.85 + 0.15)));
    }
    if(lower == QLatin1String("meteor"))
    {
        // The glow ends a fifth of the strip from the head, and the 0.15 below keeps the remaining
        // LEDs faintly lit.
        const double k = std::max(1 - std::abs(c - (std::fmod(0.55 * t, 1.35) - 0.15)) * 5, 0.0);
        return Hsv(H, 210, Trunc(v * (0.85 * k + 0.15)));
    }
    if(lower == QLatin1String("raining"))
    {
        // The index product scatters the LEDs over the cycle: LED 1 starts at the fraction of
        // 9.2821, about 0.28. Each is bright only for the last 7 % of its cycle.
        const double f = std::fmod((i * 92821U) * 0.0001 + 0.8 * t, 1.0) > 0.93 ? 1.0 : 0.18;
        return Hsv(200, 180, Trunc(v * f));
    }
    if(lower == QLatin1String("cycling breathing"))
    {
        return Hsv((H + Trunc(50 * t + 90 * c)) % 360, 220, Trunc(v * (Wave01(2 * t) * 0.75 + 0.25)));
    }
    if(IsOneOf(lower, { "multicolor water", "multicolor water 1", "multicolor water 2" }))
    {
        // The sine term reaches down to -0.1; Hsv clamps the negative values to 0, which leaves a
        // short black gap in the wave.
        return Hsv(Trunc(62 * t + 260 * c) % 360, 220, Trunc(v * (std::sin(8 * c - 2 * t) * 0.55 + 0.45)));
    }
    if(lower == QLatin1String("multicolor cycling"))
    {
        return Hsv(Trunc(60 * t + 180 * c) % 360, 220, v);
    }
    return base;
}

// Loudness or pitch level sets the brightness, and the palette with its switch mode sets the hue.
// The level and beat are only read here, so they must be updated before the call.
QColor KervaniDashboard::MusicPreviewColor(double position, double t) const
{
    const KervaniMusicOptions& o = music_options;
    const double level = std::clamp((o.volume_jump ? music_level : music_pitch_level) / 100.0, 0.0, 1.0);
    double       lo    = std::clamp(o.brightness_min, 0, 100) / 100.0;
    double       hi    = std::clamp(o.brightness_max, 0, 100) / 100.0;
    // Limits entered the wrong way round still work: 80 and 20 become the range 0.2..0.8, and a
    // level of 0.5 then gives 0.5.
    if(lo > hi)
    {
        std::swap(lo, hi);
    }
    double b = 1.0;
    if(o.brightness_enabled)
    {
        b = level >= 0.99 ? hi : lo + (hi - lo) * level;
    }
    const int v = std::clamp(Trunc(255 * b), 0, 255);
    // Without colour the level is shown as plain grey.
    if(!o.color_enabled)
    {
        return QColor(v, v, v);
    }

    // "fixed" matches neither smooth nor beat, so the hue stands still. An empty switch mode is
    // settled by beat_color_switch.
    QString mode = o.color_dynamic_enabled ? o.switch_mode : QStringLiteral("fixed");
    if(mode.isEmpty())
    {
        mode = o.beat_color_switch ? QStringLiteral("beat") : QStringLiteral("smooth");
    }
    const bool   smooth = mode == QLatin1String("smooth");
    const bool   beat   = mode == QLatin1String("beat") || mode == QLatin1String("random");
    // Zero unless smooth, which takes the drift over time out of the palette formulas below.
    const double T      = smooth ? t : 0.0;
    const double F      = std::clamp(o.color_saturation, 0, 100) / 100.0;
    // The beat count only ever turns the hue, so its remainder is enough.
    const int beat_turn = static_cast<int>(37LL * (music_beat % 360) % 360);

    if(o.palette == QLatin1String("solid"))
    {
        int hue = o.color.hsvHue();
        if(smooth)
        {
            hue = (hue + Trunc(360 * T)) % 360;
        }
        else if(beat)
        {
            hue = (hue + beat_turn) % 360;
        }
        return Hsv(hue, Trunc(o.color.hsvSaturation() * F), v);
    }
    if(o.palette == QLatin1String("custom") || o.palette.startsWith(QLatin1String("preset_")))
    {
        const std::vector<QColor>& list = o.custom_colors;
        if(list.empty())
        {
            return QColor(0, 0, 0);
        }
        const long long n = static_cast<long long>(list.size());
        // X counts in palette entries: the whole part picks a colour and the fraction blends it
        // into the next. Smooth mode runs through the list once per 4 units of t, and beat mode
        // moves on one entry per beat.
        double          X = n * position;
        if(smooth)
        {
            X += n * t * 0.25;
        }
        if(beat)
        {
            X += music_beat;
        }
        const double    floor_x = std::floor(X);
        // Clamped before the cast, which is undefined for values outside the range of long long.
        const long long k       = static_cast<long long>(std::clamp(floor_x, -9.0e15, 9.0e15));
        const double    f       = X - floor_x;
        // The double remainder also handles a negative k: with 4 colours, -1 gives index 3. At X =
        // 3.25 the last colour blends a quarter of the way into the first.
        const QColor&   c1      = list[static_cast<std::size_t>(((k % n) + n) % n)];
        const QColor&   c2      = list[static_cast<std::size_t>((((k + 1) % n) + n) % n)];
        const QColor    c       = LerpColor(c1, c2, f);
        // Hue and saturation come from the blend, but its own brightness is replaced by v so that
        // the level stays visible.
        return Hsv(c.hsvHue(), Trunc(c.hsvSaturation() * F), v);
    }

    int h = 0;
    if(o.palette == QLatin1String("ice"))
    {
        // Hue between 160 and 220.
        h = Trunc(std::sin(4 * position + 0.8 * T) * 30 + 190);
    }
    else if(o.palette == QLatin1String("sunset"))
    {
        h = Trunc(Wave01(3 * position + 0.7 * T) * 38 + 18);
    }
    else if(o.palette == QLatin1String("rainbow"))
    {
        h = Trunc(300 * position + 42 * T);
    }
    else if(o.palette == QLatin1String("random"))
    {
        // Position is cut into 9973 steps and hashed with the beat count, so the hues along the
        // strip are scattered anew on each beat.
        const std::uint32_t seed = (static_cast<std::uint32_t>(Trunc(3.0 * music_beat + 5 * T)) * 83492791U) ^
                                   (static_cast<std::uint32_t>(Trunc(9973 * position)) * 73856093U);
        h = static_cast<int>(seed % 360U);
    }
    else
    {
        // Palette names not matched above get hues from 224 to 320.
        h = Trunc(std::sin(5 * position + 0.9 * T) * 48 + 272);
    }
    if(beat)
    {
        // Reduced before adding, so a hue at the limit of int cannot overflow.
        h = h % 360 + beat_turn;
    }
    // Brings the hue into 0..359, since Hsv would read a plain -1 as no hue.
    h = ((h % 360) + 360) % 360;
    return Hsv(h, Trunc(220 * F), v);
}
