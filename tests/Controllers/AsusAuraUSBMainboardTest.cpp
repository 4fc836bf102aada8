/*
 * Checks the mainboard and addressable Aura controllers from the table reply through to the bytes
 * sent. The table and firmware text decide the channel list, channels become zones and LEDs, and
 * mode or colour changes on those zones become reports. The mainboard controller sends an effect
 * report and a separate colour report for each channel, while the addressable one puts mode and
 * colour into a single report per header. Headers start with no LEDs and are skipped while empty,
 * so most traffic cases resize them first.
 */
#include "AdapterHelpers.h"
#include "AsusAuraUSBTestSupport.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"

#include "Controllers/AsusAuraUSBController/AsusAuraUSBAdapters/RGBController_AsusAuraUSB.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraAddressableController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraMainboardController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraUSBControllerDetect.h"
#include "hid/HidDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const            PATH  = "/dev/hidraw51";
const FakeHid::VirtualDevice BOARD = {PATH, 0x0B05, 0x1B29, L"MB-0001"};

// "fx/direct/leds/headers kind" per channel.
std::vector<std::string> ChannelLines(const AuraUSBController& c)
{
    std::vector<std::string> out;
    for(const AuraChannel& ch : c.GetChannels())
    {
        char line[32];
        std::snprintf(line, sizeof(line), "%u/%u/%u/%u %s", ch.fx_channel, ch.direct_channel, ch.led_count,
                      ch.header_count, ch.kind == AURA_CHANNEL_FIXED ? "F" : "A");
        out.push_back(line);
    }
    return out;
}

// A detect function that first scripts the device's replies.
FamilyDetect WithReplies(DetectedControllers (*detect)(hid_device_info*, const std::string&), std::string firmware,
                         std::map<std::size_t, uint8_t> table)
{
    // Captures by value, because the returned function outlives this call and its arguments. The
    // replies are queued on each call, so one detect function can serve several detections.
    return [=](hid_device_info* info, const std::string& name) {
        QueueAuraReplies(info->path, AuraFirmwareReply(firmware), AuraConfigReply(table));
        return detect(info, name);
    };
}

std::string Output(const std::string& hex)
{
    // Trims zeros as the recorded traffic does, so a colour report with an empty mask and no
    // colours shrinks to ec 36.
    return TrimTrailingZeroBytes("output " + hex + " /65");
}

// The colour report: mask, shutdown byte, then `before` black triples and `count` of `rgb`.
std::string ColorReport(const char* mask, const char* shutdown, unsigned before, unsigned count, const char* rgb)
{
    // The black triples place the colour at the channel's position. With before 3 and count 1,
    // nine zero bytes precede the triple, which is position 3 and mask bit 0x0008.
    return Output("ec 36 " + std::string(mask) + " " + shutdown + RepeatBytes(before, "00 00 00")
                  + RepeatBytes(count, rgb));
}

void SelectNamed(RGBController& d, const std::string& mode, rgb_color color = 0)
{
    int idx = ModeIndexOrFail(d, mode);
    // Modes such as Rainbow have no colour slot to set, so the colour argument is ignored for
    // them.
    if(!d.modes[idx].colors.empty())
    {
        d.SetModeColor(idx, 0, color);
    }
    d.SetActiveMode(idx);
}

// Sizes zones in order (the first `sizes.size()` zones) and waits.
void Resize(RGBController& d, const std::vector<int>& sizes)
{
    for(std::size_t i = 0; i < sizes.size(); i++)
    {
        // A negative size leaves that zone alone; {-1, 1, 1} passes over the Fixed channel and
        // resizes the two headers behind it.
        if(sizes[i] >= 0)
        {
            d.ResizeZone(static_cast<int>(i), sizes[i]);
        }
    }
}

const rgb_color RED  = ToRGBColor(0xFF, 0x00, 0x00);
const rgb_color TEAL = ToRGBColor(0x10, 0x20, 0x40);
}

