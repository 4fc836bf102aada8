#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"

#include "Controllers/FnaticStreakController/FnaticStreakControllerDetect.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace
{
FakeHid::VirtualDevice Keyboard(uint16_t pid)
{
    return {.path = "/dev/hidraw40", .vendor_id = 0x2F0E, .product_id = pid, .release_number = 0x0123,
            .interface_number = 1};
}

const std::string KEEPALIVE = "output 00 07 01 00 00 00 00 00 07 /65";
const std::string APPLY     = "output 00 13 01 00 00 00 00 00 13 /65";
const std::string CLOSE     = "output 00 04 02 00 00 00 00 00 04 01 /65";

// The chunk offsets (bytes 5-7) of the per-key frame's reports.
std::vector<size_t> ChunkOffsets(const std::string& path)
{
    std::vector<size_t> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind == FakeHid::Report::Write && r.bytes.size() == 65 && r.bytes[1] == 0x0F)
        {
            out.push_back(r.bytes[5] | (r.bytes[6] << 8) | (r.bytes[7] << 16));
        }
    }
    return out;
}

std::vector<uint8_t> LastReport(const std::string& path)
{
    return FakeHid::LastWritten(path);
}

class FnaticStreakDetectionTest : public HIDFamilyDetectionTest<&DetectFnaticStreakKeyboard>
{
};
}

TEST(FnaticStreakTest, PerKeyFrames)
{
    struct Case
    {
        const char*         name;
        uint16_t            pid;
        size_t              leds;
        std::vector<size_t> offsets;
        uint8_t             size_low;
    };
    const Case cases[] = {
        {"Fnatic Streak", 0x0101, 124, {0, 57, 114, 171, 228, 285, 342}, 374 & 0xFF},
        {"Fnatic miniStreak", 0x0102, 106, {0, 57, 114, 171, 228, 285}, 320 & 0xFF},
    };
    ManualClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FakeHid::VirtualDevice   kb = Keyboard(c.pid);
        std::unique_ptr<RGBController> d  = DetectOnFake(DetectFnaticStreakKeyboard, kb, c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetVersion(), "01.23");
        ASSERT_EQ(d->colors.size(), c.leds);
        d->colors[1]        = ToRGBColor(255, 10, 200);    // "Key: Escape", slot 1
        d->modes[0].brightness = 50;
        d->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        EXPECT_EQ(ChunkOffsets(kb.path), c.offsets);
        const std::vector<FakeHid::Report> reports = FakeHid::Reports(kb.path);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].bytes[2], c.size_low);
        // Slot 1 sits at payload bytes 5-7, after 0F 03 and slot 0.
        EXPECT_EQ(Hex(std::vector<uint8_t>(reports[0].bytes.begin() + 8, reports[0].bytes.begin() + 16)),
                  "0f 03 00 00 00 7f 05 64");
    }
    FakeHid::Reset();
}

TEST(FnaticStreakTest, Streak65SendsOnlyTheFirstKey)
{
    ManualClock                    clock;
    const FakeHid::VirtualDevice   kb = Keyboard(0x0105);
    std::unique_ptr<RGBController> d  = DetectOnFake(DetectFnaticStreakKeyboard, kb, "Fnatic Streak65");
    ASSERT_NE(d, nullptr);
    d->colors[0] = ToRGBColor(1, 2, 3);
    d->colors[1] = ToRGBColor(4, 5, 6);
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    EXPECT_EQ(HidTraffic(kb.path),
              std::vector<std::string>{"output 0f 15 00 00 00 00 00 0f 03" + RepeatBytes(16, "ff") + " 01 02 03 /64"});
    FakeHid::Reset();
}

