#include "DeviceIdle.h"
#include "IdentityRow.h"
#include "LampDetection.h"
#include "LoopbackPeer.h"
#include "ZoneRows.h"

#include "Controllers/YeelightController/YeelightControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using nlohmann::json;

namespace
{
constexpr uint16_t YEELIGHT_PORT = 55443;

const std::string POWER_ON = std::string(R"({"id":1,"method":"set_power","params":["on","sudden",0,2]})") + "\r\n" + '\0';

std::string Flow(const std::string& flow)
{
    return R"({"id":1,"method":"start_cf","params":[1,1,")" + flow + R"("]})" + "\r\n";
}

class YeelightTest : public LampDetectionTest<&DetectYeelightControllers>
{
};
}

TEST_F(YeelightTest, OneShotCommandsEachTakeAConnection)
{
    TcpPeer lamp(YEELIGHT_PORT);
    ASSERT_BOUND(&lamp);
    LampDevices devices = DetectSection(
        "YeelightDevices", {{"devices", {{{"host_ip", "10.0.0.9"}}, {{"ip", lamp.Address()}}}}});
    ASSERT_EQ(devices.size(), 1u);
    RGBController& device = *devices[0];
    ExpectIdentity(device, {"Yeelight", "Yeelight", "Yeelight Device", "", "", "IP: " + lamp.Address(),
                            DEVICE_TYPE_LIGHT});
    ASSERT_EQ(device.modes.size(), 1u);
    EXPECT_EQ(device.modes[0].name, "Static");
    EXPECT_EQ(device.modes[0].flags, 0x20u);
    const ZoneRow zones[] = {{"RGB Light", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(device.zones, zones);

    const std::pair<rgb_color, const char*> colours[] = {{ToRGBColor(255, 0, 0), "50,1,16711680,100"},
                                                         {ToRGBColor(128, 0, 0), "50,1,8388608,50"},
                                                         {ToRGBColor(1, 2, 3), "50,1,66051,1"},
                                                         {ToRGBColor(0, 0, 0), "50,1,0,0"}};
    std::vector<std::string> expected = {POWER_ON};
    for(const auto& [colour, flow] : colours)
    {
        device.SetAllColors(colour);
        device.UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(device));
        expected.push_back(Flow(flow) + '\0');
    }
    ASSERT_TRUE(lamp.WaitForStreams(expected.size()));
    ASSERT_TRUE(lamp.WaitForClosed());
    std::vector<std::string> got;
    for(const TcpPeer::Stream& stream : lamp.Streams())
    {
        got.push_back(stream.bytes);
        EXPECT_TRUE(stream.closed);
    }
    EXPECT_EQ(got, expected);
}
