/*
 * Runs the HID++ device class and the receiver functions against a scripted node and compares the
 * bytes written, the read timeouts and the values parsed. Play installs the script, and a report
 * that no rule matches meets silence. Fresh resets the fake and with it the script, so it has to
 * come before Play, and Play before Make, because the constructor already queries the device.
 * Handles opened by Make belong to the device, while those from Usages are closed by the fixture.
 */
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "LogRecorder.h"

#include "Controllers/LogitechController/LogitechProtocolCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw3";

// Replies a scripted device gives to each written report that starts with a prefix.
struct Rule
{
    std::string              prefix;
    std::vector<std::string> replies;
};
using Script = std::vector<Rule>;

// The length test comes first because std::equal would otherwise read past the end of a report
// shorter than the prefix.
bool StartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Long (0x11) replies are 20 bytes, short ones 7, as the device sends them.
std::vector<uint8_t> ReplyBytes(const std::string& hex)
{
    // The first parse only reveals the report id that decides the length: "11 01 00 01 03" is five
    // bytes and comes back as 20. An empty string has no id and takes the short length.
    std::vector<uint8_t> bytes = Bytes(hex);
    return Bytes(hex, !bytes.empty() && bytes[0] == 0x11 ? 20 : 7);
}

// The script is captured by copy, so callers may pass a temporary. The search stops at the first
// matching rule, so a longer prefix has to stand before a shorter one that it starts with. A
// matching rule with no replies is silence too.
void Play(Script script)
{
    FakeHid::SetResponder(PATH, [script](const std::vector<uint8_t>& written) {
        std::vector<std::vector<uint8_t>> out;
        for(const Rule& rule : script)
        {
            if(StartsWith(written, Bytes(rule.prefix)))
            {
                for(const std::string& reply : rule.replies)
                {
                    out.push_back(ReplyBytes(reply));
                }
                break;
            }
        }
        return out;
    });
}

size_t ReadCount()
{
    return ReadTimeouts(PATH).size();
}

// Reports written whose traffic line starts with `prefix`.
size_t CountStarting(const std::string& prefix)
{
    size_t n = 0;
    for(const std::string& line : HidTraffic(PATH))
    {
        n += line.compare(0, prefix.size(), prefix) == 0;
    }
    return n;
}

class LogitechProtocolCommonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log manager is shared by the whole process, so TearDown puts the level back. LL_INFO
        // is fixed here because at LL_DEBUG the constructor also asks for the feature list, which
        // would add lines to the expected traffic.
        saved_level = LogManager::Get()->GetLogLevel();
        LogManager::Get()->SetLogLevel(LL_INFO);
        Fresh();
    }

    void TearDown() override
    {
        Close();
        LogManager::Get()->SetLogLevel(saved_level);
        FakeHid::Reset();
    }

    void Close()
    {
        device.reset();
        for(auto& [usage, handle] : open)
        {
            hid_close(handle);
        }
        open.clear();
    }

    // A new node with both vendor collections, no script and no replies left over.
    void Fresh()
    {
        Close();
        FakeHid::Reset();
        for(uint16_t usage : {1, 2})
        {
            FakeHid::VirtualDevice v{PATH, 0x046D, 0xC539};
            v.usage_page = 0xFF00;
            v.usage      = usage;
            FakeHid::AddDevice(v);
        }
    }

    // Both message usages open on the node; the test closes them.
    LogitechUsageMap Usages()
    {
        for(uint8_t usage : {1, 2})
        {
            // An open usage is reused, so repeated calls in one test give the same handles and the
            // count on the node stays at two.
            if(!open.count(usage))
            {
                open[usage] = hid_open_path(PATH);
            }
        }
        return open;
    }

    // A record owning its own handles (usage 1 and 2 unless told otherwise).
    LogitechHIDPPDevice& Make(uint8_t index, bool wireless, std::vector<uint8_t> usages = {1, 2})
    {
        LogitechUsageMap handles;
        for(uint8_t usage : usages)
        {
            handles[usage] = hid_open_path(PATH);
        }
        // The new constructor runs all its queries before the assignment destroys the former
        // device, so for a moment the handles of both are open.
        device = std::make_unique<LogitechHIDPPDevice>(PATH, handles, index, wireless, write_mutex);
        return *device;
    }

    LogRecorder                          log;
    std::map<uint8_t, hid_device*>       open;
    std::unique_ptr<LogitechHIDPPDevice> device;
    // Shared with the devices from Make, so a test can hold the lock against them.
    std::shared_ptr<std::mutex>          write_mutex = std::make_shared<std::mutex>();
    unsigned int                         saved_level = LL_INFO;
};

