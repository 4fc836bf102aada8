/*
 * Drives the FanBus detector and its serial interface against a pseudo-terminal that answers from
 * a script. ScriptBus has to lay down the replies before detection starts, because the detector
 * probes the addresses while it runs. The tests then compare the written bytes with frames built
 * here, and look at the sharing of one port: updates from two controllers must not mix, and the
 * port closes with its last user. Requests are five bytes long and end in 0xFF.
 */
#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "OpenDescriptors.h"

#include "Controllers/FanBusController/FanBusControllerDetect.h"
#include "Controllers/FanBusController/FanBusInterface.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
std::string ReadFrame(unsigned address)
{
    // The braces build the string from single characters, so the zero bytes stay in; a plain
    // literal would be cut at the first one.
    return std::string{'\x01', '\x00', static_cast<char>(address), '\x00', '\xff'};
}

std::string WriteFrame(unsigned address, unsigned reg, unsigned value)
{
    // Register, address and value follow a leading zero: register 16 of device 7 set to 0x11 is 00
    // 10 07 11 ff.
    return std::string{'\x00', static_cast<char>(reg), static_cast<char>(address), static_cast<char>(value), '\xff'};
}

// A bus on `pty`: every probe is answered, by `answers` where it names the
// address, else with 0x80 (nobody there); an echoing bus returns each
// request ahead of the answer.
void ScriptBus(FakeSerialPty& pty, bool echo, const std::map<unsigned, uint8_t>& answers)
{
    if(echo)
    {
        // On an echoing bus the set-up byte comes back too, not just the probe frames.
        pty.ScriptReply("\xff", "\xff");
    }
    for(unsigned address = FanBusInterface::FIRST_ADDRESS; address <= FanBusInterface::LAST_ADDRESS; address++)
    {
        auto    it     = answers.find(address);
        uint8_t answer = it == answers.end() ? 0x80 : it->second;
        // With echo on, the probe of address 3 returns the five request bytes and then the answer,
        // six bytes in all.
        pty.ScriptReply(ReadFrame(address), (echo ? ReadFrame(address) : "") + std::string(1, static_cast<char>(answer)));
    }
}

class FanBusTest : public PlainFamilyDetectionTest<&DetectFanBusControllers>
{
protected:
    std::vector<std::unique_ptr<RGBController>> Detect(const json& entries)
    {
        settings->SetSettings("FanBusDevices", {{"devices", entries}});
        std::vector<std::unique_ptr<RGBController>> devices;
        for(RGBController* device : DetectFanBusControllers())
        {
            // The detector hands out owning raw pointers; the unique_ptrs take them over and free
            // the devices when the test ends.
            devices.emplace_back(device);
        }
        return devices;
    }

    std::vector<std::unique_ptr<RGBController>> DetectBus(bool echo, const std::map<unsigned, uint8_t>& answers)
    {
        // The order matters: an address without a scripted reply would leave its probe unanswered.
        ScriptBus(pty, echo, answers);
        return Detect({{{"port", pty.Path()}}});
    }

    FakeClock     clock;
    FakeSerialPty pty;
};
}

TEST(FanBusRegistration, PlainDetectorEnabledByDefault)
{
    ExpectSinglePlainRegistration(&DetectFanBusControllers, "FanBus");
}

TEST_F(FanBusTest, ProbeWithAndWithoutEcho)
{
    for(bool echo : {false, true})
    {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        FakeSerialPty bus;
        // The answers sit on both sides of the limit: 0x00, 0x01 and 0x7f count as devices, 0x80
        // and 0xff do not. Addresses 3 and 254 are the two ends of the probed range.
        ScriptBus(bus, echo, {{3, 0x00}, {9, 0x7f}, {10, 0x80}, {200, 0xff}, {254, 0x01}});
        settings->SetSettings("FanBusDevices", {{"devices", {{{"port", bus.Path()}}}}});
        std::vector<std::string> locations;
        for(RGBController* device : DetectFanBusControllers())
        {
            // The location is copied before the device is deleted in the next line.
            locations.push_back(device->location);
            delete device;
        }
        const std::string p = "FanBus: " + bus.Path() + ":";
        EXPECT_EQ(locations, (std::vector<std::string>{p + "3", p + "9", p + "254"}));

        // The set-up's 0xFF, then one read frame per address from 3 to 254.
        std::string expected = "\xff";
        // The bounds are written as numbers instead of the interface's constants, so a change of
        // the range shows up here. In all 1 + 252 * 5 = 1261 bytes are expected, with echo or
        // without.
        for(unsigned address = 3; address <= 254; address++)
        {
            expected += ReadFrame(address);
        }
        EXPECT_EQ(bus.Written(), expected);
    }
}

TEST_F(FanBusTest, DeviceAndItsUpdate)
{
    std::vector<std::unique_ptr<RGBController>> devices = DetectBus(false, {{7, 0x00}});
    ASSERT_EQ(devices.size(), 1u);
    RGBController& device = *devices[0];
    ExpectIdentity(device, {"FanBus Device", "", "FanBus Device", "", "", "FanBus: " + pty.Path() + ":7",
                            DEVICE_TYPE_COOLER});
    ASSERT_EQ(device.zones.size(), 1u);
    EXPECT_EQ(device.zones[0].name, "Fan LEDs");
    EXPECT_EQ(device.zones[0].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(device.zones[0].leds_count, 4u);
    ASSERT_EQ(device.leds.size(), 4u);
    for(size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(device.leds[i].name, "LED " + std::to_string(i));
    }
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(device.modes, modes);

    // Drops the probe bytes, so that the wait and the comparison below see the update alone.
    pty.ClearWritten();
    device.colors = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x41, 0x52, 0x63), ToRGBColor(0x71, 0x82, 0x93),
                     ToRGBColor(0xA1, 0xB2, 0xC3)};
    device.UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(device));
    // An update is 13 frames of 5 bytes: twelve colour registers and one closing write.
    ASSERT_TRUE(pty.WaitForWritten(65));
    // Registers 16 to 27: red, green, blue of LED 0, then LED 1, ...
    const unsigned values[12] = {0x11, 0x22, 0x33, 0x41, 0x52, 0x63, 0x71, 0x82, 0x93, 0xA1, 0xB2, 0xC3};
    std::string    expected;
    for(unsigned reg = 16; reg <= 27; reg++)
    {
        // The register is 16 + 3 * LED + channel, so the green of LED 2 is register 23 and takes
        // values[7], 0x82.
        expected += WriteFrame(7, reg, values[reg - 16]);
    }
    // The write of 1 to register 12 has to come last, after the colours.
    expected += WriteFrame(7, 12, 1);
    EXPECT_EQ(HexOfString(pty.Written()), HexOfString(expected));
}

