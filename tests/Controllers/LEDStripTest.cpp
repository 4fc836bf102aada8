/*
 * Runs the LED strip detector on JSON settings entries and checks what the resulting devices put
 * on a serial port, a UDP socket or an I2C bus. Most tests go through the fixture: Detect stores
 * the entries and runs detection, DetectOne narrows the result to one owned device, and Send
 * pushes colours and waits for the update thread. The receiving end is a pseudo-terminal, a UDP
 * peer or a simulated bus, set up before detection so that the device can find it. Frames are
 * compared as hex text, while bad settings are judged by the device count and the logged warning.
 */
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "AdapterTables.h"
#include "ModeRows.h"
#include "SimulatedSMBus.h"
#include "ZoneRows.h"

#include "Controllers/LEDStripController/LEDStripController.h"
#include "Controllers/LEDStripController/LEDStripControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
class LEDStripTest : public PlainFamilyDetectionTest<&DetectLEDStripControllers>
{
protected:
    // Replaces the whole device list in the settings before detecting, so nothing from an earlier
    // call remains. The caller owns the returned controllers and must delete them.
    DetectedControllers Detect(const json& entries)
    {
        settings->SetSettings("LEDStripDevices", {{"devices", entries}});
        return DetectLEDStripControllers();
    }

    std::unique_ptr<RGBController> DetectOne(const json& entry)
    {
        // json::array makes the list explicit; plain braces around a single value can be read as a
        // copy of that value.
        DetectedControllers found = Detect(json::array({entry}));
        EXPECT_EQ(found.size(), 1u);
        return TakeOne(found);
    }

    // Keeps the first controller and deletes the rest, so a wrong count, which does not stop the
    // test, leaks nothing. An empty list gives null, which callers check before use.
    static std::unique_ptr<RGBController> TakeOne(DetectedControllers& found)
    {
        for(size_t i = 1; i < found.size(); i++)
        {
            delete found[i];
        }
        return std::unique_ptr<RGBController>(found.empty() ? nullptr : found[0]);
    }

    // Sets the colours and waits until the update thread has sent them.
    static void Send(RGBController& device, const std::vector<rgb_color>& colors)
    {
        // This replaces the whole colour vector, so callers pass exactly one colour per LED.
        device.colors = colors;
        device.UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(device));
    }
};

// LED i gets i, i + 1 and i + 2, each cut to a byte: LED 10 is 0a 0b 0c, and LED 255 wraps to ff
// 00 01.
std::vector<rgb_color> Ramp(size_t count)
{
    std::vector<rgb_color> colors;
    for(size_t i = 0; i < count; i++)
    {
        colors.push_back(ToRGBColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 2)));
    }
    return colors;
}
}

TEST(LEDStripRegistration, PlainDetectorEnabledByDefault)
{
    ExpectSinglePlainRegistration(&DetectLEDStripControllers, "LED Strip");
}