// A wireless mouse in slot 1 with feature 0x8070: two LEDs, effects 0 (id 1), 1 (id 10) and 3.
const Script MOUSE_8070 = {
    {"10 01 81 02", {"10 01 81 02 00 00 00"}},
    {"11 01 00 01 00 05", {"11 01 00 01 03"}},
    {"11 01 03 01", {"11 01 03 01 04"}},
    {"11 01 03 11 00", {"11 01 03 11 47 35 30 32"}},
    {"11 01 03 21", {"11 01 03 21 03"}},
    {"11 01 00 01 80 70", {"11 01 00 01 04"}},
    {"11 01 04 00", {"11 01 04 00 02"}},
    {"11 01 04 10 00", {"11 01 04 10 00 00 01 02"}},
    {"11 01 04 20 00 00", {"11 01 04 20 00 00 00 01 00 00 00 00"}},
    {"11 01 04 20 00 01", {"11 01 04 20 00 01 00 0a 00 00 13 88"}},
    {"11 01 04 10 01", {"11 01 04 10 01 00 02 01"}},
    {"11 01 04 20 01 00", {"11 01 04 20 01 00 00 03 00 00 27 10"}},
};

// A wired mat with feature 0x8071: one LED with effect id 10.
const Script MAT_8071 = {
    {"11 ff 00 01 00 05", {"11 ff 00 01 02"}},
    {"11 ff 02 01", {"11 ff 02 01 04"}},
    {"11 ff 02 11 00", {"11 ff 02 11 4d 61 74 31"}},
    {"11 ff 02 21", {"11 ff 02 21 08"}},
    {"11 ff 00 01 80 70", {"11 ff 00 01 00"}},
    {"11 ff 00 01 80 71", {"11 ff 00 01 05"}},
    {"11 ff 05 00 ff ff", {"11 ff 05 00 00 00 01"}},
    {"11 ff 05 00 00 ff", {"11 ff 05 00 00 ff 00 07 01"}},
    {"11 ff 05 00 00 00", {"11 ff 05 00 00 00 00 0a 00 00 0f a0"}},
    {"11 ff 05 50", {"11 ff 05 50"}},
};

std::vector<std::tuple<uint8_t, uint16_t, uint16_t>> Effects(const LogitechHIDPPLed& led)
{
    std::vector<std::tuple<uint8_t, uint16_t, uint16_t>> out;
    for(const LogitechHIDPPEffect& e : led.effects)
    {
        out.emplace_back(e.index, e.default_period, static_cast<uint16_t>(e.effect_id));
    }
    return out;
}

TEST_F(LogitechProtocolCommonTest, Initialises8070Device)
{
    Play(MOUSE_8070);
    LogitechHIDPPDevice& d = Make(1, true);

    // Feature indexes are learnt on the way. The lookup of 00 05 is answered with 03, so the name
    // and type requests go to 03; the lookup of 80 70 gives 04, where the LED and effect requests
    // go. Trailing zeros are left out of these lines, so the request 11 01 04 20 00 00 for LED 0,
    // effect 0 appears as 11 01 04 20.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{
                                    "output 10 01 81 02 /7",
                                    "output 11 01 00 01 00 05 /20",
                                    "output 11 01 03 01 /20",
                                    "output 11 01 03 11 /20",
                                    "output 11 01 03 21 /20",
                                    "output 11 01 00 01 80 70 /20",
                                    "output 11 01 04 /20",
                                    "output 11 01 04 10 /20",
                                    "output 11 01 04 20 /20",
                                    "output 11 01 04 20 00 01 /20",
                                    "output 11 01 04 10 01 /20",
                                    "output 11 01 04 20 01 /20",
                                }));
    for(int timeout : ReadTimeouts(PATH))
    {
        EXPECT_EQ(timeout, 300);
    }
    EXPECT_EQ(d.name, "G502");
    EXPECT_EQ(d.device_type, 3);
    EXPECT_EQ(d.rgb_feature_index, 4);
    EXPECT_EQ(d.GetLEDCount(), 2);
    EXPECT_EQ(d.GetLED(0).location, 0x0001);
    // The answer 00 01 00 0a 00 00 13 88 reads as LED 0, effect 1, id 10 and period 0x1388, that
    // is 5000.
    EXPECT_EQ(Effects(d.GetLED(0)), (std::vector<std::tuple<uint8_t, uint16_t, uint16_t>>{{0, 0, 1}, {1, 0x1388, 10}}));
    EXPECT_EQ(d.GetLED(1).location, 0x0002);
    EXPECT_EQ(Effects(d.GetLED(1)), (std::vector<std::tuple<uint8_t, uint16_t, uint16_t>>{{0, 0x2710, 3}}));
    EXPECT_TRUE(d.valid_test());
    EXPECT_TRUE(log.Has(LL_DEBUG, "Preparing read queue for device 2 - flushed 0 packets"));
}

