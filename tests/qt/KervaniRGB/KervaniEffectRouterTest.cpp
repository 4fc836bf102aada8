/*
 * Checks how the effect router answers an effect request: with a mode of the device itself or with
 * frames it renders in its own loop. A test builds devices through the fixture, hands them to
 * Apply and then reads the recorded frames and modes, the router's state for the device, or the
 * lines of the audit file. Frames come from direct calls to Tick, and tests that measure time move
 * a FakeClock, so no test waits for a real timer. The tick counter and the audit directory are
 * static, which is why they are aligned or set before anything is counted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "Backstop.h"
#include "FakeClock.h"
#include "KervaniTestDevice.h"
#include "TempConfigDir.h"
#include "LogRecorder.h"
#include "qt/KervaniRGB/KervaniBridge.h"
#include "qt/KervaniRGB/KervaniEffectRouter.h"

namespace
{
using namespace std::chrono_literals;

const QColor RED(255, 0, 0), GREY(200, 200, 200), BLACK(0, 0, 0);

const uint32_t SPEED  = MODE_FLAG_HAS_SPEED;
const uint32_t BRIGHT = MODE_FLAG_HAS_BRIGHTNESS;

// A device without an update thread, so nothing else touches its lock and
// every frame the router offers lands.
class QuietDevice : public RecordingDevice
{
public:
    using RecordingDevice::RecordingDevice;
};

class RouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The audit directory is set through a static function, so it must point at this test's
        // directory before the first Apply; otherwise lines would land where the previous test
        // left it.
        KervaniEffectRouter::SetAuditDirectory(QString::fromStdString(dir.File("logs").string()));
    }

    QuietDevice* Device(const std::string& name, uint32_t type, const std::vector<TestMode>& modes, uint32_t leds = 4,
                        const std::string& vendor = "Test")
    {
        devices.push_back(std::make_unique<QuietDevice>(name, type, modes, leds, vendor));
        devices.back()->StopThread();
        return devices.back().get();
    }

    // Audit lines without their time stamps.
    std::vector<std::string> AuditLines()
    {
        EXPECT_TRUE(KervaniEffectRouter::FlushGroupEffectAudit());
        std::ifstream            in(dir.File("logs/GroupEffectAudit.log"));
        std::vector<std::string> lines;
        std::regex               stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )");
        for(std::string line; std::getline(in, line);)
        {
            EXPECT_TRUE(std::regex_search(line, stamp)) << line;
            lines.push_back(line.substr(24));
        }
        return lines;
    }

    // A red request that leaves the other fields at their defaults. The total decides whether the
    // audit is written: the default 10 stands for a group, while 0 makes a single-device request
    // that adds no lines.
    static KervaniEffectRequest Request(const char* effect, uint32_t total = 10)
    {
        KervaniEffectRequest r;
        r.effect = effect;
        r.color  = RED;
        r.total  = total;
        return r;
    }

    // Members are destroyed in reverse order: the router goes first, while the devices it holds
    // states for still exist, and the directory with the log goes last.
    TempConfigDir                              dir;
    std::vector<std::unique_ptr<QuietDevice>>  devices;
    KervaniEffectRouter                        router;
};

// Cuts an audit line down to its decision and mode index: "... result=software-forced
// hardware_mode=0" becomes "software-forced @0". The offsets 8 and 15 are the lengths of the two
// search words with their leading space. A line without a result is returned whole, so a failed
// comparison shows it.
std::string ResultOf(const std::string& line)
{
    std::size_t at  = line.find(" result=");
    std::size_t end = line.find(" hardware_mode=");
    return at == std::string::npos ? line : line.substr(at + 8, end - at - 8) + " @" + line.substr(end + 15);
}
}

// A state exists exactly when the router renders the effect itself, so a row that is ok but has no
// state means that a hardware mode was chosen.
TEST_F(RouterTest, HardwareOrSoftwareDecision)
{
    struct Case
    {
        const char*           label;
        std::string           name;
        std::string           vendor;
        uint32_t              type;
        std::vector<TestMode> modes;
        const char*           effect;
        bool                  force;
        bool                  ok;
        bool                  software;
        std::string           decision;
    };
    // The number after @ depends on the decision. For software-forced it is the index of Direct, 1
    // in the row that lists Wave first; for software-fallback it is the alias mode that was found
    // and passed over, 1 for Spectrum. The KERVANI hub has Spectrum, a generic alias of rainbow,
    // and Direct as well, yet its unforced request fails: it takes the exact mode or nothing.
    const Case cases[] = {
        { "forced software", "Strip", "Test", DEVICE_TYPE_LEDSTRIP, { DirectMode(), { "Wave", SPEED } }, "Wave", true, true, true, "software-forced @0" },
        { "forced on a graphics card", "Card", "Test", DEVICE_TYPE_GPU, { DirectMode(), { "Wave", SPEED } }, "Wave", true, true, false, "hardware exact=1 animated=1 @1" },
        { "brand device exact mode", "Hub", "KERVANI", DEVICE_TYPE_MOTHERBOARD, { DirectMode(), { "Wave", SPEED } }, "wave", false, true, false, "hardware exact=1 animated=1 @1" },
        { "brand device without the mode", "Hub", "KERVANI", DEVICE_TYPE_MOTHERBOARD, { DirectMode(), { "Spectrum", SPEED } }, "Rainbow", false, false, false, "failed @-1" },
        { "brand device forced", "Hub", "KERVANI", DEVICE_TYPE_MOTHERBOARD, { { "Wave", SPEED }, DirectMode() }, "Wave", true, true, true, "software-forced @1" },
        { "breathing with brightness", "Fan", "Test", DEVICE_TYPE_COOLER, { DirectMode(), { "Breathing", SPEED | BRIGHT } }, "breathing", false, true, false, "hardware-breathing @1" },
        { "ENE alias word", "ENE DRAM", "Test", DEVICE_TYPE_DRAM, { DirectMode(), { "Spectrum", SPEED } }, "cycling", false, true, true, "software-fallback exact=0 animated=1 @1" },
        { "alias mode without Direct", "Strip", "Test", DEVICE_TYPE_LEDSTRIP, { { "Spectrum Cycle", SPEED } }, "rainbow", false, true, false, "hardware exact=0 animated=1 @0" },
        { "no mode at all", "Strip", "Test", DEVICE_TYPE_LEDSTRIP, { { "Glow" }, DirectMode() }, "meteor", false, true, true, "software-no-hardware @-1" },
        { "nothing possible", "Strip", "Test", DEVICE_TYPE_LEDSTRIP, { { "Glow" } }, "meteor", false, false, false, "failed @-1" },
        { "still mode", "Strip", "Test", DEVICE_TYPE_LEDSTRIP, { DirectMode(), { "Static" } }, "Static", false, true, false, "hardware exact=1 animated=0 @1" },
    };
    for(const Case& c : cases)
    {
        QuietDevice* dev = Device(c.name, c.type, c.modes, 4, c.vendor);
        // The audit file grows over the whole table, so each row looks at the two lines after its
        // starting count: a begin line with mode -1, written before the decision, and the
        // decision.
        std::size_t  before = AuditLines().size();
        EXPECT_EQ(router.Apply(dev, Request(c.effect), c.force), c.ok) << c.label;
        EXPECT_EQ(router.State(dev) != nullptr, c.software) << c.label;
        std::vector<std::string> lines = AuditLines();
        ASSERT_EQ(lines.size(), before + 2) << c.label;
        EXPECT_EQ(ResultOf(lines[before]), "begin @-1") << c.label;
        EXPECT_EQ(ResultOf(lines[before + 1]), c.decision) << c.label;
        router.StopAll();
    }
    EXPECT_FALSE(router.Apply(nullptr, Request("Wave"), false));
}

TEST_F(RouterTest, EveryGenericAliasRowInOrder)
{
    // ExpectAliasPicks tries each row with ever fewer candidates. For static it first offers
    // Direct and Static, in that device order, and wants Static; then Direct alone, and wants
    // Direct. Both multicolor water effects share one list, so effect 2 prefers a mode named
    // Multicolor Water 1.
    const std::vector<AliasRow> rows = {
        { "static",             { "Static", "Direct" } },
        { "breathing",          { "Breathing", "Breath", "Pulse" } },
        { "cycling",            { "Cycling", "Color Cycle", "Rainbow Wave", "Spectrum Cycle", "Spectrum" } },
        { "random",             { "Random", "Random Fade", "Random Flash", "Random Flicker", "Magic", "Flashing", "Double Flashing" } },
        { "wave",               { "Wave", "Patrolling", "Streaming", "Chase Fade", "Chase" } },
        { "water",              { "Water", "Flowing", "Chase Fade", "Chase" } },
        { "rainbow",            { "Rainbow", "Rainbow Wave", "Spectrum", "Spectrum Cycle" } },
        { "multicolor cycling", { "Multicolor CYCLING", "Color Cycle", "Rainbow Wave", "Spectrum", "Rainbow" } },
        { "sunrise",            { "Sunrise", "Fadein", "Random", "Chase Fade" } },
        { "rotate star",        { "Rotate Star", "Whirling", "Flowing", "Chase Fade", "Chase" } },
        { "meteor",             { "Meteor", "Streaming", "Chase Fade", "Chase" } },
        { "cycle breathing",    { "Cycle Breathing", "Color Cycle", "Breathing" } },
        { "raining",            { "Raining", "Meteor", "Streaming", "Chase Fade" } },
        { "multicolor water 1", { "Multicolor Water 1", "Multicolor Water 2", "Water", "Patrolling", "Flowing", "Chase Fade" } },
        { "multicolor water 2", { "Multicolor Water 1", "Multicolor Water 2", "Water", "Patrolling", "Flowing", "Chase Fade" } },
    };
    GenericAdapter adapter;
    ExpectAliasPicks(rows, [&adapter](RecordingDevice& device, const char* effect) {
        const int mode = adapter.HardwareMode(&device, Request(effect));
        return mode < 0 ? std::string() : device.modes[mode].name;
    });
}

// The ENE chip's own mode words, each on a memory module that has only that
// mode; an effect without a word finds none of them.
TEST_F(RouterTest, EneModeWordsInFull)
{
    const std::pair<const char*, const char*> words[] = {
        { "cycling", "Spectrum" },           { "random", "Random Flicker" },
        { "multicolor cycling", "Spectrum" }, { "cycle breathing", "Breathing" },
        { "rainbow", "" },                   { "wave", "" },
    };
    ENEDramAdapter adapter;
    for(const auto& [effect, mode] : words)
    {
        // An empty word keeps all three modes. Rainbow therefore has Spectrum within reach, which
        // the generic table would accept, and must still find nothing.
        std::vector<TestMode> modes = { { "Spectrum" }, { "Random Flicker" }, { "Breathing" } };
        std::erase_if(modes, [mode = std::string(mode)](const TestMode& m) { return !mode.empty() && m.name != mode; });
        QuietDevice* dram = Device("ENE DRAM", DEVICE_TYPE_DRAM, modes);
        ASSERT_TRUE(adapter.Matches(dram));
        const int found = adapter.HardwareMode(dram, Request(effect));
        EXPECT_EQ(found < 0 ? std::string() : dram->modes[found].name, mode) << effect;
    }
}

TEST_F(RouterTest, WaterEffectNames)
{
    const std::pair<const char*, bool> names[] = {
        { "water", true },          { " Multicolor Water 1 ", true }, { "MULTICOLOR WATER 2", true },
        { "multicolor water", false }, { "Multicolor Water 3", false }, { "wave", false }, { "", false },
    };
    for(const auto& [name, water] : names)
    {
        EXPECT_EQ(KervaniEffectRouter::IsWaterEffect(name), water) << name;
    }
}

TEST_F(RouterTest, AuditLineFormatAndSingleDevices)
{
    QuietDevice*         dev = Device("Desk 100% Strip", DEVICE_TYPE_LEDSTRIP, { DirectMode() });
    KervaniEffectRequest r   = Request("Wave");
    r.seed                   = 5;
    r.start                  = 3;
    r.brightness             = 80;
    r.speed                  = 40;
    r.direction              = 1;
    ASSERT_TRUE(router.Apply(dev, r, true));
    std::vector<std::string> lines = AuditLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "router device=Desk 100% Strip mode=Wave force=1 seed=5 start=3 total=10 brightness=80 speed=40 "
                        "direction=1 result=software-forced hardware_mode=0");

    ASSERT_TRUE(router.Apply(dev, Request("Wave", 0), true));
    EXPECT_EQ(AuditLines().size(), 2u);

    KervaniEffectRouter::WriteGroupEffectAudit("group apply done");
    EXPECT_EQ(AuditLines().back(), "group apply done");
}

TEST_F(RouterTest, AuditFileRotatesPastFiveMiB)
{
    std::filesystem::create_directories(dir.File("logs"));
    // 1023 characters plus the newline make 1024 bytes, and 6 * 1024 such lines make 6 MiB, beyond
    // the 5 MiB limit. The block closes both streams before the router writes.
    std::string old_line(1023, 'x');
    {
        std::ofstream big(dir.File("logs/GroupEffectAudit.log"));
        for(int i = 0; i < 6 * 1024; i++)
        {
            big << old_line << '\n';
        }
        std::ofstream older(dir.File("logs/GroupEffectAudit.log.1"));
        older << "older\n";
    }
    KervaniEffectRouter::WriteGroupEffectAudit("after rotation");
    std::vector<std::string> lines = AuditLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "after rotation");
    // Exactly 6 MiB shows that the full log replaced the old .1 file; appending would have added
    // the 6 bytes of "older" and its newline.
    EXPECT_EQ(std::filesystem::file_size(dir.File("logs/GroupEffectAudit.log.1")), 6u * 1024 * 1024);

    // Exactly 5 MiB is not beyond the limit.
    std::filesystem::resize_file(dir.File("logs/GroupEffectAudit.log"), 5u * 1024 * 1024);
    KervaniEffectRouter::WriteGroupEffectAudit("kept");
    ASSERT_TRUE(KervaniEffectRouter::FlushGroupEffectAudit());
    EXPECT_GT(std::filesystem::file_size(dir.File("logs/GroupEffectAudit.log")), 5u * 1024 * 1024);
}

TEST_F(RouterTest, HardwareModeGetsTheRequest)
{
    const uint32_t colours = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | SPEED | MODE_FLAG_HAS_DIRECTION_LR;
    QuietDevice*   dev = Device("Fan", DEVICE_TYPE_COOLER,
                                { { "Wave", colours, MODE_COLORS_MODE_SPECIFIC, 4, 0, 2 },
                                  { "Static", MODE_FLAG_HAS_PER_LED_COLOR | BRIGHT, MODE_COLORS_PER_LED, 0, 255 } });
    KervaniEffectRequest r = Request("Wave", 0);
    // Three colours go to a mode with room for two, so the third is cut. Brightness 50 halves the
    // others, 200 to 100 and 50 to 25, and speed 100 maps to the maximum 4. Direction 0 differs
    // from the 1 that the device starts with, so a value that was not passed on would show.
    r.colors               = { QColor(200, 100, 0), QColor(0, 50, 100), RED };
    r.brightness           = 50;
    r.speed                = 100;
    r.direction            = 0;
    ASSERT_TRUE(router.Apply(dev, r, false));
    EXPECT_EQ(dev->GetActiveMode(), 0);
    EXPECT_EQ(dev->GetModeColorsCount(0), 2u);
    // No brightness control on the mode: its colours carry the brightness.
    EXPECT_EQ(dev->GetModeColor(0, 0), ToDeviceColor(QColor(100, 50, 0)));
    EXPECT_EQ(dev->GetModeColor(0, 1), ToDeviceColor(QColor(0, 25, 50)));
    EXPECT_EQ(dev->GetModeSpeed(0), 4u);
    EXPECT_EQ(dev->GetModeDirection(0), 0u);

    dev->ClearRecords();
    r.effect = "Static";
    ASSERT_TRUE(router.Apply(dev, r, false));
    // Half of 255 is 127.5, rounded up to 128. This mode dims by itself, so the LED colours stay
    // full red instead of being dimmed twice.
    EXPECT_EQ(dev->GetModeBrightness(1), 128u);
    EXPECT_EQ(dev->GetColor(3), ToDeviceColor(RED));
    EXPECT_EQ(dev->Frames().size(), 1u);
    EXPECT_GE(dev->ModeRequests(), 1u);
}

TEST_F(RouterTest, FrameLoopRendersEveryFiftyMilliseconds)
{
    FakeClock    clock;
    QuietDevice* strip = Device("Strip", DEVICE_TYPE_LEDSTRIP, { DirectMode() }, 6);
    QuietDevice* card  = Device("Card", DEVICE_TYPE_GPU, { DirectMode() }, 3);
    // The request spans nine LEDs: the strip takes 0 to 5 and the card, starting at 6, takes 6 to
    // 8.
    KervaniEffectRequest r = Request("rainbow", 9);
    r.colors               = { RED, GREY, BLACK };
    router.RestartClock();
    ASSERT_TRUE(router.Apply(strip, r, true));
    r.start = 6;
    ASSERT_TRUE(router.Apply(card, r, false));
    ASSERT_NE(router.State(card), nullptr);
    EXPECT_TRUE(router.IsTimerActive());
    EXPECT_EQ(router.ClockElapsedMs(), 0);
    strip->ClearRecords();
    card->ClearRecords();

    for(int tick = 1; tick <= 8; tick++)
    {
        clock.Advance(50ms);
        router.Tick();
        // The first tick can be compared with a bare RenderFrame at 0.05 s; later frames are
        // blended with the one before.
        if(tick == 1)
        {
            std::vector<rgb_color> want;
            RenderFrame(*router.State(strip), 6, 0.05, want);
            EXPECT_EQ(strip->Frames().back(), want);
        }
    }
    // The graphics card gets 2 frames in 8 ticks, one in four, while its counter advances on each
    // tick.
    EXPECT_EQ(strip->Frames().size(), 8u);
    EXPECT_EQ(card->Frames().size(), 2u);
    EXPECT_EQ(router.State(card)->frame_counter, 8u);
    // The loop writes whole frames, never LED by LED.
    EXPECT_EQ(strip->set_color_calls.load(), 0);
}

TEST_F(RouterTest, SecondFrameIsSmoothed)
{
    FakeClock    clock;
    QuietDevice* dev = Device("Strip", DEVICE_TYPE_LEDSTRIP, { DirectMode() }, 1);
    // With this seed the one LED is dark until 125 ms, a drop until 625 ms and dark again.
    KervaniEffectRequest r = Request("raining", 0);
    r.seed                 = 100;
    r.colors               = { GREY, BLACK };
    ASSERT_TRUE(router.Apply(dev, r, true));
    // Going down the blend still truncates the whole sum: 139 - 62.55 is 76, not 77.
    const std::pair<std::chrono::milliseconds, int> steps[] = { { 50ms, 0 }, { 100ms, 90 }, { 50ms, 139 }, { 450ms, 76 }, { 50ms, 41 } };
    // Each frame is 45 % new and 55 % previous, truncated. The drop gives 0.45 * 200 = 90, then
    // 49.5 + 90 = 139; after it ends, 0.55 * 139 gives 76 and 0.55 * 76 gives 41.
    for(const auto& [advance, level] : steps)
    {
        clock.Advance(advance);
        router.Tick();
        EXPECT_EQ(dev->GetColor(0), ToRGBColor(level, level, level)) << router.ClockElapsedMs() << " ms";
    }
}

TEST_F(RouterTest, StaticEffectWritesOnceAndRepeatsAt150ms)
{
    FakeClock    clock;
    QuietDevice* dev = Device("Strip", DEVICE_TYPE_LEDSTRIP, { { "Glow" }, DirectMode() }, 3);
    KervaniEffectRequest r = Request("static", 0);
    r.colors               = { RED, BLACK };
    ASSERT_TRUE(router.Apply(dev, r, true));
    EXPECT_EQ(dev->GetActiveMode(), 1);
    ASSERT_EQ(dev->Frames().size(), 1u);
    EXPECT_EQ(dev->Frames()[0], (std::vector<rgb_color>{ 0, ToRGBColor(127, 0, 0), ToRGBColor(255, 0, 0) }));

    // The repeat is due 150 ms after Apply: ticks at 100 and 149 ms write nothing, the one at 150
    // ms does. The ten ticks after it show that it happens once.
    clock.Advance(100ms);
    router.Tick();
    clock.Advance(49ms);
    router.Tick();
    EXPECT_EQ(dev->Frames().size(), 1u);
    clock.Advance(1ms);
    router.Tick();
    EXPECT_EQ(dev->Frames().size(), 2u);
    for(int i = 0; i < 10; i++)
    {
        clock.Advance(50ms);
        router.Tick();
    }
    EXPECT_EQ(dev->Frames().size(), 2u);
    EXPECT_EQ(router.State(dev)->frame_counter, 0u);
}

TEST_F(RouterTest, BusyDeviceNeverStallsTheLoop)
{
    FakeClock    clock;
    QuietDevice* busy = Device("Busy", DEVICE_TYPE_LEDSTRIP, { DirectMode() }, 4);
    QuietDevice* idle_dev = Device("Free", DEVICE_TYPE_LEDSTRIP, { DirectMode() }, 4);
    ASSERT_TRUE(router.Apply(busy, Request("wave", 0), true));
    ASSERT_TRUE(router.Apply(idle_dev, Request("wave", 0), true));
    busy->ClearRecords();
    idle_dev->ClearRecords();

    struct Holder
    {
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
    };
    // Takes the lock on a thread of its own, because trying a std::shared_mutex again on the
    // thread that owns it is undefined. The wait is bounded, so a Tick that blocks on the lock
    // gets through in the end and the test fails instead of hanging.
    auto hold = [](QuietDevice* dev, Holder& h, bool exclusive) {
        return std::thread([dev, &h, exclusive] {
            if(exclusive)
            {
                dev->access_mutex.lock();
            }
            else
            {
                dev->access_mutex.lock_shared();
            }
            h.held = true;
            for(int i = 0; i < BACKSTOP_MS && !h.release; i++)
            {
                std::this_thread::sleep_for(1ms);
            }
            exclusive ? dev->access_mutex.unlock() : dev->access_mutex.unlock_shared();
        });
    };

    // A writer holds the data lock: the device misses the frame entirely.
    Holder writer;
    std::thread t1 = hold(busy, writer, true);
    while(!writer.held)
    {
        std::this_thread::yield();
    }
    auto began = std::chrono::steady_clock::now();
    clock.Advance(50ms);
    router.Tick();
    auto took = std::chrono::steady_clock::now() - began;
    writer.release = true;
    t1.join();
    EXPECT_LT(took, 1s);
    EXPECT_EQ(busy->Frames().size(), 0u);
    EXPECT_EQ(idle_dev->Frames().size(), 1u);

    // A reader (a hook sending the last frame) holds it: the frame is dropped,
    // the LED update is still asked for, and the frame still counts for smoothing.
    Holder reader;
    std::vector<rgb_color> before = busy->colors;
    std::thread t2 = hold(busy, reader, false);
    while(!reader.held)
    {
        std::this_thread::yield();
    }
    clock.Advance(50ms);
    router.Tick();
    reader.release = true;
    t2.join();
    EXPECT_EQ(busy->Frames().size(), 1u);
    EXPECT_EQ(busy->colors, before);
    // The rendered frame is stored although the device did not take it, so smoothing continues
    // from it. Once the lock is free, the next frame reaches the device and both agree again.
    EXPECT_EQ(router.State(busy)->previous_frame.size(), 4u);

    clock.Advance(50ms);
    router.Tick();
    EXPECT_EQ(busy->colors, router.State(busy)->previous_frame);
}

TEST_F(RouterTest, SeedsTimerAndClockLifecycle)
{
    FakeClock    clock;
    QuietDevice* a = Device("A", DEVICE_TYPE_LEDSTRIP, { DirectMode() });
    QuietDevice* b = Device("B", DEVICE_TYPE_LEDSTRIP, { DirectMode() });
    ASSERT_TRUE(router.Apply(a, Request("random", 0), true));
    ASSERT_TRUE(router.Apply(b, Request("random", 0), true));
    // Without a seed each device gets its own, so the two run differently; a given seed is used as
    // it is, so devices that share it agree.
    EXPECT_NE(router.State(a)->effective_seed, router.State(b)->effective_seed);
    KervaniEffectRequest seeded = Request("random", 0);
    seeded.seed                 = 77;
    ASSERT_TRUE(router.Apply(a, seeded, true));
    ASSERT_TRUE(router.Apply(b, seeded, true));
    EXPECT_EQ(router.State(a)->effective_seed, 77u);
    EXPECT_EQ(router.State(b)->effective_seed, 77u);

    clock.Advance(500ms);
    EXPECT_EQ(router.ClockElapsedMs(), 500);
    // Drops the states of devices not in the list. As b remains, the timer keeps running; stopping
    // b, the last one, ends both timer and clock.
    router.RetainDevices({ b });
    EXPECT_EQ(router.State(a), nullptr);
    EXPECT_TRUE(router.IsTimerActive());
    router.StopDevice(b);
    EXPECT_FALSE(router.IsTimerActive());
    EXPECT_FALSE(router.IsClockValid());

    clock.Advance(500ms);
    ASSERT_TRUE(router.Apply(a, seeded, true));
    EXPECT_TRUE(router.IsTimerActive());
    // The clock starts anew with the first device after an idle time. It reads 0 rather than a
    // time that includes the idle 500 ms.
    EXPECT_EQ(router.ClockElapsedMs(), 0);

    // A hardware decision takes the device out of the frame loop.
    QuietDevice* c = Device("C", DEVICE_TYPE_LEDSTRIP, { DirectMode(), { "Static" } });
    ASSERT_TRUE(router.Apply(c, Request("static", 0), true));
    // The second Apply is not forced and finds the Static mode, so the state made by the first
    // must go; otherwise the loop would keep writing over the hardware effect.
    ASSERT_TRUE(router.Apply(c, Request("static", 0), false));
    EXPECT_EQ(router.State(c), nullptr);

    router.RetainDevices({});
    EXPECT_EQ(router.StateCount(), 0u);
    EXPECT_FALSE(router.IsTimerActive());
    EXPECT_TRUE(KervaniEffectRouter::IsWaterEffect(" Multicolor Water 2"));
    EXPECT_FALSE(KervaniEffectRouter::IsWaterEffect("wave"));
}

TEST_F(RouterTest, TickCounterIsSharedAndWrapsAtSixty)
{
    KervaniEffectRouter other;
    // Earlier ticks in the process may have left the shared counter anywhere from 0 to 59. Up to
    // 59 ticks bring it round to 0 before the recorder starts.
    for(int i = 0; i < 60 && KervaniEffectRouter::TickCounter() != 0; i++)
    {
        router.Tick();
    }
    ASSERT_EQ(KervaniEffectRouter::TickCounter(), 0u);
    LogRecorder log;
    // Two routers with 30 ticks each make 60 in all, so the counter wraps once and one line
    // appears. With a counter per router neither would reach 60.
    for(int i = 0; i < 30; i++)
    {
        router.Tick();
        other.Tick();
    }
    EXPECT_EQ(KervaniEffectRouter::TickCounter(), 0u);
    // The periodic line is for debugging: every 3 s it would flood the log.
    EXPECT_EQ(log.Count(LL_DEBUG, "[Kervani] router tick:"), 1u);
    EXPECT_EQ(log.Count(LL_INFO, "[Kervani] router tick:"), 0u);
    router.Tick();
    EXPECT_EQ(KervaniEffectRouter::TickCounter(), 1u);
}
