#include "DeviceIdle.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LampDetection.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LIFXController/LIFXControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
constexpr uint16_t LIFX_PORT = 56700;

// A zone state reply of `length` bytes whose length field says `length_field`.
std::string ZoneState(uint8_t zones, uint16_t type = 503, uint16_t length_field = 46, size_t length = 46)
{
    std::string reply(length, '\0');
    reply[0]  = static_cast<char>(length_field);
    reply[1]  = static_cast<char>(length_field >> 8);
    reply[2]  = 0x00;
    reply[3]  = 0x14;
    reply[32] = static_cast<char>(type);
    reply[33] = static_cast<char>(type >> 8);
    if(length > 36)
    {
        reply[36] = static_cast<char>(zones);
    }
    return reply;
}

// "type /length" of every datagram the lamp received.
std::vector<std::string> Types(const UdpPeer& lamp)
{
    std::vector<std::string> types;
    for(const UdpPeer::Datagram& d : lamp.Received())
    {
        uint16_t type = d.bytes.size() >= 34 ? static_cast<uint16_t>(static_cast<uint8_t>(d.bytes[32])
                                                                      | (static_cast<uint8_t>(d.bytes[33]) << 8))
                                              : 0;
        types.push_back(std::to_string(type) + " /" + std::to_string(d.bytes.size()));
    }
    return types;
}

class LIFXTest : public LampDetectionTest<&DetectLIFXControllers>
{
protected:
    LampDevices Detect(const UdpPeer& lamp, bool multizone, bool extended)
    {
        return DetectSection("LIFXDevices", {{"devices",
                                              {{{"ip", lamp.Address()},
                                                {"name", "Shelf"},
                                                {"multizone", multizone},
                                                {"extended_multizone", extended}}}}});
    }

    // A multizone lamp that answers the zone query with `reply`, after an
    // optional datagram from a stranger that reaches the controller first.
    LampDevices DetectAnswered(UdpPeer& lamp, bool extended, const std::string& reply, UdpPeer* stranger = nullptr,
                               const std::string& stranger_reply = "")
    {
        auto detection = std::async(std::launch::async, [&] { return Detect(lamp, true, extended); });
        EXPECT_TRUE(lamp.WaitForDatagrams(1));
        if(!lamp.Received().empty())
        {
            net_endpoint controller = lamp.Received()[0].from;
            if(stranger)
            {
                stranger->SendTo(controller.address, controller.port, stranger_reply);
            }
            lamp.SendTo(controller.address, controller.port, reply);
        }
        return detection.get();
    }

    static void Update(RGBController& device)
    {
        device.UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(device));
    }
};
}

TEST(LIFXRegistration, PlainAndOnByDefault)
{
    EXPECT_EQ(PlainRegistration(DetectLIFXControllers), "LIFX on");
}

