#include "Controllers/Common/ListedDevices.h"

#include "DescriptorLimit.h"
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
#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
class ListedDevicesTest : public DetectionFixture
{
protected:
    // A descriptor limit under which the lists of a pass build `total` lamps
    // together; null when the hard limit is below it.
    static std::unique_ptr<DescriptorLimit> LimitTotalTo(std::size_t total)
    {
        auto limit = std::make_unique<DescriptorLimit>(LISTED_RESERVED_DESCRIPTORS + total * LISTED_DESCRIPTORS_PER_ENTRY);
        return limit->Applied() ? std::move(limit) : nullptr;
    }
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
            // Alone in the settings too: the lists of one pass share the total.
            settings->SetSettings(c.section, json::object());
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
// of the program, two for each lamp; under a low limit a few lamps are still
// built while the descriptors free now leave 64 to the rest.
TEST(ListedTotalBoundTest, LeavesTheReserveAndTwoDescriptorsForEachLamp)
{
    const struct
    {
        std::uint64_t limit;
        std::uint64_t open;
        std::size_t   total;
    } cases[] = {
        {1024, 30, 384}, {2304, 30, 1024}, {2306, 30, 1024}, {UINT64_MAX, 30, 1024}, {256 + 32, 200, 16},
        {257, 30, 16},   {256, 30, 16},    {128, 30, 16},    {100, 30, 3},           {94, 30, 0},
        {64, 30, 0},     {0, 0, 0},        {260, 260, 2},
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(ListedTotalBound(c.limit, c.open), c.total) << "limit " << c.limit << ", open " << c.open;
    }
}

// Every list gets a part: at least an equal one, more when a shorter list
// leaves some over.
TEST(ListedSharesTest, EveryListGetsAPartAndWhatShortListsLeaveGoesToTheLongOnes)
{
    const struct
    {
        const char*              name;
        std::size_t              total;
        std::vector<std::size_t> demands;
        std::vector<std::size_t> shares;
    } cases[] = {
        {"ten long lists", 384, std::vector<std::size_t>(10, 256),
         {39, 39, 39, 39, 38, 38, 38, 38, 38, 38}},
        {"two long, one short, one empty", 384, {256, 256, 5, 0}, {190, 189, 5, 0}},
        {"all fit", 384, {100, 0, 50}, {100, 0, 50}},
        {"one list alone", 384, {256}, {256}},
        {"a short list among long ones", 20, {10, 3, 10, 10}, {6, 3, 6, 5}},
        {"more lists than lamps", 2, {1, 1, 1}, {1, 1, 0}},
        {"no lamps", 0, {5, 5}, {0, 0}},
        {"no lists", 10, {}, {}},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::size_t> shares = ListedShares(c.total, c.demands);
        EXPECT_EQ(shares, c.shares);
        EXPECT_LE(std::accumulate(shares.begin(), shares.end(), std::size_t{0}), c.total);
    }
}

namespace
{
json LoopbackList(std::size_t n)
{
    json devices = json::array();
    for(std::size_t i = 0; i < n; i++)
    {
        devices.push_back({{"ip", "127.0.0.1"}});
    }
    return json{{"devices", devices}};
}
}

// Ten lists of 256 each would take more descriptors than the process has:
// the lists of one pass share one total, and a list that would take the part
// kept for another is cut with one Warning naming it. The next pass has the
// whole total again.
TEST_F(ListedDevicesTest, AllListsOfAPassTogetherBuildAtMostTheTotal)
{
    const auto limit = LimitTotalTo(20);
    if(!limit)
    {
        GTEST_SKIP() << "the descriptor limit cannot be lowered to leave 20 lamps";
    }

    struct Case
    {
        const char* name;
        std::size_t wiz;
        std::size_t yeelight;
        std::size_t built_wiz;
        const char* warning;   // empty: none
    } cases[] = {
        {"at the total", 12, 8, 12, ""},
        {"one over: the longer list is cut, the shorter keeps its part", 13, 8, 12,
         "[PhilipsWiz] PhilipsWizDevices: 1 of its 13 entries are left out; the device lists build at most 20 lamps "
         "together"},
        {"at the total again in the next pass", 12, 8, 12, ""},
    };
    FakeClock clock;
    Clock::SetSource(&clock);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunPass();
        settings->SetSettings("PhilipsWizDevices", LoopbackList(c.wiz));
        settings->SetSettings("YeelightDevices", LoopbackList(c.yeelight));
        LogRecorder log;
        EXPECT_EQ(CountAndFree(DetectPhilipsWizControllers()), c.built_wiz);
        EXPECT_EQ(CountAndFree(DetectYeelightControllers()), c.yeelight);
        const bool cut = std::string(c.warning) != "";
        EXPECT_EQ(log.Count(LL_WARNING, "entries are left out"), cut ? 1u : 0u);
        if(cut)
        {
            EXPECT_TRUE(log.Has(LL_WARNING, c.warning));
        }
    }
    Clock::SetSource(nullptr);
}

