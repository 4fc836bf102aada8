#include "DetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "AdapterTables.h"
#include "ModeRows.h"

#include "Controllers/KERVANIInternalUSBController/KERVANIInternalUSBControllerDetect.h"
#include "Controllers/KERVANIInternalUSBV2Controller/KERVANIInternalUSBV2Controller.h"
#include "Controllers/KERVANIInternalUSBV2Controller/KERVANIInternalUSBV2ControllerDetect.h"
#include "Controllers/KERVANIInternalUSBV2Controller/RGBController_KERVANIInternalUSBV2.h"
#include "hid/HidShutdown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw7";
using V2         = KERVANIInternalUSBV2Controller;

// A fake clock that lets the device answer while the program waits: the
// handshake reply arrives during the 30 ms pause after the request.
class DeviceClock : public FakeClock
{
public:
    void SleepFor(Clock::duration d) override
    {
        long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
        std::function<void(long long)> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            sleeps_ms.push_back(ms);
            if(ms == 30 && next_reply < handshake_replies.size())
            {
                if(!handshake_replies[next_reply].empty())
                {
                    FakeHid::QueueReply(PATH, FakeHid::Report::Read, handshake_replies[next_reply]);
                }
                next_reply++;
            }
            hook = on_sleep;
        }
        if(hook)
        {
            hook(ms);
        }
        FakeClock::SleepFor(d);
    }

    // One entry per handshake request: the reply, or empty for none.
    void ScriptHandshakes(std::vector<std::vector<uint8_t>> replies)
    {
        std::lock_guard<std::mutex> lock(mutex);
        handshake_replies = std::move(replies);
        next_reply        = 0;
    }
    std::vector<long long> SleepsMs()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sleeps_ms;
    }
    void ClearSleepsMs()
    {
        std::lock_guard<std::mutex> lock(mutex);
        sleeps_ms.clear();
    }

    std::function<void(long long)> on_sleep;

private:
    std::mutex                        mutex;
    std::vector<std::vector<uint8_t>> handshake_replies;
    size_t                            next_reply = 0;
    std::vector<long long>            sleeps_ms;
};

// Handshake reply with a zone mask and the eight maximum LED counts.
std::vector<uint8_t> Handshake(const std::string& mask, const std::string& maxima = "78 78 78 78 78 78 78 78")
{
    return Bytes("01 0f 00 00 " + mask + " " + maxima, 64);
}

void ScriptZone(const std::string& zone_bit, const std::string& settings)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 11 " + zone_bit),
                             Bytes("01 11 " + zone_bit + " " + settings, 64));
}

class KervaniV2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x1A86, 0xE30B});
        sysfs.SetDmi("board_vendor", "Kervani Technology");
        sysfs.SetDmi("board_name", "Z890 KV");
    }
    void TearDown() override
    {
        dev.reset();
        controller.reset();
        FakeHid::Reset();
    }

    std::unique_ptr<serial_port> OpenPty()
    {
        pty       = std::make_unique<FakeSerialPty>();
        auto port = std::make_unique<serial_port>();
        EXPECT_TRUE(port->serial_open(pty->Path().c_str(), 115200));
        return port;
    }

    void MakeController(std::unique_ptr<serial_port> port = nullptr)
    {
        controller = std::make_unique<V2>(hid_open_path(PATH), PATH, std::move(port));
    }

    // Two zones: strip header 1 with 2 LEDs, strip header 2 with 18.
    void MakeDevice(std::unique_ptr<serial_port> port = nullptr)
    {
        clock.ScriptHandshakes({Handshake("03", "78 3c")});
        ScriptZone("01", "11 02 01 80 ff");
        ScriptZone("02", "11 12 01 80 ff");
        dev = std::make_unique<RGBController_KERVANIInternalUSBV2>(new V2(hid_open_path(PATH), PATH, std::move(port)));
        FakeHid::ClearReports();
        clock.ClearSleepsMs();
    }

    void SelectMode(int index)
    {
        dev->SetActiveMode(index);    // asks for a mode update itself
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    std::vector<std::string> Traffic() { return HidTraffic(PATH); }

    FakeSysfs                                           sysfs;
    DeviceClock                                         clock;
    RecordingSerialLines                                lines;
    std::unique_ptr<FakeSerialPty>                      pty;
    std::unique_ptr<V2>                                 controller;
    std::unique_ptr<RGBController_KERVANIInternalUSBV2> dev;
};

