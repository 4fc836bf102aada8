/*
 * Tests the bridge between effect settings and device modes: colour conversion, effect and device
 * texts, the choice of a mode for an effect name, the values written to that mode, and the CPU
 * temperature with its cache. Most tests are tables of inputs and expected results walked by one
 * loop. Recording devices keep the mode requests and frames they receive, so the tests can inspect
 * what an effect wrote. Time comes from a fake clock and sensor files from a temporary directory,
 * so neither real waiting nor the machine's own sensors decide a result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeClock.h"
#include "KervaniTestDevice.h"
#include "TempConfigDir.h"
#include "Utf8Lines.h"
#include "platform/TemperatureSensors.h"
#include "qt/KervaniRGB/KervaniBridge.h"

namespace
{
// Compares colours as text so that a failure shows all four channels. Alpha is included, which
// lets the "lerp drops alpha" case notice an alpha that was carried over.
std::string Rgb(const QColor& c)
{
    return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) + ","
         + std::to_string(c.alpha()) + ")";
}

// Lets a device colour be compared with a QColor by converting it first, so both sides have the
// same text form.
std::string Rgb(rgb_color c)
{
    return Rgb(FromDeviceColor(c));
}

const QColor RED(255, 0, 0), GREEN(0, 255, 0), BLUE(0, 0, 255), BLACK(0, 0, 0), WHITE(255, 255, 255);
}

TEST(KervaniColor, ConversionsBlendsAndPalette)
{
    // A device colour holds red in the lowest byte, then green, then blue: 255, 128, 0 becomes FF
    // + 80 shifted by 8 bits, or 0x000080FF. Alpha has no place in it, so the 7 on the next line
    // vanishes.
    EXPECT_EQ(ToDeviceColor(QColor(255, 128, 0)), 0x000080FFu);
    EXPECT_EQ(ToDeviceColor(QColor(1, 2, 3, 7)), 0x00030201u);
    EXPECT_EQ(Rgb(FromDeviceColor(0x00FF0000)), Rgb(QColor(0, 0, 255)));

    struct Case
    {
        const char* label;
        QColor      got;
        QColor      want;
    };
    // Positions and factors are clamped, and channels are truncated: 127.5 gives 127, and 50 x
    // 0.35 = 17.5 gives 17. In a palette of three colours, 0.25 lies at 0.25 x 2 = 0.5, halfway
    // between the first two. The second argument of SamplePalette is used only when the palette is
    // empty.
    const Case cases[] = {
        { "lerp half",        LerpColor(BLACK, WHITE, 0.5),               QColor(127, 127, 127) },
        { "lerp above 1",     LerpColor(BLACK, WHITE, 1.7),               WHITE },
        { "lerp below 0",     LerpColor(BLACK, WHITE, -1),                BLACK },
        { "lerp drops alpha", LerpColor(QColor(0, 0, 0, 10), BLACK, 0),   BLACK },
        { "scale 0.35",       ScaleColor(QColor(200, 100, 50), 0.35),     QColor(70, 35, 17) },
        { "scale above 1",    ScaleColor(QColor(200, 100, 50), 3),        QColor(200, 100, 50) },
        { "palette 0.25",     SamplePalette(std::vector{ RED, GREEN, BLUE }, WHITE, 0.25), QColor(127, 127, 0) },
        { "palette 1",        SamplePalette(std::vector{ RED, GREEN, BLUE }, WHITE, 1.0),  BLUE },
        { "palette above 1",  SamplePalette(std::vector{ RED, GREEN, BLUE }, WHITE, 4.0),  BLUE },
        { "palette below 0",  SamplePalette(std::vector{ RED, GREEN, BLUE }, WHITE, -1.0), RED },
        { "palette single",   SamplePalette(std::vector{ GREEN }, WHITE, 0.7),             GREEN },
        { "palette empty",    SamplePalette(std::vector<QColor>{}, WHITE, 0.7),            WHITE },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Rgb(c.got), Rgb(c.want)) << c.label;
    }
}

TEST(KervaniVocabulary, EffectAndDeviceTypeTexts)
{
    // The position of each name is the number of its effect type, so reordering the enum breaks
    // this loop.
    const char* names[] = { "Off", "Static", "Breathing", "Cycling", "Random", "Wave", "Rainbow", "Music" };
    for(int i = 0; i < 8; i++)
    {
        EXPECT_EQ(EffectTypeName(static_cast<KervaniEffectType>(i)), QString::fromLatin1(names[i]));
        EXPECT_FALSE(EffectTypeDescription(static_cast<KervaniEffectType>(i)).isEmpty());
    }
    EXPECT_EQ(EffectTypeLabel(KERVANI_EFFECT_WAVE), QString::fromUtf8("波浪灯效"));
    // Numbers outside 0 to 7 take the name and label of Static, but get an empty description.
    EXPECT_EQ(EffectTypeName(static_cast<KervaniEffectType>(9)), QStringLiteral("Static"));
    EXPECT_EQ(EffectTypeLabel(static_cast<KervaniEffectType>(9)), QString::fromUtf8("静态灯效"));
    EXPECT_TRUE(EffectTypeDescription(static_cast<KervaniEffectType>(9)).isEmpty());
    EXPECT_TRUE(EffectTypeDescription(static_cast<KervaniEffectType>(-1)).isEmpty());

    EXPECT_EQ(DeviceTypeLabel(DEVICE_TYPE_GPU), QString::fromUtf8("显卡"));
    EXPECT_EQ(DeviceTypeLabel(DEVICE_TYPE_CASE), QString::fromUtf8("机箱"));
    // A type without a label of its own gets the general text for other devices.
    EXPECT_EQ(DeviceTypeLabel(DEVICE_TYPE_MOUSEMAT), QString::fromUtf8("其他设备"));
}

TEST(KervaniVocabulary, EffectAndDeviceTypeTablesInFull)
{
    const char* effect_rows[][3] = {
        { "Off", "关闭灯效", "关闭所有灯光" },         { "Static", "静态灯效", "单色常亮" },
        { "Breathing", "呼吸灯效", "明暗呼吸" },       { "Cycling", "色彩循环", "颜色循环流动" },
        { "Random", "随机灯效", "随机颜色变化" },      { "Wave", "波浪灯效", "颜色波浪推进" },
        { "Rainbow", "彩虹灯效", "七色光谱流动" },     { "Music", "高级音乐灯效", "跟随系统声音律动" },
        { "Static", "静态灯效", "" },                  // any other type
    };
    // Both tables are collected in full and compared once, so a single failure shows every
    // differing row instead of stopping at the first.
    QStringList expected, seen;
    // Type 8 is the first number after the known effects, and checks the fallback row of the
    // table.
    for(int i = 0; i < 9; i++)
    {
        const auto type = static_cast<KervaniEffectType>(i);
        expected << QString::fromUtf8(effect_rows[i][0]) + " | " + QString::fromUtf8(effect_rows[i][1]) + " | "
                        + QString::fromUtf8(effect_rows[i][2]);
        seen << EffectTypeName(type) + " | " + EffectTypeLabel(type) + " | " + EffectTypeDescription(type);
    }
    EXPECT_EQ(Utf8Lines(seen), Utf8Lines(expected));

    // Lists only the types with a label of their own. The loop below expects the general text for
    // all the other numbers up to and including DEVICE_TYPE_UNKNOWN.
    const std::pair<uint32_t, const char*> labelled[] = {
        { 0, "主板" }, { 1, "内存" }, { 2, "显卡" }, { 3, "散热器" }, { 4, "LED 灯带" },
        { 5, "键盘" }, { 6, "鼠标" }, { 8, "耳机" }, { 11, "灯具" }, { 15, "机箱" },
    };
    expected.clear();
    seen.clear();
    for(uint32_t type = 0; type <= DEVICE_TYPE_UNKNOWN; type++)
    {
        QString label = QStringLiteral("其他设备");
        for(const auto& [t, text] : labelled)
        {
            // Keeps the general text unless a listed number matches. The numbers in the list are
            // unique, so at most one entry replaces it.
            label = t == type ? QString::fromUtf8(text) : label;
        }
        expected << QString::number(type) + "=" + label;
        seen << QString::number(type) + "=" + DeviceTypeLabel(type);
    }
    EXPECT_EQ(Utf8Lines(seen), Utf8Lines(expected));
}

TEST(KervaniBridge, PercentScaling)
{
    struct Case
    {
        uint32_t max;
        int      percent;
        uint32_t value;
    };
    // The percentage is limited to 0 to 100 and the result is rounded to the nearest step: 127.5
    // gives 128, 4 x 60 % = 2.4 gives 2, and 4 x 63 % = 2.52 gives 3. The last case would overflow
    // if the product with 100 were formed in 32 bits.
    const Case cases[] = {
        { 255, 50, 128 }, { 4, 60, 2 }, { 4, 63, 3 }, { 100, 150, 100 }, { 100, -5, 0 }, { 0, 80, 0 }, { 0xFFFFFFFF, 100, 0xFFFFFFFF },
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(PercentToModeValue(c.max, c.percent), c.value) << c.max << " x " << c.percent;
    }
    EXPECT_EQ(ModeValueToPercent(3, 4), 75);
    EXPECT_EQ(ModeValueToPercent(1, 3), 33);

    // The first mode has a speed of 3 out of 4, hence 75 %. Its brightness has the flag but a
    // maximum of 0, as has the speed of the second mode.
    RecordingDevice dev("Fan", DEVICE_TYPE_COOLER,
                        { { "Spin", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE, 4, 0, 0, 3 },
                          { "Calm", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, 0, 0, 0, 3 } }, 4);
    EXPECT_EQ(ModeSpeedPercent(&dev, 0), 75);
    // With a maximum of 0 there is no range to compute a share from, so speed reads as 50 % and
    // brightness as 100 %.
    EXPECT_EQ(ModeSpeedPercent(&dev, 1), 50);
    EXPECT_EQ(ModeBrightnessPercent(&dev, 0), 100);
    EXPECT_EQ(ModeSpeedPercent(nullptr, 0), 50);
    EXPECT_EQ(ModeDirection(nullptr, 0), 1);
    // Neither mode holds a colour, and white is the answer in that case.
    EXPECT_EQ(Rgb(ModeFirstColor(&dev, 0)), Rgb(WHITE));
}

TEST(KervaniBridge, ModeLookupWithAliases)
{
    RecordingDevice spectrum("Strip", DEVICE_TYPE_LEDSTRIP,
                             { DirectMode(), { "Spectrum Cycle", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, 10 } }, 3);
    RecordingDevice watery("Strip", DEVICE_TYPE_LEDSTRIP, { { "Static" }, { "water", MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, 10 } }, 3);
    RecordingDevice bare("Bare", DEVICE_TYPE_LEDSTRIP, { { "Glow" } }, 3);
    RecordingDevice per_led("Pad", DEVICE_TYPE_MOUSEMAT, { { "Glow" }, { "Custom", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED } }, 3);

    // The lookup ignores case and surrounding spaces but needs the whole name, so "Spectrum" on
    // the next line does not find "Spectrum Cycle".
    EXPECT_EQ(FindModeByName(&spectrum, " direct "), 0);
    EXPECT_EQ(FindModeByName(&spectrum, "Spectrum"), -1);
    EXPECT_EQ(FindModeByName(nullptr, "Direct"), -1);
    // A mode with another name also counts as the direct mode, as "Custom" does here with its
    // per-LED colours.
    EXPECT_EQ(FindDirectMode(&per_led), 1);
    EXPECT_EQ(FindDirectMode(&bare), -1);

    struct Case
    {
        RecordingDevice* device;
        const char*      effect;
        bool             ok;
        const char*      mode;
    };
    // "Rainbow" has no alias on the first device and falls back to its per-LED mode. The last
    // device has neither an alias nor a per-LED mode, so the call fails and the active mode stays
    // as it was.
    const Case cases[] = {
        { &spectrum, "Rainbow",             true,  "Direct" },
        { &spectrum, "cycling",             true,  "Spectrum Cycle" },
        { &watery,   "Multicolor Water 7",  true,  "water" },
        { &watery,   "Off",                 true,  "Static" },
        { &bare,     "Rainbow",             false, "Glow" },
    };
    for(const Case& c : cases)
    {
        // Cases share devices, so the mode is reset to keep one case's result from showing up in
        // the next.
        c.device->active_mode = 0;
        EXPECT_EQ(ApplyEffectByName(c.device, c.effect, RED, 100, 50, 1, {}), c.ok) << c.effect;
        EXPECT_EQ(ActiveModeName(c.device), QString::fromLatin1(c.mode)) << c.effect;
    }
    EXPECT_FALSE(ApplyEffectByName(nullptr, "Static", RED, 100, 50, 1, {}));
    EXPECT_EQ(ActiveModeName(nullptr), QString());
}

TEST(KervaniBridge, EveryAliasRowInOrder)
{
    // Each row holds a requested effect and the mode names that may serve it, the preferred one
    // first. The order is part of the behaviour: moving a name changes which mode a device with
    // several of them gets.
    const std::vector<AliasRow> rows = {
        { "static",             { "Static", "Direct", "Chase Fade" } },
        { "off",                { "Static", "Direct", "Chase Fade" } },
        { "breathing",          { "Breathing", "Breath", "Pulse", "Chase Fade", "Static" } },
        { "cycling",            { "Cycling", "Color Cycle", "Spectrum Cycle", "Spectrum", "Chase Fade", "Rainbow" } },
        { "random",             { "Random", "Random Fade", "Random Flash", "Chase Fade" } },
        { "wave",               { "Wave", "Water", "Chase", "Chase Fade" } },
        { "water",              { "Water", "Wave", "Chase" } },
        { "rainbow",            { "Rainbow", "Spectrum", "Color Cycle", "Chase Fade" } },
        { "multicolor cycling", { "Multicolor CYCLING", "Spectrum", "Rainbow", "Chase Fade" } },
        { "sunrise",            { "Sunrise", "Random", "Chase Fade" } },
        { "rotate star",        { "Rotate Star", "Rotate", "Chase" } },
        { "meteor",             { "Meteor", "Chase", "Chase Fade" } },
        { "cycle breathing",    { "Cycle Breathing", "Breathing", "Chase Fade" } },
        { "raining",            { "Raining", "Rain", "Meteor", "Chase Fade" } },
        // Any name that begins with "multicolor water".
        { "Multicolor Water 9", { "Multicolor Water 1", "Multicolor Water 2", "Water", "Chase" } },
    };
    // The callback reports the name of the mode that became active, or an empty string when the
    // effect was refused, so a refusal cannot pass for a pick.
    ExpectAliasPicks(rows, [](RecordingDevice& device, const char* effect) {
        return ApplyEffectByName(&device, effect, RED, 100, 50, 1, {}) ? ActiveModeName(&device).toStdString() : std::string();
    });
}

TEST(KervaniBridge, EffectParametersReachTheMode)
{
    const uint32_t full = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    // The second mode takes speeds up to 4, brightness up to 255 and at most 2 colours. These
    // limits produce the numbers checked below.
    RecordingDevice dev("Fan", DEVICE_TYPE_COOLER, { DirectMode(), { "Breathing", full, MODE_COLORS_MODE_SPECIFIC, 4, 255, 2 } }, 4);

    // Five colours are passed to a mode that takes two, so only RED and GREEN remain. Brightness
    // 50 % of 255 becomes 128, and speed 60 % of 4 is 2.4, which becomes 2.
    ASSERT_TRUE(ApplyEffectByName(&dev, "breathing", RED, 50, 60, 0, { RED, GREEN, BLUE, WHITE, BLACK }));
    EXPECT_EQ(dev.GetActiveMode(), 1);
    EXPECT_EQ(dev.GetModeColorsCount(1), 2u);
    EXPECT_EQ(Rgb(dev.GetModeColor(1, 1)), Rgb(GREEN));
    EXPECT_EQ(dev.GetModeBrightness(1), 128u);
    EXPECT_EQ(dev.GetModeSpeed(1), 2u);
    EXPECT_EQ(dev.GetModeDirection(1), 0u);
    // Reading back 128 of 255 gives 50.2 %, which rounds to the 50 that was set.
    EXPECT_EQ(ModeBrightnessPercent(&dev, 1), 50);

    // Without a list, the single base colour is used. The count must drop from 2 to 1, or GREEN
    // would stay behind from the call before.
    ASSERT_TRUE(ApplyEffectByName(&dev, "Breathing", BLUE, 50, 60, 1, {}));
    EXPECT_EQ(dev.GetModeColorsCount(1), 1u);
    EXPECT_EQ(Rgb(ModeFirstColor(&dev, 1)), Rgb(BLUE));

    // Per-LED modes take the list across the LEDs, or one colour for all.
    ASSERT_TRUE(ApplyEffectByName(&dev, "Direct", RED, 100, 50, 1, { RED, GREEN }));
    // The list repeats along the LEDs, so with two colours LED 2 is RED again and LED 3 is GREEN.
    EXPECT_EQ(Rgb(dev.GetColor(2)), Rgb(RED));
    EXPECT_EQ(Rgb(dev.GetColor(3)), Rgb(GREEN));
    ASSERT_TRUE(ApplyEffectByName(&dev, "Direct", BLUE, 100, 50, 1, {}));
    EXPECT_EQ(Rgb(dev.GetColor(3)), Rgb(BLUE));
}

// Applies the same effect to a memory module and to a strip whose mode is identical. Only the
// device type differs, so the additional request and its delay come from that type alone.
TEST(KervaniBridge, MemoryModulesGetASecondModeUpdate)
{
    FakeClock       clock;
    RecordingDevice dimm("DIMM", DEVICE_TYPE_DRAM, { { "Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1 } }, 4);
    RecordingDevice strip("Strip", DEVICE_TYPE_LEDSTRIP, { { "Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1 } }, 4);

    ASSERT_TRUE(ApplyEffectByName(&dimm, "Static", RED, 100, 50, 1, {}));
    std::vector<Clock::time_point> times = dimm.ModeRequestTimes();
    ASSERT_GE(times.size(), 2u);
    // The last two requests lie 45 ms apart on the fake clock, so the test sees the pause without
    // waiting for it.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(times.back() - times[times.size() - 2]).count(), 45);

    // Drops the pauses recorded for the memory module. The check below would otherwise find them
    // and blame the strip.
    clock.ClearSleeps();
    ASSERT_TRUE(ApplyEffectByName(&strip, "Static", RED, 100, 50, 1, {}));
    EXPECT_TRUE(clock.Sleeps().empty());
    // The strip receives exactly one mode request fewer than the memory module.
    EXPECT_EQ(strip.ModeRequests(), times.size() - 1);
}

TEST(KervaniBridge, DirectFrames)
{
    RecordingDevice dev("Strip", DEVICE_TYPE_LEDSTRIP, { { "Static" }, DirectMode() }, 8);
    struct Case
    {
        int         brightness;
        QColor      in;
        QColor      out;
    };
    // Brightness is limited to 0 to 100 %, and the scaled channels are truncated: at 50 %, 255
    // becomes 127 and 1 becomes 0.
    const Case cases[] = {
        { 150, QColor(255, 128, 1), QColor(255, 128, 1) },
        { 100, QColor(255, 128, 1), QColor(255, 128, 1) },
        { 50,  QColor(255, 128, 1), QColor(127, 64, 0) },
        { -5,  QColor(255, 128, 1), BLACK },
    };
    for(const Case& c : cases)
    {
        // Clears the earlier records so that the frame count below covers this call only.
        dev.ClearRecords();
        ASSERT_TRUE(ApplyDirectColors(&dev, { c.in }, c.brightness));
        EXPECT_EQ(dev.GetActiveMode(), 1);
        ASSERT_EQ(dev.Frames().size(), 1u);
        // LED 7 is the last of the eight, so this also shows that a single colour is spread over
        // the whole strip.
        EXPECT_EQ(Rgb(dev.Frames()[0][7]), Rgb(c.out)) << c.brightness;
    }

    ASSERT_TRUE(ApplyDirectColors(&dev, { RED, GREEN, BLUE }, 100));
    std::vector<rgb_color> frame = dev.Frames().back();
    // Three colours over eight LEDs repeat by index modulo 3, and the last round is cut short
    // after GREEN.
    const QColor pattern[] = { RED, GREEN, BLUE, RED, GREEN, BLUE, RED, GREEN };
    for(std::size_t i = 0; i < 8; i++)
    {
        EXPECT_EQ(Rgb(frame[i]), Rgb(pattern[i])) << i;
    }

    RecordingDevice bare("Bare", DEVICE_TYPE_LEDSTRIP, { { "Static" } }, 8);
    // Nothing can be shown without a per-LED mode, without colours or without a device, and each
    // of these returns false.
    EXPECT_FALSE(ApplyDirectColors(&bare, { RED }, 100));
    EXPECT_FALSE(ApplyDirectColors(&dev, {}, 100));
    EXPECT_FALSE(ApplyDirectColors(nullptr, { RED }, 100));

    // Puts the device back to its "Static" mode, because the frames above left it in the direct
    // mode and the switch would go unnoticed.
    dev.active_mode = 0;
    EXPECT_TRUE(EnsureDirectMode(&dev));
    EXPECT_EQ(dev.GetActiveMode(), 1);
    EXPECT_FALSE(EnsureDirectMode(&bare));
}

TEST(KervaniBridge, DeviceClasses)
{
    // Either the vendor or the device name may identify the device, and the name matches in lower
    // case too. The third device has neither.
    RecordingDevice by_vendor("Board", DEVICE_TYPE_MOTHERBOARD, {}, 1, "Kervani Tech");
    RecordingDevice by_name("kervani hub", DEVICE_TYPE_LEDSTRIP, {}, 1, "Other");
    RecordingDevice other("Hub", DEVICE_TYPE_LEDSTRIP, {}, 1, "Other");
    EXPECT_TRUE(IsKervaniDevice(&by_vendor));
    EXPECT_TRUE(IsKervaniDevice(&by_name));
    EXPECT_FALSE(IsKervaniDevice(&other));
    EXPECT_FALSE(IsKervaniDevice(nullptr));
    EXPECT_TRUE(IsMotherboardController(&by_vendor));
    EXPECT_FALSE(IsMotherboardController(&other));
}

// ---- Temperature sources

namespace
{
// Lays out one chip the way Linux does under /sys/class/hwmon. The input is in thousandths of a
// degree, so 48000 means 48 °C, and the label file is written only when a label is given.
void WriteHwmon(const TempConfigDir& dir, const std::string& hwmon, const std::string& chip, int milli, const std::string& label = "")
{
    dir.WriteFile("sys/class/hwmon/" + hwmon + "/name", chip + "\n");
    dir.WriteFile("sys/class/hwmon/" + hwmon + "/temp1_input", std::to_string(milli) + "\n");
    if(!label.empty())
    {
        dir.WriteFile("sys/class/hwmon/" + hwmon + "/temp1_label", label + "\n");
    }
}

// Lays out a thermal zone, the other sysfs source of temperatures, with the same unit.
void WriteZone(const TempConfigDir& dir, const std::string& zone, const std::string& type, int milli)
{
    dir.WriteFile("sys/class/thermal/" + zone + "/type", type + "\n");
    dir.WriteFile("sys/class/thermal/" + zone + "/temp", std::to_string(milli) + "\n");
}
}

TEST(KervaniTemperature, SensorFileThenSysfs)
{
    // A fixed current time makes the age of each file exact, independent of the real clock.
    const long long NOW = 1700000000;
    struct Case
    {
        const char* label;
        std::string file;
        bool        sysfs;
        int         want;
    };
    // A file may be up to 10 seconds old: a timestamp ending in 990 is accepted, while 989 is 11
    // seconds old and gives way to the sensor's 48. A reading of 0, a value in quotes, a missing
    // timestamp and broken JSON fall back in the same way.
    const Case cases[] = {
        { "fresh file",          R"({"cpu": 55, "timestamp": 1699999990})",   true,  55 },
        { "fraction of second",  R"({"cpu": 55, "timestamp": 1699999990.9})", true,  55 },
        { "stale file",          R"({"cpu": 55, "timestamp": 1699999989})",   true,  48 },
        { "zero reading",        R"({"cpu": 0, "timestamp": 1700000000})",    true,  48 },
        { "not an integer",      R"({"cpu": "55", "timestamp": 1700000000})", true,  48 },
        { "no timestamp",        R"({"cpu": 55})",                            true,  48 },
        { "broken json",         R"({"cpu": 55,)",                            true,  48 },
        { "no file, no sensors", "",                                          false, -1 },
    };
    for(const Case& c : cases)
    {
        // Each case gets its own directory, so no file of an earlier case can answer for it.
        TempConfigDir dir;
        if(!c.file.empty())
        {
            dir.WriteFile("kv_temperature.json", c.file);
        }
        if(c.sysfs)
        {
            WriteHwmon(dir, "hwmon0", "coretemp", 48000);
        }
        KervaniTemperaturePaths paths{ dir.File("kv_temperature.json").string(), dir.File("sys").string() };
        EXPECT_EQ(ReadCpuTemperatureFrom(paths, NOW), c.want) << c.label;
    }
}

TEST(KervaniTemperature, SysfsSensorChoice)
{
    struct Case
    {
        const char*                 label;
        std::function<void(TempConfigDir&)> setup;
        int                         want;
    };
    // A known CPU chip wins over other chips, and coretemp over k10temp, whatever their hwmon
    // numbers. Thousandths are cut off, so 61500 gives 61. A reading of 900 °C is rejected and the
    // thermal zones are tried, where x86_pkg_temp comes before acpitz. Zones of unknown type are
    // not used, and -1 means no usable value.
    const Case cases[] = {
        { "cpu chip before others", [](TempConfigDir& d) { WriteHwmon(d, "hwmon0", "nvme", 39000); WriteHwmon(d, "hwmon1", "k10temp", 61500, "Tctl"); }, 61 },
        { "coretemp before k10temp", [](TempConfigDir& d) { WriteHwmon(d, "hwmon0", "k10temp", 50000); WriteHwmon(d, "hwmon1", "coretemp", 44000); }, 44 },
        { "implausible input",      [](TempConfigDir& d) { WriteHwmon(d, "hwmon0", "coretemp", 900000); WriteZone(d, "thermal_zone0", "acpitz", 33000); }, 33 },
        { "thermal zones by type",  [](TempConfigDir& d) { WriteZone(d, "thermal_zone0", "acpitz", 33000); WriteZone(d, "thermal_zone1", "x86_pkg_temp", 52000); }, 52 },
        { "unknown zones only",     [](TempConfigDir& d) { WriteZone(d, "thermal_zone0", "iwlwifi_1", 40000); }, -1 },
        { "garbage value",          [](TempConfigDir& d) { d.WriteFile("sys/class/hwmon/hwmon0/name", "coretemp"); d.WriteFile("sys/class/hwmon/hwmon0/temp1_input", "hot"); }, -1 },
    };
    for(const Case& c : cases)
    {
        TempConfigDir dir;
        c.setup(dir);
        EXPECT_EQ(TemperatureSensors::ReadCpuCelsius(dir.File("sys").string()), c.want) << c.label;
    }
}

TEST(KervaniTemperature, CacheRefreshesOncePerInterval)
{
    FakeClock clock;
    int       reads   = 0;
    int       reading = -1;
    std::vector<std::function<void()>> queued;
    // The second function stands in for a worker: it stores the job and accepts it. The test runs
    // the job when it chooses, and so can look at the cache while a refresh is still pending.
    KervaniTemperatureCache cache(3000, [&] { reads++; return reading; },
                                  [&](std::function<void()> job) { queued.push_back(std::move(job)); return true; });

    // The first call queues a refresh and returns -1, as nothing has been read yet. The second
    // finds that refresh pending and must not queue another.
    EXPECT_EQ(cache.Get(), -1);
    EXPECT_EQ(cache.Get(), -1);
    ASSERT_EQ(queued.size(), 1u);
    reading = 70;
    // Running the job does the reading and stores it. Get itself does not call the reader, so a
    // slow sensor cannot hold up its caller.
    queued[0]();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(cache.Get(), 70);

    // One millisecond short of the 3000 ms interval, the stored value is still current and nothing
    // is queued.
    clock.Advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(cache.Get(), 70);
    EXPECT_EQ(queued.size(), 1u);

    // A failed reading is cached as well; the old value shows until it lands.
    reading = -1;
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(cache.Get(), 70);
    ASSERT_EQ(queued.size(), 2u);
    queued[1]();
    // The failed reading replaces the 70 and starts a new interval, so a missing sensor is not
    // read again on every call.
    EXPECT_EQ(cache.Get(), -1);
    EXPECT_EQ(queued.size(), 2u);

    // A time source that reads earlier than the last refresh (a test's fake
    // clock gone, the real one behind it) refreshes at once.
    clock.Advance(-std::chrono::seconds(10));
    EXPECT_EQ(cache.Get(), -1);
    EXPECT_EQ(queued.size(), 3u);

    // A refresh the worker refuses is offered again on the next call.
    int offers = 0;
    // This worker returns false and drops the job, so the reader does not run and the value stays
    // -1. A refused job must not count as pending, or the second call would make no offer.
    KervaniTemperatureCache refused(3000, [] { return 1; }, [&](std::function<void()>) { offers++; return false; });
    EXPECT_EQ(refused.Get(), -1);
    EXPECT_EQ(refused.Get(), -1);
    EXPECT_EQ(offers, 2);
}

TEST(KervaniTemperature, SourceIsClamped)
{
    // The setting is limited to 0 to 2, so 7 becomes 2 and -3 becomes 0.
    SetTemperatureSource(7);
    EXPECT_EQ(TemperatureSource(), 2);
    SetTemperatureSource(-3);
    EXPECT_EQ(TemperatureSource(), 0);
    SetTemperatureSource(1);
    EXPECT_EQ(TemperatureSource(), 1);
    // The setting is shared by the whole process, so it is put back to 0 for the tests that
    // follow.
    SetTemperatureSource(0);
}