TEST_F(LEDStripTest, SerialFramings)
{
    struct Case
    {
        const char*            what;
        json                   protocol;    // null: no "protocol" key
        std::vector<rgb_color> colors;
        std::string            frame;       // the whole frame, or its first bytes
        size_t                 length;
    };
    // Beam painter ends in the 16-bit sum of all bytes before it, high byte first: aa + ff =
    // 0x01a9, and with six ff bytes 0x06a4. Adalight sends the LED count and a check byte, both
    // count bytes XORed with 0x55: 300 is 01 2c, which gives 78. TPM2 sends the number of colour
    // bytes, 6 for two LEDs, and closes with 36.
    const Case cases[] = {
        {"beam painter, one red LED", "beam_painter", {ToRGBColor(255, 0, 0)}, "aa ff 00 00 01 a9", 6},
        {"no protocol is beam painter", nullptr, {ToRGBColor(255, 0, 0)}, "aa ff 00 00 01 a9", 6},
        {"beam painter checksum carries", "beam_painter", {ToRGBColor(255, 255, 255), ToRGBColor(255, 255, 255)},
         "aa ff ff ff ff ff ff 06 a4", 9},
        {"beam painter, channels in order", "beam_painter", {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)},
         "aa 11 22 33 44 55 66 02 0f", 9},
        {"adalight, one LED", "adalight", {ToRGBColor(1, 2, 3)}, "41 64 61 00 01 54 01 02 03", 9},
        {"adalight, 300 LEDs", "adalight", Ramp(300), "41 64 61 01 2c 78 00 01 02", 906},
        {"tpm2, two LEDs", "tpm2", {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}, "c9 da 00 06 01 02 03 04 05 06 36", 11},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new terminal for each case keeps the frames apart. It is declared before the device,
        // so the device is destroyed first.
        FakeSerialPty pty;
        json          entry = {{"port", pty.Path()}, {"baud", 115200}, {"num_leds", c.colors.size()}};
        if(!c.protocol.is_null())
        {
            entry["protocol"] = c.protocol;
        }
        std::unique_ptr<RGBController> device = DetectOne(entry);
        ASSERT_NE(device, nullptr);
        Send(*device, c.colors);
        ASSERT_TRUE(pty.WaitForWritten(c.length));
        // The wait above ends once enough bytes have arrived; this pause gives surplus bytes time
        // to show up in the size check.
        std::this_thread::sleep_for(20ms);
        const std::string written = pty.Written();
        EXPECT_EQ(written.size(), c.length);
        // Only as many bytes as the case lists are compared, so the 906-byte frame is checked by
        // its header and first LED alone.
        EXPECT_EQ(HexOfString(written.substr(0, Bytes(c.frame).size())), c.frame);
    }
}

TEST_F(LEDStripTest, IdentityAndZone)
{
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> device =
        DetectOne({{"name", "Desk"}, {"port", pty.Path()}, {"baud", 115200}, {"num_leds", 3}});
    ASSERT_NE(device, nullptr);
    ExpectIdentity(*device, {"Desk", "", "Serial LED Strip Device", "", "", "COM: " + pty.Path(), DEVICE_TYPE_LEDSTRIP});
    const ZoneRow rows[] = {{"LED Strip", ZONE_TYPE_LINEAR, 3, 3, 3, 0x3C}};
    ExpectZoneRows(device->zones, rows);
    std::vector<std::string> names;
    for(const led& l : device->leds)
    {
        names.push_back(l.name);
        EXPECT_EQ(l.value, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"LED Strip, LED 0", "LED Strip, LED 1", "LED Strip, LED 2"}));
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(device->modes, modes);
    ExpectBrightnessRanges(device->modes, 0, 0, 0, true);

    // The added "x" names a port that cannot be opened, and leaving out the name shows the default
    // one.
    std::unique_ptr<RGBController> unnamed = DetectOne({{"port", pty.Path() + "x"}, {"baud", 9600}, {"num_leds", 1}});
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->name, "LED Strip");
    EXPECT_EQ(unnamed->location, "COM: " + pty.Path() + "x") << "a port that does not open still gives a device";
    // Sending to the unopened port must still let the update thread come to rest.
    Send(*unnamed, {ToRGBColor(1, 2, 3)});
}