TEST(FnaticStreakTest, Effects)
{
    auto effect = [](int mode_idx, std::function<void(mode&)> set) {
        return [=](RGBController& d) {
            set(d.modes[mode_idx]);
            SelectMode(d, mode_idx);
        };
    };
    const TrafficCase cases[] = {
        {"Pulse at half brightness", effect(1, [](mode& m) {
             m.colors[0]  = ToRGBColor(255, 0, 100);
             m.brightness = 50;
         }),
         {"output 00 05 09 00 00 00 00 00 05 01 02 06 00 7f 00 32 32 /65", APPLY, CLOSE}},
        {"Wave left", effect(2, [](mode& m) { m.direction = MODE_DIRECTION_LEFT; }),
         {"output 00 05 0a 00 00 00 00 00 05 01 02 07 00 00 00 00 32 02 /65", APPLY, CLOSE}},
        {"Rain maps random 1 to 2", effect(5, [](mode& m) {
             m.colors.clear();
             m.direction = MODE_DIRECTION_UP;
         }),
         {"output 00 05 0a 00 00 00 00 00 05 01 02 0b 02 00 00 00 32 04 /65", APPLY, CLOSE}},
        {"Reactive", effect(3, [](mode&) {}),
         {"output 00 05 0a 00 00 00 00 00 05 01 02 09 00 00 00 00 32 01 /65", APPLY, CLOSE}},
        {"Rainbow Gradient at brightness 100", effect(7, [](mode&) {}),
         {"output 00 05 2d 00 00 00 00 00 05 01 02 0c 06 ff 00 00 00 ff ff 00 14 00 ff 00 28 00 ff ff 3c 00 00 ff 50 "
          "ff 00 ff 64 /65",
          APPLY, CLOSE}},
        {"Spectrum Cycle", effect(6, [](mode& m) { m.brightness = 0; }),
         {"output 00 05 2f 00 00 00 00 00 05 01 02 0d 01 06 00 00 00 00 00 00 00 14 00 00 00 28 00 00 00 3c 00 00 00 50 "
          "00 00 00 64 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 32 /65",
          APPLY, CLOSE}},
        {"Direct sends nothing by itself", effect(0, [](mode&) {}), {}},
    };
    ManualClock clock;
    ExpectTrafficTable(DetectFnaticStreakKeyboard, Keyboard(0x0101), "Fnatic Streak", cases);
}

TEST(FnaticStreakTest, KeepaliveWhileDirectIsIdle)
{
    ManualClock                    clock;
    const FakeHid::VirtualDevice   kb = Keyboard(0x0101);
    std::unique_ptr<RGBController> d  = DetectOnFake(DetectFnaticStreakKeyboard, kb, "Fnatic Streak");
    ASSERT_NE(d, nullptr);
    for(int step = 0; step < 10; step++)
    {
        clock.Advance(50ms);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(CountTraffic(kb.path, KEEPALIVE), 0u) << "not past 500 ms yet";
    for(size_t n = 1; n <= 3; n++)
    {
        clock.Advance(100ms);
        ASSERT_TRUE(WaitForTraffic(kb.path, KEEPALIVE, n));
    }

    // A frame's chunks stay together while pings fall due.
    FakeHid::ClearReports();
    d->UpdateLEDs();
    clock.Advance(100ms);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<std::string> t = HidTraffic(kb.path);
    auto first = std::find_if(t.begin(), t.end(), [](const std::string& l) { return l.rfind("output 00 0f", 0) == 0; });
    ASSERT_LE(first + 7, t.end());
    EXPECT_EQ(std::count_if(first, first + 7, [](const std::string& l) { return l.rfind("output 00 0f", 0) == 0; }), 7);

    // Any other mode gets no ping.
    SelectMode(*d, 7);
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::this_thread::sleep_for(10ms);
    FakeHid::ClearReports();
    for(int step = 0; step < 10; step++)
    {
        clock.Advance(100ms);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(CountTraffic(kb.path, KEEPALIVE), 0u);
    d.reset();
    FakeHid::Reset();
}

TEST_F(FnaticStreakDetectionTest, Registrations)
{
    const HIDRegistration rows[] = {{"Fnatic miniStreak", 0x2F0E, 0x0102, 1},
                                    {"Fnatic Streak65", 0x2F0E, 0x0105, 1},
                                    {"Fnatic Streak", 0x2F0E, 0x0101, 1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 40);
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Fnatic miniStreak", "Fnatic Streak65", "Fnatic Streak"}));
}
