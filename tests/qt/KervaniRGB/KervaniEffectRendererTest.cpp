#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TempConfigDir.h"
#include "qt/KervaniRGB/KervaniBridge.h"
#include "qt/KervaniRGB/KervaniEffectRouter.h"

namespace
{
const QColor RED(255, 0, 0), GREEN(0, 255, 0), BLUE(0, 0, 255), BLACK(0, 0, 0), WHITE(255, 255, 255);
const QColor WARM(200, 100, 40);

std::string Rgb(rgb_color c)
{
    return "(" + std::to_string(RGBGetRValue(c)) + "," + std::to_string(RGBGetGValue(c)) + "," + std::to_string(RGBGetBValue(c)) + ")";
}

QColor Hsv(int h, int s, int v)
{
    return QColor::fromHsv(h, s, v);
}

struct RenderCase
{
    const char*         label;
    const char*         effect;
    QColor              color;
    std::vector<QColor> colors;
    int                 brightness;
    int                 direction;
    uint32_t            seed;
    uint32_t            start;
    uint32_t            total;
    double              t;
    uint32_t            i;
    uint32_t            n;
    QColor              want;
};

EffectRouterDeviceState StateOf(const RenderCase& c)
{
    EffectRouterDeviceState s;
    s.effect         = QString::fromLatin1(c.effect);
    s.color          = c.color;
    s.colors         = c.colors;
    s.brightness     = c.brightness;
    s.speed          = 49; // phase equals t
    s.direction      = c.direction;
    s.seed           = c.seed;
    s.effective_seed = c.seed;
    s.start          = c.start;
    s.total          = c.total;
    return s;
}
}