hid_device_info Info()
{
    hid_device_info i{};
    i.path       = const_cast<char*>(PATH);
    i.vendor_id  = 0x1A86;
    i.product_id = 0xE30B;
    return i;
}
}

/*---------------------------------------------------------*\
| Handshake and zone queries                                |
\*---------------------------------------------------------*/
TEST_F(KervaniV2Test, HandshakeReadsEachZoneOfTheMaskInOrder)
{
    clock.ScriptHandshakes({Handshake("45", "78 00 3c 00 00 00 10 00")});
    ScriptZone("01", "19 1e 1a 80 ff 11 22 33 44 55 66");
    ScriptZone("04", "11 00 05 10 20 aa bb cc");
    // zone 0x40 never answers
    MakeController();

    ASSERT_EQ(controller->GetZoneCount(), 3u);
    KERVANIInternalUSBV2ZoneInfo z0 = controller->GetZoneInfo(0);
    EXPECT_EQ(z0.zone_bit, 0x01);
    EXPECT_EQ(z0.max_leds, 120);
    EXPECT_EQ(z0.current_leds, 30);
    EXPECT_EQ(z0.mode, 0x19);
    EXPECT_EQ(z0.direction, 1);
    EXPECT_EQ(z0.color_count, 8);
    EXPECT_EQ(z0.speed, 0x80);
    EXPECT_EQ(z0.brightness, 0xFF);
    EXPECT_EQ(Hex(std::vector<uint8_t>(z0.colors, z0.colors + 6)), "11 22 33 44 55 66");

    KERVANIInternalUSBV2ZoneInfo z1 = controller->GetZoneInfo(1);
    EXPECT_EQ(z1.zone_bit, 0x04);
    EXPECT_EQ(z1.max_leds, 60);
    EXPECT_EQ(z1.direction, 0);
    EXPECT_EQ(z1.color_count, 5);

    // A zone whose query timed out keeps its place, zeroed.
    KERVANIInternalUSBV2ZoneInfo z2 = controller->GetZoneInfo(2);
    EXPECT_EQ(z2.zone_bit, 0);
    EXPECT_EQ(z2.max_leds, 0);
    EXPECT_EQ(controller->GetZoneInfo(3).zone_bit, 0);

    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 01 0f /64", "output 01 11 01 /64", "output 01 11 04 /64", "output 01 11 40 /64"}));
    EXPECT_EQ(clock.SleepsMs(), (std::vector<long long>{600, 30, 20, 20, 20}));
    EXPECT_EQ(controller->GetDeviceName(), "KERVANI Z890 KV Internal USB Controller V2");
    EXPECT_EQ(controller->GetLocation(), "HID: /dev/hidraw7");
}

TEST_F(KervaniV2Test, ZoneRepliesAreCheckedAndDecoded)
{
    struct Case
    {
        const char* what;
        const char* reply;    // after "01 11", unpadded
        uint8_t     zone_bit;
        uint8_t     direction;
        uint8_t     color_count;
    } cases[] = {
        {"bit 3 means eight colours", "01 19 1e 1a", 0x01, 1, 8},
        {"low bits count the colours", "01 19 1e 05 00 00", 0x01, 0, 5},
        {"wrong zone echo", "02 19 1e 05 00 00", 0, 0, 0},
        {"too short to hold the settings", "01 19 1e", 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x1A86, 0xE30B});
        clock.ScriptHandshakes({Handshake("01")});
        std::vector<uint8_t> reply = Bytes(std::string("01 11 ") + c.reply);
        if(reply.size() > 5)
        {
            reply.resize(64, 0);
        }
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 11 01"), reply);
        MakeController();
        ASSERT_EQ(controller->GetZoneCount(), 1u);
        KERVANIInternalUSBV2ZoneInfo z = controller->GetZoneInfo(0);
        EXPECT_EQ(z.zone_bit, c.zone_bit);
        EXPECT_EQ(z.direction, c.direction);
        EXPECT_EQ(z.color_count, c.color_count);
        controller.reset();
    }
}