// An invalid value drops its entry and all entries after it, while the ones before it stay. A
// strip that is merely too long is left out alone, and the list goes on.
TEST_F(LEDStripTest, ValidationEndsTheList)
{
    // The port does not exist, which is enough here because a device is created even when its port
    // does not open.
    const json good = {{"port", "/nonexistent/ttyStrip"}, {"baud", 115200}, {"num_leds", 2}};
    // Copies the valid entry with one key changed; a null value removes the key instead.
    auto       with = [&](const char* key, const json& value) {
        json entry = good;
        if(value.is_null())
        {
            entry.erase(key);
        }
        else
        {
            entry[key] = value;
        }
        return entry;
    };
    auto framed = [&](const char* protocol, uint32_t leds) {
        json entry        = with("protocol", protocol);
        entry["num_leds"] = leds;
        return entry;
    };
    struct Case
    {
        const char* what;
        json        entries;
        size_t      devices;
        std::string warning;
    };
    // The entries after a bad one show whether the list ended there. The framing limits come from
    // 16-bit fields: Adalight counts LEDs, up to 65535, and TPM2 counts colour bytes, so 21845 * 3
    // = 65535 still fits and 21846 * 3 = 65538 does not.
    const Case cases[] = {
        {"capital Adalight", {with("protocol", "Adalight"), good}, 0,
         "[LEDStripController] 'Adalight' is not a valid value for protocol"},
        {"no port after a valid entry", {good, with("port", nullptr), good}, 1,
         "[LEDStripController] port value cannot be left empty."},
        {"baud 0", {with("baud", 0)}, 0, "[LEDStripController] baud value cannot be left empty."},
        {"two valid, then num_leds 0", {good, good, with("num_leds", 0), good}, 2,
         "[LEDStripController] num_leds value cannot be left empty."},
        {"the protocol is checked first", {{{"protocol", "dmx"}, {"baud", 1}, {"num_leds", 1}}, good}, 0,
         "[LEDStripController] 'dmx' is not a valid value for protocol"},
        {"too many LEDs leaves only that entry out", {with("num_leds", 0x100001), good}, 1,
         "[LEDStripController] LED Strip lists 1048577 LEDs, more than a device can have; it is left out"},
        // The framings' 16-bit headers: the longest strip each can count, and one LED more.
        {"adalight at its limit", {framed("adalight", 65535)}, 1, ""},
        {"adalight one above", {framed("adalight", 65536), good}, 1,
         "[LEDStripController] LED Strip lists 65536 LEDs, more than one adalight frame can count (65535); it is left out"},
        {"tpm2 at its limit", {framed("tpm2", 21845)}, 1, ""},
        {"tpm2 one above", {framed("tpm2", 21846), good}, 1,
         "[LEDStripController] LED Strip lists 21846 LEDs, more than one tpm2 frame can count (21845); it is left out"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case keeps one case's warnings out of the next.
        LogRecorder         log;
        DetectedControllers found = Detect(c.entries);
        EXPECT_EQ(found.size(), c.devices);
        for(RGBController* device : found)
        {
            delete device;
        }
        // Compares the complete list of warnings, so a second one fails the case, as does any at
        // all where none is expected.
        EXPECT_EQ(log.Texts(LL_WARNING, "[LEDStripController]"),
                  c.warning.empty() ? std::vector<std::string>() : std::vector<std::string>{c.warning});
    }
}

TEST_F(LEDStripTest, PortWithACommaOpensAsWritten)
{
    FakeSerialPty pty;
    // The commas are the point of the test: if the path were split at them, the port would end at
    // "strip" and 115200 would be taken as the baud rate. mkdtemp writes over the X's, so this
    // must be a writable array.
    char          dir[] = "/tmp/lumivex-strip,115200,XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string port = std::string(dir) + "/tty";
    // The link gives the terminal a path with commas in it, since the terminal's own path is not
    // chosen here.
    ASSERT_EQ(symlink(pty.Path().c_str(), port.c_str()), 0);

    std::unique_ptr<RGBController> device = DetectOne({{"port", port}, {"baud", 9600}, {"num_leds", 2}});
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->location, "COM: " + port);
    EXPECT_EQ(device->zones[0].leds_count, 2u);
    Send(*device, {ToRGBColor(1, 0, 0), ToRGBColor(0, 0, 2)});
    EXPECT_TRUE(pty.WaitForWritten(9));
    EXPECT_EQ(HexOfString(pty.Written()), "aa 01 00 00 00 00 02 00 ad");
    // Lets go of the terminal before the second controller opens it under its own path.
    device.reset();

    // The text form still splits at commas, for its other callers.
    LEDStripController text("Text");
    // The three parts are the port, the baud rate and the LED count.
    text.Initialize(pty.Path() + ",9600,4", LED_PROTOCOL_BEAM_PAINTER);
    EXPECT_EQ(text.GetLocation(), "COM: " + pty.Path());
    EXPECT_EQ(text.GetLEDCount(), 4u);

    // The link has to go first, because rmdir removes only an empty directory.
    unlink(port.c_str());
    rmdir(dir);
}

