#include "AdapterHelpers.h"
#include "LampDetection.h"
#include "LoopbackPeer.h"
#include "ManualClock.h"
#include "PortHolder.h"

#include "Controllers/GoveeController/GoveeControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <future>
#include <string>
#include <thread>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
constexpr uint16_t GOVEE_SCAN_PORT      = 4001;
constexpr uint16_t GOVEE_DISCOVERY_PORT = 4002;
constexpr uint16_t GOVEE_COMMAND_PORT   = 4003;

std::string ScanReply(const std::string& ip, const std::string& sku)
{
    return json{{"msg", {{"cmd", "scan"}, {"data", {{"ip", ip}, {"sku", sku}}}}}}.dump();
}

// The reply wait sleeps for real, so the lamp's answer can arrive; the
// keep-alive's pause runs on the manual clock, so deleting is quick.
class RealSleepClock : public ManualClock
{
public:
    void SleepFor(Clock::duration d) override
    {
        std::this_thread::sleep_for(d);
        ManualClock::SleepFor(d);
    }
};

class GoveeFixedPortTest : public LampDetectionTest<&DetectGoveeControllers>
{
};
}

// Binds local port 4002 on every address, as the program's discovery does.
TEST_F(GoveeFixedPortTest, ScanLeavesFromTheSharedPortAndOnlyTheLampAnswersForItself)
{
    SKIP_WHEN_PORT_HELD_ELSEWHERE(PortKind::Udp, GOVEE_DISCOVERY_PORT);
    RealSleepClock    clock;
    UdpPeer           lamp(GOVEE_COMMAND_PORT);
    const std::string ip = lamp.Address();
    UdpPeer           scan(GOVEE_SCAN_PORT, ip.substr(0, ip.rfind('.')) + ".255");
    ASSERT_BOUND(&lamp, &scan);

    auto detection = std::async(std::launch::async, [&] {
        return DetectSection("GoveeDevices", {{"devices", {{{"name", "no address"}}, {{"ip", ip}}}}});
    });
    ASSERT_TRUE(scan.WaitForDatagrams(1));
    UdpPeer::Datagram request = scan.Received()[0];
    EXPECT_EQ(request.bytes, std::string(R"({"msg":{"cmd":"scan","data":{"account_topic":"reserve"}}})") + '\0');
    EXPECT_EQ(request.from.port, GOVEE_DISCOVERY_PORT);

    // A reply naming the lamp but sent from the broadcast address is not the lamp's.
    scan.SendTo(request.from.address, GOVEE_DISCOVERY_PORT, ScanReply(ip, "H6022"));
    lamp.SendTo(request.from.address, GOVEE_DISCOVERY_PORT, ScanReply(ip, "H612F"));
    LampDevices devices = detection.get();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->name, "Govee H612F");
    EXPECT_EQ(devices[0]->colors.size(), 12u);
    // The adapter's destructor waits out the keep-alive's current 10 s pause.
    EXPECT_TRUE(DeleteWhileAdvancing(devices[0], clock, 10s));
}