TEST_F(KervaniV2Test, HandshakeRetries)
{
    const std::vector<uint8_t> none;
    struct Case
    {
        const char*                       what;
        int                               failed_writes;
        bool                              reopen_fails;
        std::vector<std::vector<uint8_t>> replies;
        unsigned                          zones;
        size_t                            handshakes;
        std::vector<long long>            sleeps;
        int                               open_handles;
    } cases[] = {
        {"wrong report, then zones", 0, false, {Bytes("01 0e 00 00 01", 64), Handshake("01")}, 1, 2,
         {600, 30, 400, 30, 20}, 1},
        {"short reply counts as invalid", 0, false, {Bytes("01 0f 00 00 01"), Handshake("01")}, 1, 2,
         {600, 30, 400, 30, 20}, 1},
        {"empty mask, then zones", 0, false, {Handshake("00"), Handshake("01")}, 1, 2, {600, 30, 120, 30, 20}, 1},
        {"failed write reopens the device", 1, false, {Handshake("01")}, 1, 2, {600, 400, 250, 30, 20}, 1},
        {"failed reopen ends the handshake", 1, true, {}, 0, 1, {600, 400}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        FakeHid::AddDevice({PATH, 0x1A86, 0xE30B});
        clock.ScriptHandshakes(c.replies);
        clock.ClearSleepsMs();
        ScriptZone("01", "11 10 01");
        hid_device* handle = hid_open_path(PATH);
        if(c.failed_writes)
        {
            FakeHid::FailNext(PATH, FakeHid::Report::Write, -1, c.failed_writes);
        }
        FakeHid::FailOpen(PATH, c.reopen_fails);
        controller = std::make_unique<V2>(handle, PATH, nullptr);

        EXPECT_EQ(controller->GetZoneCount(), c.zones);
        size_t handshakes = 0;
        for(const std::string& line : Traffic())
        {
            handshakes += line == "output 01 0f /64";
        }
        EXPECT_EQ(handshakes, c.handshakes);
        EXPECT_EQ(clock.SleepsMs(), c.sleeps);
        EXPECT_EQ(FakeHid::OpenHandles(PATH), c.open_handles);
        controller.reset();
    }
}

TEST_F(KervaniV2Test, TwelveSilentAttemptsLeaveNoZones)
{
    MakeController();
    EXPECT_EQ(controller->GetZoneCount(), 0u);
    EXPECT_EQ(Traffic(), std::vector<std::string>(12, "output 01 0f /64"));
    std::vector<long long> expected{600};
    for(int i = 0; i < 12; i++)
    {
        expected.push_back(30);
        expected.push_back(400);
    }
    EXPECT_EQ(clock.SleepsMs(), expected);

    // Stale input is drained with zero time-outs before every request.
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == FakeHid::Report::Read)
        {
            EXPECT_TRUE(r.timeout_ms == 0 || r.timeout_ms == 1000) << r.timeout_ms;
        }
    }
}