TEST_F(LogitechProtocolCommonTest, Initialises8071DeviceAndSelectsSoftwareEffects)
{
    // Index 00 in answer to 80 70 means the feature is absent, so 80 71 is tried next and gives
    // 05. There ff ff asks for the LED count, 00 ff for LED 0 with its number of effects, and 00
    // 00 for its effect 0. The last request, 50 01 03 05, selects software effects.
    Play(MAT_8071);
    LogitechHIDPPDevice& d = Make(0xFF, false);

    // A wired device is connected without asking.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{
                                    "output 11 ff 00 01 00 05 /20",
                                    "output 11 ff 02 01 /20",
                                    "output 11 ff 02 11 /20",
                                    "output 11 ff 02 21 /20",
                                    "output 11 ff 00 01 80 70 /20",
                                    "output 11 ff 00 01 80 71 /20",
                                    "output 11 ff 05 00 ff ff /20",
                                    "output 11 ff 05 00 00 ff /20",
                                    "output 11 ff 05 /20",
                                    "output 11 ff 05 50 01 03 05 /20",
                                }));
    EXPECT_EQ(d.name, "Mat1");
    EXPECT_EQ(d.device_type, 8);
    EXPECT_EQ(d.rgb_feature_index, 5);
    EXPECT_EQ(d.GetLEDCount(), 1);
    EXPECT_EQ(d.GetLED(0).location, 0x0007);
    EXPECT_EQ(Effects(d.GetLED(0)), (std::vector<std::tuple<uint8_t, uint16_t, uint16_t>>{{0, 0x0FA0, 10}}));
    EXPECT_TRUE(d.valid_test());
}

TEST_F(LogitechProtocolCommonTest, ErrorAnswerToSoftwareEffectsIsLogged)
{
    Script script = MAT_8071;
    // Replaces the rule for software effects, which therefore has to stay the last one in
    // MAT_8071. The 8f in the third byte marks an error, and the closing 03 is the code in the log
    // line.
    script.back() = {"11 ff 05 50", {"11 ff 8f 05 50 00 03"}};
    Play(script);
    Make(0xFF, false);
    EXPECT_TRUE(log.Has(LL_WARNING, "[Mat1] set8071Effects: HID++ ERROR! ErrCode=03"));
}

TEST_F(LogitechProtocolCommonTest, EffectAndDirectRequests)
{
    struct Case
    {
        const char* what;
        bool        mat;  // the 0x8071 mat, else the 0x8070 mouse
        uint8_t     slot;
        uint8_t     zone;
        std::string expected;
    };
    // Positions in the row titles count from the report id at 0. After the function byte come
    // zone, slot and colour. Speed 50 becomes the period 5000, sent as 13 88, and brightness is
    // 64; the effect id decides where the two stand, or that they are left out as for id 1.
    const Case cases[] = {
        {"8070 id 10: period at 9, brightness at 12", false, 1, 0,
         "output 11 01 04 30 00 01 11 22 33 13 88 00 64 /20"},
        {"8070 id 3: period at 11, brightness at 13", false, 0, 1,
         "output 11 01 04 30 01 00 11 22 33 00 00 13 88 64 /20"},
        {"8070 id 1: zone, slot and colour only", false, 0, 0, "output 11 01 04 30 00 00 11 22 33 /20"},
        {"8071 id 10 with byte 16 set", true, 0, 0, "output 11 ff 05 10 00 00 11 22 33 13 88 00 64 00 00 00 01 /20"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        Play(c.mat ? MAT_8071 : MOUSE_8070);
        LogitechHIDPPDevice& d = Make(c.mat ? 0xFF : 1, !c.mat);
        // Drops the constructor's queries, so that only the effect request is compared.
        FakeHid::ClearReports();
        d.SetZoneEffect(c.slot, 50, c.zone, 0x11, 0x22, 0x33, 0x64);
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{c.expected}));
        EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{300}));
    }

    // Uses the device left by the last row, so that row has to stay the mat: the expected ff and
    // 05 are its device index and feature index.
    FakeHid::ClearReports();
    device->SetDirectMode(1);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 11 ff 05 80 01 01 /20"}));
}