// Speed 49 makes the phase equal to t, so each row's figures follow from the formulas by hand.
TEST(KervaniRenderer, EverySoftwareEffect)
{
    const RenderCase cases[] = {
        // label                      effect                colour  list                        bri dir seed start total t     i  n  expected
        { "static base",              "Static",             QColor(10, 20, 30), {},             100, 1, 0,  0,  0,  0.0,  0, 5, QColor(10, 20, 30) },
        { "static half brightness",   " STATIC ",           WHITE,  {},                         50,  1, 0,  0,  0,  0.0,  0, 5, QColor(127, 127, 127) },
        { "static palette middle",    "static",             WHITE,  { RED, BLUE },              100, 1, 0,  0,  0,  0.0,  1, 3, QColor(127, 0, 127) },
        { "static reversed",          "static",             WHITE,  { RED, BLUE },              100, 0, 0,  0,  0,  0.0,  0, 3, BLUE },
        { "single LED forward",       "static",             WHITE,  { RED, BLUE },              100, 1, 0,  0,  0,  0.0,  0, 1, RED },
        { "single LED reversed",      "static",             WHITE,  { RED, BLUE },              100, 0, 0,  0,  0,  0.0,  0, 1, BLUE },
        { "breathing trough",         "breathing",          WARM,   {},                         100, 1, 0,  0,  0,  0.0,  0, 4, QColor(125, 62, 25) },
        { "breathing one colour",     "breathing",          WARM,   { GREEN },                  100, 1, 0,  0,  0,  0.0,  0, 4, QColor(125, 62, 25) },
        { "breathing per LED",        "breathing",          WARM,   { QColor(0, 200, 0), QColor(0, 0, 160) }, 100, 1, 0, 0, 0, 0.0, 1, 4, QColor(0, 0, 100) },
        { "breathing moves",          "breathing",          WARM,   {},                         100, 1, 0,  0,  0,  0.2,  0, 4, QColor(160, 80, 32) },
        { "cycling hue",              "cycling",            RED,    {},                         100, 1, 0,  0,  0,  0.5,  3, 4, Hsv(12, 230, 255) },
        { "cycling wraps",            "cycling",            QColor(0, 0, 128), {},              100, 1, 0,  0,  0,  2.0,  0, 4, Hsv(290, 230, 128) },
        { "cycling from grey",        "cycling",            QColor(128, 128, 128), {},           100, 1, 0,  0,  0,  0.0,  0, 4, Hsv(0, 230, 128) },
        { "random hue",               "random",             RED,    {},                         100, 1, 1234, 0, 0, 0.0,  0, 1, Hsv(154, 230, 255) },
        { "random palette",           "random",             RED,    { RED, BLUE },              100, 1, 1234, 0, 0, 0.5,  0, 1, QColor(173, 0, 81) },
        { "random LED key",           "random",             RED,    {},                         100, 1, 7,  0,  0,  0.0,  2, 5, Hsv(355, 230, 255) },
        { "wave crest",               "wave",               WARM,   {},                         100, 1, 0,  0,  0,  0.0,  1, 5, QColor(70, 35, 14) },
        { "wave middle",              "wave",               WARM,   {},                         100, 1, 0,  0,  0,  0.0,  0, 5, QColor(135, 67, 27) },
        { "wave palette moves",       "wave",               WARM,   { BLACK, QColor(200, 200, 200) }, 100, 1, 0, 0, 0, 0.1, 0, 1, QColor(74, 74, 74) },
        { "water start",              "water",              RED,    {},                         100, 1, 0,  0,  0,  0.0,  0, 1, Hsv(25, 240, 254) },
        { "water middle",             "water",              GREEN,  {},                         100, 1, 0,  0,  0,  0.0,  1, 3, Hsv(105, 240, 171) },
        { "rainbow own LEDs",         "rainbow",            WHITE,  {},                         100, 0, 0,  10, 30, 0.0,  1, 4, QColor::fromHsvF(0.25f, 1.0f, 1.0f) },
        { "rainbow dark floor",       "rainbow",            BLACK,  {},                         100, 1, 0,  0,  0,  0.0,  0, 4, QColor::fromHsvF(0.0f, 1.0f, 0.08f) },
        { "rainbow palette",          "rainbow",            WHITE,  { RED, GREEN, BLUE },       100, 1, 0,  0,  0,  0.25, 1, 4, QColor(0, 127, 127) },
        { "rainbow palette reversed", "rainbow",            WHITE,  { RED, GREEN, BLUE },       100, 0, 0,  0,  0,  0.25, 1, 4, QColor(127, 127, 0) },
        { "rainbow negative index",   "rainbow",            WHITE,  { RED, GREEN, BLUE },       100, 0, 0,  0,  0,  1.0,  0, 4, GREEN },
        { "multicolor cycling hue",   "multicolor cycling", RED,    {},                         100, 1, 0,  0,  0,  0.0,  1, 3, Hsv(180, 230, 255) },
        { "multicolor cycling list",  "multicolor cycling", RED,    { RED, BLUE },              100, 1, 0,  0,  0,  0.0,  1, 3, QColor(127, 0, 127) },
        { "sunrise top",              "sunrise",            BLUE,   { GREEN },                  100, 1, 0,  0,  0,  1.5,  1, 2, Hsv(46, 235, 162) },
        { "sunrise bottom",           "sunrise",            BLUE,   {},                         100, 1, 0,  0,  0,  1.5,  0, 2, Hsv(18, 235, 125) },
        { "rotate star near star",    "rotate star",        WHITE,  { QColor(100, 100, 100), QColor(0, 200, 0) }, 100, 0, 0, 10, 30, 0.0, 0, 10, QColor(1, 174, 1) },
        { "rotate star on star",      "rotate star",        RED,    {},                         100, 1, 0,  0,  30, 0.0,  0, 10, Hsv(0, 40, 255) },
        { "rotate star background",   "rotate star",        WARM,   {},                         100, 1, 0,  0,  30, 0.0,  5, 10, QColor(24, 12, 4) },
        { "meteor head",              "meteor",             WARM,   {},                         100, 1, 0,  0,  21, 0.0,  0, 10, WARM },
        { "meteor tail",              "meteor",             WARM,   {},                         100, 1, 0,  0,  21, 0.0,  9, 10, QColor(50, 25, 10) },
        { "meteor wraps to head",     "meteor",             WARM,   {},                         100, 0, 0,  10, 21, 0.0,  8, 11, QColor(155, 77, 31) },
        { "cycle breathing list",     "cycle breathing",    RED,    { QColor(100, 200, 50), BLACK }, 100, 1, 0, 0, 0, 0.0, 0, 3, QColor(60, 120, 30) },
        { "cycle breathing hue",      "cycle breathing",    RED,    {},                         100, 1, 0,  0,  0,  0.5,  0, 3, ScaleColor(Hsv(27, 230, 255), 0.9365883939231587) },
        { "raining drop",             "raining",            WARM,   { WHITE, QColor(100, 50, 200) }, 100, 1, 80, 0, 0, 0.0, 0, 1, WHITE },
        { "raining background",       "raining",            WARM,   { WHITE, QColor(100, 50, 200) }, 100, 1, 50, 0, 0, 0.0, 0, 1, QColor(10, 5, 20) },
        { "raining base background",  "raining",            QColor(200, 100, 50), {},           100, 1, 50, 0,  0,  0.0,  0, 1, QColor(12, 6, 3) },
        { "raining default drop",     "raining",            WARM,   {},                         100, 1, 80, 0,  0,  0.0,  0, 1, Hsv(200, 90, 255) },
        { "multicolor water 1",       "Multicolor Water 1", RED,    {},                         100, 1, 0,  0,  0,  1.0,  1, 3, Hsv(259, 230, 255) },
        { "multicolor water 2",       "multicolor water 2", RED,    {},                         100, 1, 0,  0,  0,  1.0,  1, 3, Hsv(100, 230, 255) },
        { "multicolor water wraps",   "multicolor water 2", RED,    {},                         100, 1, 0,  0,  0,  1.0,  0, 1, Hsv(280, 230, 255) },
        { "multicolor water list",    "multicolor water 1", RED,    { BLACK, QColor(250, 250, 250) }, 100, 1, 0, 0, 0, 1.0, 1, 3, QColor(180, 180, 180) },
        { "unknown name",             "sparkle",            WARM,   { RED },                    50,  1, 0,  0,  0,  3.0,  2, 4, QColor(100, 50, 20) },
        { "brightness clamps",        "sparkle",            WARM,   {},                         250, 1, 0,  0,  0,  0.0,  0, 4, WARM },
    };
    for(const RenderCase& c : cases)
    {
        EXPECT_EQ(Rgb(RenderLedColor(StateOf(c), c.i, c.n, c.t)), Rgb(ToDeviceColor(c.want))) << c.label;
    }
}