/*---------------------------------------------------------*\
| Adapter: zones and hardware effects                       |
\*---------------------------------------------------------*/
TEST_F(KervaniV2Test, ZonesAreNamedByTheirBitAndSizedFromTheController)
{
    clock.ScriptHandshakes({Handshake("85", "78 00 78 00 00 00 00 3c")});
    ScriptZone("01", "11 00 01");    // current 0: the maximum
    ScriptZone("04", "11 c8 01");    // current above the maximum: the maximum
    ScriptZone("80", "11 1e 01");
    dev = std::make_unique<RGBController_KERVANIInternalUSBV2>(new V2(hid_open_path(PATH), PATH, nullptr));

    EXPECT_EQ(dev->GetName(), "KERVANI Z890 KV Internal USB Controller V2");
    EXPECT_EQ(dev->GetVendor(), "KERVANI");
    EXPECT_EQ(dev->GetDescription(), "KERVANI USB ARGB Device");
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_MOTHERBOARD);
    ASSERT_EQ(dev->GetZoneCount(), 3u);
    const char*    names[]  = {"ARGB Strip Header 1", "ARGB Fan Header 1", "Unknown Device"};
    const uint32_t counts[] = {120, 120, 30};
    for(uint32_t i = 0; i < 3; i++)
    {
        EXPECT_EQ(dev->zones[i].name, names[i]);
        EXPECT_EQ(dev->zones[i].leds_count, counts[i]);
        EXPECT_EQ(dev->zones[i].type, ZONE_TYPE_LINEAR);
        EXPECT_EQ(dev->zones[i].flags, 0x3Eu | ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
    }
    EXPECT_EQ(dev->zones[2].leds_max, 60u);
    EXPECT_EQ(dev->GetLEDCount(), 270u);
    EXPECT_EQ(dev->GetLEDName(120), "ARGB Fan Header 1, LED 1");
    EXPECT_EQ(dev->leds[269].value, 2u);

    const uint32_t ONE = MODE_COLORS_MODE_SPECIFIC, L = MODE_DIRECTION_LEFT, R = MODE_DIRECTION_RIGHT;
    const ModeRow  modes[] = {
        {"Direct", 32, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 16, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 17, 0x50, 1, 1, 1, ONE, 0, 0, 0, 0},
        {"Breathing", 18, 0x51, 1, 1, 1, ONE, 0, 0, 255, 128},
        {"Cycling", 20, 0x13, 0, 0, 0, MODE_COLORS_NONE, L, 0, 255, 128},
        {"Random", 21, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 255, 128},
        {"Wave", 23, 0x53, 1, 1, 1, ONE, R, 0, 255, 128},
        {"Water", 25, 0x53, 1, 1, 1, ONE, R, 0, 255, 128},
        {"Rainbow", 26, 0x13, 0, 0, 0, MODE_COLORS_NONE, R, 0, 255, 128},
        {"Multicolor CYCLING", 28, 0x53, 1, 8, 8, ONE, R, 0, 255, 128},
        {"Sunrise", 29, 0x53, 1, 8, 8, ONE, R, 0, 255, 128},
        {"Rotate Star", 30, 0x53, 1, 8, 8, ONE, R, 0, 255, 128},
        {"Meteor", 31, 0x53, 1, 1, 8, ONE, R, 0, 255, 128},
        {"Cycling Breathing", 33, 0x53, 1, 8, 8, ONE, R, 0, 255, 128},
        {"Raining", 34, 0x53, 1, 1, 8, ONE, R, 0, 255, 128},
        {"Multicolor Water 1", 36, 0x53, 1, 8, 8, ONE, R, 0, 255, 128},
        {"Multicolor Water 2", 35, 0x53, 1, 8, 8, ONE, R, 0, 255, 128},
    };
    ExpectModeRows(dev->modes, modes);
    ExpectBrightnessRanges(dev->modes, 0, 255, 255, true);
}

TEST_F(KervaniV2Test, EveryZoneBitHasItsName)
{
    clock.ScriptHandshakes({Handshake("ff", "01 01 01 01 01 01 01 01")});
    for(const char* bit : {"01", "02", "04", "08", "10", "20", "40", "80"})
    {
        ScriptZone(bit, "11 01 01");
    }
    dev = std::make_unique<RGBController_KERVANIInternalUSBV2>(new V2(hid_open_path(PATH), PATH, nullptr));
    std::vector<std::string> names;
    for(const zone& z : dev->zones)
    {
        names.push_back(z.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ARGB Strip Header 1", "ARGB Strip Header 2", "ARGB Fan Header 1",
                                               "ARGB Fan Header 2", "ARGB Fan Header 3", "ARGB Fan Header 4",
                                               "ARGB Fan Header 5", "Unknown Device"}));
}

