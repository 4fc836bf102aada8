/*
 * Checks the colours the effect renderer produces, in RGB, against figures worked out by hand and
 * against the renderer itself. Test rows become a device state through StateOf, which goes to
 * RenderLedColor for one LED or to RenderFrame for a whole strip; results are compared as text, so
 * a failure shows the channels. The table tests pin exact values, a sweep then requires the frame
 * and single-LED paths to agree, and another test compares devices placed on a shared group axis.
 * The temperature test differs in that it plants sensor files, selects a source and waits for a
 * background reading before it checks colours.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "Backstop.h"
#include "TempConfigDir.h"
#include "qt/KervaniRGB/KervaniBridge.h"
#include "qt/KervaniRGB/KervaniEffectRouter.h"

namespace
{
const QColor RED(255, 0, 0), GREEN(0, 255, 0), BLUE(0, 0, 255), BLACK(0, 0, 0), WHITE(255, 255, 255);
// Three different channel values let a swapped channel show up, and they expose rounding: scaled
// by 0.625 this gives 125, 62.5 and 25, and the expected 62 shows that fractions are cut off, not
// rounded.
const QColor WARM(200, 100, 40);

// Unpacks the device colour with the same accessors on both sides of a comparison, so a mismatch
// prints as two readable triples instead of two packed integers.
std::string Rgb(rgb_color c)
{
    return "(" + std::to_string(RGBGetRValue(c)) + "," + std::to_string(RGBGetGValue(c)) + "," + std::to_string(RGBGetBValue(c)) + ")";
}

// Takes Qt's integer ranges: hue in degrees from 0 to 359, saturation and value from 0 to 255. Qt
// reports hue -1 for greys, which is why the row that cycles from grey expects hue 0 here.
QColor Hsv(int h, int s, int v)
{
    return QColor::fromHsv(h, s, v);
}

// The float form the rainbow without a list uses: full saturation and alpha.
QColor HsvF(double h, double v)
{
    return QColor::fromHsvF(static_cast<float>(h), 1.0f, static_cast<float>(v), 1.0f);
}

// Rows fill this by position, so the field order must match the tables and the two places that
// build a RenderCase from loop variables. Those two callers need it just as input for StateOf and
// leave the expected colour empty.
struct RenderCase
{
    const char*         label;
    // Matching ignores case and surrounding blanks, as the " STATIC " row shows. A name the
    // renderer does not know gives the plain base colour and ignores the list: "sparkle" at 50
    // percent with a red list still yields (100,50,20) from WARM.
    const char*         effect;
    QColor              color;
    // An empty list means the effect works from the base colour. For breathing, a single entry
    // counts as no list too: with just GREEN the row still expects WARM scaled by 0.625.
    std::vector<QColor> colors;
    // A percentage. 37 turns (40,200,120) into (14,74,44) with fractions dropped, and 250 is held
    // to 100, so WARM comes back unchanged.
    int                 brightness;
    // 1 runs forward and 0 reversed. A lone LED has no span to run along, so it takes the first
    // list colour forward and the last one reversed: RED and BLUE for that pair.
    int                 direction;
    uint32_t            seed;
    // Offset of the device's first LED on the group axis, used together with the total. In the
    // meteor row with start 10 and total 21, LED 8 sits at 18, three places behind the head at 0
    // once the axis wraps, and expects 0.775 of WARM. Rainbow ignores both fields: start 10 and
    // total 30 still give LED 1 of 4 the hue 1/4.
    uint32_t            start;
    uint32_t            total;
    // Time, which is also the phase here. For a rainbow with a list, LED i reads position i plus
    // or minus twice the phase: LED 1 at 0.25 lands on 1.5 forward, halfway from GREEN to BLUE,
    // and on 0.5 reversed, halfway from RED to GREEN.
    double              t;
    uint32_t            i;
    uint32_t            n;
    QColor              want;
};

// Copies the row's inputs into a state; the LED index, LED count and time are not part of it and
// are passed to the renderer separately.
EffectRouterDeviceState StateOf(const RenderCase& c)
{
    EffectRouterDeviceState s;
    s.effect         = QString::fromLatin1(c.effect);
    s.color          = c.color;
    s.colors         = c.colors;
    s.brightness     = c.brightness;
    s.speed          = 49; // phase equals t
    s.direction      = c.direction;
    // Both seed fields get the same value, so a row's seed applies whichever of the two the
    // renderer reads.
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
    // Some rows pin edge cases. A rainbow at phase 1.0 reversed puts LED 0 at -2, which must wrap
    // to index 1 of three, GREEN. A black base still gives a rainbow of value 0.08, not darkness.
    // Raining uses seed 80 for a drop and seed 50 for background: the second list colour at 0.1
    // gives (10,5,20), while the base colour at 0.06 gives (12,6,3). Sunrise has its own hues, so
    // neither the blue base nor the green list shows.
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
        // The expected QColor goes through the same conversion as device output, so HSV rows are
        // compared after reduction to RGB. EXPECT keeps going after a mismatch, and the label
        // names the row that failed.
        EXPECT_EQ(Rgb(RenderLedColor(StateOf(c), c.i, c.n, c.t)), Rgb(ToDeviceColor(c.want))) << c.label;
    }
}

// Whole frames of five LEDs, so that every step of an effect's walk along the
// LEDs is checked. The base colour has hue 150 and value 200; speed 49 again.
TEST(KervaniRenderer, FramesAlongTheLeds)
{
    constexpr bool LIST = true, NO_LIST = false;
    // Like RenderCase, but with one expected colour for each of the five LEDs. The array size, the
    // LED count handed to RenderFrame and the loop bound below have to stay equal.
    struct FrameCase
    {
        const char*           effect;
        bool                  list;
        int                   brightness;
        int                   direction;
        uint32_t              seed;
        uint32_t              start;
        uint32_t              total;
        double                t;
        std::array<QColor, 5> want;
    };
    // Three colours on five LEDs make the two kinds of list use visible. Breathing hands them out
    // in turn, so LED 3 starts again at the first. Static stretches them over the strip, so LED 1
    // is at 0.25 of two steps, or 0.5, giving (127,100,50).
    const std::vector<QColor> palette = { QColor(255, 0, 0), QColor(0, 200, 100), QColor(30, 60, 250) };
    // Hue steps depend on how an effect divides the strip. Multicolor cycling divides by the four
    // gaps, so hues advance by 90 and LED 4 repeats LED 0. The rainbow without a list divides by
    // five LEDs, so its hue rises by 0.2 from 0.096, which is the phase 0.8 times 0.12, with value
    // 200/255. Sunrise spreads hues 18 to 46 over four gaps, seven degrees apart.
    const FrameCase cases[] = {
        // effect, list, brightness, direction, seed, start, total, t, the five LEDs
        { "static", LIST, 100, 1, 0, 0, 0, 0.0, { QColor(255, 0, 0), QColor(127, 100, 50), QColor(0, 200, 100), QColor(15, 130, 175), QColor(30, 60, 250) } },
        { "static", NO_LIST, 37, 0, 0, 0, 0, 0.0, { QColor(14, 74, 44), QColor(14, 74, 44), QColor(14, 74, 44), QColor(14, 74, 44), QColor(14, 74, 44) } },
        { "breathing", LIST, 100, 1, 0, 0, 0, 0.9, { QColor(233, 0, 0), QColor(0, 183, 91), QColor(27, 55, 229), QColor(233, 0, 0), QColor(0, 183, 91) } },
        { "breathing", NO_LIST, 80, 1, 0, 0, 0, 2.1, { QColor(9, 48, 28), QColor(9, 48, 28), QColor(9, 48, 28), QColor(9, 48, 28), QColor(9, 48, 28) } },
        { "cycling", NO_LIST, 100, 1, 0, 0, 0, 1.3, { Hsv(182, 230, 200), Hsv(182, 230, 200), Hsv(182, 230, 200), Hsv(182, 230, 200), Hsv(182, 230, 200) } },
        { "random", LIST, 100, 1, 1234, 0, 0, 0.4, { QColor(2, 188, 112), QColor(113, 111, 55), QColor(201, 41, 20), QColor(176, 61, 30), QColor(147, 84, 42) } },
        { "random", NO_LIST, 100, 1, 99, 0, 0, 2.5, { Hsv(258, 230, 200), Hsv(176, 230, 200), Hsv(246, 230, 200), Hsv(207, 230, 200), Hsv(125, 230, 200) } },
        { "wave", LIST, 100, 0, 0, 0, 0, 0.7, { QColor(251, 3, 1), QColor(96, 124, 62), QColor(3, 196, 98), QColor(158, 75, 37), QColor(251, 3, 1) } },
        { "wave", NO_LIST, 55, 1, 0, 0, 0, 3.3, { QColor(19, 100, 60), QColor(19, 97, 58), QColor(9, 47, 28), QColor(9, 50, 30), QColor(19, 100, 60) } },
        { "water", NO_LIST, 100, 1, 0, 0, 0, 0.6, { Hsv(136, 240, 178), Hsv(206, 240, 126), Hsv(170, 240, 72), Hsv(151, 240, 50), Hsv(214, 240, 71) } },
        { "rainbow", LIST, 100, 0, 0, 0, 0, 1.37, { QColor(188, 51, 25), QColor(7, 163, 138), QColor(88, 44, 185), QColor(188, 51, 25), QColor(7, 163, 138) } },
        { "rainbow", LIST, 100, 1, 0, 0, 0, 0.4, { QColor(51, 160, 80), QColor(24, 88, 220), QColor(209, 12, 50), QColor(51, 159, 79), QColor(23, 88, 219) } },
        { "rainbow", NO_LIST, 100, 1, 0, 0, 0, 0.8, { HsvF(0.096000000000000002, 0.78431372549019607), HsvF(0.29600000000000004, 0.78431372549019607), HsvF(0.496, 0.78431372549019607), HsvF(0.69599999999999995, 0.78431372549019607), HsvF(0.89600000000000002, 0.78431372549019607) } },
        { "multicolor cycling", LIST, 100, 0, 0, 0, 0, 2.2, { QColor(120, 105, 52), QColor(247, 5, 2), QColor(15, 126, 179), QColor(0, 196, 104), QColor(120, 105, 52) } },
        { "multicolor cycling", NO_LIST, 100, 1, 0, 0, 0, 0.3, { Hsv(12, 230, 200), Hsv(102, 230, 200), Hsv(192, 230, 200), Hsv(282, 230, 200), Hsv(12, 230, 200) } },
        { "sunrise", NO_LIST, 100, 1, 0, 0, 0, 4.0, { Hsv(18, 235, 175), Hsv(25, 235, 193), Hsv(32, 235, 211), Hsv(39, 235, 228), Hsv(46, 235, 246) } },
        { "rotate star", LIST, 100, 1, 0, 5, 15, 1.1, { QColor(10, 133, 66), QColor(15, 95, 47), QColor(30, 0, 0), QColor(30, 0, 0), QColor(27, 18, 9) } },
        { "meteor", LIST, 100, 0, 0, 5, 15, 1.6, { QColor(161, 73, 36), QColor(215, 30, 15), QColor(0, 200, 100), QColor(0, 200, 100), QColor(0, 200, 100) } },
        { "meteor", NO_LIST, 90, 1, 0, 0, 0, 2.0, { QColor(9, 45, 27), QColor(9, 45, 27), QColor(27, 139, 83), QColor(9, 45, 27), QColor(9, 45, 27) } },
        { "cycle breathing", LIST, 100, 1, 0, 0, 0, 1.9, { QColor(49, 32, 15), QColor(49, 32, 15), QColor(49, 32, 15), QColor(49, 32, 15), QColor(49, 32, 15) } },
        { "raining", LIST, 100, 1, 4242, 0, 0, 0.3, { QColor(0, 20, 10), QColor(255, 0, 0), QColor(0, 20, 10), QColor(255, 0, 0), QColor(255, 0, 0) } },
        { "raining", NO_LIST, 100, 1, 4242, 0, 0, 0.9, { Hsv(200, 90, 255), Hsv(200, 90, 255), QColor(2, 12, 7), QColor(2, 12, 7), QColor(2, 12, 7) } },
        { "multicolor water 1", LIST, 100, 1, 0, 0, 0, 0.45, { QColor(204, 39, 19), QColor(77, 139, 69), QColor(5, 172, 129), QColor(20, 102, 204), QColor(204, 39, 19) } },
        { "multicolor water 2", NO_LIST, 100, 0, 0, 0, 0, 1.6, { Hsv(233, 230, 200), Hsv(143, 230, 200), Hsv(53, 230, 200), Hsv(323, 230, 200), Hsv(233, 230, 200) } },
    };
    for(const FrameCase& c : cases)
    {
        // Reuses StateOf by way of a RenderCase. The label, LED index, LED count and expected
        // colour are placeholders that StateOf does not read.
        RenderCase r{ c.effect, c.effect, QColor(40, 200, 120), c.list ? palette : std::vector<QColor>{}, c.brightness,
                      c.direction, c.seed, c.start, c.total, c.t, 0, 5, QColor() };
        std::vector<rgb_color> frame;
        RenderFrame(StateOf(r), 5, c.t, frame);
        // Has to be an ASSERT: a short frame would make the indexing below read past its end.
        ASSERT_EQ(frame.size(), 5u);
        for(uint32_t i = 0; i < 5; i++)
        {
            EXPECT_EQ(Rgb(frame[i]), Rgb(ToDeviceColor(c.want[i]))) << c.effect << (c.list ? " list" : "") << " t=" << c.t << " LED " << i;
        }
    }
}

// A frame walks along the LEDs from the first; one LED is worked out on its
// own. Long frames, both directions, phases whose palette index wraps, and a
// shift so small that LED 1 rounds onto a whole position and skips one.
TEST(KervaniRenderer, FrameMatchesSingleLeds)
{
    // Includes "sparkle" so that the fallback for unknown names is held to the same agreement
    // between both paths. Temperature is absent because it depends on a sensor reading and has its
    // own test.
    const char* effects[] = { "static", "breathing", "cycling", "random", "wave", "water", "rainbow", "multicolor cycling",
                              "sunrise", "rotate star", "meteor", "cycle breathing", "raining", "multicolor water 1",
                              "multicolor water 2", "sparkle" };
    const std::vector<QColor> lists[] = { {}, { RED, GREEN, BLUE }, { WARM, BLACK, GREEN, WHITE, BLUE } };
    // Shared by every combination on purpose. The count drops from 300 back to 1 as the loops
    // turn, so RenderFrame must shrink the vector and overwrite old contents; the size check and
    // the per-LED comparison would show leftovers.
    std::vector<rgb_color>    frame;
    for(const char* effect : effects)
    {
        for(const std::vector<QColor>& colors : lists)
        {
            for(int direction : { 0, 1 })
            {
                // One LED is the case where dividing by the gaps between LEDs would divide by
                // zero. Seven LEDs run past the end of both lists and stop partway through them,
                // and 300 gives a running position room to drift from one computed directly.
                for(uint32_t n : { 1u, 2u, 7u, 300u })
                {
                    // 1e-17 is far below the spacing of doubles near 1, about 2.2e-16, so adding
                    // it to 1 changes nothing, while at LED 0 it remains a nonzero shift, slightly
                    // negative when reversed. The larger times take positions well past the end of
                    // the lists.
                    for(double t : { 0.0, 1e-17, 0.5, 1.3, 7.77 })
                    {
                        // Start 4 with total 900 keeps even the 300-LED strip inside the group
                        // axis, with its last LED at 303.
                        RenderCase r{ effect, effect, WARM, colors, 80, direction, 31, 4, 900, t, 0, n, QColor() };
                        EffectRouterDeviceState s = StateOf(r);
                        RenderFrame(s, n, t, frame);
                        ASSERT_EQ(frame.size(), n);
                        for(uint32_t i = 0; i < n; i++)
                        {
                            // ASSERT ends the test at the first difference, since one faulty
                            // effect would otherwise report thousands of LEDs. Both calls receive
                            // the same state and time, so they can differ just through the way
                            // each path computes a position.
                            ASSERT_EQ(Rgb(frame[i]), Rgb(RenderLedColor(s, i, n, t)))
                                << effect << " colours=" << colors.size() << " direction=" << direction << " n=" << n << " t=" << t
                                << " LED " << i;
                        }
                    }
                }
            }
        }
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
        // The part begins ten LEDs into the 30-LED group and has the opposite direction to the
        // whole. The match expected below therefore also states that direction does not affect
        // meteor and rotate star.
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
                    // The part passes its own count of 10 and the whole passes 30, so this holds
                    // just if position comes from start, index and total and not from the device's
                    // LED count.
                    EXPECT_EQ(RenderLedColor(part, i, 10, t), RenderLedColor(whole, 10 + i, 30, t)) << effect << " t=" << t << " i=" << i;
                }
                else
                {
                    // Seeded effects agree between devices of equal size whatever their offset.
                    EffectRouterDeviceState twin = whole;
                    // Moves the device without changing its seed or size. The colour must stay the
                    // same, so the offset must not enter the random key.
                    twin.start                   = 20;
                    EXPECT_EQ(RenderLedColor(twin, i, 10, t), RenderLedColor(whole, i, 10, t)) << effect << " t=" << t;
                }
            }
        }
    }
}

TEST(KervaniRenderer, TemperatureFollowsTheSelectedSource)
{
    // The directory object lives to the end of the test, so the planted files exist while the
    // readings are taken.
    TempConfigDir dir;
    dir.WriteFile("sys/class/hwmon/hwmon0/name", "coretemp\n");
    // Linux hwmon reports thousandths of a degree, so 75000 is the 75 that the polling below waits
    // for.
    dir.WriteFile("sys/class/hwmon/hwmon0/temp1_input", "75000\n");
    // The paths are set before a source is chosen, so that readings come from the planted tree.
    // The JSON file named first is not created by this test.
    SetTemperaturePaths({ dir.File("none.json").string(), dir.File("sys").string() });

    EffectRouterDeviceState s;
    s.effect = "temperature";
    s.color  = WARM;
    // With this source selected there is no temperature to show, so the effect falls back to the
    // base colour. WARM is expected unscaled, which relies on the state's default brightness being
    // full.
    SetTemperatureSource(2);
    EXPECT_EQ(Rgb(RenderLedColor(s, 0, 4, 0.0)), Rgb(ToDeviceColor(WARM)));

    SetTemperatureSource(0);
    // The reading arrives from the worker; the frames in between show the base colour.
    for(int tries = 0; tries < BACKSTOP_MS / 10 && ReadCpuTemperature() != 75; tries++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Stops here if the wait ran out, because the colour checks below mean nothing without the
    // reading.
    ASSERT_EQ(ReadCpuTemperature(), 75);
    EXPECT_EQ(Rgb(RenderLedColor(s, 0, 4, 0.0)), Rgb(ToDeviceColor(QColor(255, 127, 0))));
    s.colors = { BLACK, QColor(100, 100, 100), QColor(200, 0, 0) };
    // 75 on a scale of 0 to 100 falls at 0.75 times 2, or 1.5, in a list of three: halfway from
    // (100,100,100) to (200,0,0), which is (150,50,50). The temperature sets the place in the
    // list, so the last LED shows this mix and not the last colour.
    EXPECT_EQ(Rgb(RenderLedColor(s, 3, 4, 0.0)), Rgb(ToDeviceColor(QColor(150, 50, 50))));
}
