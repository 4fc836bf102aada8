/*
 * Tests the Thrustmaster Sol joystick detector and adapter on a fake USB device. Detection opens
 * the device, claims interface 1 and reads the current colours in two banks; later updates write
 * colours back in packets of up to 15 entries. Joystick and Answer set up the fake side, while
 * Packets and Requests turn the recorded transfers into text lines to compare. An adapter holds an
 * open handle on its fake device, so each test frees it before the fake is reset.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeLibusb.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "ZoneRows.h"

#include "Controllers/ThrustmasterSolController/ThrustmasterSolControllerDetect.h"

#include <gtest/gtest.h>

#include <libusb.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// Builds a joystick whose bus 3 and address 7 give the location "USB: 3-7". Its kernel driver sits
// on interface 1, which is why a successful detection also shows a detach call.
FakeUsb::VirtualUsbDevice Joystick(uint16_t pid)
{
    FakeUsb::VirtualUsbDevice d;
    d.vendor_id                = 0x044F;
    d.product_id               = pid;
    d.bus                      = 3;
    d.address                  = 7;
    d.serial                   = "SOL-0042";
    d.kernel_driver_interfaces = {1};
    return d;
}

// A colour answer: byte 2 the count, then the (id, colour) entries.
std::vector<uint8_t> Answer(uint8_t count, const std::vector<uint8_t>& ids, std::size_t size = 64)
{
    std::vector<uint8_t> a(size, 0);
    // The count is written as given and need not match the ids or the size, so a case can announce
    // more entries than it delivers. The size must be at least 3 for this byte to exist.
    a[2] = count;
    // Only entries that fit whole are written. With size 12 the second entry ends at byte 11 and a
    // third would need byte 15, so two remain; with size 7 not even the first fits.
    for(std::size_t k = 0; k < ids.size() && 4 + 4 * k + 3 < size; k++)
    {
        a[4 + 4 * k] = ids[k];
        a[5 + 4 * k] = ids[k];    // red carries the id, to tell entries apart
        a[6 + 4 * k] = 0x20;
        a[7 + 4 * k] = 0x30;
    }
    return a;
}

std::vector<uint8_t> Ids(uint8_t first, uint8_t count)
{
    std::vector<uint8_t> out;
    for(uint8_t i = 0; i < count; i++)
    {
        out.push_back(static_cast<uint8_t>(first + i));
    }
    return out;
}

// Every interrupt transfer as "out <bytes>" or "in <bytes>", zeros at the end
// left out; each must be 64 bytes on its endpoint with the 1000 ms time-out.
std::vector<std::string> Packets(int id)
{
    std::vector<std::string> out;
    for(const FakeUsb::Transfer& t : FakeUsb::Transfers(id))
    {
        EXPECT_EQ(t.kind, FakeUsb::Transfer::Interrupt);
        EXPECT_EQ(t.length, 64);
        EXPECT_EQ(t.timeout_ms, 1000u);
        // Bit 7 of a USB endpoint address marks the direction towards the host.
        const bool in = t.endpoint & 0x80;
        EXPECT_EQ(t.endpoint, in ? 0x82 : 0x02);
        out.push_back(TrimTrailingZeroBytes(TrafficLine(in ? "in" : "out", t.bytes, t.bytes.size())));
    }
    return out;
}

// The request lines alone.
std::vector<std::string> Requests(int id)
{
    std::vector<std::string> out;
    for(const std::string& p : Packets(id))
    {
        // Matches only at the start of the line.
        if(p.rfind("out", 0) == 0)
        {
            out.push_back(p);
        }
    }
    return out;
}

// Byte 1 picks the bank, 0x80 for the second, and byte 2 is the id to start from. A first read
// starts at id 0, so nothing is left of it once the trailing zeros are gone.
const std::string READ_FIRST  = "out 02 /64";
const std::string READ_SECOND = "out 02 80 /64";

std::string Entries(const std::vector<uint8_t>& ids)
{
    std::string s;
    for(uint8_t i : ids)
    {
        // The colour is the one Traffic gives every LED, so this fits only the cases that do not
        // recolour them.
        s += " " + Hex({i}) + " 11 22 33";
    }
    return s;
}

// First-bank ids in LED order (the thumbstick, id 0x100, is LED 0).
const std::vector<uint8_t> FIRST_BANK = {1, 2, 3, 0, 17, 16, 18, 19, 4, 5, 6, 11, 12, 13, 14, 15, 7, 8, 10, 9};

class ThrustmasterSolTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeUsb::Reset(); }
    void TearDown() override
    {
        // Freed first, while the fake device behind its handle still exists.
        dev.reset();
        FakeUsb::Reset();
    }

    // One joystick found with nothing to report; the transfers of `act` alone.
    std::vector<std::string> Traffic(const std::function<void(RGBController&)>& act)
    {
        int id = FakeUsb::AddDevice(Joystick(0x0420));
        dev    = TakeSingleAdapter(DetectThrustmasterSolControllers());
        if(!dev)
        {
            // The function returns a value, so a fatal ASSERT cannot be used in it. This records
            // the failure, and the empty list goes back to the caller.
            ADD_FAILURE() << "no joystick";
            return {};
        }
        dev->SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
        // Drops the colour reads made during detection, and the next line drops their pauses, so
        // only what act causes is left.
        FakeUsb::ClearTransfers();
        clock.ClearSleeps();
        act(*dev);
        // The transfers are read only once the device is idle, otherwise packets still on their
        // way would be missing from the result.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return Packets(id);
    }

    // Declared before dev, so that it is destroyed after it and the adapter never outlives the
    // clock.
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev;
};

class ThrustmasterSolDetectionTest : public PlainFamilyDetectionTest<&DetectThrustmasterSolControllers>
{
};
}

TEST_F(ThrustmasterSolTest, DetectionTableAndClaim)
{
    struct Case
    {
        uint16_t    pid;
        const char* name;    // null: no device
        // Left empty in most rows, which makes the test before the call false. Where set, it arms
        // a failure for the next open or claim, so it has to run before detection.
        std::function<void(int)> fault;
    } cases[] = {
        {0x0422, "Thrustmaster Sol-R Right"},
        {0x042A, "Thrustmaster Sol-R Left"},
        {0x0420, "Thrustmaster Sol F16 Right"},
        {0x0421, "Thrustmaster Sol F18 Right"},
        {0x0428, "Thrustmaster Sol F16 Left"},
        {0x0429, "Thrustmaster Sol F18 Left"},
        {0x0423, nullptr},
        {0x0420, nullptr, [](int id) { FakeUsb::FailNext(id, FakeUsb::Op::Open, LIBUSB_ERROR_ACCESS); }},
        // Another program holds interface 1.
        {0x0420, nullptr, [](int id) { FakeUsb::FailNext(id, FakeUsb::Op::ClaimInterface, LIBUSB_ERROR_BUSY); }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name ? c.name : "none") + " " + std::to_string(c.pid));
        FakeUsb::Reset();
        int id = FakeUsb::AddDevice(Joystick(c.pid));
        if(c.fault)
        {
            c.fault(id);
        }
        dev = TakeSingleAdapter(DetectThrustmasterSolControllers());
        if(!c.name)
        {
            EXPECT_EQ(dev, nullptr);
            // A failed claim comes after a successful open, so the detector must close the handle
            // again when it gives up.
            EXPECT_EQ(FakeUsb::OpenHandles(id), 0);
            continue;
        }
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, {c.name, "Thrustmaster", "Thrustmaster Sol Series Joystick", "", "SOL-0042", "USB: 3-7",
                              DEVICE_TYPE_GAMEPAD});
        // Auto-detach is switched on before the claim, because it is the claim that then takes the
        // interface from the kernel driver.
        EXPECT_EQ(FakeUsb::Calls(id), (std::vector<std::string>{"open", "auto_detach 1", "detach 1 (auto)", "claim 1"}));
        dev.reset();
        EXPECT_EQ(FakeUsb::Calls(id).back(), "close");
        EXPECT_FALSE(FakeUsb::InterfaceClaimed(id, 1));
    }
}

TEST_F(ThrustmasterSolTest, ColoursReadAtStart)
{
    struct Case
    {
        const char*                       what;
        // One queue serves both banks, so a superfluous first-bank request would take the answer
        // meant for the second. The check on LED 0 in the four-request case relies on this.
        std::vector<std::vector<uint8_t>> answers;    // in order, for both banks
        // A count of 14 or more makes the detector ask again from the last id plus one. Ids 0 to
        // 13 lead to a start at 0x0e. Ids 18 to 32 would lead to 0x21, which is past 0x20, so the
        // second bank follows instead.
        std::vector<std::string>          requests;
        // These are LED indices, not ids: id 4 is LED 9, id 0 of the first bank is LED 4, and id 0
        // of the second bank is LED 0. An LED without an entry stays 0.
        std::vector<std::pair<uint32_t, rgb_color>> colors;    // LED index, colour it starts with
    } cases[] = {
        {"nothing answers", {}, {READ_FIRST, READ_SECOND}, {{0, 0}, {9, 0}}},
        {"fewer than 14 entries: one first-bank request", {Answer(2, {4, 5}), Answer(1, {0})},
         {READ_FIRST, READ_SECOND},
         {{9, ToRGBColor(4, 0x20, 0x30)}, {10, ToRGBColor(5, 0x20, 0x30)}, {0, ToRGBColor(0, 0x20, 0x30)}, {11, 0}}},
        {"14 entries ask on from the last id plus one", {Answer(14, Ids(0, 14)), Answer(6, Ids(14, 6)), Answer(0, {})},
         {READ_FIRST, "out 02 00 0e /64", READ_SECOND},
         {{4, ToRGBColor(0, 0x20, 0x30)}, {8, ToRGBColor(19, 0x20, 0x30)}, {0, 0}}},
        {"at most four first-bank requests", {Answer(14, Ids(0, 14)), Answer(14, Ids(0, 14)), Answer(14, Ids(0, 14)),
                                              Answer(14, Ids(0, 14)), Answer(1, {0})},
         {READ_FIRST, "out 02 00 0e /64", "out 02 00 0e /64", "out 02 00 0e /64", READ_SECOND},
         {{0, ToRGBColor(0, 0x20, 0x30)}}},
        {"a start id past 0x20 ends the first bank", {Answer(15, Ids(0, 15)), Answer(15, Ids(18, 15)), Answer(1, {0})},
         {READ_FIRST, "out 02 00 0f /64", READ_SECOND}, {{0, ToRGBColor(0, 0x20, 0x30)}}},
        {"a count byte's high bits are not entries", {Answer(0xF2, {4, 5}), Answer(1, {0})}, {READ_FIRST, READ_SECOND},
         {{10, ToRGBColor(5, 0x20, 0x30)}}},
        {"a short answer ends each bank", {Answer(2, {4}, 3), Answer(1, {0}, 7)}, {READ_FIRST, READ_SECOND},
         {{9, 0}, {0, 0}}},
        {"a full count with no entry received ends the first bank", {Answer(14, Ids(0, 14), 6), Answer(1, {0})},
         {READ_FIRST, READ_SECOND}, {{4, 0}, {0, ToRGBColor(0, 0x20, 0x30)}}},
        {"entries past the bytes received are dropped", {Answer(3, {4, 5, 6}, 12), Answer(2, {0, 1}, 8)},
         {READ_FIRST, READ_SECOND},
         {{9, ToRGBColor(4, 0x20, 0x30)}, {10, ToRGBColor(5, 0x20, 0x30)}, {11, 0}, {0, ToRGBColor(0, 0x20, 0x30)}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeUsb::Reset();
        int id = FakeUsb::AddDevice(Joystick(0x0420));
        for(const std::vector<uint8_t>& a : c.answers)
        {
            // The answers must be waiting before detection starts, since the colours are read
            // while the adapter is being made.
            FakeUsb::QueueIn(id, 0x82, a);
        }
        dev = TakeSingleAdapter(DetectThrustmasterSolControllers());
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(Requests(id), c.requests);
        for(const auto& [led, color] : c.colors)
        {
            EXPECT_EQ(dev->colors.at(led), color) << dev->leds.at(led).name;
        }
        dev.reset();
    }
}

TEST_F(ThrustmasterSolTest, ColourWrites)
{
    // A packet has a header of four bytes and four bytes for each entry, so 15 entries fill 64
    // bytes exactly. The 20 first-bank LEDs therefore split into 15 and 5.
    std::vector<uint8_t> first15(FIRST_BANK.begin(), FIRST_BANK.begin() + 15);
    std::vector<uint8_t> last5(FIRST_BANK.begin() + 15, FIRST_BANK.end());
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        std::vector<std::string>            packets;
    } cases[] = {
        {"all LEDs: the thumbstick first, then 15 and 5", [](RGBController& d) { d.UpdateLEDs(); },
         {"out 01 88 01 ff 00 11 22 33 /64", "out 01 08 0f ff" + Entries(first15) + " /64",
          "out 01 08 05 ff" + Entries(last5) + " /64"}},
        {"each LED its own colour: LED i red i + 1, green 0x40 + i, blue 0x80 + i", [](RGBController& d) {
             for(uint32_t i = 0; i < d.leds.size(); i++)
             {
                 // The red value follows the LED index and not the id. LED 4, whose id is 0, thus
                 // appears as 00 05 44 84.
                 d.SetColor(i, ToRGBColor(i + 1, 0x40 + i, 0x80 + i));
             }
             d.UpdateLEDs();
         },
         {"out 01 88 01 ff 00 01 40 80 /64",
          "out 01 08 0f ff 01 02 41 81 02 03 42 82 03 04 43 83 00 05 44 84 11 06 45 85 10 07 46 86 12 08 47 87 "
          "13 09 48 88 04 0a 49 89 05 0b 4a 8a 06 0c 4b 8b 0b 0d 4c 8c 0c 0e 4d 8d 0d 0f 4e 8e 0e 10 4f 8f /64",
          "out 01 08 05 ff 0f 11 50 90 07 12 51 91 08 13 52 92 0a 14 53 93 09 15 54 94 /64"}},
        {"saving sets 0x80 in every count", [](RGBController& d) { d.SaveMode(); },
         {"out 01 88 81 ff 00 11 22 33 /64", "out 01 08 8f ff" + Entries(first15) + " /64",
          "out 01 08 85 ff" + Entries(last5) + " /64"}},
        {"a mode update sends every LED", [](RGBController& d) { d.SetActiveMode(0); },
         {"out 01 88 01 ff 00 11 22 33 /64", "out 01 08 0f ff" + Entries(first15) + " /64",
          "out 01 08 05 ff" + Entries(last5) + " /64"}},
        {"the base ring zone", [](RGBController& d) { d.UpdateZoneLEDs(3); },
         {"out 01 08 08 ff" + Entries({4, 5, 6, 11, 12, 13, 14, 15}) + " /64"}},
        {"the thumbstick zone", [](RGBController& d) { d.UpdateZoneLEDs(0); }, {"out 01 88 01 ff 00 11 22 33 /64"}},
        {"no zone past the last", [](RGBController& d) { d.UpdateZoneLEDs(5); }, {}},
        {"one LED", [](RGBController& d) { d.UpdateSingleLED(12); }, {"out 01 08 01 ff" + Entries({11}) + " /64"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeUsb::Reset();
        // Traffic also leaves its pauses in the clock, so this call has to come before the sleeps
        // are compared.
        EXPECT_EQ(Traffic(c.act), c.packets);
        // 2 ms after each report.
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.packets.size(), 2ms));
        // Traffic keeps its adapter in dev, which must be gone before the next round resets the
        // fake.
        dev.reset();
    }
}

TEST_F(ThrustmasterSolTest, ZonesAndLEDs)
{
    FakeUsb::AddDevice(Joystick(0x0429));
    dev = TakeSingleAdapter(DetectThrustmasterSolControllers());
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->modes.size(), 1u);
    EXPECT_EQ(dev->modes[0].name, "Direct");
    EXPECT_EQ(dev->modes[0].value, 0);
    EXPECT_EQ(dev->modes[0].flags, 0x120u);
    EXPECT_EQ(dev->modes[0].color_mode, MODE_COLORS_PER_LED);
    const ZoneRow zones[] = {
        {"Thumbstick", ZONE_TYPE_SINGLE, 1, 1, 1, 0},   {"TM Logo", ZONE_TYPE_MATRIX, 4, 4, 4, 0},
        {"Left Buttons", ZONE_TYPE_MATRIX, 4, 4, 4, 0}, {"Base Ring", ZONE_TYPE_MATRIX, 8, 8, 8, 0},
        {"Right Buttons", ZONE_TYPE_MATRIX, 4, 4, 4, 0},
    };
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 21u);
    // Names and ids in LED order. The thumbstick's 0x100 keeps it apart from id 0 of the first
    // bank, TM Logo Top Right; on the wire it is id 0 with 0x80 set in the bank byte.
    const std::vector<std::pair<std::string, uint32_t>> leds = {
        {"Thumbstick", 0x100},
        {"TM Logo Top Left", 1}, {"TM Logo Bottom Left", 2}, {"TM Logo Bottom Right", 3}, {"TM Logo Top Right", 0},
        {"Button 5", 17}, {"Button 6", 16}, {"Button 7", 18}, {"Button 8", 19},
        {"Upper", 4}, {"Upper Right", 5}, {"Right", 6}, {"Bottom Right", 11}, {"Bottom", 12}, {"Bottom Left", 13},
        {"Left", 14}, {"Upper Left", 15},
        {"Button 17", 7}, {"Button 16", 8}, {"Button 19", 10}, {"Button 18", 9},
    };
    std::vector<std::pair<std::string, uint32_t>> got;
    for(const led& l : dev->leds)
    {
        got.emplace_back(l.name, l.value);
    }
    EXPECT_EQ(got, leds);
    EXPECT_EQ(dev->zones[2].matrix_map.map, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(dev->zones[4].matrix_map.map, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(dev->leds[0].value, 0x100u);
    EXPECT_EQ(dev->leds[4].name, "TM Logo Top Right");
    EXPECT_EQ(dev->leds[20].name, "Button 18");
    EXPECT_EQ(dev->leds[20].value, 9u);
    const matrix_map& ring = dev->zones[3].matrix_map;
    ASSERT_EQ(ring.height, 3u);
    ASSERT_EQ(ring.width, 5u);
    // Cells hold indices within the zone, not LED numbers: 0 is Upper, which is LED 9. The eight
    // LEDs run clockwise around the edge, from 0 at the top centre to 7 at its left, and
    // 0xFFFFFFFF fills the corners and the middle.
    EXPECT_EQ(ring.map, (std::vector<uint32_t>{0xFFFFFFFF, 7, 0, 1, 0xFFFFFFFF, 6, 0xFFFFFFFF, 0xFFFFFFFF,
                                               0xFFFFFFFF, 2, 0xFFFFFFFF, 5, 4, 3, 0xFFFFFFFF}));
    // The LEDs run top left, bottom left, bottom right, top right, so reading the corners row by
    // row gives 0, 3, 1, 2.
    EXPECT_EQ(dev->zones[1].matrix_map.map, (std::vector<uint32_t>{0, 3, 1, 2}));
    EXPECT_EQ(dev->zones[0].matrix_map.height, 0u);
}

TEST_F(ThrustmasterSolTest, UdevRuleForEveryModel)
{
    std::ifstream         in(std::filesystem::path(LUMIVEX_SOURCE_DIR) / "udev" / "60-lumivex.rules");
    std::set<std::string> lines;
    // If the file cannot be opened the set stays empty, and each model below then reports its rule
    // as missing.
    for(std::string line; std::getline(in, line);)
    {
        lines.insert(line);
    }
    for(const ThrustmasterSolModel& m : ThrustmasterSolModels())
    {
        char rule[200];
        // The ids are written as four lower-case hex digits with leading zeros, so 0x044F becomes
        // 044f. The whole line is looked up in the set, so a rule with other spacing or order
        // counts as missing.
        std::snprintf(rule, sizeof(rule),
                      "SUBSYSTEMS==\"usb|hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\", TAG+=\"Thrustmaster_Sol\"",
                      m.vid, m.pid);
        EXPECT_TRUE(lines.count(rule)) << rule;
    }
}

TEST_F(ThrustmasterSolDetectionTest, OnePlainRegistration)
{
    ExpectSinglePlainRegistration(&DetectThrustmasterSolControllers, "Thrustmaster Sol");
    // Clears the fake before the joystick is added, so the pass can find this one device only.
    FakeUsb::Reset();
    FakeUsb::AddDevice(Joystick(0x0428));
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Thrustmaster Sol F16 Left"});
    // The fixture frees the adapter, whose handle the fake device must outlive.
}
