/*
 * Runs the Lightspeed detect functions and adapter against scripted HID devices and checks what
 * they build, send and keep open. Mouse() and Receiver() produce scripts of request prefixes and
 * replies, Play() attaches a script to a path, and DetectOn() enumerates the fake nodes and calls
 * a detect function on the matching record. The tests then compare modes, zones, traffic, log
 * lines and open handles with expected text or counts. FakeHid is shared state, so the fixture
 * resets it before and after a test, and tests with several rows reset it between them. Adapters
 * from a detect function belong to the test, which must delete them.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"

#include "Controllers/LogitechController/LogitechLightspeedController/LogitechLightspeedControllerDetect.h"
#include "Controllers/LogitechController/LogitechLightspeedController/RGBController_LogitechLightspeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t LOGITECH = 0x046D;

// Replies a scripted device gives to each written report that starts with a prefix.
struct Rule
{
    // Hex text that Bytes() turns into bytes; the written report may go on after it.
    std::string              prefix;
    // Sent in this order for a single matching report. Answer() sets their length, so trailing
    // zeros can be left out here.
    std::vector<std::string> replies;
};
using Script = std::vector<Rule>;

// Two hex digits of the low byte; higher bits are masked off. Receiver() relies on this to split a
// product id: 0xC08D gives "8d", and shifted right by 8 it gives "c0".
std::string Hex(unsigned value)
{
    char text[4];
    std::snprintf(text, sizeof(text), "%02x", value & 0xFF);
    return text;
}

// The effect ids every LED of the scripted mouse lists, by slot.
const std::vector<unsigned> EFFECT_IDS = {0, 1, 3, 10, 2};
// Location codes of its LEDs: Primary, Logo and one without a name.
const std::vector<unsigned> LOCATIONS = {1, 2, 12};
// The same three first, then every other named code.
const std::vector<unsigned> ALL_LOCATIONS = {1, 2, 12, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// A mouse at `index` named `name` (more than 3 characters) of HID++ type
// `type`: the name feature at index 3 and 0x8070 at index 4, with LEDs at `locations`.
Script Mouse(unsigned index, const std::string& name, unsigned type = 3,
             const std::vector<unsigned>& locations = LOCATIONS)
{
    // Long messages start with 11 and the device index, so scripts for different indexes can be
    // joined without one answering for the other.
    const std::string head = "11 " + Hex(index) + " ";
    std::string       name_hex;
    for(char c : name)
    {
        name_hex += " " + Hex(static_cast<unsigned char>(c));
    }
    // The zeros in the first reply mean a connected device. The name is served from offset 0 in
    // one long reply, which has 16 bytes left after its four header bytes, so a test name has to
    // fit in those. The replies 03 and 04 to the two feature lookups are the indexes that the
    // later rules use.
    Script s = {
        {"10 " + Hex(index) + " 81 02", {"10 " + Hex(index) + " 81 02 00 00 00"}},
        {head + "00 01 00 05", {head + "00 01 03"}},
        {head + "03 01", {head + "03 01 " + Hex(static_cast<unsigned>(name.size()))}},
        {head + "03 11 00", {head + "03 11" + name_hex}},
        {head + "03 21", {head + "03 21 " + Hex(type)}},
        {head + "00 01 80 70", {head + "00 01 04"}},
        {head + "04 00", {head + "04 00 " + Hex(static_cast<unsigned>(locations.size()))}},
    };
    for(unsigned led = 0; led < locations.size(); led++)
    {
        // The reply repeats the LED number, then gives its location code and the number of
        // effects. For LED 2 of the default mouse it ends in 02 00 0c 05.
        s.push_back({head + "04 10 " + Hex(led), {head + "04 10 " + Hex(led) + " 00 " + Hex(locations[led]) + " " +
                                                  Hex(static_cast<unsigned>(EFFECT_IDS.size()))}});
        for(unsigned j = 0; j < EFFECT_IDS.size(); j++)
        {
            // One reply for each effect slot, with the effect id last: slot 3 of LED 0 ends in 00
            // 03 00 0a. The slot, not the id, is what the adapter sends back later to choose an
            // effect.
            s.push_back({head + "04 20 " + Hex(led) + " " + Hex(j),
                         {head + "04 20 " + Hex(led) + " " + Hex(j) + " 00 " + Hex(EFFECT_IDS[j])}});
        }
    }
    return s;
}

// A receiver announcing (slot, product id) pairs after the fake reconnect.
Script Receiver(const std::vector<std::pair<unsigned, unsigned>>& paired)
{
    std::vector<std::string> announcements;
    for(auto [slot, pid] : paired)
    {
        // The product id goes low byte first: 0x405F in slot 2 is announced as 10 02 41 04 01 5f
        // 40.
        announcements.push_back("10 " + Hex(slot) + " 41 04 01 " + Hex(pid) + " " + Hex(pid >> 8));
    }
    // The second reply carries the number of paired devices. The third rule sends all
    // announcements at once, as the reaction to the fake reconnect.
    return {
        {"10 ff 81 00", {"10 ff 81 00 00 01 00"}},
        {"10 ff 81 02", {"10 ff 81 02 00 " + Hex(static_cast<unsigned>(paired.size())) + " 00"}},
        {"10 ff 80 02 02", announcements},
    };
}

std::vector<std::vector<uint8_t>> Answer(const Script& script, const std::vector<uint8_t>& written)
{
    std::vector<std::vector<uint8_t>> out;
    for(const Rule& rule : script)
    {
        const std::vector<uint8_t> prefix = Bytes(rule.prefix);
        // The size is checked first, because std::equal reads as many bytes from the written
        // report as the prefix has.
        if(written.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), written.begin()))
        {
            for(const std::string& reply : rule.replies)
            {
                // Replies that start with 11 are long messages of 20 bytes; the others are short
                // ones of 7.
                out.push_back(Bytes(reply, reply.compare(0, 2, "11") == 0 ? 20 : 7));
            }
            // The first matching rule wins, so a more specific prefix has to stand before a
            // shorter one. A report without a match gets no reply, which is how the scripts model
            // a missing feature.
            break;
        }
    }
    return out;
}

void Play(const std::string& path, Script script)
{
    // The responder holds its own copy of the script, so callers can pass a temporary.
    FakeHid::SetResponder(path, [script](const std::vector<uint8_t>& written) { return Answer(script, written); });
}

// One record per collection of a node.
void AddNode(const std::string& path, uint16_t pid, int interface, uint16_t usage_page,
             const std::vector<uint16_t>& usages)
{
    for(uint16_t usage : usages)
    {
        // The records share a path and differ in usage, so one node shows up in the enumeration
        // once for each usage.
        FakeHid::AddDevice(HidRecord(path, LOGITECH, pid, interface, usage_page, usage, L""));
    }
}

DetectedControllers DetectOn(const std::string& path, uint16_t usage,
                             DetectedControllers (*detect)(hid_device_info*, const std::string&))
{
    // Product id 0 matches all products, so the node is chosen by path and usage below.
    hid_device_info* devs = hid_enumerate(LOGITECH, 0);
    DetectedControllers out;
    for(hid_device_info* d = devs; d; d = d->next)
    {
        if(d->path && path == d->path && d->usage == usage)
        {
            // The record belongs to the enumeration, which therefore stays allocated until
            // `detect` has returned. The name passed here differs from the scripted ones, so a
            // test that finds "G502" knows it was read from the device.
            out = detect(d, "Registered name");
            break;
        }
    }
    hid_free_enumeration(devs);
    return out;
}

// Deletes the adapters and empties the list, so that a second call does no harm. Tests count open
// handles afterwards to see that deletion closed them.
void FreeAll(DetectedControllers& built)
{
    for(RGBController* c : built)
    {
        delete c;
    }
    built.clear();
}

class LogitechLightspeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log level belongs to the whole process, so the old one is kept for TearDown to
        // restore.
        saved_level = LogManager::Get()->GetLogLevel();
        LogManager::Get()->SetLogLevel(LL_INFO);
        FakeHid::Reset();
    }

    void TearDown() override
    {
        FakeHid::Reset();
        LogManager::Get()->SetLogLevel(saved_level);
    }

    // The scripted wired mouse on its own cable, built by its detect function.
    std::unique_ptr<RGBController> WiredMouse(const std::vector<unsigned>& locations = LOCATIONS)
    {
        // Lets a test call this once for each of its rows. The adapter of the previous row should
        // be gone by then.
        FakeHid::Reset();
        // A wired mouse offers just the long-message collection, usage 2, and answers at index
        // 0xFF, which is the 255 in its location text.
        AddNode(MOUSE, 0xC08B, 1, 0xFF00, {2});
        Play(MOUSE, Mouse(0xFF, "G502", 3, locations));
        DetectedControllers built = DetectOn(MOUSE, 2, &DetectLogitechWiredLightspeedControllers);
        return TakeSingleAdapter(std::move(built));
    }

    const std::string MOUSE = "/dev/hidraw40";
    FakeClock         clock;
    LogRecorder       log;
    unsigned int      saved_level = LL_INFO;
};

// One line of text for each mode, so that a whole list is compared at once and a mismatch prints
// readably. A new mode field stays unchecked until it is added here.
std::vector<std::string> ModeLines(const RGBController& dev)
{
    std::vector<std::string> out;
    for(const mode& m : dev.modes)
    {
        out.push_back(m.name + " " + std::to_string(m.value) + " flags " + std::to_string(m.flags) + " speed " +
                      std::to_string(m.speed_min) + ".." + std::to_string(m.speed_max) + "=" +
                      std::to_string(m.speed) + " brightness " + std::to_string(m.brightness_min) + ".." +
                      std::to_string(m.brightness_max) + "=" + std::to_string(m.brightness) + " colours " +
                      std::to_string(m.color_mode));
    }
    return out;
}

std::vector<std::string> ZoneLines(const RGBController& dev)
{
    std::vector<std::string> out;
    for(const zone& z : dev.zones)
    {
        // start_idx leads from the zone to its first entry in dev.leds. The zones in these tests
        // have one LED, so that entry describes the zone completely.
        out.push_back(z.name + " type " + std::to_string(z.type) + " " + std::to_string(z.leds_min) + "/" +
                      std::to_string(z.leds_count) + "/" + std::to_string(z.leds_max) + ": " +
                      dev.leds[z.start_idx].name + " = " + std::to_string(dev.leds[z.start_idx].value));
    }
    return out;
}
}

TEST_F(LogitechLightspeedTest, ModesAndZonesFromTheDevicesEffectsAndLeds)
{
    std::unique_ptr<RGBController> dev = WiredMouse(ALL_LOCATIONS);
    ASSERT_NE(dev, nullptr);

    ExpectIdentity(*dev, {"G502", "Logitech", "Logitech Wireless Lightspeed Device", "", "",
                          "HID: /dev/hidraw40 (Receiver) \r\nWireless Index: 255", DEVICE_TYPE_MOUSE});
    // The number after a name is the effect slot, not the effect id: Breathing has id 10 but
    // stands in slot 3. Id 1 in slot 1 yields both Direct and Static. The flags add up from 1 for
    // speed, 16 for brightness and 32 for colours per LED, so Breathing has 49. The speed range
    // runs from 200 down to 10 because the value is a period, where less is faster.
    EXPECT_EQ(ModeLines(*dev), (std::vector<std::string>{
                                   "Off 0 flags 0 speed 0..0=0 brightness 0..0=0 colours 0",
                                   "Direct 1 flags 32 speed 0..0=0 brightness 0..0=0 colours 1",
                                   "Static 1 flags 48 speed 0..0=0 brightness 1..100=100 colours 1",
                                   "Spectrum Cycle 2 flags 17 speed 200..10=50 brightness 1..100=100 colours 0",
                                   "Breathing 3 flags 49 speed 200..10=50 brightness 1..100=100 colours 1",
                               }));
    // Slot 4 holds id 2, which the adapter does not know. It is skipped with a warning and the
    // other modes remain.
    EXPECT_TRUE(log.Has(LL_WARNING, "[G502] Effect at index - 04 not added: Value 0002 unrecognised"));
    EXPECT_TRUE(log.Has(LL_DEBUG, "[G502] Adding Direct & Static modes at index - 01"));
    EXPECT_TRUE(log.Has(LL_DEBUG, "[G502] Setting up 13 LEDs"));
    // LED values follow the order in which the device lists its LEDs, not the location codes. Code
    // 12 has no name, so its zone is named after its position, 2, while code 0 does have a name,
    // "Unknown".
    EXPECT_EQ(ZoneLines(*dev), (std::vector<std::string>{
                                   "Primary Zone type 0 1/1/1: Primary LED = 0",
                                   "Logo Zone type 0 1/1/1: Logo LED = 1",
                                   "Zone 2 type 0 1/1/1: LED 2 = 2",
                                   "Unknown Zone type 0 1/1/1: Unknown LED = 3",
                                   "Left Zone type 0 1/1/1: Left LED = 4",
                                   "Right Zone type 0 1/1/1: Right LED = 5",
                                   "Combined Zone type 0 1/1/1: Combined LED = 6",
                                   "Group One Zone type 0 1/1/1: Group One LED = 7",
                                   "Group Two Zone type 0 1/1/1: Group Two LED = 8",
                                   "Group Three Zone type 0 1/1/1: Group Three LED = 9",
                                   "Group Four Zone type 0 1/1/1: Group Four LED = 10",
                                   "Group Five Zone type 0 1/1/1: Group Five LED = 11",
                                   "Group Six Zone type 0 1/1/1: Group Six LED = 12",
                               }));
    EXPECT_EQ(dev->colors.size(), 13u);
    EXPECT_EQ(static_cast<RGBController_LogitechLightspeed&>(*dev).pid, 0xC08B);
}

// Effect requests of each mode: the direct-mode switch, then one zone effect
// per LED with the slot of the mode's effect and the zone's colour.
TEST_F(LogitechLightspeedTest, EffectRequestsOfEachMode)
{
    // Static and Direct use the same slot and differ in the first request, which carries 01 01 for
    // Direct alone. The speed is sent as a period times 100: 100 becomes 10000, or 27 10, and 50
    // becomes 5000, or 13 88. Spectrum Cycle has two zero bytes between colour and period,
    // Breathing has none but puts a zero before the brightness. The brightness of 40 set for
    // Static appears nowhere in its requests.
    const struct Case
    {
        const char*              mode_name;
        // Changes the mode before it is selected; null leaves the defaults that the adapter built.
        std::function<void(mode&)> set;
        std::vector<std::string> traffic;
    } cases[] = {
        {"Direct", nullptr,
         {"output 11 ff 04 80 01 01 /20", "output 11 ff 04 30 00 01 10 20 30 /20",
          "output 11 ff 04 30 01 01 40 50 60 /20", "output 11 ff 04 30 02 01 70 80 90 /20"}},
        {"Static", [](mode& m) { m.brightness = 40; },
         {"output 11 ff 04 80 /20", "output 11 ff 04 30 00 01 10 20 30 /20", "output 11 ff 04 30 01 01 40 50 60 /20",
          "output 11 ff 04 30 02 01 70 80 90 /20"}},
        {"Spectrum Cycle", [](mode& m) { m.speed = 100; m.brightness = 50; },
         {"output 11 ff 04 80 /20", "output 11 ff 04 30 00 02 10 20 30 00 00 27 10 32 /20",
          "output 11 ff 04 30 01 02 40 50 60 00 00 27 10 32 /20",
          "output 11 ff 04 30 02 02 70 80 90 00 00 27 10 32 /20"}},
        {"Breathing", nullptr,
         {"output 11 ff 04 80 /20", "output 11 ff 04 30 00 03 10 20 30 13 88 00 64 /20",
          "output 11 ff 04 30 01 03 40 50 60 13 88 00 64 /20", "output 11 ff 04 30 02 03 70 80 90 13 88 00 64 /20"}},
        {"Off", nullptr,
         {"output 11 ff 04 80 /20", "output 11 ff 04 30 00 00 10 20 30 /20", "output 11 ff 04 30 01 00 40 50 60 /20",
          "output 11 ff 04 30 02 00 70 80 90 /20"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode_name);
        std::unique_ptr<RGBController> dev = WiredMouse();
        ASSERT_NE(dev, nullptr);
        // A different colour for each LED, so that a mixed-up zone or channel shows in the
        // traffic.
        dev->colors = {ToRGBColor(0x10, 0x20, 0x30), ToRGBColor(0x40, 0x50, 0x60), ToRGBColor(0x70, 0x80, 0x90)};
        const int idx = ModeIndexOrFail(*dev, c.mode_name);
        if(c.set)
        {
            // Done before the mode is selected, so that the requests under test already carry the
            // new speed and brightness.
            c.set(dev->modes[idx]);
        }
        // "Off" is the starting mode: start elsewhere so that selecting it is a change.
        dev->SetActiveMode(idx == 0 ? 1 : 0);
        // The requests of the starting mode must be out before the reports are cleared, or they
        // would turn up in the traffic compared below.
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::ClearReports();
        dev->SetActiveMode(idx);
        // SetActiveMode may return before the requests are written, so the traffic is read once
        // the device is idle.
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(MOUSE), c.traffic);
    }
}

// A device that is not connected keeps the idle identity and only "Off"; a
// type byte outside the list and an empty LED list give an Unknown device without zones.
TEST_F(LogitechLightspeedTest, IdleAndUnlistedDevices)
{
    // The first device answers the connection check with 00 09 00 instead of zeros and is asked
    // for nothing more that the script could answer. The second gives the name Pad1, as 50 61 64
    // 31, and type 09, but has no rule for feature 0x8070, so no LEDs are found. Both end with a
    // single mode.
    const struct Case
    {
        const char* what;
        Script      script;
        uint8_t     index;
        IdentityRow identity;
        size_t      mode_count;
    } cases[] = {
        {"disconnected on slot 2", {{"10 02 81 02", {"10 02 81 02 00 09 00"}}}, 2,
         {"Idle Lightspeed Device", "Logitech", "Idle Logitech Wireless Lightspeed Device", "", "",
          "HID: /dev/hidraw40 (Receiver) \r\nWireless Index: 2", DEVICE_TYPE_UNKNOWN},
         1},
        {"type 9 with no LEDs",
         {{"10 03 81 02", {"10 03 81 02 00 00 00"}},
          {"11 03 00 01 00 05", {"11 03 00 01 03"}},
          {"11 03 03 01", {"11 03 03 01 04"}},
          {"11 03 03 11 00", {"11 03 03 11 50 61 64 31"}},
          {"11 03 03 21", {"11 03 03 21 09"}}},
         3,
         {"Pad1", "Logitech", "Logitech Wireless Lightspeed Device", "", "",
          "HID: /dev/hidraw40 (Receiver) \r\nWireless Index: 3", DEVICE_TYPE_UNKNOWN},
         1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        AddNode(MOUSE, 0xC539, 2, 0xFF00, {1, 2});
        Play(MOUSE, c.script);
        // Built by hand rather than by a detect function, so that the device index can be set
        // directly and no receiver has to announce it.
        auto controller    = std::make_unique<LogitechLightspeedController>(nullptr, MOUSE.c_str());
        // The map gives a separate handle for usage 1, the short messages, and usage 2, the long
        // ones, both opened on the same node.
        controller->device = std::make_unique<LogitechHIDPPDevice>(
            MOUSE.c_str(), LogitechUsageMap{{1, hid_open_path(MOUSE.c_str())}, {2, hid_open_path(MOUSE.c_str())}},
            c.index, true, nullptr);
        // release() gives up the pointer, so from here on the controller belongs to the adapter.
        RGBController_LogitechLightspeed dev(controller.release());
        ExpectIdentity(dev, c.identity);
        EXPECT_EQ(dev.modes.size(), c.mode_count);
        EXPECT_TRUE(dev.zones.empty());
        EXPECT_TRUE(dev.colors.empty());
    }
    // Logged for the type byte 09 of the second row; the recorder is not cleared between rows.
    EXPECT_TRUE(log.Has(LL_INFO, "Logitech device type not known: 9"));
}

TEST_F(LogitechLightspeedTest, PowerplayWithTwoSlotsGivesTwoAdaptersSharingOneLock)
{
    const std::string mat = "/dev/hidraw41";
    AddNode(mat, 0xC53A, 2, 0xFF00, {1, 2});
    // The receiver's rules come first and use index ff, while the two devices appended below use
    // 01 and 02, so no rule hides another.
    Script script = Receiver({{1, 0xC08D}, {2, 0x405F}});
    for(const Script& device : {Mouse(1, "G502 mouse"), Mouse(2, "Powerplay", 4)})
    {
        script.insert(script.end(), device.begin(), device.end());
    }
    Play(mat, script);

    DetectedControllers built = DetectOn(mat, 1, &DetectLogitechLightspeedReceiverControllers);
    ASSERT_EQ(built.size(), 2u);
    // In ascending product id order: the mat (0x405F, slot 2) first.
    auto& first  = static_cast<RGBController_LogitechLightspeed&>(*built[0]);
    auto& second = static_cast<RGBController_LogitechLightspeed&>(*built[1]);
    EXPECT_EQ(first.GetName(), "Powerplay");
    EXPECT_EQ(first.GetDeviceType(), DEVICE_TYPE_MOUSEMAT);
    EXPECT_EQ(second.GetName(), "G502 mouse");
    EXPECT_EQ(first.GetLocation(), "HID: /dev/hidraw41 (Receiver) \r\nWireless Index: 2");
    EXPECT_EQ(second.GetLocation(), "HID: /dev/hidraw41 (Receiver) \r\nWireless Index: 1");
    // The adapter reports the product id of the receiver node, not the 0x405F of the paired
    // device.
    EXPECT_EQ(first.pid, 0xC53A);

    const auto& lock = first.GetController().device->write_mutex;
    // Checked before the comparison, since two null locks would also be equal. Both devices write
    // through the same node, which is why they have to share the lock.
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock, second.GetController().device->write_mutex);

    // Each device holds its own handles; the receiver's listing set is closed.
    EXPECT_EQ(FakeHid::OpenHandles(mat), 4);
    FreeAll(built);
    EXPECT_EQ(FakeHid::OpenHandles(mat), 0);
}

// The record is built again, 50 ms apart, until it passes its validity test;
// the tenth attempt is the last.
TEST_F(LogitechLightspeedTest, BuilderTriesTenTimes)
{
    // The number in the log line counts attempts, the first included. Attempt 10 can still
    // succeed, and a device that would answer from attempt 11 on is given up.
    const struct Case
    {
        int         valid_from;
        size_t      built;
        const char* log_line;
    } cases[] = {
        {1, 1, "Added controller in 1 retries"},
        {10, 1, "Added controller in 10 retries"},
        {11, 0, "Failed to set up device - exceeded retries"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.valid_from);
        FakeHid::Reset();
        log.Clear();
        // The recorded sleeps would otherwise still include those of the previous row.
        clock.ClearSleeps();
        AddNode(MOUSE, 0xC08B, 1, 0xFF00, {2});
        // Until the attempt comes, the device does not answer its name lookup.
        auto         lookups = std::make_shared<std::atomic<int>>(0);
        // Held in a shared pointer, so that copies of the responder count on the same number.
        const Script script  = Mouse(0xFF, "G502");
        FakeHid::SetResponder(MOUSE, [script, lookups, c](const std::vector<uint8_t>& written) {
            // Matches the lookup of feature 0x0005, 11 ff 00 01 00 05. The counter stands last in
            // the condition, so other reports do not advance it. With valid_from 10, nine lookups
            // stay unanswered and the tenth gets its reply.
            if(written.size() > 5 && written[2] == 0x00 && written[5] == 0x05 && ++*lookups < c.valid_from)
            {
                return std::vector<std::vector<uint8_t>>{};
            }
            return Answer(script, written);
        });

        DetectedControllers built = DetectOn(MOUSE, 2, &DetectLogitechWiredLightspeedControllers);
        EXPECT_EQ(built.size(), c.built);
        EXPECT_TRUE(log.Has(LL_DEBUG, c.log_line));
        // A pause belongs to the successful attempt as well: valid_from 1 gives one pause, 10
        // gives ten, and 11 also gives ten because the attempts end there.
        const std::vector<Clock::duration> pauses(std::min(c.valid_from, 10), std::chrono::milliseconds(50));
        EXPECT_EQ(clock.Sleeps(), pauses);
        // The wired mouse keeps one handle, for usage 2. After ten failed attempts none may
        // remain, so each attempt has to close what it opened.
        EXPECT_EQ(FakeHid::OpenHandles(MOUSE), static_cast<int>(c.built));
        FreeAll(built);
        EXPECT_EQ(FakeHid::OpenHandles(MOUSE), 0);
    }
}

// A node without the long-message collection, or one that cannot be opened,
// builds nothing, sends nothing and keeps no handle.
TEST_F(LogitechLightspeedTest, NodeWithoutLongMessagesBuildsNothing)
{
    // The message is about a usage that is absent from the node, so the last row, which has usage
    // 2 but cannot be opened, logs nothing of the kind. The receiver row that cannot be opened
    // still logs it, since it lists usage 1 alone.
    const struct Case
    {
        const char* what;
        uint16_t    pid;
        int         interface;
        uint16_t    usage;
        bool        receiver;
        bool        open_fails;
        size_t      logged;
    } cases[] = {
        {"receiver with only usage 1", 0xC539, 2, 1, true, false, 1},
        {"wired node reached on usage 1", 0xC08B, 1, 1, false, false, 1},
        {"receiver that cannot be opened", 0xC539, 2, 1, true, true, 1},
        {"wired node that cannot be opened", 0xC08B, 1, 2, false, true, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        log.Clear();
        AddNode(MOUSE, c.pid, c.interface, 0xFF00, {c.usage});
        // The receiver script is ready to answer in all rows, so empty traffic means that nothing
        // was asked, not that nobody replied.
        Play(MOUSE, Receiver({{1, 0xC08D}}));
        // Called with false as well, which leaves the node able to open in the rows that are about
        // the missing usage.
        FakeHid::FailOpen(MOUSE, c.open_fails);

        DetectedControllers built =
            DetectOn(MOUSE, c.usage,
                     c.receiver ? &DetectLogitechLightspeedReceiverControllers : &DetectLogitechWiredLightspeedControllers);
        EXPECT_TRUE(built.empty());
        FreeAll(built);
        // Checked after FreeAll, so a handle still open here would have been left behind by
        // detection itself.
        EXPECT_EQ(FakeHid::OpenHandles(MOUSE), 0);
        EXPECT_TRUE(HidTraffic(MOUSE).empty());
        EXPECT_EQ(log.Count(LL_INFO, "missing FAP Message usage 2"), c.logged);
    }
}