TEST(KervaniRenderer, FrameMatchesSingleLeds)
{
    EffectRouterDeviceState s;
    s.effect = "rainbow";
    s.colors = { RED, GREEN, BLUE };
    std::vector<rgb_color> frame;
    RenderFrame(s, 7, 1.3, frame);
    ASSERT_EQ(frame.size(), 7u);
    for(uint32_t i = 0; i < 7; i++)
    {
        EXPECT_EQ(frame[i], RenderLedColor(s, i, 7, 1.3)) << i;
    }
}

// A group's devices share one LED axis: LED i of a device placed at `start`
// shows what LED start + i of one device spanning the group would show.
TEST(KervaniRenderer, GroupAlignmentAcrossDevices)
{
    const char* effects[] = { "meteor", "rotate star", "random", "raining" };
    for(const char* effect : effects)
    {
        EffectRouterDeviceState whole;
        whole.effect         = effect;
        whole.color          = WARM;
        whole.seed           = 99;
        whole.effective_seed = 99;
        whole.direction      = 1;
        whole.total          = 30;
        EffectRouterDeviceState part = whole;
        part.start                   = 10;
        part.direction               = 0;
        for(double t : { 0.0, 0.7, 2.35 })
        {
            for(uint32_t i = 0; i < 10; i++)
            {
                bool group_axis = std::string(effect) == "meteor" || std::string(effect) == "rotate star";
                if(group_axis)
                {
                    EXPECT_EQ(RenderLedColor(part, i, 10, t), RenderLedColor(whole, 10 + i, 30, t)) << effect << " t=" << t << " i=" << i;
                }
                else
                {
                    // Seeded effects agree between devices of equal size whatever their offset.
                    EffectRouterDeviceState twin = whole;
                    twin.start                   = 20;
                    EXPECT_EQ(RenderLedColor(twin, i, 10, t), RenderLedColor(whole, i, 10, t)) << effect << " t=" << t;
                }
            }
        }
    }
}

TEST(KervaniRenderer, TemperatureFollowsTheSelectedSource)
{
    TempConfigDir dir;
    dir.WriteFile("sys/class/hwmon/hwmon0/name", "coretemp\n");
    dir.WriteFile("sys/class/hwmon/hwmon0/temp1_input", "75000\n");
    SetTemperaturePaths({ dir.File("none.json").string(), dir.File("sys").string() });

    EffectRouterDeviceState s;
    s.effect = "temperature";
    s.color  = WARM;
    SetTemperatureSource(2);
    EXPECT_EQ(Rgb(RenderLedColor(s, 0, 4, 0.0)), Rgb(ToDeviceColor(WARM)));

    SetTemperatureSource(0);
    // The reading arrives from the worker; the frames in between show the base colour.
    for(int tries = 0; tries < 400 && ReadCpuTemperature() != 75; tries++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(ReadCpuTemperature(), 75);
    EXPECT_EQ(Rgb(RenderLedColor(s, 0, 4, 0.0)), Rgb(ToDeviceColor(QColor(255, 127, 0))));
    s.colors = { BLACK, QColor(100, 100, 100), QColor(200, 0, 0) };
    EXPECT_EQ(Rgb(RenderLedColor(s, 3, 4, 0.0)), Rgb(ToDeviceColor(QColor(150, 50, 50))));
}
