/*
 * Checks the Razer Kraken controller, which sets effects by writing to addresses in the headset's
 * memory. The helpers return actions that pick a mode or set a colour, and the traffic tables pair
 * each action with the exact writes it must cause. In a write, the third byte is the number of
 * data bytes, the next two are the address and the data follows; trailing zeros are left out of
 * the line. Colours are written first and the effect byte last. The remaining tests cover the
 * zones, limits and texts of the individual models.
 */
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/RazerKrakenController/RazerKrakenControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string PATH = "/dev/hidraw7";
const std::string FIRMWARE_READ = "output 04 20 02 00 30 /37";
// The count 0x16 is 22, which is also the length of the serial text the tests expect.
const std::string SERIAL_READ   = "output 04 20 16 7f /37";

FakeHid::VirtualDevice Kraken(uint16_t pid)
{
    return HidRecord(PATH, 0x1532, pid, 3, 0x000C, 0x0001);
}

std::function<void(RGBController&)> UpdateWith(rgb_color color)
{
    // Sets only LED 0 and selects no mode first, so the writes come from the update alone.
    return [=](RGBController& d) {
        d.SetColor(0, color);
        d.UpdateLEDs();
    };
}

std::function<void(RGBController&)> ModeWith(const char* name, std::vector<rgb_color> colors)
{
    // Replaces the whole colour list, which lets a case pass any number of colours, even none or
    // more than the mode takes.
    return SelectNamedMode(name, [=](mode& m) { m.colors = colors; });
}

// Each colour has a single ff, so its place in the report shows the channel: red ends as "ff",
// green as "00 ff" and blue as "00 00 ff".
const rgb_color RED   = ToRGBColor(0xFF, 0, 0);
const rgb_color GREEN = ToRGBColor(0, 0xFF, 0);
const rgb_color BLUE  = ToRGBColor(0, 0, 0xFF);

class RazerKrakenTest : public ::testing::Test
{
protected:
    ManualClock clock;
};
}

TEST_F(RazerKrakenTest, SecondGenerationMemoryWrites)
{
    // One Breathing colour goes to 17 41, the address Static uses too. Two or three go to 17 45,
    // 17 49 and 17 4d, four bytes apart, and the effect byte changes with the count: 0b, 19 or 29.
    // A count the mode does not take sends nothing at all, not even the effect byte, so the
    // headset keeps its previous effect. Direct also stays silent until an LED update writes the
    // colour to 11 89.
    const TrafficCase cases[] = {
        {"detection reads firmware then serial", nullptr, {FIRMWARE_READ, SERIAL_READ}},
        {"Direct alone sends nothing", SelectNamedMode("Direct"), {}},
        {"an LED update writes the custom colour",
         UpdateWith(ToRGBColor(0x11, 0x22, 0x33)),
         {"output 04 40 03 11 89 11 22 33 /37", "output 04 40 01 17 2d 01 /37"}},
        {"Off", SelectNamedMode("Off"), {"output 04 40 01 17 2d /37"}},
        {"Spectrum Cycle", SelectNamedMode("Spectrum Cycle"), {"output 04 40 01 17 2d 05 /37"}},
        {"Static red", ModeWith("Static", {RED}), {"output 04 40 03 17 41 ff /37", "output 04 40 01 17 2d 01 /37"}},
        {"Static with no colour", ModeWith("Static", {}), {}},
        {"Static with two colours", ModeWith("Static", {RED, BLUE}), {}},
        {"Breathing one colour", ModeWith("Breathing", {GREEN}),
         {"output 04 40 03 17 41 00 ff /37", "output 04 40 01 17 2d 0b /37"}},
        {"Breathing two colours", ModeWith("Breathing", {RED, BLUE}),
         {"output 04 40 03 17 45 ff /37", "output 04 40 03 17 49 00 00 ff /37", "output 04 40 01 17 2d 19 /37"}},
        {"Breathing three colours", ModeWith("Breathing", {RED, GREEN, BLUE}),
         {"output 04 40 03 17 45 ff /37", "output 04 40 03 17 49 00 ff /37", "output 04 40 03 17 4d 00 00 ff /37",
          "output 04 40 01 17 2d 29 /37"}},
        {"Breathing four colours", ModeWith("Breathing", {RED, GREEN, BLUE, RED}), {}},
        {"Breathing without mode-specific colours",
         SelectNamedMode("Breathing", [](mode& m) { m.color_mode = MODE_COLORS_PER_LED; }), {}},
    };
    ExpectTrafficTable(DetectRazerKrakenControllers, Kraken(0x0510), "Razer Kraken 7.1 V2", cases);
}

