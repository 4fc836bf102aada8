#include "Controllers/Common/ListedDevices.h"

#include "DetectionFixture.h"
#include "FakeClock.h"
#include "LogRecorder.h"

#include "Controllers/ElgatoKeyLightController/RGBController_ElgatoKeyLight.h"
#include "Controllers/EspurnaController/RGBController_Espurna.h"
#include "Controllers/LEDStripController/LEDStripControllerDetect.h"
#include "Controllers/NanoleafController/RGBController_Nanoleaf.h"
#include "Controllers/PhilipsWizController/PhilipsWizControllerDetect.h"
#include "Controllers/YeelightController/YeelightControllerDetect.h"
#include "LogManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <sys/resource.h>

using nlohmann::json;

namespace
{
class ListedDevicesTest : public DetectionFixture
{
};

std::size_t CountAndFree(const DetectedControllers& devices)
{
    for(RGBController* device : devices)
    {
        delete device;
    }
    return devices.size();
}
}

// Every lamp of a long list would hold a socket, threads and a wait: past 256
// entries the rest is left out, with one Warning naming the section and the count.
TEST_F(ListedDevicesTest, LongListsAreCutToTheFirst256Entries)
{
    struct Case
    {
        const char*                        section;
        DetectedControllers                (*detect)();
        std::function<json(std::size_t)>   entry;
        bool                               count_failed_panels = false;
    };
    // Nothing answers on loopback: the lamps that build without an answer
    // count by their devices, the Nanoleaf panels by their failed probes.
    const Case cases[] = {
        {"PhilipsWizDevices", DetectPhilipsWizControllers, [](std::size_t) { return json{{"ip", "127.0.0.1"}}; }},
        {"YeelightDevices", DetectYeelightControllers, [](std::size_t) { return json{{"ip", "127.0.0.1"}}; }},
        {"ElgatoKeyLightDevices", DetectElgatoKeyLightControllers, [](std::size_t) { return json{{"ip", "127.0.0.1"}}; }},
        {"EspurnaDevices", DetectEspurnaControllers,
         [](std::size_t) { return json{{"ip", "127.0.0.1"}, {"port", 80}}; }},
        {"LEDStripDevices", DetectLEDStripControllers,
         [](std::size_t i) {
             return json{{"name", "Strip " + std::to_string(i)}, {"port", "udp:127.0.0.1"}, {"baud", 21324},
                         {"num_leds", 1}};
         }},
        {"NanoleafDevices", DetectNanoleafControllers,
         [](std::size_t) { return json{{"ip", "127.0.0.1"}, {"port", 1}, {"auth_token", "t"}}; }, true},
    };
    // The lamps' own waits for an answer pass at once.
    FakeClock clock;
    Clock::SetSource(&clock);
    // At the cap all are built without a word; one over, the cap and one Warning.
    const struct
    {
        std::size_t listed, built, warnings;
    } lengths[] = {{256, 256, 0}, {257, 256, 1}, {300, 256, 1}};
    for(const Case& c : cases)
    {
        for(const auto& length : lengths)
        {
            SCOPED_TRACE(std::string(c.section) + ", " + std::to_string(length.listed) + " listed");
            // Each list in a pass of its own: the lists of one pass share a total.
            RunPass();
            json devices = json::array();
            for(std::size_t i = 0; i < length.listed; i++)
            {
                devices.push_back(c.entry(i));
            }
            settings->SetSettings(c.section, {{"devices", devices}});
            LogRecorder       log;
            const std::size_t built = CountAndFree(c.detect());
            EXPECT_EQ(c.count_failed_panels ? log.Count(LL_DEBUG, "[Nanoleaf] Could not connect") : built, length.built);
            EXPECT_EQ(log.Count(LL_WARNING, std::string(c.section) + " lists " + std::to_string(length.listed)
                                                + " entries; only the first 256 are built"),
                      length.warnings);
        }
    }
    Clock::SetSource(nullptr);
}

TEST_F(ListedDevicesTest, NanoleafPanelsKeyedByAddressAreCutToo)
{
    json devices = json::object();
    for(int i = 0; i < 300; i++)
    {
        devices["127.0.0.1:" + std::to_string(1000 + i)] = {{"ip", "127.0.0.1"}, {"port", 1}, {"auth_token", "t"}};
    }
    settings->SetSettings("NanoleafDevices", {{"devices", devices}});
    LogRecorder log;
    CountAndFree(DetectNanoleafControllers());
    EXPECT_EQ(log.Count(LL_DEBUG, "[Nanoleaf] Could not connect"), 256u);
    EXPECT_EQ(log.Count(LL_WARNING, "NanoleafDevices lists 300 entries; only the first 256 are built"), 1u);
}

// The lamps of all lists together keep a reserve of descriptors for the rest
// of the program, two for each lamp.
TEST(ListedTotalBoundTest, LeavesTheReserveAndTwoDescriptorsForEachLamp)
{
    const struct
    {
        std::uint64_t limit;
        std::size_t   total;
    } cases[] = {
        {0, 0}, {256, 0}, {257, 0}, {258, 1}, {1024, 384}, {2304, 1024}, {2306, 1024}, {UINT64_MAX, 1024},
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(ListedTotalBound(c.limit), c.total) << "limit " << c.limit;
    }
}

// Ten lists of 256 each would take more descriptors than the process has:
// the lists of one pass share one total, and the list that crosses it is cut
// with one Warning naming it. The next pass has the whole total again.
TEST_F(ListedDevicesTest, AllListsOfAPassTogetherBuildAtMostTheTotal)
{
    constexpr std::size_t total = 20;
    rlimit                saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low   = saved;
    low.rlim_cur = LISTED_RESERVED_DESCRIPTORS + total * LISTED_DESCRIPTORS_PER_ENTRY;
    if(saved.rlim_max != RLIM_INFINITY && saved.rlim_max < low.rlim_cur)
    {
        GTEST_SKIP() << "the descriptor limit is below " << low.rlim_cur;
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    struct Restore
    {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};

    struct Case
    {
        const char* name;
        std::size_t wiz;
        std::size_t yeelight;
        std::size_t built_yeelight;
        const char* warning;   // empty: none
    } cases[] = {
        {"at the total", 12, 8, 8, ""},
        {"one over", 13, 8, 7,
         "[Yeelight] YeelightDevices: 1 of its 8 entries are left out; the device lists build at most 20 lamps "
         "together"},
        {"at the total again in the next pass", 12, 8, 8, ""},
    };
    FakeClock clock;
    Clock::SetSource(&clock);
    auto list = [](std::size_t n) {
        json devices = json::array();
        for(std::size_t i = 0; i < n; i++)
        {
            devices.push_back({{"ip", "127.0.0.1"}});
        }
        return json{{"devices", devices}};
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunPass();
        settings->SetSettings("PhilipsWizDevices", list(c.wiz));
        settings->SetSettings("YeelightDevices", list(c.yeelight));
        LogRecorder log;
        EXPECT_EQ(CountAndFree(DetectPhilipsWizControllers()), c.wiz);
        EXPECT_EQ(CountAndFree(DetectYeelightControllers()), c.built_yeelight);
        const bool cut = std::string(c.warning) != "";
        EXPECT_EQ(log.Count(LL_WARNING, "entries are left out"), cut ? 1u : 0u);
        if(cut)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, c.warning));
        }
    }
    Clock::SetSource(nullptr);
}