// The devices of one receiver share the write lock around each effect exchange.
TEST_F(LogitechProtocolCommonTest, EffectRequestsWaitForTheSharedWriteLock)
{
    Play(MOUSE_8070);
    LogitechHIDPPDevice& d = Make(1, true);
    FakeHid::ClearReports();

    std::unique_lock<std::mutex> held(*write_mutex);
    std::thread                  update([&d] { d.SetDirectMode(1); });
    // Gives the thread time to reach the lock; without the pause the check could pass simply
    // because the thread had not started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(HidTraffic(PATH).empty());
    // Has to come before the join, since the thread cannot finish while this test holds the lock.
    held.unlock();
    update.join();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 11 01 04 80 01 01 /20"}));
}

TEST_F(LogitechProtocolCommonTest, SlotOutsideTheLedsEffectsSendsNothingAndLogsOnce)
{
    Play(MOUSE_8070);
    LogitechHIDPPDevice& d = Make(1, true);
    FakeHid::ClearReports();
    log.Clear();

    // Zone 0 has the effects 0 and 1, so slot 2 is the first one outside. The same slot and zone
    // are tried twice to show that the warning is not repeated, while another pair still gets its
    // own.
    d.SetZoneEffect(2, 50, 0, 1, 2, 3, 100);
    d.SetZoneEffect(2, 50, 0, 1, 2, 3, 100);
    d.SetZoneEffect(0, 50, 9, 1, 2, 3, 100);    // no LED with that key: no effects
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_EQ(log.Count(LL_WARNING, "Effect slot 2 is not one of the 2 effects of zone 0"), 1u);
    EXPECT_EQ(log.Count(LL_WARNING, "Effect slot 0 is not one of the 0 effects of zone 9"), 1u);
}

TEST_F(LogitechProtocolCommonTest, SilentWirelessDeviceIsNotConnected)
{
    // No script is played, so the state request gets no answer and the device counts as not
    // connected. The queries for name, LEDs and effects must then be skipped.
    LogitechHIDPPDevice& d = Make(2, true);
    // One bounded read for the state, then only the queue flush of each usage.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 10 02 81 02 /7"}));
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{300, 300, 300}));
    EXPECT_TRUE(log.Has(LL_DEBUG, "Wireless device index 2 is disconnected"));
    EXPECT_FALSE(d.valid_test());
    EXPECT_TRUE(log.Has(LL_INFO, "Unable add this Logitech device: Not Connected"));
}

TEST_F(LogitechProtocolCommonTest, DisconnectedStateAndMissingShortUsage)
{
    // This answer differs from the connected mouse's in the sixth byte alone, 09 instead of 00.
    Play({{"10 01 81 02", {"10 01 81 02 00 09 00"}}});
    // IsConnected asks the device again instead of returning a stored state, so together with the
    // constructor's own request two go out.
    EXPECT_FALSE(Make(1, true).IsConnected());
    EXPECT_EQ(HidTraffic(PATH).size(), 2u);    // the two state reads, nothing else

    FakeHid::ClearReports();
    // The state is asked for in a short report, so a device opened with usage 2 alone cannot ask
    // and counts as not connected.
    EXPECT_FALSE(Make(1, true, {2}).IsConnected());
    EXPECT_TRUE(HidTraffic(PATH).empty());
}