TEST_F(KervaniV2Test, HardwareModesGoToEveryZone)
{
    struct Case
    {
        const char* what;
        int         mode;
        rgb_color   color;
        const char* report;    // for zone 0x01 with 2 LEDs
    } cases[] = {
        {"rainbow right is direction bit 0", 8, 0, "output 01 01 01 1a 02 00 80 ff /64"},
        {"cycling left is direction bit 1", 4, 0, "output 01 01 01 14 02 10 80 ff /64"},
        {"meteor sends all eight colour slots", 12, ToRGBColor(0xFF, 0, 0), "output 01 01 01 1f 02 08 80 ff ff /64"},
        // No flag is consulted: a mode without speed sends 0, one without
        // a direction sends its Left (0) as bit 1.
        {"static", 2, ToRGBColor(0x11, 0x22, 0x33), "output 01 01 01 11 02 11 00 ff 11 22 33 /64"},
        {"off", 1, 0, "output 01 01 01 10 02 10 /64"},
    };
    MakeDevice();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if(!dev->modes[c.mode].colors.empty())
        {
            dev->modes[c.mode].colors[0] = c.color;
        }
        FakeHid::ClearReports();
        clock.ClearSleepsMs();
        SelectMode(c.mode);

        std::string zone2 = std::string(c.report).replace(13, 2, "02").replace(19, 2, "12");
        EXPECT_EQ(Traffic(), (std::vector<std::string>{c.report, zone2}));
        EXPECT_EQ(clock.SleepsMs(), (std::vector<long long>{10, 10}));
    }
}

/*---------------------------------------------------------*\
| Per-LED frames                                            |
\*---------------------------------------------------------*/
TEST(KervaniV2Frame, LengthIsNeverAMultipleOf64)
{
    struct Case
    {
        uint8_t     leds;
        std::size_t length;
    } cases[] = {{1, 13}, {18, 66}, {61, 193}, {82, 258}, {120, 370}, {255, 775}};
    for(const Case& c : cases)
    {
        EXPECT_EQ(V2::CdcFrameLength(c.leds), c.length) << int(c.leds);
    }
}

TEST_F(KervaniV2Test, DirectAnnouncesEachZoneThenSendsFramesOnTheSerialPort)
{
    MakeDevice(OpenPty());
    dev->colors[0] = ToRGBColor(0x11, 0x22, 0x33);
    dev->colors[1] = ToRGBColor(0x44, 0x55, 0x66);
    for(int i = 2; i < 20; i++)
    {
        dev->colors[i] = ToRGBColor(1, 2, 3);
    }

    SelectMode(0);
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 01 01 01 20 02 01 /64", "output 01 01 02 20 12 01 /64"}));
    EXPECT_EQ(clock.SleepsMs(), (std::vector<long long>{10, 10}));

    ASSERT_TRUE(pty->WaitForWritten(16 + 66));
    std::string written = pty->Written();
    ASSERT_EQ(written.size(), 16u + 66u);
    EXPECT_EQ(HexOfString(written.substr(0, 16)), "10 01 01 20 02 00 00 00 11 22 33 44 55 66 00 00");
    std::string second = written.substr(16);
    EXPECT_EQ(HexOfString(second.substr(0, 11)), "10 01 02 20 12 00 00 00 01 02 03");
    EXPECT_EQ(HexOfString(second.substr(59)), "01 02 03 00 00 00 00"); // the 18th LED, then four zero bytes
}

TEST_F(KervaniV2Test, SerialFailureFallsBackToHidForGood)
{
    MakeDevice(OpenPty());
    SelectMode(0);
    ASSERT_TRUE(pty->WaitForWritten(16 + 66));
    dev->colors[0] = ToRGBColor(10, 20, 30);
    dev->colors[1] = ToRGBColor(0, 1, 1);    // too dark to count

    pty.reset();    // the line hangs up: the next serial write fails
    for(int frame = 0; frame < 2; frame++)
    {
        FakeHid::ClearReports();
        clock.ClearSleepsMs();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 01 01 01 11 01 01 00 64 0a 14 1e /64", "output 01 01 02 11 12 01 00 64 /64"}));
        EXPECT_EQ(clock.SleepsMs(), (std::vector<long long>{10, 10}));
    }
}

