/*
 * Pins the exact colours of the effect previews. EffectPreviewColor gets everything as arguments,
 * while the dashboard's PreviewLedColor, LedGroupPreviewColor and MusicPreviewColor also read
 * state that EffectColorProbe or a setter has to put in place first. Within a test one dashboard
 * serves all table rows, so the state is set again before each colour that depends on it. The
 * functions do not share their numbers: "Multicolor CYCLING" at the middle of three LEDs has hue
 * 150 on the canvas but 90 in an LED group, so one table cannot stand in for another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DashboardFixture.h"
#include "KervaniBridge.h"
#include "KervaniDashboard.h"
#include "EffectColorProbe.h"
#include "KervaniEffectVocabulary.h"

namespace
{

const QColor RED(255, 0, 0);
const QColor BLUE(0, 0, 255);
const QColor GREY(128, 128, 128);
const QColor CYAN_RAIN(0x5C, 0xC8, 0xFF);
// Halfway between RED and BLUE: 127.5 per channel, cut to 127.
const QColor PURPLE(127, 0, 127);

QColor Hsv(int h, int s, int v)
{
    return QColor::fromHsv(h, s, v);
}

// Colours are compared as text because QColor's == also compares the colour model, so an HSV
// colour would differ from the same colour given as RGB. The text makes failures readable too.
std::string Rgb(const QColor& c)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha()).toStdString();
}

// Base classes are built before members, so the test environment is in place before the dashboard
// widget is created and is taken down after it.
struct DashboardColors : DashboardTestEnv, ::testing::Test
{
    KervaniDashboard dashboard;
};

// Covers the free function, with and without a colour list. With a list, an LED's place p = i / (n
// - 1) picks the mix: for Static, i = 1 of 3 gives p = 0.5 and PURPLE. Without one, the colour
// comes from the base or from a computed hue. Effect names match in any case.
TEST(EffectColors, PreviewColorOfEveryRow)
{
    const std::vector<QColor> none;
    const std::vector<QColor> rb = { RED, BLUE };
    const struct
    {
        const char*         effect;
        // A grey base stays grey: Chase gives (210,210,210) for GREY, where RED gives saturation
        // 210 at value 235.
        QColor              base;
        double              t;
        // Need not lie within 0 to n - 1: Random is also asked for i = -3 and must still give a
        // valid hue.
        int                 i;
        int                 n;
        std::vector<QColor> colors;
        // In the Raining rows, darker() with a factor below 100 makes a colour lighter, so
        // darker(65) is a flashing LED and darker(197) a dim one. Chase at t = 4 expects 334,
        // which is a hue of -26 brought back into range by adding 360.
        QColor              expected;
    } cases[] = {
        { "Static", RED, 0, 2, 5, none, RED },
        { "sTaTiC", RED, 0, 1, 3, rb, PURPLE },
        { "Static", RED, 0, 1, 1, rb, RED }, // one LED: p = 0
        { "Breathing", RED, 0, 0, 3, rb, QColor(202, 0, 0) },
        { "gradient", GREY, 0, 0, 1, none, QColor(202, 202, 202) },
        { "Breathing", RED, 0, 0, 1, none, Hsv(0, 210, 202) },
        { "Wave", RED, 0, 0, 1, rb, PURPLE },
        { "Wave", RED, 0, 0, 1, none, LerpColor(RED.darker(155), RED.lighter(115), 0.5) },
        { "Cycling", RED, 1, 1, 3, none, Hsv(182, 220, 255) },
        { "Random", RED, 0, 5, 10, none, Hsv(68, 220, 255) },
        { "random", RED, 2.5, -3, 10, none, Hsv(47, 220, 255) },
        { "Random", RED, 10, 7, 10, none, Hsv(52, 220, 255) },
        { "Rainbow", RED, 2, 2, 3, none, Hsv(16, 220, 255) },
        { "MUSIC", RED, 0, 0, 3, none, Hsv(0, 220, 255) },
        { "Video", RED, 1, 0, 1, none, Hsv(38, 220, 255) },
        { "Sunrise", RED, 0, 0, 1, none, Hsv(0, 255, 215) },
        { "Rotate Star", RED, 0, 0, 1, rb, RED.darker(164) },
        { "Meteor", RED, 0, 0, 1, rb, RED.darker(133) },
        { "Raining", RED, 0, 2, 10, none, CYAN_RAIN.darker(65) },
        { "Raining", RED, 0, 1, 10, none, CYAN_RAIN.darker(197) },
        { "raining", RED, 0, 2, 3, rb, BLUE.darker(65) },
        { "Cycling Breathing", RED, 0, 0, 1, none, Hsv(0, 215, 159) },
        { "Cycle Breathing", BLUE, 0, 0, 1, none, Hsv(240, 215, 159) },
        { "Multicolor CYCLING", RED, 0, 1, 3, rb, PURPLE },
        { "Multicolor Water 1", RED, 0, 0, 1, rb, RED.darker(172) },
        { "multicolor water 2", RED, 0, 0, 1, rb, RED.darker(172) },
        { "Flow", RED, 0, 0, 1, none, Hsv(0, 220, 245).darker(170) },
        { "Running Water", RED, 0, 0, 1, rb, RED.darker(170) },
        { "Chase", RED, 0, 0, 1, none, Hsv(0, 210, 235) },
        { "Chase", RED, 4, 0, 1, none, Hsv(334, 210, 235) }, // a negative hue wraps
        { "Chase", GREY, 0, 0, 1, none, QColor(210, 210, 210) },
        { "", RED, 0, 0, 1, none, Hsv(0, 210, 235) },
    };
    for(const auto& c : cases)
    {
        // An empty name is valid input and gets the same colour as Chase, so it must not fail or
        // turn black.
        const QColor got = EffectPreviewColor(QString::fromLatin1(c.effect), c.base, c.t, c.i, c.n, c.colors);
        EXPECT_EQ(Rgb(got), Rgb(c.expected)) << c.effect << " t=" << c.t << " i=" << c.i << "/" << c.n;
    }
}

TEST_F(DashboardColors, CanvasColorOfEveryRowAndTheBrightnessClamp)
{
    // Brightness is held within 0 to 100: 150 still gives plain RED and -5 gives black. At 50 the
    // value is 255 x 0.5 = 127.5, cut to 127.
    const struct
    {
        const char* effect;
        int         brightness;
        double      phase;
        unsigned    x;
        int         y;
        QColor      expected;
    } cases[] = {
        { "Off", 100, 0, 0, 0, QColor(0, 0, 0) },
        { "Static", 100, 0, 0, 0, RED },
        { "STATIC", 150, 0, 0, 0, RED },
        { "static", -5, 0, 0, 0, QColor(0, 0, 0) },
        { "Breathing", 100, 0, 0, 0, Hsv(0, 255, 159) },
        { "Rainbow", 100, 0, 1, 0, Hsv(150, 220, 255) },
        { "Cycling", 100, 2, 0, 0, Hsv(110, 255, 255) },
        { "Random", 100, 0, 1, 2, Hsv(358, 220, 255) },
        { "Wave", 100, 0, 0, 0, Hsv(0, 220, 140) },
        { "Water", 100, 0, 0, 0, Hsv(0, 220, 140) },
        { "Sunrise", 100, 0, 0, 0, Hsv(18, 220, 255) },
        { "Rotate Star", 100, 0, 0, 0, Hsv(0, 210, 45) },
        { "Meteor", 100, 0, 0, 0, Hsv(0, 210, 102) },
        { "Cycle Breathing", 100, 0, 0, 0, Hsv(0, 220, 153) },
        { "Raining", 100, 0, 3, 0, Hsv(200, 90, 255) },
        { "Raining", 100, 0, 1, 0, Hsv(0, 255, 15) },
        { "Multicolor CYCLING", 100, 0, 1, 0, Hsv(150, 220, 255) },
        { "Chase", 50, 0, 0, 0, Hsv(0, 255, 127) },
    };
    for(const auto& c : cases)
    {
        // The last two numbers are separate phases: the canvas reads the first, and LED groups
        // read the second.
        EffectColorProbe::Set(dashboard, RED, c.brightness, c.phase, 0);
        EXPECT_EQ(Rgb(dashboard.PreviewLedColor(QString::fromLatin1(c.effect), c.x, c.y, 3, 1)), Rgb(c.expected))
            << c.effect << " x=" << c.x << " brightness " << c.brightness;
    }

    // On three rows the row's place moves the hue and the level.
    const struct
    {
        const char* effect;
        unsigned    x;
        int         y;
        QColor      expected;
    } grid_cases[] = {
        { "Rainbow", 0, 1, Hsv(22, 220, 255) },     { "Rainbow", 1, 2, Hsv(195, 220, 255) },
        { "Water", 0, 1, Hsv(12, 220, 99) },        { "Water", 0, 2, Hsv(25, 220, 215) },
        { "Sunrise", 0, 1, Hsv(40, 220, 172) },     { "Sunrise", 0, 2, Hsv(63, 220, 89) },
        { "Rotate Star", 0, 1, Hsv(0, 210, 38) },   { "Rotate Star", 0, 2, Hsv(0, 210, 44) },
    };
    // Set once for the whole table, because only the effect and the position change between its
    // rows.
    EffectColorProbe::Set(dashboard, RED, 100, 0, 0);
    for(const auto& c : grid_cases)
    {
        EXPECT_EQ(Rgb(dashboard.PreviewLedColor(QString::fromLatin1(c.effect), c.x, c.y, 3, 3)), Rgb(c.expected))
            << c.effect << " x=" << c.x << " y=" << c.y;
    }
}

TEST_F(DashboardColors, LedGroupColorOfEveryRow)
{
    // Rainbow shows how an LED's place is used: c = i / (count - 1), so i = 1 of 3 gives 0.5 and
    // hue 300 x 0.5 = 150. With one LED that division would be by zero, so c is taken as 0.
    const struct
    {
        const char* effect;
        int         brightness;
        // Speed scales the phase. Cycling expects 55 x 1.6 = 88 at phase 1, in line with the
        // canvas, where phase 2 gives 55 x 2 = 110.
        int         speed;
        double      phase;
        unsigned    i;
        int         count;
        QColor      expected;
    } cases[] = {
        { "Off", 100, 50, 0, 0, 3, QColor(0, 0, 0) },
        { "static", 150, 50, 0, 0, 3, RED },
        { "Breathing", 100, 50, 0, 0, 3, Hsv(0, 255, 159) },
        { "Rainbow", 100, 50, 0, 0, 1, Hsv(0, 220, 255) }, // one LED: c = 0
        { "Rainbow", 100, 50, 0, 1, 3, Hsv(150, 220, 255) },
        { "Cycling", 100, 100, 1, 0, 3, Hsv(88, 255, 255) }, // speed 100: phase x 1.6
        { "Random", 100, 50, 0, 3, 10, Hsv(159, 220, 255) },
        { "Wave", 100, 50, 0, 0, 3, Hsv(0, 220, 140) },
        { "Water", 100, 50, 0, 0, 3, Hsv(0, 220, 140) },
        { "Sunrise", 100, 50, 0, 0, 3, Hsv(18, 220, 255) },
        { "Rotate Star", 100, 50, 0, 0, 3, Hsv(0, 210, 45) },
        { "Meteor", 100, 50, 0, 0, 3, Hsv(0, 210, 92) },
        // Only the LED index and the phase decide which LEDs flash.
        { "Raining", 100, 50, 0, 7, 10, Hsv(200, 180, 255) },
        { "Raining", 100, 50, 0, 7, 500, Hsv(200, 180, 255) },
        { "Raining", 100, 50, 0, 6, 10, Hsv(200, 180, 45) },
        { "Cycling Breathing", 100, 50, 0, 0, 3, Hsv(0, 220, 159) },
        { "Multicolor Water", 100, 50, 0, 0, 3, Hsv(0, 220, 114) },
        { "Multicolor Water 2", 100, 50, 0, 589, 1001, QColor(0, 0, 0) }, // a negative value is black
        { "Multicolor CYCLING", 100, 50, 0, 1, 3, Hsv(90, 220, 255) },
        { "Chase", -20, 50, 0, 0, 3, QColor(0, 0, 0) },
    };
    for(const auto& c : cases)
    {
        // The dashboard is given white at full brightness on purpose: the expected colours come
        // out only if the group's own colour and brightness are used instead.
        EffectColorProbe::Set(dashboard, Qt::white, 100, 0, c.phase);
        LedGroup group;
        group.active_mode       = QString::fromLatin1(c.effect);
        group.active_color      = RED;
        group.active_brightness = c.brightness;
        group.active_speed      = c.speed;
        EXPECT_EQ(Rgb(dashboard.LedGroupPreviewColor(group, c.i, c.count)), Rgb(c.expected))
            << c.effect << " i=" << c.i << "/" << c.count;
    }
}

TEST_F(DashboardColors, MusicColorFollowsTheOptions)
{
    // An empty list is the edge case for the "custom" palette: with no colour to pick, the result
    // is black even at full level.
    const std::vector<QColor> none;
    const struct
    {
        const char*         name;
        bool                color_enabled;
        bool                brightness_enabled;
        // A minimum above the maximum is swapped. For 80 and 20 at pitch 100 the level is then
        // 80%, so 255 x 0.8 = 204; unswapped it would end at 20%, which is 51.
        int                 low;
        int                 high;
        int                 pitch;
        const char*         palette;
        std::vector<QColor> custom;
        // A colour list runs as a loop. With RED and BLUE, 0.25 x 2 = 0.5 lies halfway between
        // them, which is hue 300, and the value is raised to the full 255 instead of the 127 of a
        // plain mix.
        double              position;
        QColor              expected;
    } cases[] = {
        { "colour off: grey at the level", false, true, 0, 100, 50, "neon", none, 0, QColor(127, 127, 127) },
        { "minimum above maximum is swapped", false, true, 80, 20, 100, "neon", none, 0, QColor(204, 204, 204) },
        { "brightness switch off: full", false, false, 80, 20, 0, "neon", none, 0, QColor(255, 255, 255) },
        { "custom without colours is black", true, true, 0, 100, 100, "custom", none, 0.5, QColor(0, 0, 0) },
        { "preset list blends", true, false, 0, 100, 0, "preset_warm", { RED, BLUE }, 0.25, Hsv(300, 255, 255) },
        { "solid keeps its hue", true, false, 0, 100, 0, "solid", none, 0.3, Hsv(0, 255, 255) },
        { "rainbow by position", true, false, 0, 100, 0, "rainbow", none, 0.5, Hsv(150, 220, 255) },
        { "other palette", true, false, 0, 100, 0, "neon", none, 0, Hsv(272, 220, 255) },
    };
    for(const auto& c : cases)
    {
        KervaniMusicOptions options;
        options.color_enabled      = c.color_enabled;
        options.brightness_enabled = c.brightness_enabled;
        options.brightness_min     = c.low;
        options.brightness_max     = c.high;
        // With the volume switch off the level comes from the pitch set below, which is what the
        // pitch column relies on.
        options.volume_jump        = false;
        options.palette            = QString::fromLatin1(c.palette);
        options.custom_colors      = c.custom;
        options.color              = RED;
        options.switch_mode        = QStringLiteral("smooth");
        EffectColorProbe::SetMusicOptions(dashboard, options);
        dashboard.SetMusicPitch(60, c.pitch);
        EXPECT_EQ(Rgb(dashboard.MusicPreviewColor(c.position, 0)), Rgb(c.expected)) << c.name;
    }
    // The pitch level is clamped; with the volume switch on the volume level counts.
    KervaniMusicOptions options;
    options.color_enabled = false;
    options.volume_jump   = false;
    dashboard.SetMusicOptions(options);
    // 250 is held at 100, so the grey is the full 255.
    dashboard.SetMusicPitch(60, 250);
    EXPECT_EQ(Rgb(dashboard.MusicPreviewColor(0, 0)), Rgb(QColor(255, 255, 255)));
    options.volume_jump = true;
    dashboard.SetMusicOptions(options);
    // The pitch level is still at its limit from above and would give 255. The expected 51 is 255
    // x 0.2, so only the volume level of 20 can have produced it.
    EffectColorProbe::SetMusic(dashboard, 20, 0);
    EXPECT_EQ(Rgb(dashboard.MusicPreviewColor(0, 0)), Rgb(QColor(51, 51, 51)));
}

// Full brightness and saturation: the hue follows the palette, the switch
// mode, the phase and the beat count.
TEST_F(DashboardColors, MusicColorPalettesAndSwitchModes)
{
    const struct
    {
        const char* name;
        const char* palette;
        // An empty mode leaves the choice to beat_color_switch: with it on the result equals
        // "beat", hue 224, and with it off it equals "smooth", hue 171.
        const char* mode;
        // When false, neither beats nor phase move the hue: the rainbow at 0.5 stays at 150
        // although beat is 2, t is 0.5 and the beat switch is on.
        bool        dynamic;
        bool        beat_switch;
        // In the "beat" and "random" modes each beat turns the hue by 37 and the phase is left
        // out: 150 + 2 x 37 = 224 for the rainbow and 0 + 3 x 37 = 111 for solid red.
        int         beat;
        double      position;
        // In "smooth" mode the phase turns the hue at a rate that depends on the palette: 0.5 adds
        // 21 to the rainbow, while 0.25 takes solid red a quarter turn to 90.
        double      t;
        QColor      expected;
    } cases[] = {
        { "ice", "ice", "smooth", true, false, 0, 0, 0, Hsv(190, 220, 255) },
        { "ice with a phase", "ice", "smooth", true, false, 0, 0, 0.5, Hsv(201, 220, 255) },
        { "sunset", "sunset", "smooth", true, false, 0, 0, 0, Hsv(37, 220, 255) },
        { "random without a beat", "random", "smooth", true, false, 0, 0, 0, Hsv(0, 220, 255) },
        { "random palette on the beat", "random", "beat", true, false, 1, 0, 0, Hsv(130, 220, 255) },
        { "smooth turns with the phase", "rainbow", "smooth", true, false, 0, 0, 0.5, Hsv(21, 220, 255) },
        { "smooth solid turns with the phase", "solid", "smooth", true, false, 0, 0, 0.25, Hsv(90, 255, 255) },
        { "beat turns the hue", "rainbow", "beat", true, false, 2, 0.5, 0.5, Hsv(224, 220, 255) },
        { "random mode turns a solid hue", "solid", "random", true, false, 3, 0, 0.5, Hsv(111, 255, 255) },
        { "dynamic off is fixed", "rainbow", "beat", false, true, 2, 0.5, 0.5, Hsv(150, 220, 255) },
        { "empty mode with the beat switch", "rainbow", "", true, true, 2, 0.5, 0.5, Hsv(224, 220, 255) },
        { "empty mode without the beat switch", "rainbow", "", true, false, 2, 0.5, 0.5, Hsv(171, 220, 255) },
    };
    for(const auto& c : cases)
    {
        KervaniMusicOptions options;
        options.color_enabled         = true;
        // With this off the value stays at 255, so the level of 0 passed to SetMusic below does
        // not turn the colours black.
        options.brightness_enabled    = false;
        options.palette               = QString::fromLatin1(c.palette);
        options.color                 = RED;
        options.switch_mode           = QString::fromLatin1(c.mode);
        options.color_dynamic_enabled = c.dynamic;
        options.beat_color_switch     = c.beat_switch;
        dashboard.SetMusicOptions(options);
        EffectColorProbe::SetMusic(dashboard, 0, c.beat);
        EXPECT_EQ(Rgb(dashboard.MusicPreviewColor(c.position, c.t)), Rgb(c.expected)) << c.name;
    }
}

} // namespace