TEST_F(LIFXTest, SingleLampSendsOneSetColourMessage)
{
    for(bool extended : {false, true})
    {
        SCOPED_TRACE(extended ? "extended set without multizone" : "plain lamp");
        UdpPeer lamp(LIFX_PORT);
        ASSERT_BOUND(&lamp);
        LampDevices devices = Detect(lamp, false, extended);
        ASSERT_EQ(devices.size(), 1u);
        RGBController& device = *devices[0];
        ExpectIdentity(device, {"LIFX Shelf", "LIFX", "LIFX Device", " ", "", "IP: " + lamp.Address(), DEVICE_TYPE_LIGHT});
        const ZoneRow zones[] = {{"RGB Light", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
        ExpectZoneRows(device.zones, zones);
        ExpectDirectModeOnly(device.modes);

        // 11 22 33: hue 210 x 182, saturation 170 x 255, brightness 51 x 255.
        device.SetAllColors(ToRGBColor(0x11, 0x22, 0x33));
        Update(device);
        ASSERT_TRUE(lamp.WaitForDatagrams(1));
        EXPECT_EQ(HexOfString(lamp.Received()[0].bytes),
                  "31 00 00 14 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 "
                  "00 00 00 00 00 00 00 00 66 00 00 00 00 4c 95 56 a9 cd 32 ac 0d 00 00 00 00");
    }
}

TEST_F(LIFXTest, PerZoneFormSendsOnlyTheZonesThatChanged)
{
    UdpPeer lamp(LIFX_PORT);
    ASSERT_BOUND(&lamp);
    LampDevices devices = DetectAnswered(lamp, false, ZoneState(16));
    ASSERT_EQ(devices.size(), 1u);
    RGBController& device = *devices[0];
    const ZoneRow  zones[] = {{"RGB Light Strip", ZONE_TYPE_LINEAR, 1, 16, 16, 0}};
    ExpectZoneRows(device.zones, zones);
    EXPECT_EQ(device.leds[0].name, "LED 0");
    EXPECT_EQ(device.leds[15].name, "LED 15");
    // The zone query: 38 bytes, zones 0 to 0.
    EXPECT_EQ(HexOfString(lamp.Received()[0].bytes.substr(32)), "f6 01 00 00 00 00");

    // Black is sent too: the cache starts at a value no colour has.
    Update(device);
    ASSERT_TRUE(lamp.WaitForDatagrams(17));
    device.colors[3] = ToRGBColor(255, 128, 0);
    Update(device);
    Update(device);
    ASSERT_TRUE(lamp.WaitForDatagrams(18));
    std::vector<UdpPeer::Datagram> got = lamp.Received();
    ASSERT_EQ(got.size(), 18u);
    for(size_t i = 1; i < got.size(); i++)
    {
        EXPECT_EQ(Types(lamp)[i], "501 /51");
    }
    // A grey has hue -1: -182 kept to 16 bits.
    EXPECT_EQ(HexOfString(got[1].bytes.substr(36)), "00 00 4a ff 00 00 00 00 ac 0d 00 00 00 00 01");
    // Zone 3 alone: hue 30 degrees, full saturation and brightness.
    EXPECT_EQ(HexOfString(got[17].bytes.substr(36)), "03 03 54 15 01 fe 01 fe ac 0d 00 00 00 00 01");
}

TEST_F(LIFXTest, ExtendedFormCarriesAtMost82Colours)
{
    struct Case
    {
        uint8_t     zones;
        std::string zone;
        uint8_t     count;
    };
    const Case cases[] = {{16, "RGB Light Strip:16", 16}, {100, "RGB Light Strip:100", 82}, {0, "RGB Light:1", 1}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.zones));
        UdpPeer lamp(LIFX_PORT);
        ASSERT_BOUND(&lamp);
        LampDevices devices = DetectAnswered(lamp, true, ZoneState(c.zones));
        ASSERT_EQ(devices.size(), 1u);
        RGBController& device = *devices[0];
        EXPECT_EQ(device.zones[0].name + ":" + std::to_string(device.zones[0].leds_count), c.zone);
        device.SetAllColors(ToRGBColor(0x33, 0x22, 0x11));
        Update(device);
        ASSERT_TRUE(lamp.WaitForDatagrams(2));
        std::string message = lamp.Received()[1].bytes;
        EXPECT_EQ(Types(lamp)[1], "510 /700");
        // Duration 0, apply, first zone 0, count.
        EXPECT_EQ(HexOfString(message.substr(36, 8)),
                  "00 00 00 00 01 00 00 " + HexOfString(std::string(1, static_cast<char>(c.count))));
        // 33 22 11 records (hue 30), then zeros.
        EXPECT_EQ(HexOfString(message.substr(44 + 8 * (c.count - 1), 8)), "54 15 56 a9 cd 32 ac 0d");
        EXPECT_EQ(message.find_first_not_of('\0', 44 + 8 * c.count), std::string::npos);
    }
}

TEST_F(LIFXTest, ZoneCountComesOnlyFromTheLampsOwnZoneState)
{
    struct Case
    {
        const char* what;
        std::string reply;
        bool        stranger_first;
        uint32_t    zones;
    };
    const Case cases[] = {
        {"a stranger's zone state is skipped", ZoneState(8), true, 8},
        {"another message type", ZoneState(16, 502), false, 1},
        {"another length field", ZoneState(16, 503, 47), false, 1},
        {"too short", ZoneState(16, 503, 46, 36), false, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UdpPeer lamp(LIFX_PORT);
        UdpPeer stranger(LIFX_PORT);
        ASSERT_BOUND(&lamp, &stranger);
        LampDevices devices =
            DetectAnswered(lamp, false, c.reply, c.stranger_first ? &stranger : nullptr, ZoneState(16));
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0]->zones[0].leds_count, c.zones);
    }
}

TEST_F(LIFXTest, EntryWithoutNameIsLeftOutWithAWarning)
{
    UdpPeer lamp(LIFX_PORT);
    ASSERT_BOUND(&lamp);
    json    section = {{"devices",
                        {"not an object",
                         {{"name", "no address"}},
                         {{"ip", lamp.Address()}, {"multizone", false}, {"extended_multizone", false}}}}};
    LogRecorder log;
    EXPECT_TRUE(DetectSection("LIFXDevices", section).empty());
    EXPECT_TRUE(lamp.Received().empty());
    EXPECT_TRUE(log.Has(LL_WARNING, "[LIFX] LIFXDevices entry 2: \"name\" is missing; the entry is skipped"));
}
