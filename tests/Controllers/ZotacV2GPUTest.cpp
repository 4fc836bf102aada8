/*
 * Tests the V2 driver from model lookup to the packets on the bus, with a scripted chip in place
 * of the card. Detect() queues the replies in the order detection reads them, Make() keeps the
 * resulting device in dev, and SendMode() returns the traffic of one mode update. Much hangs on
 * the model code: it settles the zone count, strip support, the mode list and the selector byte
 * that requests, packets and state replies carry. Tests that run detection in a loop detach the
 * chip after each case, so the next one starts with a fresh script.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SimulatedSMBus.h"

#include "Controllers/ZotacV2GPUController/RGBController_ZotacV2GPU.h"
#include "Controllers/ZotacV2GPUController/ZotacV2GPUControllerDetect.h"
#include "Controllers/ZotacV2GPUController/ZotacV2GPUTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const char*   CARD    = "ZOTAC GAMING GeForce RTX 3080 Trinity OC";
constexpr int ADDRESS = 0x49;

// Reply bytes 0-19 of a state read; the rest of the 32 are zero.
std::vector<uint8_t> StateReply(const std::string& hex)
{
    return Bytes(hex, 32);
}

std::vector<uint8_t> VersionReply(const std::string& code)
{
    std::vector<uint8_t> reply(code.begin(), code.end());
    reply.resize(32, 0);
    return reply;
}

// Builds the log line of an answered write. The hex text is both counted and copied, so "a0 f1 00
// 00 00 00 00 00" gives "49 W i2c n=8" followed by the same text; it must be spelled as in the
// log, in lower case with single spaces.
std::string Written(const std::string& hex)
{
    return "49 W i2c n=" + std::to_string(Bytes(hex).size()) + " " + hex;
}

class ZotacV2GPUTest : public ::testing::Test
{
protected:
    // Runs the detect function on a card reporting `code` (no version reply
    // when empty) and, when given, this state reply.
    DetectedControllers Detect(const std::string& code, std::optional<std::vector<uint8_t>> state = std::nullopt)
    {
        ScriptedChip& chip = bus.Add<ScriptedChip>(ADDRESS);
        chip.Reply(Bytes("00", 32));    // the probe
        chip.Reply(code.empty() ? std::vector<uint8_t>{} : VersionReply(code));
        if(state)
        {
            // The first read after the selector request does not yet bring the state: it takes
            // this filler, and the next read takes the state. Without the filler the first read
            // would use the state up.
            chip.Reply(Bytes("ee", 32)).Reply(*state);
        }
        std::snprintf(bus.device_name, sizeof(bus.device_name), "NVIDIA i2c bus");
        return DetectZotacV2GPUControllers(&bus, ADDRESS, CARD);
    }

    // The reference points to the object dev owns, so it ends with the next Make() or dev.reset().
    // The check is an EXPECT because GoogleTest's ASSERT macros need a function returning void.
    RGBController_ZotacV2GPU& Make(const std::string& code, std::optional<std::vector<uint8_t>> state = std::nullopt)
    {
        DetectedControllers found = Detect(code, state);
        EXPECT_EQ(found.size(), 1u);
        dev.reset(found.empty() ? nullptr : static_cast<RGBController_ZotacV2GPU*>(found[0]));
        return *dev;
    }

    // Needs a device from Make(). The log is emptied first so that earlier traffic does not count,
    // and read only once the device is idle, when the packets are out.
    std::vector<std::string> SendMode()
    {
        bus.ClearLog();
        dev->UpdateMode();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return bus.Log();
    }

    SimulatedSMBus                            bus{{.quick_command = false}};
    std::unique_ptr<RGBController_ZotacV2GPU> dev;
};
}

TEST(ZotacV2GPUTablesTest, EveryModelCodeAndDuetPreset)
{
    const struct
    {
        const char* code;
        int         zones;
        bool        strip;
    } models[] = {
        {"N653E-1013", 2, false}, {"N653A-1013", 1, false}, {"N612E-1011", 2, false}, {"N612A-1012", 2, false},
        {"N617E-1011", 3, false}, {"N618E-1013", 4, true},  {"N618A-1015", 4, true},  {"N696E-1040", 1, false},
        {"N675E-1019", 1, true},  {"N675E-1062", 1, true},  {"N675A-1019", 5, true},  {"N675A-1062", 5, true},
    };
    for(const auto& m : models)
    {
        SCOPED_TRACE(m.code);
        const ZotacV2GPUModelInfo* info = FindZotacV2GPUModel(m.code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->zone_count, m.zones);
        EXPECT_EQ(info->external_strip, m.strip);
    }
    // One character off is another code.
    EXPECT_EQ(FindZotacV2GPUModel("N675A-1018"), nullptr);
    // The lookup is case-sensitive.
    EXPECT_EQ(FindZotacV2GPUModel("n675a-1019"), nullptr);

    // Order counts, as a packet names a preset pair by number: pair n is entries 2n and 2n + 1.
    // Pair 1 is thus 00 C9 14 with 00 20 F5, the Duet default. Eight colours make pairs 0 to 3,
    // which leaves 4 to mean no preset.
    const std::vector<rgb_color> presets = {
        ToRGBColor(0x32, 0xCF, 0xA7), ToRGBColor(0x93, 0x34, 0xC2), ToRGBColor(0x00, 0xC9, 0x14),
        ToRGBColor(0x00, 0x20, 0xF5), ToRGBColor(0xD1, 0xFC, 0x00), ToRGBColor(0xF1, 0x0C, 0x00),
        ToRGBColor(0xFF, 0x68, 0x7C), ToRGBColor(0xD4, 0x00, 0x4D),
    };
    EXPECT_EQ(std::vector<rgb_color>(std::begin(ZotacV2GPUDuetPresets), std::end(ZotacV2GPUDuetPresets)), presets);
}

TEST_F(ZotacV2GPUTest, ModelCodeGivesZonesModesAndSelector)
{
    struct Case
    {
        const char* code;
        // Byte 6 is the zone selector: the zone count, plus one when the card supports a strip.
        // One zone gives 01, two give 02, and five with a strip give 06.
        const char* selector_request;
        size_t      modes;
        bool        has_flash;
        const char* version;
    } cases[] = {
        {"N653A-1013", "a0 f0 00 00 00 00 01 00", 15, false, "1 zones, without external LED strip support"},
        {"N653E-1013", "a0 f0 00 00 00 00 02 00", 16, true, "2 zones, without external LED strip support"},
        {"N675A-1019", "a0 f0 00 00 00 00 06 00", 16, true, "5 zones, with external LED strip support"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        bus.ClearLog();
        RGBController_ZotacV2GPU& d = Make(c.code);
        std::vector<std::string> log = bus.Log();
        // The five transfers are probe read, version request, version reply, selector request and
        // state read.
        ASSERT_EQ(log.size(), 5u);
        EXPECT_EQ(log[0], "49 R i2c n=32 -> n=32 " + Hex(Bytes("00", 32).data(), 32));
        EXPECT_EQ(log[1], Written("a0 f1 00 00 00 00 00 00"));
        EXPECT_EQ(log[3], Written(c.selector_request));
        EXPECT_EQ(log[4], "49 R i2c n=32 !");    // no state reply scripted: defaults stay
        EXPECT_EQ(d.GetName(), CARD);
        EXPECT_EQ(d.GetVendor(), "ZOTAC");
        EXPECT_EQ(d.GetDescription(), std::string("ZOTAC 30/40 series RGB GPU Device (") + c.code + ")");
        EXPECT_EQ(d.GetLocation(), "I2C: NVIDIA i2c bus, address 0x49");
        EXPECT_EQ(d.GetVersion(), c.version);
        EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_GPU);
        ASSERT_EQ(d.modes.size(), c.modes);
        // A one-zone card has no Flash, so the later modes move up and Random takes index 4. A
        // mode's index therefore depends on the model.
        EXPECT_EQ(d.modes[4].name, c.has_flash ? "Flash" : "Random");
        EXPECT_EQ(d.modes.back().name, "Path");
        ASSERT_EQ(d.zones.size(), 1u);
        EXPECT_EQ(d.zones[0].name, "GPU Zone");
        EXPECT_EQ(d.leds[0].name, "GPU LED");
        EXPECT_EQ(d.active_mode, 0);
        bus.Detach(ADDRESS);
    }
}

TEST_F(ZotacV2GPUTest, ModeTableOfATwoZoneCard)
{
    RGBController_ZotacV2GPU& d = Make("N653E-1013");
    const uint32_t SPECIFIC = MODE_COLORS_MODE_SPECIFIC, NONE = MODE_COLORS_NONE;
    // The second column is the number sent to the card, not the index: Random is entry 5 but
    // number 6. A plain mode and its "(circuit)" form share a number and are told apart by a flag
    // byte in the packet, so the number alone does not identify an entry.
    const ModeRow  rows[] = {
        {"Static", 0, 0x250, 1, 1, 1, SPECIFIC, 0, 0, 0, 0},
        {"Breath", 1, 0x251, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Fade", 2, 0x201, 0, 0, 0, NONE, 0, 0, 100, 20},
        {"Wink", 3, 0x251, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Flash", 4, 0x201, 0, 0, 0, NONE, 0, 0, 100, 20},
        {"Random", 6, 0x251, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Slide", 7, 0x253, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Rainbow", 8, 0x203, 0, 0, 0, NONE, 0, 0, 100, 20},
        {"Rainbow (circuit)", 8, 0x203, 0, 0, 0, NONE, 0, 0, 100, 20},
        {"Marquee", 9, 0x253, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Marquee (circuit)", 9, 0x253, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Drip", 10, 0x253, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Drip (circuit)", 10, 0x253, 1, 1, 1, SPECIFIC, 0, 0, 100, 20},
        {"Duet", 23, 0x243, 2, 2, 2, SPECIFIC, 0, 0, 100, 20},
        {"Duet (circuit)", 23, 0x243, 2, 2, 2, SPECIFIC, 0, 0, 100, 20},
        {"Path", 24, 0x213, 0, 0, 0, NONE, 0, 0, 100, 20},
    };
    // The rows count the colours; their values are checked below.
    std::vector<mode> shapes = d.modes;
    for(mode& m : shapes)
    {
        std::fill(m.colors.begin(), m.colors.end(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(shapes, rows));
    std::vector<BrightnessRow> brightness;
    for(const ModeRow& r : rows)
    {
        // Modes without the brightness flag must report zeros throughout, so the expectation
        // follows from the flags: Static gets 0, 100, 100 and Duet 0, 0, 0.
        brightness.push_back((r.flags & MODE_FLAG_HAS_BRIGHTNESS) ? BrightnessRow{0, 100, 100} : BrightnessRow{0, 0, 0});
    }
    ExpectModeBrightness(d.modes, brightness);
    // Red sits in the low byte of rgb_color, so 0xFF0000 is blue, the same value as ToRGBColor(0,
    // 0, 0xFF).
    const std::vector<rgb_color> blue = {0xFF0000};
    const std::vector<rgb_color> duet = {ToRGBColor(0x00, 0xC9, 0x14), ToRGBColor(0x00, 0x20, 0xF5)};
    for(size_t i = 0; i < std::size(rows); i++)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(d.modes[i].colors, rows[i].colors == 2 ? duet : rows[i].colors == 1 ? blue : std::vector<rgb_color>{});
    }
}

TEST_F(ZotacV2GPUTest, UnknownOrMissingModelCodeGivesNoDevice)
{
    for(const char* code : {"N675A-1018", ""})
    {
        SCOPED_TRACE(code);
        bus.ClearLog();
        LogRecorder         log;
        DetectedControllers found = Detect(code);
        EXPECT_TRUE(found.empty());
        EXPECT_EQ(log.Count(LL_ERROR), 2u);
        EXPECT_TRUE(log.Has(LL_ERROR, std::string("[") + CARD + "] Unrecognized controller version " + code));
        EXPECT_TRUE(log.Has(LL_ERROR, std::string("[") + CARD + "] RGB controller not registered."));
        std::vector<std::string> lines = bus.Log();
        // Without a known model the selector byte is 00. This line must occur once, and the prefix
        // count after it rules out a further request with another selector.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Written("a0 f0 00 00 00 00 00 00")), 1);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("49 W i2c n=8 a0 f0", 0) == 0; }),
                  1);
        bus.Detach(ADDRESS);
    }
}

TEST_F(ZotacV2GPUTest, NoAnswerAtTheAddressGivesNothing)
{
    LogRecorder log;
    EXPECT_TRUE(DetectZotacV2GPUControllers(&bus, ADDRESS, CARD).empty());
    EXPECT_EQ(bus.Log(), (std::vector<std::string>{"49 R i2c n=32 !"}));
    // An address where nothing answers must stay silent in the log, unlike a chip that answers the
    // probe but gives no known code.
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
}

// Mode packets on a two-zone card without strip (zone selector 2): the on
// packet, then the effect for slot 0 and slot 1.
TEST_F(ZotacV2GPUTest, ModePackets)
{
    Make("N653E-1013");
    struct Case
    {
        const char*            mode;
        std::vector<rgb_color> colors;    // none: the mode's defaults
        uint32_t               direction;
        // Byte 5 is the slot, 6 the selector, 7 the mode, 8-10 the first colour, 11 the speed, 12
        // the brightness, 13 the direction, 17-19 the second colour and 20 the preset pair. Byte
        // 16 is 01 for the plain form of a mode that also has a circuit form. The Breath packet
        // thus reads mode 01, colour ff 00 00, speed 0x14 = 20 and brightness 0x64 = 100.
        const char*            packet;    // slot 0
    } cases[] = {
        {"Breath", {ToRGBColor(0xFF, 0, 0)}, MODE_DIRECTION_LEFT,
         "a0 01 00 00 00 00 02 01 ff 00 00 14 64 00 00 01 00 00 00 00 00"},
        {"Static", {}, MODE_DIRECTION_LEFT, "a0 01 00 00 00 00 02 00 00 00 ff 00 64 00 00 01 00 00 00 00 00"},
        {"Rainbow", {}, MODE_DIRECTION_RIGHT, "a0 01 00 00 00 00 02 08 00 00 00 14 00 01 00 01 01 00 00 00 00"},
        {"Rainbow (circuit)", {}, MODE_DIRECTION_LEFT,
         "a0 01 00 00 00 00 02 08 00 00 00 14 00 00 00 01 00 00 00 00 00"},
        // The default colours are preset pair 1.
        {"Duet", {}, MODE_DIRECTION_LEFT, "a0 01 00 00 00 00 02 17 00 c9 14 14 00 00 00 01 01 00 20 f5 01"},
        // Colours of no preset: the pair count.
        {"Duet (circuit)", {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}, MODE_DIRECTION_LEFT,
         "a0 01 00 00 00 00 02 17 01 02 03 14 00 00 00 01 00 04 05 06 04"},
        {"Marquee", {ToRGBColor(7, 8, 9)}, MODE_DIRECTION_RIGHT,
         "a0 01 00 00 00 00 02 09 07 08 09 14 64 01 00 01 01 00 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        dev->active_mode = ModeIndexOrFail(*dev, c.mode);
        mode& m          = dev->modes[dev->active_mode];
        // The cases share one device, so a changed mode stays changed. An empty list means the
        // defaults only because no mode is listed twice.
        if(!c.colors.empty())
        {
            m.colors = c.colors;
        }
        m.direction                     = c.direction;
        std::vector<uint8_t> slot1      = Bytes(c.packet);
        // Both zones get the same effect, so the second packet differs from the first in the slot
        // byte only.
        slot1[5]                        = 0x01;
        EXPECT_EQ(SendMode(), (std::vector<std::string>{
                                  Written("a0 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
                                  Written(c.packet), Written(Hex(slot1.data(), slot1.size()))}));
    }
}

TEST_F(ZotacV2GPUTest, AnLEDChangeResendsTheWholeMode)
{
    Make("N653E-1013");
    bus.ClearLog();
    dev->colors[0] = ToRGBColor(0x11, 0x22, 0x33);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> log = bus.Log();
    ASSERT_EQ(log.size(), 3u);
    // "Static" keeps its own colour; the LED colour is not sent.
    EXPECT_EQ(log[1], Written("a0 01 00 00 00 00 02 00 00 00 ff 00 64 00 00 01 00 00 00 00 00"));
}

// The effect read back at start: the reply's flag picks the plain or
// "(circuit)" form; a reply that names no mode, or answers for another zone,
// changes the mode no further.
TEST_F(ZotacV2GPUTest, StateReadBack)
{
    struct Case
    {
        const char*            what;
        const char*            code;
        // Laid out like a mode packet with every field one byte earlier: 5 is the selector, 6 the
        // mode, 7-9 the colour, 10 the speed, 11 the brightness, 12 the direction. Byte 15 is the
        // form flag: 00 gives the circuit form, the 02 used here the plain one.
        const char*            reply;
        // A mode number the card lacks leaves Static active, yet the colour, speed, brightness and
        // direction still land on it. A reply with the wrong selector, 03 instead of 02, changes
        // nothing.
        const char*            active;
        rgb_color              led;
        // Duet colours come from bytes 7-9 and 16-18 of the reply, not from its preset number:
        // that case names pair 3 but carries colours of no preset.
        std::vector<rgb_color> colors;
        uint32_t               speed, brightness, direction;
    } cases[] = {
        {"circuit form", "N653E-1013", "01 00 00 00 00 02 09 10 20 30 07 50 01 00 01 00 00 00 00 00",
         "Marquee (circuit)", ToRGBColor(0x10, 0x20, 0x30), {ToRGBColor(0x10, 0x20, 0x30)}, 7, 0x50, 1},
        {"plain form", "N653E-1013", "01 00 00 00 00 02 09 10 20 30 07 50 00 00 01 02 00 00 00 00", "Marquee",
         ToRGBColor(0x10, 0x20, 0x30), {ToRGBColor(0x10, 0x20, 0x30)}, 7, 0x50, 0},
        {"duet colours", "N675A-1019", "01 00 00 00 00 06 17 01 02 03 30 00 01 00 01 00 04 05 06 03",
         "Duet (circuit)", ToRGBColor(1, 2, 3), {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}, 0x30, 0, 1},
        {"no Flash on one zone", "N653A-1013", "01 00 00 00 00 01 04 10 20 30 07 50 01 00 01 00 00 00 00 00",
         "Static", ToRGBColor(0x10, 0x20, 0x30), {ToRGBColor(0x10, 0x20, 0x30)}, 7, 0x50, 1},
        {"another zone's echo", "N653E-1013", "01 00 00 00 00 03 09 10 20 30 07 50 01 00 01 00 00 00 00 00",
         "Static", 0, {ToRGBColor(0, 0, 0xFF)}, 0, 100, 0},
        {"short reply, zero-filled", "N653E-1013", "01 00 00 00 00 02 09 10 20 30 07 50 01 00 01 02", "Marquee",
         ToRGBColor(0x10, 0x20, 0x30), {ToRGBColor(0x10, 0x20, 0x30)}, 7, 0x50, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> reply = Bytes(c.reply);
        // Twenty bytes are a complete reply and are padded to 32; the 16-byte one is passed on
        // short.
        if(reply.size() == 20)
        {
            reply.resize(32, 0);
        }
        Make(c.code, reply);
        const mode& active = dev->modes[dev->active_mode];
        EXPECT_EQ(active.name, c.active);
        EXPECT_EQ(dev->colors[0], c.led);
        EXPECT_EQ(active.colors, c.colors);
        EXPECT_EQ(active.speed, c.speed);
        EXPECT_EQ(active.brightness, c.brightness);
        EXPECT_EQ(active.direction, c.direction);
        // The device goes before its chip is taken off the bus; the reference active ends here
        // too.
        dev.reset();
        bus.Detach(ADDRESS);
    }
}

TEST_F(ZotacV2GPUTest, ResetByteAndEchoAreReported)
{
    LogRecorder log;
    Make("N653E-1013", StateReply("01 05 00 00 01 02 09 10 20 30 07 50 01 00 01 00 00 00 00 00"));
    EXPECT_TRUE(log.Has(LL_WARNING, "Reset byte was not 0?!"));
    EXPECT_TRUE(log.Has(LL_WARNING,
                        "Got unexpected data - expected to recieve data for (2, 0) but got for (2, 1)"));
    // Byte 1 of the reply is 05 instead of 0, and byte 4 names slot 1 where slot 0 was expected.
    // Mode byte 09 would have selected a Marquee form, so Static shows that the effect was not
    // taken over.
    EXPECT_EQ(dev->modes[dev->active_mode].name, "Static");
}