// Answers that stop or come empty end the name loop, and a timed-out read never
// hands back the answer before it.
TEST_F(LogitechProtocolCommonTest, NameReadEndsAndTimeOutsReadAsZero)
{
    struct Case
    {
        const char* what;
        Script      script;
        std::string name;
        uint8_t     type;
        size_t      name_requests;
    };
    const Rule feature = {"11 ff 00 01 00 05", {"11 ff 00 01 03"}};
    // An announced length of 0a, or 10, with no characters following ends the loop after three
    // requests. In the last row the length is 6: the first chunk gives G50, the next request asks
    // from offset 3 and gets "2 X". A silent type request has to yield 0, not a byte of the name
    // answer before it.
    const Case cases[] = {
        {"length then silence", {feature, {"11 ff 03 01", {"11 ff 03 01 0a"}}}, "", 0, 3},
        {"empty name chunks",
         {feature, {"11 ff 03 01", {"11 ff 03 01 0a"}}, {"11 ff 03 11", {"11 ff 03 11"}}},
         "",
         0,
         3},
        {"name then silent type", {feature, {"11 ff 03 01", {"11 ff 03 01 04"}}, {"11 ff 03 11", {"11 ff 03 11 47 35 30 32"}}},
         "G502",
         0,
         1},
        {"name in two chunks",
         {feature,
          {"11 ff 03 01", {"11 ff 03 01 06"}},
          {"11 ff 03 11 00", {"11 ff 03 11 47 35 30"}},
          {"11 ff 03 11 03", {"11 ff 03 11 32 20 58"}},
          {"11 ff 03 21", {"11 ff 03 21 02"}}},
         "G502 X",
         2,
         2},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        Play(c.script);
        LogitechHIDPPDevice& d = Make(0xFF, false);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.device_type, c.type);
        EXPECT_EQ(CountStarting("output 11 ff 03 11"), c.name_requests);
        EXPECT_TRUE(d.leds.empty());
        EXPECT_TRUE(log.Has(LL_INFO, "Unable add this device due to missing RGB Effects Feature"));
    }
}

TEST_F(LogitechProtocolCommonTest, FeatureListEndsAfterCountOrEmptyAnswers)
{
    // The constructor reads the feature list at this level, but not at the LL_INFO set by SetUp.
    LogManager::Get()->SetLogLevel(LL_DEBUG);
    struct Case
    {
        const char*                 what;
        Script                      entries;
        size_t                      list_requests;
        std::map<uint16_t, uint8_t> features;
    };
    const Rule set   = {"11 ff 00 01 00 01", {"11 ff 00 01 01"}};
    // Entries are asked for from 1 up to the count. An id already in the map keeps its first
    // index, so 00 05 for all three entries leaves one pair. With count 0x40, or 64, entry 1 is
    // answered and the next three are not, which ends the reading after four requests. Without a
    // count no entry is asked for.
    const Case cases[] = {
        {"complete list",
         {set, {"11 ff 01 01", {"11 ff 01 01 02"}}, {"11 ff 01 11 01", {"11 ff 01 11 00 05"}},
          {"11 ff 01 11 02", {"11 ff 01 11 80 70"}}},
         2,
         {{0x0005, 1}, {0x8070, 2}}},
        {"the same id for every index", {set, {"11 ff 01 01", {"11 ff 01 01 03"}}, {"11 ff 01 11", {"11 ff 01 11 00 05"}}},
         3,
         {{0x0005, 1}}},
        {"device falls silent", {set, {"11 ff 01 01", {"11 ff 01 01 40"}}, {"11 ff 01 11 01", {"11 ff 01 11 00 05"}}},
         4,
         {{0x0005, 1}}},
        {"set index answered, list silent", {set}, 0, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        Play(c.entries);
        LogitechHIDPPDevice& d = Make(0xFF, false);
        EXPECT_EQ(CountStarting("output 11 ff 01 11"), c.list_requests);
        EXPECT_EQ(d.features, c.features);
    }
}

TEST_F(LogitechProtocolCommonTest, ValidTest)
{
    struct Case
    {
        std::string name;
        uint8_t     type;
        size_t      leds;
        uint8_t     rgb_index;
        bool        valid;
    };
    // The rows lie on both sides of a limit: a name of four characters passes and one of three
    // does not, a leading y passes and a leading z does not, type 8 passes and 9 does not. The
    // escape \x1f ends before the G, which is no hex digit.
    const Case cases[] = {
        {"G502", 3, 1, 4, true},   {"G50", 3, 1, 4, false},   {"yG502", 3, 1, 4, true},
        {"zG502", 3, 1, 4, false}, {"\x1fG502", 3, 1, 4, false}, {"G502", 8, 1, 4, true},
        {"G502", 9, 1, 4, false},  {"G502", 3, 0, 4, false},  {"G502", 3, 1, 0, false},
    };
    // With no usages and no mutex this device has nothing to talk to; its fields are set by hand
    // for each row. The one object serves all rows, so its LEDs are cleared every time.
    LogitechHIDPPDevice d(PATH, {}, 0xFF, false, nullptr);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name + " type " + std::to_string(c.type));
        d.name              = c.name;
        d.device_type       = c.type;
        d.rgb_feature_index = c.rgb_index;
        d.leds.clear();
        for(size_t i = 0; i < c.leds; i++)
        {
            d.leds[static_cast<uint8_t>(i)] = {};
        }
        EXPECT_EQ(d.valid_test(), c.valid);
    }
    EXPECT_TRUE(log.Has(LL_INFO, "Unable add this device due to missing FAP Message usage 2"));
}