TEST_F(RazerKrakenTest, FirstGenerationAddresses)
{
    // This model keeps its effect byte at 10 08 and its colours from 15 de on. Static uses the
    // same address as the first Breathing colour.
    const TrafficCase chroma[] = {
        {"Breathing three colours", ModeWith("Breathing", {RED, GREEN, BLUE}),
         {"output 04 40 03 15 de ff /37", "output 04 40 03 15 e2 00 ff /37", "output 04 40 03 15 e6 00 00 ff /37",
          "output 04 40 01 10 08 29 /37"}},
        {"Static red", ModeWith("Static", {RED}), {"output 04 40 03 15 de ff /37", "output 04 40 01 10 08 01 /37"}},
    };
    ExpectTrafficTable(DetectRazerKrakenControllers, Kraken(0x0504), "Razer Kraken 7.1 Chroma", chroma);

    // For this model only the effect byte is written, so the colour chosen never reaches the
    // headset.
    const TrafficCase plain[] = {
        {"Static red writes no colour", ModeWith("Static", {RED}), {"output 04 40 01 10 08 01 /37"}},
        {"an LED update writes no colour", UpdateWith(RED), {"output 04 40 01 10 08 01 /37"}},
    };
    ExpectTrafficTable(DetectRazerKrakenControllers, Kraken(0x0501), "Razer Kraken 7.1", plain);
}

TEST_F(RazerKrakenTest, ModelsTakeTheirZonesAndLimits)
{
    // Two things vary by model: 0x0504 allows one Breathing colour where the others allow three,
    // and 0x0560 has four LEDs instead of one.
    struct Case
    {
        uint16_t                 pid;
        uint32_t                 breathing_max;
        std::vector<std::string> leds;
    } cases[] = {
        {0x0501, 3, {"Headset"}},
        {0x0506, 3, {"Headset"}},
        {0x0504, 1, {"Headset"}},
        {0x0510, 3, {"Headset"}},
        {0x0527, 3, {"Headset"}},
        {0x0560, 3, {"Headset Left", "Headset Right", "Cat ears LED 1", "Cat ears LED 2"}},
    };
    for(const Case& c : cases)
    {
        // The trace prints the product id in decimal, so 0x0501 appears as 1281.
        SCOPED_TRACE(c.pid);
        auto dev = DetectOnFake(DetectRazerKrakenControllers, Kraken(c.pid), "Kraken");
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_HEADSET);
        EXPECT_EQ(dev->GetDescription(), "Razer Kraken Device");
        EXPECT_EQ(dev->GetLocation(), "HID: " + PATH);
        std::vector<std::string> names;
        for(const led& l : dev->leds)
        {
            names.push_back(l.name);
        }
        EXPECT_EQ(names, c.leds);
        const uint32_t SPEC   = MODE_COLORS_MODE_SPECIFIC;
        // Built inside the loop because the Breathing row takes its colour limit from the case.
        const ModeRow  rows[] = {
            {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
            {"Off", 1, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
            {"Static", 2, 0x40, 1, 1, 1, SPEC, 0, 0, 0, 0},
            {"Breathing", 3, 0x40, 1, c.breathing_max, 1, SPEC, 0, 0, 0, 0},
            {"Spectrum Cycle", 4, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        };
        ExpectModeRows(dev->modes, rows);
    }
    FakeHid::Reset();
}

TEST_F(RazerKrakenTest, FirmwareAndSerialAnswers)
{
    // Puts the bytes after the id, at offset 1, and leaves the rest of the 37 bytes zero. At most
    // 36 bytes fit.
    auto answer = [](uint8_t id, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> r(37, 0);
        r[0] = id;
        std::copy(bytes.begin(), bytes.end(), r.begin() + 1);
        return r;
    };
    // Replies are used in the order of the reads, firmware first and serial second. The firmware
    // numbers sit at offsets 2 and 3, so {0, 1, 12} gives "v1.12", while the serial starts at
    // offset 1. The serial is padded to 22 characters even when no valid answer came, whereas the
    // version is then empty. In the last case 0x7F also turns into a space, and the Z after the
    // zero is dropped.
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
        std::string                       serial;
    } cases[] = {
        {"valid", {answer(0x05, {0, 1, 12}), answer(0x05, {'A', 'B', 'C'})}, "v1.12", "ABC" + std::string(19, ' ')},
        {"wrong answer id", {answer(0x04, {0, 1, 12}), answer(0x04, {'A'})}, "", std::string(22, ' ')},
        {"no answer", {}, "", std::string(22, ' ')},
        {"codes below 30 become spaces, 30 stays; text ends at a zero",
         {answer(0x05, {0, 2, 0}), answer(0x05, {'A', 0x1D, 0x1E, 0x7F, 0, 'Z'})},
         "v2.0",
         "A \x1E " + std::string(18, ' ')},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto dev = DetectWithReads(DetectRazerKrakenControllers, Kraken(0x0527), "Razer Kraken Ultimate", c.replies);
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), c.version);
        EXPECT_EQ(dev->GetSerial(), c.serial);
    }
    FakeHid::Reset();
}