TEST(AsusAuraUSBChannelsTest, ChannelListsFromTheTable)
{
    // With three headers, AULA3-AR32 firmware gives them effect channels 0 to 2 and the Fixed
    // channel 3; other firmware gives Fixed 0 and the headers 1 to 3. The direct channel doesn't
    // depend on this: 4 for Fixed, and the list position from 0 for headers. A table with 3 RGB
    // headers but only 2 LEDs is taken to have no RGB headers.
    struct Case
    {
        const char*                    what;
        bool                           mainboard;
        std::string                    firmware;
        std::map<std::size_t, uint8_t> table;
        std::vector<std::string>       channels;
    } cases[] = {
        {"AULA3-AR32 numbers its Fixed channel after the headers", true, "AULA3-AR32-0207", AuraTable(3, 5, 2),
         {"3/4/5/2 F", "0/0/1/0 A", "1/1/1/0 A", "2/2/1/0 A"}},
        {"other firmware: Fixed first", true, "AULA1-AR32-0207", AuraTable(3, 5, 2),
         {"0/4/5/2 F", "1/0/1/0 A", "2/1/1/0 A", "3/2/1/0 A"}},
        {"no board LEDs: headers from 0", true, "AULA1-6K75", AuraTable(2), {"0/0/1/0 A", "1/1/1/0 A"}},
        {"more RGB headers than LEDs: none", true, "AULA1-6K75", AuraTable(1, 2, 3), {"0/4/2/0 F", "1/0/1/0 A"}},
        {"addressable controller: effect channel 1 each", false, "AULA3-AR32-0207", AuraTable(3, 5, 2),
         {"1/0/1/0 A", "1/1/1/0 A", "1/2/1/0 A"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        FakeHid::AddDevice(BOARD);
        QueueAuraReplies(PATH, AuraFirmwareReply(c.firmware), AuraConfigReply(c.table));
        // The raw handle now belongs to whichever controller is built from it.
        hid_device*                        dev = HidDevice::OpenPath(PATH).Release();
        std::unique_ptr<AuraUSBController> controller;
        if(c.mainboard)
        {
            controller = std::make_unique<AuraMainboardController>(dev, PATH, "Board");
        }
        else
        {
            controller = std::make_unique<AuraAddressableController>(dev, PATH, "Board");
        }
        EXPECT_EQ(ChannelLines(*controller), c.channels);
        std::vector<std::string> traffic = {"output ec 82 /65", "output ec b0 /65"};
        if(c.mainboard)
        {
            // Only the mainboard controller sends this extra report, after its table has been
            // read.
            traffic.push_back("output ec 52 53 00 01 /65");
        }
        EXPECT_EQ(HidTraffic(PATH), traffic);
    }
    FakeHid::Reset();
}

TEST(AsusAuraUSBChannelsTest, ZonesAndLEDs)
{
    // Two addressable headers, and five board LEDs of which the last two are RGB headers. That
    // gives three zones, and five LEDs at first because the headers start empty.
    std::unique_ptr<RGBController> d =
        DetectOnFake(WithReplies(DetectAsusROGStrixLCIIIControllers, "AULA1-6K75-0101", AuraTable(2, 5, 2)), BOARD,
                     "ASUS ROG Strix LC III");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetName(), "ASUS ROG Strix LC III");
    EXPECT_EQ(d->GetVendor(), "ASUS");
    EXPECT_EQ(d->GetDescription(), "ASUS Aura USB Mainboard Device");
    EXPECT_EQ(d->GetVersion(), "AULA1-6K75-0101");
    EXPECT_EQ(d->GetSerial(), "MB-0001");
    EXPECT_EQ(d->GetLocation(), "HID: /dev/hidraw51");
    EXPECT_EQ(d->GetDeviceType(), DEVICE_TYPE_MOTHERBOARD);
    ASSERT_EQ(d->modes.size(), 19u);
    for(const mode& m : d->modes)
    {
        // Saving is offered for all modes but Direct.
        EXPECT_EQ((m.flags & MODE_FLAG_MANUAL_SAVE) != 0, m.name != "Direct") << m.name;
    }

    ASSERT_EQ(d->zones.size(), 3u);
    // The RGB headers are counted within the five LEDs, not added to them: 5 minus 2 leaves three
    // plain LEDs, and the headers take the last two places.
    const char* const fixed_names[] = {"Aura Mainboard, LED 1", "Aura Mainboard, LED 2", "Aura Mainboard, LED 3",
                                       "Aura Mainboard, RGB Header 1", "Aura Mainboard, RGB Header 2"};
    ASSERT_EQ(d->leds.size(), 5u);
    for(std::size_t i = 0; i < 5; i++)
    {
        EXPECT_EQ(d->leds[i].name, fixed_names[i]);
        // An LED's value is the index of its zone, not its position: 0 for the board LEDs here, 1
        // and 2 for the headers after resizing.
        EXPECT_EQ(d->leds[i].value, 0u);
    }
    EXPECT_EQ(d->zones[0].flags, 0u);
    // Equal limits keep the board zone at its size, while a header may have from 0 to 500 LEDs.
    EXPECT_EQ(d->zones[0].leds_min, 5u);
    EXPECT_EQ(d->zones[0].leds_max, 5u);
    for(uint32_t z : {1u, 2u})
    {
        EXPECT_EQ(d->zones[z].name, "Addressable RGB Header " + std::to_string(z));
        EXPECT_EQ(d->zones[z].leds_count, 0u);
        EXPECT_EQ(d->zones[z].leds_min, 0u);
        EXPECT_EQ(d->zones[z].leds_max, 500u);
        EXPECT_EQ(d->zones[z].flags, 0x3Eu);
    }

    // A resized header keeps its size through later zone set-ups.
    d->ResizeZone(1, 45);
    // Resizing the second header rebuilds the LED list, and the first must still have its 45. The
    // board LEDs then take indices 0 to 4, header 1 takes 5 to 49 and header 2 takes 50 to 52.
    d->ResizeZone(2, 3);
    ASSERT_EQ(d->zones[1].leds_count, 45u);
    ASSERT_EQ(d->leds.size(), 5u + 45u + 3u);
    EXPECT_EQ(d->leds[5].name, "Addressable RGB Header 1, LED 1");
    EXPECT_EQ(d->leds[49].name, "Addressable RGB Header 1, LED 45");
    EXPECT_EQ(d->leds[49].value, 1u);
    EXPECT_EQ(d->leds[50].name, "Addressable RGB Header 2, LED 1");
    EXPECT_EQ(d->leds[50].value, 2u);

    // The addressable controller has no Fixed channel, so four headers in the table make four
    // zones.
    std::unique_ptr<RGBController> addressable =
        DetectOnFake(WithReplies(DetectAsusAuraTerminalControllers, "AULA1-6K75", AuraTable(4)), BOARD,
                     "ASUS ROG AURA Terminal");
    ASSERT_NE(addressable, nullptr);
    EXPECT_EQ(addressable->GetDescription(), "ASUS Aura USB Device");
    EXPECT_EQ(addressable->zones.size(), 4u);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value
    const ModeRow rows[] = {
        {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0x00, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 0x01, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 0x02, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Flashing", 0x03, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Spectrum Cycle", 0x04, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Rainbow", 0x05, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Chase Fade", 0x07, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Chase", 0x09, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Spectrum Cycle Breathing", 0x06, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Spectrum Cycle Chase Fade", 0x08, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Spectrum Cycle Chase", 0x0A, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Spectrum Cycle Wave", 0x0B, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Chase Rainbow Pulse", 0x0C, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Random Flicker", 0x0D, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Gentle Transition", 0x10, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave Propagation", 0x11, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave Propagation Pause", 0x12, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Red Pulse", 0x13, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    // Off has no flags at all here, so unlike the mainboard device this one offers no saving for
    // it.
    ExpectModeRows(addressable->modes, rows);
    FakeHid::Reset();
}

TEST(AsusAuraUSBChannelsTest, MainboardTraffic)
{
    // A Fixed channel of 3 LEDs and two headers: colour positions 0-2, 3 and 4.
    const FamilyDetect board = WithReplies(DetectAsusROGStrixLCIIIControllers, "AULA1-6K75", AuraTable(2, 3));
    const TrafficCase  cases[] = {
        {"Static red: masks 0x0007, 0x0008 and 0x0010",
         [](RGBController& d) {
             Resize(d, {-1, 1, 1});
             SelectNamed(d, "Static", RED);
         },
         {Output("ec 35 00 00 00 01"), ColorReport("00 07", "00", 0, 3, "ff 00 00"), Output("ec 35 01 00 00 01"),
          ColorReport("00 08", "00", 3, 1, "ff 00 00"), Output("ec 35 02 00 00 01"),
          ColorReport("00 10", "00", 4, 1, "ff 00 00")}},
        {"Direct sends the effect reports only",
         [](RGBController& d) {
             // The colours come later in direct packets, so this mode has no ec 36 report after
             // its ec 35.
             Resize(d, {-1, 1, 1});
             SelectNamed(d, "Direct");
         },
         {Output("ec 35 00 00 00 ff"), Output("ec 35 01 00 00 ff"), Output("ec 35 02 00 00 ff")}},
        {"a modeless colour for Rainbow; empty headers get no mode",
         [](RGBController& d) { SelectNamed(d, "Rainbow"); },
         {Output("ec 35 00 00 00 05"), ColorReport("00 07", "00", 0, 3, "00 00 00")}},
        {"the first LED update switches to Direct first; a 45-LED header goes out as 20, 20 and 5",
         [](RGBController& d) {
             // The second header stays empty and gets nothing. Fixed goes out on direct channel 4,
             // where 0x80 marks the last packet and makes 84. The 45 LEDs of the header start at
             // 0, 20 and 40, written 00, 14 and 28, and only the third packet carries 0x80. In all
             // 48 LEDs use 144 bytes, so the values end at 90.
             Resize(d, {-1, 45});
             SetDistinctColors(d);
             d.UpdateLEDs();
         },
         {Output("ec 35 00 00 00 ff"), Output("ec 35 01 00 00 ff"), Output("ec 40 84 00 03 01 02 03 04 05 06 07 08 09"),
          Output("ec 40 00 00 14 "
                 "0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f 40 41 42 43 44 45"),
          Output("ec 40 00 14 14 "
                 "46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 55 56 57 58 59 5a 5b 5c 5d 5e 5f 60 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 6f 70 71 72 73 74 75 76 77 78 79 7a 7b 7c 7d 7e 7f 80 81"),
          Output("ec 40 80 28 05 82 83 84 85 86 87 88 89 8a 8b 8c 8d 8e 8f 90")}},
        {"saving Breathing stores the Fixed channel's effect and commits",
         [](RGBController& d) {
             SelectNamed(d, "Breathing", TEAL);
             // The selection has to be finished before the reports are cleared, or its own reports
             // could land among those of the save.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             // The save first repeats the normal effect and colour, then sends both again with a
             // 01 in byte 4 of each report, and ends with ec 3f 55. The empty headers add nothing.
             d.SaveMode();
         },
         {Output("ec 35 00 00 00 02"), ColorReport("00 07", "00", 0, 3, "10 20 40"), Output("ec 35 00 00 01 02"),
          ColorReport("00 07", "01", 0, 3, "10 20 40"), Output("ec 3f 55")}},
    };
    ExpectTrafficTable(board, BOARD, "ASUS ROG Strix LC III", cases);
}

TEST(AsusAuraUSBChannelsTest, ColourReportStaysInsideTheReport)
{
    // The mask holds positions 0-15, the report triples 0-19; positions past
    // them get neither, and a position past 255 does not wrap round to 0.
    struct Case
    {
        // With 40 board LEDs the headers sit at positions 40 and 41, past the mask and the
        // triples, so their colour reports are bare. With 255 they sit at 255 and 256; held in
        // eight bits, 256 would become 0 and colour the first board LED.
        uint8_t                  fixed_leds;
        std::vector<std::string> traffic;
    } cases[] = {
        {40,
         {Output("ec 35 00 00 00 01"), ColorReport("ff ff", "00", 0, 20, "ff 00 00"), Output("ec 35 01 00 00 01"),
          Output("ec 36"), Output("ec 35 02 00 00 01"), Output("ec 36")}},
        {255,
         {Output("ec 35 00 00 00 01"), ColorReport("ff ff", "00", 0, 20, "ff 00 00"), Output("ec 35 01 00 00 01"),
          Output("ec 36"), Output("ec 35 02 00 00 01"), Output("ec 36")}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.fixed_leds);
        const TrafficCase static_red[] = {{"Static red on the board LEDs and two headers",
                                           [](RGBController& d) {
                                               Resize(d, {-1, 1, 1});
                                               SelectNamed(d, "Static", RED);
                                           },
                                           c.traffic}};
        // The table is rebuilt for each case, because the number of board LEDs is what moves the
        // headers to higher positions.
        ExpectTrafficTable(WithReplies(DetectAsusROGStrixLCIIIControllers, "AULA1-6K75", AuraTable(2, c.fixed_leds)),
                           BOARD, "ASUS ROG Strix LC III", static_red);
    }
}

TEST(AsusAuraUSBChannelsTest, AddressableTraffic)
{
    const FamilyDetect terminal = WithReplies(DetectAsusAuraTerminalControllers, "AULA1-6K75", AuraTable(3));
    const TrafficCase  cases[] = {
        {"Static red on two headers of 10: one EC 3B per header by list position",
         [](RGBController& d) {
             // The third header stays empty and gets no report. Mode 01 and the colour share one
             // report here, unlike the ec 35 and ec 36 pair of the mainboard.
             Resize(d, {10, 10});
             SelectNamed(d, "Static", RED);
         },
         {Output("ec 3b 00 00 01 ff 00 00"), Output("ec 3b 01 00 01 ff 00 00")}},
        {"third header: EC 3B 02 00 01, then red, green, blue",
         [](RGBController& d) {
             // Byte 2 is the header's place in the list, 02, although the two before it are empty.
             // The effect channel would not tell headers apart, being 1 for each of them.
             Resize(d, {0, 0, 2});
             SelectNamed(d, "Static", ToRGBColor(0x12, 0x34, 0x56));
         },
         {Output("ec 3b 02 00 01 12 34 56")}},
        {"one LED sends its whole header",
         [](RGBController& d) {
             // The headers hold LEDs 0 to 1 and 2 to 4, so index 3 lies in the second. Both filled
             // headers are switched to Direct first, then the second sends all three of its LEDs;
             // 81 is the last-packet bit 0x80 plus direct channel 1.
             Resize(d, {2, 3});
             d.SetAllColors(TEAL);
             d.UpdateSingleLED(3);
         },
         {Output("ec 3b 00 00 ff"), Output("ec 3b 01 00 ff"), Output("ec 40 81 00 03" + RepeatBytes(3, "10 20 40"))}},
    };
    ExpectTrafficTable(terminal, BOARD, "ASUS ROG AURA Terminal", cases);
}