TEST_F(KervaniV2Test, FallbackShowsTheAverageOfTheLitLeds)
{
    struct Case
    {
        const char*            what;
        std::vector<rgb_color> colors;
        const char*            report;
    } cases[] = {
        {"nothing lit: black at full count", std::vector<rgb_color>(30, ToRGBColor(1, 1, 1)), "output 01 01 04 11 1e 01 00 64 /64"},
        {"five of thirty lit", {ToRGBColor(10, 0, 0), ToRGBColor(20, 0, 0), ToRGBColor(30, 0, 0), ToRGBColor(40, 0, 0),
                                ToRGBColor(50, 0, 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0},
         "output 01 01 04 11 05 01 00 64 1e /64"},
        {"all lit", {ToRGBColor(255, 0, 0), ToRGBColor(0, 255, 0), ToRGBColor(0, 0, 255)}, "output 01 01 04 11 03 01 00 64 55 55 55 /64"},
    };
    clock.ScriptHandshakes({Handshake("04")});
    MakeController();    // no serial port
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::ClearReports();
        controller->SendDirectFrame(c.colors.data(), static_cast<uint8_t>(c.colors.size()), 0x04);
        EXPECT_EQ(Traffic(), (std::vector<std::string>{c.report}));
    }
    FakeHid::ClearReports();
    controller->SendDirectFrame(nullptr, 3, 0x04);
    controller->SendDirectFrame(cases[2].colors.data(), 0, 0x04);
    EXPECT_TRUE(Traffic().empty());
}

TEST_F(KervaniV2Test, ResizeResendsTheActiveEffectOrFrameToThatZoneOnly)
{
    MakeDevice(OpenPty());
    SelectMode(7);    // Water
    FakeHid::ClearReports();
    dev->ResizeZone(1, 8);
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 01 01 02 19 08 01 80 ff /64"}));
    EXPECT_EQ(dev->zones[1].leds_count, 8u);

    // Larger than the controller allows: held to its maximum.
    dev->ResizeZone(1, 300);
    EXPECT_EQ(dev->zones[1].leds_count, 60u);

    SelectMode(0);
    ASSERT_TRUE(pty->WaitForWritten(16 + V2::CdcFrameLength(60)));
    pty->ClearWritten();
    dev->SetAllColors(ToRGBColor(9, 9, 9));
    dev->ResizeZone(1, 8);    // colours come back black
    ASSERT_TRUE(pty->WaitForWritten(34));
    std::vector<uint8_t> black = Bytes("10 01 02 20 08 00 00 00");
    black.resize(34, 0);
    EXPECT_EQ(HexOfString(pty->Written()), Hex(black));
}

/*---------------------------------------------------------*\
| Exit sequence                                             |
\*---------------------------------------------------------*/
TEST_F(KervaniV2Test, ExitMembersSwitchToHidThenBlackThenClose)
{
    MakeDevice(OpenPty());
    SelectMode(0);
    ASSERT_TRUE(pty->WaitForWritten(16 + 66));
    pty->ClearWritten();
    FakeHid::ClearReports();
    clock.ClearSleepsMs();

    dev->DisableCdcDirect();
    dev->DisableCdcDirect();    // nothing left to close
    EXPECT_EQ(clock.SleepsMs(), (std::vector<long long>{80}));
    dev->SetAllColors(ToRGBColor(200, 0, 0));
    dev->SendDirectBlackFrame();
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 01 01 01 11 02 01 00 64 /64", "output 01 01 02 11 12 01 00 64 /64"}));
    EXPECT_EQ(pty->Written(), "");

    dev->CloseDevice();
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    dev->UpdateMode();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(Traffic().empty());
}

TEST_F(KervaniV2Test, ExitMembersNeverMeetAFrameInFlight)
{
    MakeDevice(OpenPty());
    dev->SetActiveMode(0);
    std::atomic<bool> stop{false};
    std::thread       frames([&] {
        for(int i = 0; i < 2000 && !stop.load(); i++)
        {
            dev->UpdateZoneLEDs(i % 2);
            dev->UpdateLEDs();
        }
    });
    while(pty->Written().size() < 200)
    {
        std::this_thread::yield();
    }
    dev->DisableCdcDirect();
    dev->SendDirectBlackFrame();
    dev->CloseDevice();
    stop = true;
    frames.join();
    EXPECT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}