// In a pass under a low limit every family with a list builds its part,
// whatever the order its detector runs in; a family switched off keeps none.
TEST_F(ListedDevicesTest, EveryFamilyOfAPassBuildsItsPartOfTheTotal)
{
    const auto limit = LimitTotalTo(20);
    if(!limit)
    {
        GTEST_SKIP() << "the descriptor limit cannot be lowered to leave 20 lamps";
    }
    // In the order their detectors run. Nothing answers on loopback: the
    // Nanoleaf panels count by their failed probes.
    const struct
    {
        const char*         detector;
        const char*         section;
        DetectedControllers (*detect)();
        json                entry;
        const char*         description;
    } families[] = {
        {"Philips Wiz", "PhilipsWizDevices", DetectPhilipsWizControllers, {{"ip", "127.0.0.1"}}, "Philips Wiz Device"},
        {"Yeelight", "YeelightDevices", DetectYeelightControllers, {{"ip", "127.0.0.1"}}, "Yeelight Device"},
        {"ElgatoKeyLight", "ElgatoKeyLightDevices", DetectElgatoKeyLightControllers, {{"ip", "127.0.0.1"}},
         "Elgato KeyLight Device"},
        {"Espurna", "EspurnaDevices", DetectEspurnaControllers, {{"ip", "127.0.0.1"}, {"port", 80}}, "Espurna Device"},
        {"Nanoleaf", "NanoleafDevices", DetectNanoleafControllers,
         {{"ip", "127.0.0.1"}, {"port", 1}, {"auth_token", "t"}}, nullptr},
    };
    for(const auto& family : families)
    {
        dm->RegisterDeviceDetector(family.detector, family.detect, true);
        settings->SetSettings(family.section, {{"devices", json::array({family.entry, family.entry, family.entry,
                                                                        family.entry, family.entry, family.entry,
                                                                        family.entry, family.entry, family.entry,
                                                                        family.entry})}});
    }
    const struct
    {
        const char*              name;
        bool                     yeelight_on;
        std::vector<std::size_t> built;    // by family, in the order above
    } cases[] = {
        {"five lists of 10 share 20", true, {4, 4, 4, 4, 4}},
        {"Yeelight switched off: its part goes to the others", false, {5, 0, 5, 5, 5}},
    };
    FakeClock clock;
    Clock::SetSource(&clock);
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetDetectorSettings({{"detectors", {{"Yeelight", c.yeelight_on}}}});
        LogRecorder log;
        RunPass();
        const std::vector<std::string> descriptions =
            ControllerTexts([](RGBController& device) { return device.GetDescription(); });
        std::vector<std::size_t> built;
        for(const auto& family : families)
        {
            built.push_back(family.description
                                ? static_cast<std::size_t>(std::count(descriptions.begin(), descriptions.end(),
                                                                      std::string(family.description)))
                                : log.Count(LL_DEBUG, "[Nanoleaf] Could not connect"));
        }
        EXPECT_EQ(built, c.built);
    }
    Clock::SetSource(nullptr);
}