TEST_F(LEDStripTest, UdpCarriesOnlyBeamPainter)
{
    UdpPeer peer(21324);
    ASSERT_BOUND(&peer);
    // For a "udp:" port the baud value holds the UDP port number.
    const json beam = {{"port", "udp:" + peer.Address()}, {"baud", 21324}, {"num_leds", 1}};

    std::unique_ptr<RGBController> device = DetectOne(beam);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->location, "UDP: " + peer.Address() + ":21324");
    Send(*device, {ToRGBColor(255, 0, 0)});
    Send(*device, {ToRGBColor(0, 0, 1)});
    ASSERT_TRUE(peer.WaitForDatagrams(2));
    // Each frame arrives as a datagram of its own, with the same bytes as on a serial port.
    EXPECT_EQ(HexOfString(peer.Received()[0].bytes), "aa ff 00 00 01 a9");
    EXPECT_EQ(HexOfString(peer.Received()[1].bytes), "aa 00 00 01 00 ab");

    json adalight        = beam;
    adalight["protocol"] = "adalight";
    device               = DetectOne(adalight);
    ASSERT_NE(device, nullptr);
    Send(*device, {ToRGBColor(255, 0, 0)});
    // There is no datagram to wait for, so a fixed pause gives a wrong one time to arrive before
    // the count is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(peer.Received().size(), 2u);
}

TEST_F(LEDStripTest, BasicI2CBlocksThenEndByte)
{
    auto* bus = new SimulatedSMBus();    // the detection manager frees it
    // The "port" setting is matched against this name, and "baud" holds the chip address: 32 is
    // 0x20, where the chip sits.
    std::snprintf(bus->device_name, sizeof(bus->device_name), "%s", "strip bus");
    bus->Add<RegisterFileChip>(0x20);
    dm->RegisterI2CBus(bus);

    std::unique_ptr<RGBController> device =
        DetectOne({{"port", "strip bus"}, {"baud", 32}, {"num_leds", 25}, {"protocol", "basic_i2c"}});
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->location, "I2C: strip bus, Address 32");
    // Drops whatever detection may have put on the bus, so the log holds just the one frame.
    bus->ClearLog();
    Send(*device, Ramp(25));

    std::vector<std::string> log = bus->Log();
    // 25 LEDs make 75 bytes, sent as blocks of 30, 30 and 15 at offsets 00, 1e and 3c, followed by
    // the end byte. A block of 30 holds ten LEDs, so the second starts with LED 10, whose first
    // byte is 0a.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].substr(0, 26), "20 W i2c_block 00 n=30 00 ");
    EXPECT_EQ(log[1].substr(0, 26), "20 W i2c_block 1e n=30 0a ");
    EXPECT_EQ(log[2], "20 W i2c_block 3c n=15 14 15 16 15 16 17 16 17 18 17 18 19 18 19 1a");
    EXPECT_EQ(log[3], "20 W byte ff");

    struct Case
    {
        const char* what;
        json        entry;
    };
    // A 7-bit address ends at 127, so 128 is out of range. In both cases a device still appears,
    // with an empty location, and sending to it leaves the bus untouched.
    const Case silent[] = {
        {"an address of 128", {{"port", "strip bus"}, {"baud", 128}, {"num_leds", 1}, {"protocol", "basic_i2c"}}},
        {"no such bus", {{"port", "other bus"}, {"baud", 32}, {"num_leds", 1}, {"protocol", "basic_i2c"}}},
    };
    for(const Case& c : silent)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> strip = DetectOne(c.entry);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->location, "");
        bus->ClearLog();
        Send(*strip, {ToRGBColor(1, 2, 3)});
        EXPECT_TRUE(bus->Log().empty());
    }
}