TEST_F(FanBusTest, ControllersOnOneBusNeverInterleave)
{
    std::vector<std::unique_ptr<RGBController>> devices = DetectBus(false, {{5, 0x00}, {9, 0x00}});
    ASSERT_EQ(devices.size(), 2u);
    pty.ClearWritten();
    constexpr int UPDATES = 40;
    // Each thread drives one controller and waits for it after each update, so the two compete for
    // the port again and again.
    auto          drive   = [](RGBController& device) {
        for(int i = 0; i < UPDATES; i++)
        {
            device.colors[0] = ToRGBColor(static_cast<uint8_t>(i), 0, 0);
            device.UpdateLEDs();
            WaitForDeviceIdle(device);
        }
    };
    std::thread a(drive, std::ref(*devices[0]));
    std::thread b(drive, std::ref(*devices[1]));
    a.join();
    b.join();
    ASSERT_TRUE(WaitForDeviceIdle(*devices[0]));
    ASSERT_TRUE(WaitForDeviceIdle(*devices[1]));
    // Gives bytes still on their way through the terminal time to arrive before they are read.
    std::this_thread::sleep_for(50ms);

    // Every 65-byte update holds the 13 frames of one address.
    const std::string written = pty.Written();
    ASSERT_EQ(written.size() % 65, 0u);
    // The exact number of updates is left open; two is the least that lets both controllers
    // appear.
    EXPECT_GE(written.size(), 2u * 65);
    for(size_t update = 0; update < written.size(); update += 65)
    {
        std::set<char> addresses;
        for(size_t frame = update; frame < update + 65; frame += 5)
        {
            // The third byte of a write frame is the address. A set of one element means that no
            // frame of the other controller slipped in between.
            addresses.insert(written[frame + 2]);
            EXPECT_EQ(written[frame + 4], '\xff');
        }
        EXPECT_EQ(addresses.size(), 1u) << "update at byte " << update;
    }
}

TEST_F(FanBusTest, BusClosesAfterItsLastController)
{
    std::vector<std::unique_ptr<RGBController>> devices = DetectBus(false, {{5, 0x00}, {9, 0x00}});
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(DescriptorsOn(pty.Path()), 2u) << "the pty's own and one shared port";
    // The second controller still uses the port, so the count has to stay at 2 until that one is
    // gone as well.
    devices[0].reset();
    EXPECT_EQ(DescriptorsOn(pty.Path()), 2u);
    devices[1].reset();
    EXPECT_EQ(DescriptorsOn(pty.Path()), 1u);

    FakeSerialPty quiet;
    ScriptBus(quiet, false, {});
    EXPECT_TRUE(Detect({{{"port", quiet.Path()}}}).empty());
    EXPECT_EQ(DescriptorsOn(quiet.Path()), 1u) << "a bus where nobody answered closes at once";
}

TEST_F(FanBusTest, EntriesWithoutAPortAndPortsThatDoNotOpen)
{
    EXPECT_TRUE(Detect(json::array()).empty());
    // Three entries give no port, one of them being a bare number, and the last names a path that
    // cannot be opened. None of them may yield a device or stop detection.
    EXPECT_TRUE(Detect({json::object(), {{"name", "no port"}}, 5, {{"port", "/nonexistent/ttyFanBus"}}}).empty());
    LogRecorder log;
    EXPECT_TRUE(Detect({{{"port", 7}}}).empty());
    EXPECT_TRUE(log.Has(LL_WARNING, "[FanBus] FanBusDevices entry 0: \"port\" is number, not string; the entry is skipped"));
}

TEST_F(FanBusTest, ChattyPortEndsTheDrainAtItsBound)
{
    // The port chatters until the test stops it (bounded): a drain that
    // waited for silence would return only once the chatter gave up.
    std::atomic<bool> stop{false};
    // Set by the chatter thread when it ran into its time limit instead of being stopped. Both
    // flags are atomic because two threads use them.
    std::atomic<bool> gave_up{false};
    std::thread       chatter([&] {
        const auto end = std::chrono::steady_clock::now() + BACKSTOP;
        while(!stop && std::chrono::steady_clock::now() < end)
        {
            pty.Send(std::string(6, '\x55'));
            std::this_thread::sleep_for(1ms);
        }
        gave_up = !stop;
    });
    {
        FanBusInterface bus(pty.Path());
        // This has to be read before stop is set. EXPECT is used while the thread runs, since an
        // early return would destroy a joinable std::thread and end the program.
        EXPECT_FALSE(gave_up.load()) << "the drain ended only with the chatter";
        EXPECT_TRUE(pty.WaitForWritten(1));
        EXPECT_EQ(pty.Written().substr(0, 1), "\xff") << "the set-up went on past the drain";
    }
    stop = true;
    chatter.join();
}