/*---------------------------------------------------------*\
| Detection                                                 |
\*---------------------------------------------------------*/
TEST_F(KervaniV2Test, DetectionNeedsTheBrandBoard)
{
    struct Case
    {
        const char* manufacturer;
        bool        found;
    } cases[] = {
        {"KERVANI", true}, {"kervani technology co., ltd.", true}, {"KERVAN", false}, {"ASUSTeK COMPUTER INC.", false},
        {"", false},
    };
    hid_device_info info = Info();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.manufacturer);
        FakeHid::ClearReports();
        sysfs.SetDmi("board_vendor", c.manufacturer);
        clock.ScriptHandshakes({Handshake("01")});
        ScriptZone("01", "11 10 01");
        DetectedControllers found = DetectKERVANIInternalUSBV2ControllersWithLookup(&info, "", nullptr);
        EXPECT_EQ(found.size(), c.found ? 1u : 0u);
        for(RGBController* d : found)
        {
            delete d;
        }
        if(!c.found)
        {
            EXPECT_TRUE(FakeHid::Reports(PATH).empty());
        }
    }
}

TEST_F(KervaniV2Test, DetectionOpensTheSerialPortOfTheDevice)
{
    FakeSerialPty   line;
    hid_device_info info = Info();
    clock.ScriptHandshakes({Handshake("01")});
    ScriptZone("01", "11 02 01");
    std::vector<std::string> asked;
    DetectedControllers found = DetectKERVANIInternalUSBV2ControllersWithLookup(
        &info, "", [&](uint16_t vid, uint16_t pid) {
            char ids[16];
            std::snprintf(ids, sizeof(ids), "%04x:%04x", vid, pid);
            asked.push_back(ids);
            return std::vector<std::string>{line.Path(), "/dev/lumivex-no-such-port"};
        });
    ASSERT_EQ(found.size(), 1u);
    dev.reset(static_cast<RGBController_KERVANIInternalUSBV2*>(found[0]));
    EXPECT_EQ(asked, std::vector<std::string>{"1a86:e30b"});
    std::vector<RecordingSerialLines::Event> events = lines.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_TRUE((events[events.size() - 2] == RecordingSerialLines::Event{RecordingSerialLines::DTR, true}));
    EXPECT_TRUE((events.back() == RecordingSerialLines::Event{RecordingSerialLines::RTS, true}));
    dev->UpdateZoneLEDs(0);
    EXPECT_TRUE(line.WaitForWritten(16));

    // A port that does not open leaves the device on HID frames.
    dev.reset();
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x1A86, 0xE30B});
    clock.ScriptHandshakes({Handshake("01")});
    ScriptZone("01", "11 02 01");
    found = DetectKERVANIInternalUSBV2ControllersWithLookup(
        &info, "", [](uint16_t, uint16_t) { return std::vector<std::string>{"/dev/lumivex-no-such-port"}; });
    ASSERT_EQ(found.size(), 1u);
    std::unique_ptr<RGBController> second(found[0]);
    FakeHid::ClearReports();
    second->UpdateZoneLEDs(0);
    EXPECT_EQ(Traffic(), (std::vector<std::string>{"output 01 01 01 11 02 01 00 64 /64"}));
}

TEST_F(KervaniV2Test, DetectionGivesUpOnABusyOrSilentDevice)
{
    hid_device_info info = Info();
    FakeHid::FailOpen(PATH);
    EXPECT_TRUE(DetectKERVANIInternalUSBV2ControllersWithLookup(&info, "", nullptr).empty());
    EXPECT_EQ(clock.SleepsMs(), (std::vector<long long>{400, 400, 400, 400, 400}));
    FakeHid::FailOpen(PATH, false);

    // No zones after the handshake: nothing published, both handles closed.
    EXPECT_TRUE(DetectKERVANIInternalUSBV2ControllersWithLookup(&info, "", nullptr).empty());
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}