TEST_F(LogitechProtocolCommonTest, ReceiverListOfPairedDevices)
{
    struct Case
    {
        const char*                 what;
        Script                      script;
        std::vector<std::string>    traffic;
        size_t                      reads;
        // Maps product id to slot, while `online` maps slot to link state, so a product paired
        // twice is one entry here and two there.
        std::map<uint16_t, uint8_t> devices;
        std::map<uint8_t, bool>     online;
    };
    const Rule flags_on  = {"10 ff 81 00", {"10 ff 81 00 00 01 00"}};
    const Rule two       = {"10 ff 81 02", {"10 ff 81 02 00 02 00"}};
    // In a device report the second byte is the slot and the last two are the product id, low byte
    // first: 7f 40 is 0x407F. Bit 0x40 of the fifth byte means offline, so 41 makes slot 2 false
    // and 01 makes slot 1 true. The first reply, from ff, is the receiver's own.
    const Rule announce  = {"10 ff 80 02 02",
                            {"10 ff 80 02 00 00 00", "10 01 41 04 01 7f 40", "10 02 41 04 41 99 40"}};
    const std::vector<std::string> list_traffic = {"output 10 ff 81 /7", "output 10 ff 81 02 /7",
                                                   "output 10 ff 80 02 02 /7"};
    // Two reads go to the flags and the count. For a count of 2 three more follow, leaving room
    // for the receiver's own report. The count c8 is 200 but is cut to 6, so 6 + 1 = 7 reads
    // follow, four of which run out. With count 0 the announcement is not requested at all.
    const Case cases[] = {
        {"two paired slots, the receiver's own report ignored",
         {flags_on, two, announce},
         list_traffic,
         5,
         {{0x407F, 1}, {0x4099, 2}},
         {{1, true}, {2, false}}},
        {"notifications off: enabled first, no device",
         {{"10 ff 81 00", {"10 ff 81 00 00 00 00"}}, {"10 ff 80 00", {"10 ff 80 00 00 00 00"}},
          {"10 ff 81 02", {"10 ff 81 02 00 00 00"}}},
         {"output 10 ff 81 /7", "output 10 ff 80 00 00 01 /7", "output 10 ff 81 02 /7"},
         3,
         {},
         {}},
        {"the same product twice keeps the first slot",
         {flags_on, two, {"10 ff 80 02 02", {"10 03 41 04 01 7f 40", "10 04 41 04 01 7f 40"}}},
         list_traffic,
         5,
         {{0x407F, 3}},
         {{3, true}, {4, true}}},
        {"count beyond the slots a receiver has",
         {flags_on, {"10 ff 81 02", {"10 ff 81 02 00 c8 00"}}, announce},
         list_traffic,
         2 + 7,
         {{0x407F, 1}, {0x4099, 2}},
         {{1, true}, {2, false}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        Play(c.script);
        std::map<uint16_t, uint8_t> devices;
        std::map<uint8_t, bool>     online;
        // The result counts distinct products, not slots, so two devices of one product give 1.
        EXPECT_EQ(get_Wireless_Device(Usages(), 0xC539, devices, &online), static_cast<int>(c.devices.size()));
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        EXPECT_EQ(ReadCount(), c.reads);
        EXPECT_EQ(devices, c.devices);
        EXPECT_EQ(online, c.online);
    }
    EXPECT_TRUE(log.Has(LL_WARNING, "No devices were found connected to receiver!"));
    EXPECT_TRUE(log.Has(LL_INFO, "Count of connected devices to C539: 2"));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 2);    // the routine closes no handle
}

TEST_F(LogitechProtocolCommonTest, ReceiverListErrorsAndMissingUsage)
{
    // The request to enable notifications is refused with an 8f report, which has to end up in the
    // log byte for byte and give a count of 0.
    Play({{"10 ff 81 00", {"10 ff 81 00 00 00 00"}}, {"10 ff 80 00", {"10 ff 8f 80 00 03 00"}}});
    std::map<uint16_t, uint8_t> devices;
    EXPECT_EQ(get_Wireless_Device(Usages(), 0xC539, devices), 0);
    EXPECT_TRUE(log.Has(LL_ERROR, "Logitech Protocol error: 10 FF 8F 80 00 03 00"));

    FakeHid::ClearReports();
    LogitechUsageMap only_long = {{2, Usages()[2]}};
    EXPECT_EQ(get_Wireless_Device(only_long, 0xC539, devices), 0);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_TRUE(log.Has(LL_INFO, "Unable get_Wireless_Device due to missing FAP Short Message (0x10) usage"));
    EXPECT_TRUE(log.Has(LL_DEBUG, "Usage index:\t2"));
}

TEST_F(LogitechProtocolCommonTest, PairingNameAndSerial)
{
    struct Case
    {
        const char*              what;
        bool                     serial;
        uint8_t                  slot;
        std::vector<std::string> replies;
        std::string              expected;
        std::string              request;
        size_t                   reads;
    };
    const std::string other = "10 01 41 04 01 7f 40";
    // The page byte is hex 40 for the name of slot 1 and 30 for its serial, one higher for slot 2.
    // A name answer holds a length and then ASCII, from which trailing spaces and zeros are cut; a
    // serial is four bytes shown as upper-case hex. Other reports are skipped, but reading ends
    // after eight, so an answer in ninth place is missed. An unprintable byte, a length of 0 or 15
    // or an all-zero serial gives an empty string.
    const Case        cases[] = {
        {"name padded with spaces and zeros", false, 1, {"11 ff 83 b5 40 08 47 35 30 32 20 00 20 00"}, "G502",
                "output 10 ff 83 b5 40 /7", 1},
        {"name after another report", false, 2, {other, "11 ff 83 b5 41 04 47 35 30 32"}, "G502",
                "output 10 ff 83 b5 41 /7", 2},
        {"name with byte 07", false, 1, {"11 ff 83 b5 40 04 47 07 30 32"}, "", "output 10 ff 83 b5 40 /7", 1},
        {"name length 0", false, 1, {"11 ff 83 b5 40 00 47 35"}, "", "output 10 ff 83 b5 40 /7", 1},
        {"name length 15", false, 1, {"11 ff 83 b5 40 0f 47 35 30 32"}, "", "output 10 ff 83 b5 40 /7", 1},
        {"another slot's page", false, 1, {"11 ff 83 b5 41 04 47 35 30 32"}, "", "output 10 ff 83 b5 40 /7", 2},
        {"eight other reports", false, 1,
                {other, other, other, other, other, other, other, other, "11 ff 83 b5 40 04 47 35 30 32"}, "",
                "output 10 ff 83 b5 40 /7", 8},
        {"serial", true, 2, {"11 ff 83 b5 31 1a 2b 3c 4d"}, "1A2B3C4D", "output 10 ff 83 b5 31 /7", 1},
        {"serial of zeros", true, 1, {"11 ff 83 b5 30 00 00 00 00"}, "", "output 10 ff 83 b5 30 /7", 1},
        {"no serial answer", true, 1, {}, "", "output 10 ff 83 b5 30 /7", 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        // The prefix leaves out the page byte, so a row can answer with another slot's page.
        Play({{"10 ff 83 b5", c.replies}});
        std::string got = c.serial ? ReadPairingSerial(Usages(), c.slot) : ReadPairingName(Usages(), c.slot);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{c.request}));
        EXPECT_EQ(ReadCount(), c.reads);
        // Leaves no traffic and no script behind, which the checks after the loop rely on.
        Fresh();
    }
    EXPECT_TRUE(log.Has(LL_DEBUG, "Pairing name for idx=1 is not printable, discarding"));

    // Slot 0 is the receiver itself; without the short usage there is nothing to ask.
    EXPECT_EQ(ReadPairingName(Usages(), 0), "");
    EXPECT_EQ(ReadPairingSerial({{2, Usages()[2]}}, 1), "");
    EXPECT_TRUE(HidTraffic(PATH).empty());
}
}
