/*
 * Checks how a fan hub driven over USB has its state written as register blocks. MakeController
 * builds the protocol object on the fake USB device for tests of the block layout, whereas
 * MakeAdapter goes through detection for tests of modes, zones and colour hooks. Setters on the
 * controller only change the state it holds; Synchronize then writes all of it as 45 blocks, one
 * wait per block. Both builders clear transfers and sleeps afterwards, so later counts leave
 * construction out.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeLibusb.h"
#include "HexBytes.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "UsbTraffic.h"

#include "Controllers/LianLiUniHubAL10Controller/LianLiUniHub_AL10Controller.h"
#include "Controllers/LianLiUniHubAL10Controller/LianLiUniHub_AL10ControllerDetect.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The port ends up in the adapter's location, so the default of 2 reads back as "USB: 2".
FakeUsb::VirtualUsbDevice AL10Hub(uint8_t port = 2)
{
    FakeUsb::VirtualUsbDevice v;
    v.vendor_id  = 0x0CF2;
    v.product_id = 0xA101;
    v.port       = port;
    v.serial     = "AL-10";
    return v;
}

// A 16-byte command block: the given bytes at their offsets, byte 15 = 01.
std::string Block(const std::string& reg, const std::string& head, const std::string& byte9 = "")
{
    // An empty head still needs one byte to parse; padding then makes the block all zero apart
    // from byte 15.
    std::string hex = head.empty() ? "00" : head;
    // Pad to byte 9 when it is set, then to byte 15.
    std::vector<uint8_t> b = Bytes(hex, 16);
    if(!byte9.empty())
    {
        // Byte 9 holds the brightness code in an effect block. It is set apart from the head so
        // that callers need not spell out the zeros in between.
        b[9] = Bytes(byte9)[0];
    }
    b[15] = 0x01;
    return reg + " " + Hex(b) + " /16";
}

class LianLiUniHubAL10Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeUsb::Reset();
        // Only the device is added here. A test can still queue a failure for this id before it
        // builds a controller or an adapter.
        id = FakeUsb::AddDevice(AL10Hub());
    }
    void TearDown() override
    {
        dev.reset();
        controller.reset();
        FakeUsb::Reset();
    }

    void MakeController()
    {
        libusb_device** list  = nullptr;
        ssize_t         count = libusb_get_device_list(nullptr, &list);
        ASSERT_GE(count, 1);
        libusb_device_descriptor d{};
        libusb_get_device_descriptor(list[0], &d);
        controller = std::make_unique<LianLiUniHub_AL10Controller>(list[0], d);
        // The 1 also drops the list's own reference on each device, so list[0] must not be used
        // after this.
        libusb_free_device_list(list, 1);
        FakeUsb::ClearTransfers();
        clock.ClearSleeps();
    }

    void MakeAdapter()
    {
        dev = TakeSingleAdapter(DetectLianLiUniHubAL10Controllers());
        ASSERT_NE(dev, nullptr);
        FakeUsb::ClearTransfers();
        clock.ClearSleeps();
    }

    std::vector<std::string> Sync()
    {
        // Each call reports one complete synchronisation, not what earlier ones wrote.
        FakeUsb::ClearTransfers();
        controller->Synchronize();
        return UsbRegisterWrites(id);
    }

    std::vector<std::string> Writes(const std::function<void(RGBController&)>& act)
    {
        FakeUsb::ClearTransfers();
        act(*dev);
        // The hooks send from the adapter's own thread, so the writes are complete only once it is
        // idle.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return UsbRegisterWrites(id);
    }

    FakeClock                                    clock;
    int                                          id = 0;
    std::unique_ptr<LianLiUniHub_AL10Controller> controller;
    std::unique_ptr<RGBController>               dev;
};

bool Has(const std::vector<std::string>& writes, const std::string& line)
{
    // Recorded lines have their trailing zero bytes removed, so the expected line is trimmed the
    // same way: "e518 00 ff 00 /36" is looked up as "e518 00 ff /36".
    return std::find(writes.begin(), writes.end(), TrimTrailingZeroBytes(line)) != writes.end();
}
}

TEST_F(LianLiUniHubAL10Test, FreshControllerWritesFortyFiveBlocks)
{
    MakeController();
    std::vector<std::string> w = Sync();
    // One opening block, four fan counts and ten blocks for each of four channels: 1 + 4 + 40.
    ASSERT_EQ(w.size(), 45u);
    EXPECT_EQ(clock.Sleeps().size(), 45u);
    EXPECT_EQ(w[0], Block("e020", ""));
    for(int n = 0; n < 4; n++)
    {
        // Byte 2 is the channel counted from 1 and byte 3 its fan count, which is 1 on a fresh
        // controller.
        EXPECT_EQ(w[1 + n], Block("e020", "00 40 0" + std::to_string(n + 1) + " 01"));
    }
    // Channel 3: its colour registers and its two effect registers, in order.
    std::vector<std::string> regs;
    // Channel blocks start at index 5, ten to a channel, so the third channel covers 5 + 2 * 10 =
    // 25 up to 34.
    for(size_t i = 25; i < 35; i++)
    {
        regs.push_back(w[i].substr(0, 4));
    }
    // Four inner rings and their effect register come first, then four outer rings and theirs. One
    // fan takes 0x3c = 60 bytes, 24 for its 8 inner LEDs and 36 for its 12 outer ones, so e6f8 is
    // e6e0 + 0x18. Channels lie 0xf0 apart, four fans each.
    EXPECT_EQ(regs, (std::vector<std::string>{"e6e0", "e71c", "e758", "e794", "e060", "e6f8", "e734", "e770", "e7ac",
                                              "e070"}));
    EXPECT_EQ(w[29], Block("e060", "00 05 fe"));
    EXPECT_EQ(w[34], Block("e070", "00 05 fe"));
    EXPECT_EQ(w[25].substr(w[25].size() - 3), "/24");
    EXPECT_EQ(w[30].substr(w[30].size() - 3), "/36");
    // No colours were set: black.
    EXPECT_EQ(w[5], "e500 /24");
}

TEST_F(LianLiUniHubAL10Test, ChannelLayoutsByMode)
{
    const rgb_color RED  = ToRGBColor(0xFF, 0, 0);
    const rgb_color BLUE = ToRGBColor(0, 0, 0xFF);
    // The effect decides where colours land, so each case names only the blocks that tell its
    // layout from the others. Bytes go out red, blue, green, which is why blue reads 00 ff 00.
    struct Case
    {
        const char*              what;
        uint8_t                  mode;
        std::vector<rgb_color>   colors;
        std::vector<std::string> contains;
    } cases[] = {
        {"breathing: a colour per fan", 0x02, {RED, BLUE},
         {"e500 " + RepeatBytes(8, "ff 00 00").substr(1) + " /24", "e518 " + RepeatBytes(12, "ff 00 00").substr(1) + " /36",
          "e53c " + RepeatBytes(8, "00 ff 00").substr(1) + " /24", "e578 /24", "e5b4 /24"}},
        {"rainbow wave: LED 0 at FC", 0x05, {RED}, {"e500 fc fc fc /24", "e518 /36"}},
        {"two rings: LED 0 and LED 8", 0x26, {RED, BLUE}, {"e500 ff 00 00 /24", "e518 00 ff 00 /36"}},
        {"per LED with the white limit", 0x01, {ToRGBColor(0xFF, 0xFF, 0xFF), ToRGBColor(0x99, 0x99, 0x99), ToRGBColor(1, 2, 3)},
         {"e500 99 99 99 99 99 99 01 03 02 /24"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh controller for each case, so no colours or effect carry over from the one
        // before.
        MakeController();
        controller->SetChannelMode(0, c.mode);
        controller->SetChannelLEDs(0, c.colors.data(), c.colors.size());
        std::vector<std::string> w = Sync();
        for(const std::string& line : c.contains)
        {
            EXPECT_TRUE(Has(w, line)) << line;
        }
    }

    // A channel without LEDs: black, and the idle block in both effect registers.
    MakeController();
    controller->SetChannelMode(1, 0x02);
    controller->SetChannelBrightness(1, 0x03);
    // Fan code FF overrides what was set for the channel: the blocks below show effect 01 with
    // speed fe and no brightness byte instead of effect 02 with brightness 03, the red LED is
    // black, and the fan count is written as 1.
    controller->SetFanCode(1, 0xFF);
    controller->SetChannelLEDs(1, &RED, 1);
    std::vector<std::string> w = Sync();
    EXPECT_EQ(w[2], Block("e020", "00 40 02 01"));
    EXPECT_TRUE(Has(w, Block("e040", "00 01 fe")));
    EXPECT_TRUE(Has(w, Block("e050", "00 01 fe")));
    EXPECT_TRUE(Has(w, "e5f0 /24"));
    // Channels past the fourth are ignored.
    controller->SetChannelMode(4, 0x02);
    controller->SetChannelLEDs(7, &RED, 1);
    EXPECT_EQ(Sync().size(), 45u);
}

TEST_F(LianLiUniHubAL10Test, HubThatDoesNotOpenSendsNothingAndDoesNotWait)
{
    // Queued before the controller is built, so that its first attempt to open the hub is the one
    // that fails.
    FakeUsb::FailNext(id, FakeUsb::Op::Open, LIBUSB_ERROR_ACCESS);
    MakeController();
    EXPECT_TRUE(Sync().empty());
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(controller->GetLocation(), "");
}

TEST_F(LianLiUniHubAL10Test, AdapterIdentityAndModes)
{
    MakeAdapter();
    EXPECT_EQ(dev->GetName(), "Lian Li Uni Hub - AL");
    EXPECT_EQ(dev->GetDescription(), "Lian Li Uni Hub - AL v1.0");
    EXPECT_EQ(dev->GetVendor(), "Lian Li");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    EXPECT_EQ(dev->GetLocation(), "USB: 2");
    EXPECT_EQ(dev->GetSerial(), "AL-10");
    const ModeRow modes[] = {
        {"Custom", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow Wave", 5, 0x13, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 3},
        {"Static Color", 1, 0x50, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 2, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Taichi", 44, 0x53, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"ColorCycle", 43, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Warning", 45, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Voice", 34, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"SpinningTeacup", 54, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Tornado", 52, 0x53, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Mixing", 35, 0x51, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Staggered", 53, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Tide", 37, 0x51, 0, 4, 4, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Scan", 38, 0x51, 0, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
        {"Contest", 51, 0x53, 0, 2, 3, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 3},
    };
    ExpectModeRows(dev->modes, modes);
    // Minimum, maximum and value, matched by position to the mode rows above; a new mode needs a
    // row in both tables.
    const BrightnessRow brightness[] = {{0, 0, 0}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3},
                                        {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3}, {0, 4, 3},
                                        {0, 4, 3}};
    ExpectModeBrightness(dev->modes, brightness);
    ASSERT_EQ(dev->zones.size(), 4u);
    // Four fans of 20 LEDs.
    EXPECT_EQ(dev->zones[3].leds_max, 80u);
}

TEST_F(LianLiUniHubAL10Test, AdapterFanCodesAndModeCodes)
{
    MakeAdapter();
    // The first UpdateMode lays colours out for the effect still held and only then takes on the
    // new one, so a layout that belongs to the new effect appears with the second send. That is
    // why two of the cases update twice, with a wait between so that the first send is finished.
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            contains;
    } cases[] = {
        {"40 LEDs: two fans; 35: one; none: one, idle; colours laid out by the effect held before (0x05)",
         [](RGBController& d) {
             d.ResizeZone(0, 40);
             d.ResizeZone(1, 35);
             d.SetAllColors(ToRGBColor(1, 2, 3));
             d.UpdateMode();
         },
         {Block("e020", "00 40 01 02"), Block("e020", "00 40 02 01"), Block("e020", "00 40 03 01"),
          Block("e060", "00 01 ff"), "e500 fc fc fc /24"}},
        {"Custom, sent again: speed FF, brightness 0, zone colours",
         [](RGBController& d) {
             d.ResizeZone(0, 20);
             d.SetAllColors(ToRGBColor(1, 2, 3));
             d.UpdateMode();
             WaitForDeviceIdle(d);
             d.UpdateMode();
         },
         {Block("e020", "00 01 ff"), "e500 " + RepeatBytes(8, "01 03 02").substr(1) + " /24"}},
        {"Rainbow Wave: speed 4 and brightness 1 coded, direction Right",
         [](RGBController& d) {
             d.ResizeZone(0, 20);
             int m                 = ModeIndex(d, "Rainbow Wave");
             d.modes[m].speed      = 4;
             d.modes[m].brightness = 1;
             d.modes[m].direction  = MODE_DIRECTION_RIGHT;
             d.SetActiveMode(m);
         },
         {Block("e020", "00 05 fe 01", "03")}},
        {"Static Color, sent again: its four mode colours on a sized channel's first LEDs, an empty one black",
         [](RGBController& d) {
             int m             = ModeIndex(d, "Static Color");
             d.modes[m].colors = {ToRGBColor(0xFF, 0, 0), 0, 0, ToRGBColor(0, 0xFF, 0)};
             d.ResizeZone(2, 80);
             d.SetActiveMode(m);
             WaitForDeviceIdle(d);
             d.UpdateMode();
         },
         {Block("e060", "00 01 ff", "01"), "e6e0 ff 00 00 00 00 00 00 00 00 00 00 ff /24",
          "e500 /24", "e794 /24", Block("e020", "00 40 03 04")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev.reset();
        FakeUsb::Reset();
        // A new hub and adapter put the held effect back to 05, which the first case relies on.
        // The id must be taken again because Writes reads the transfers by it.
        id = FakeUsb::AddDevice(AL10Hub());
        MakeAdapter();
        std::vector<std::string> w = Writes(c.act);
        // Every send is a whole state, so one or two updates give 45 or 90 writes and never a part
        // of 45.
        EXPECT_EQ(w.size() % 45, 0u);
        for(const std::string& line : c.contains)
        {
            EXPECT_TRUE(Has(w, line)) << line;
        }
    }
}

TEST_F(LianLiUniHubAL10Test, ColourHooksEndWithTheWholeState)
{
    MakeAdapter();
    dev->ResizeZone(2, 20);
    // The first colour update sends the mode first.
    EXPECT_EQ(Writes([](RGBController& d) { d.UpdateLEDs(); }).size(), 90u);
    EXPECT_EQ(Writes([](RGBController& d) { d.UpdateLEDs(); }).size(), 45u);
    dev->SetColor(dev->zones[2].start_idx, ToRGBColor(0x10, 0x20, 0x30));
    // Even a single LED costs the full 45 blocks. Zone 2 starts at register e6e0, and 10 20 30
    // goes out as 10 30 20.
    std::vector<std::string> w = Writes([](RGBController& d) { d.UpdateSingleLED(d.zones[2].start_idx); });
    EXPECT_EQ(w.size(), 45u);
    EXPECT_TRUE(Has(w, "e6e0 10 30 20 /24"));
}