/*---------------------------------------------------------*\
| HID-shutdown flag. Once set it stays set for the process, |
| so each case runs in a child process of its own.          |
\*---------------------------------------------------------*/
namespace
{
[[noreturn]] void ExitWith(const std::string& failure)
{
    if(!failure.empty())
    {
        std::fprintf(stderr, "%s\n", failure.c_str());
    }
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

std::string Check(bool ok, const std::string& what)
{
    return ok ? "" : what + "\n";
}
}

class KervaniV2ShutdownTest : public KervaniV2Test
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        KervaniV2Test::SetUp();
    }
};

TEST_F(KervaniV2ShutdownTest, OnlyTheFirstRequestSeesTheFlagClear)
{
    EXPECT_EXIT(
        {
            std::string f;
            f += Check(!IsHidShutdownRequested(), "flag set at start");
            f += Check(!RequestHidShutdown(), "first request saw the flag set");
            f += Check(RequestHidShutdown(), "second request saw the flag clear");
            f += Check(IsHidShutdownRequested(), "flag clear after requests");
            ExitWith(f);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(KervaniV2ShutdownTest, HandshakeStopsRetryingOnceTheFlagIsSet)
{
    EXPECT_EXIT(
        {
            // The flag is set during the pause after the first invalid reply.
            clock.on_sleep = [](long long ms) {
                if(ms == 400)
                {
                    RequestHidShutdown();
                }
            };
            MakeController();
            std::string f;
            f += Check(controller->GetZoneCount() == 0, "zones found");
            f += Check(Traffic() == std::vector<std::string>{"output 01 0f /64"}, "more than one handshake request");
            f += Check(FakeHid::OpenHandles(PATH) == 0, "HID handle left open");
            f += Check(clock.SleepsMs() == std::vector<long long>{600, 30, 400}, "unexpected waits");
            ExitWith(f);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(KervaniV2ShutdownTest, NothingIsOpenedOrPublishedAfterTheFlag)
{
    EXPECT_EXIT(
        {
            RequestHidShutdown();
            hid_device_info info = Info();
            std::string     f;
            f += Check(DetectKERVANIInternalUSBV2ControllersWithLookup(&info, "", nullptr).empty(), "device published");
            f += Check(FakeHid::Reports(PATH).empty() && FakeHid::OpenHandles(PATH) == 0, "device touched");

            clock.ScriptHandshakes({Handshake("01")});
            MakeController();
            f += Check(controller->GetZoneCount() == 0, "controller built after the flag found zones");
            f += Check(Traffic().empty(), "controller built after the flag wrote");
            ExitWith(f);
        },
        ::testing::ExitedWithCode(0), "");
}

/*---------------------------------------------------------*\
| Both brand detectors through the detection manager        |
\*---------------------------------------------------------*/
namespace
{
class KervaniDetectionTest
    : public HIDFamilyDetectionTest<&DetectKERVANIInternalUSBControllers, &DetectKERVANIInternalUSBV2Controllers>
{
};
}

TEST_F(KervaniDetectionTest, RegisteredDetectorsFindBothVersions)
{
    std::vector<HIDDetectorRecord> sorted = records;
    std::sort(sorted.begin(), sorted.end(),
              [](const HIDDetectorRecord& a, const HIDDetectorRecord& b) { return a.name < b.name; });
    const HIDRegistration expected[] = {{"KERVANI Internal USB Controller", 0x0416, 0xA125},
                                        {"KERVANI Internal USB ControllerV2", 0x1A86, 0xE30B}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(sorted, expected));

    FakeSysfs sysfs;
    sysfs.SetDmi("board_vendor", "KERVANI");
    sysfs.SetDmi("board_name", "X870 KV");
    DeviceClock clock;
    clock.ScriptHandshakes({Handshake("01")});
    ScriptZone("01", "11 10 01");
    FakeHid::AddDevice({PATH, 0x1A86, 0xE30B});
    FakeHid::AddDevice({"/dev/hidraw2", 0x0416, 0xA125});
    FakeHid::QueueReplyAfter("/dev/hidraw2", FakeHid::Report::Read, Bytes("01 a0"), Bytes("01 5a 01 00"));

    RunPass();

    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"KERVANI X870 KV", "KERVANI X870 KV Internal USB Controller V2"}));
}
