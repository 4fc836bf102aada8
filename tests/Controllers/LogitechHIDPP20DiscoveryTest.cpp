/*
 * Runs the controller's discovery code against a simulated HID++ 2.0 device and checks the device
 * info it fills, the log lines and the raw reports it writes. A test first calls MakeNode to get a
 * fresh node and controller, then scripts the answers of sim by feature index, function and
 * leading parameters, and only then calls into ctrl. Some tests run the whole Probe; others call
 * one discovery step and set by hand the state that earlier steps would have left. Writes()
 * returns what was sent so far, so exact write counts also prove caching, retry limits and early
 * stops.
 */
#include "hidpp/HidppFixture.h"

#include "DetectionManager.h"
#include "LogRecorder.h"
#include "SettingsManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace HidppTest;

std::vector<uint8_t> Text(const std::string& s)
{
    // The length comes from the string object, so embedded NUL bytes survive when the caller
    // builds the string with an explicit size.
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A length byte followed by the text.
std::vector<uint8_t> Counted(const std::string& s)
{
    // The length must fit one byte, so this holds for texts of up to 255 characters. "AB123"
    // becomes 05 41 42 31 32 33.
    std::vector<uint8_t> out = {static_cast<uint8_t>(s.size())};
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

// The state one case must reach after Probe, and the reports that ClaimSWControl must then send.
struct Expected
{
    std::string              name;
    uint8_t                  hidpp_type;
    std::string              firmware;
    std::string              serial;
    uint16_t                 rgb_feature_id;
    size_t                   clusters;
    // An effect whose query fails is left out, so the indexes can have gaps, as in {0, 2}.
    std::vector<uint8_t>     effects; // effect indexes of cluster 0
    std::vector<uint16_t>    perkey_zones;
    std::vector<uint8_t>     headset_zones;
    bool                     bridged;
    // In a standard report the bytes are report id, device index, feature index, then the function
    // in the high nibble with a 7 in the low one. 57 is function 5 and 87 is function 8.
    std::vector<std::string> claim; // hex of each write
    // Length to which each claim string is filled up before comparing: 20 for standard reports, 64
    // for Centurion ones.
    size_t                   frame_size;
};

// Effects feature 0x8071 at `idx`: one cluster with `effects` effects.
void Script8071(HidppSim::Device& sim, uint8_t idx, uint8_t effects)
{
    // The third answer byte is the number of clusters, and the fifth byte of the next answer is
    // the number of effects in cluster 0.
    sim.SetAnswerFor(idx, 0, {0xFF, 0xFF, 0x00}, Bytes("00 00 01"));
    sim.SetAnswerFor(idx, 0, {0x00, 0xFF}, {0x00, 0x00, 0x00, 0x01, effects});
    // With `effects` at 0 nothing is added here, which gives a cluster that exists but has an
    // empty effect list.
    for(uint8_t j = 0; j < effects; j++)
    {
        // The last two bytes are the default period, high byte first: 03 E8 is 1000 ms. The effect
        // id is j + 1, so that id and index differ and cannot be mixed up unnoticed.
        sim.SetAnswerFor(idx, 0, {0x00, j, 0x00, 0x00}, {0x00, j, 0x00, static_cast<uint8_t>(j + 1), 0, 0, 0x03, 0xE8});
    }
}

// Takes five kinds of link through Probe and ClaimSWControl in full, so a change in any discovery
// step or in the framing shows up here.
TEST_F(HIDPP20Fixture, SimulatedDevicesAreProbedAndClaimed)
{
    struct Case
    {
        const char*                              name;
        Link                                     link;
        Node                                     node;
        std::function<void(HidppSim::Device&)>   script;
        Expected                                 expected;
    };
    // The default timers, sent with function 7: 00 3C is 60 s until idle and 01 2C is 300 s until
    // sleep. No case here scripts stored timers, so the claim writes these.
    const char* TIMERS = "77 01 00 00 00 3C 01 2C";
    const Case  cases[] = {
        {"wired keyboard", {}, {},
         [](HidppSim::Device& s) {
             s.AddFeature(0x0001, 1);
             s.AddFeature(0x0003, 2);
             s.AddFeature(0x0005, 3);
             // AddFeature takes the feature id, the index at which the device has it, and
             // optionally the version.
             s.AddFeature(0x8071, 4, 4);
             s.AddFeature(0x8081, 5, 2);
             s.AddFeature(0x8101, 6);
             s.SetAnswer(3, 0, {9});
             // The announced length of 9 includes the NUL after eight characters. The expected
             // name has no NUL, so this also covers trimming.
             s.SetAnswerFor(3, 1, {0}, Text(std::string("G915 TKL\0", 9)));
             s.SetAnswer(3, 2, {0});
             // After the first byte come the unit id 12 34 56 78, two more bytes and the product
             // id C3 3E. No serial number is scripted, so the unit id is expected as the serial.
             s.SetAnswer(2, 0, Bytes("01 12 34 56 78 00 00 C3 3E"));
             // 55 33 32 is the ASCII text "U32", 01 and 02 are the version numbers, and 00 2A is
             // build 42, printed with five digits: "U32 1.2.00042".
             s.SetAnswerFor(2, 1, {0}, Bytes("00 55 33 32 01 02 00 2A"));
             Script8071(s, 4, 1);
             s.SetAnswerFor(4, 0, {0xFF, 0x00, 0x01}, Bytes("00 00 00 00 00 00 00 00 00 00 01 02"));
             // 0F sets bits 0 to 3, but the expected zones are 1, 2 and 3, because zone 0 is not a
             // usable key zone.
             s.SetAnswerFor(5, 0, {0x00, 0x00, 0x00}, Bytes("00 00 0F"));
         },
         {"G915 TKL", 0, "U32 1.2.00042", "12345678", 0x8071, 1, {0}, {1, 2, 3}, {}, false,
          {"11 FF 04 57 01 03 06", "11 FF 04 87 01 01", std::string("11 FF 04 ") + TIMERS, "11 FF 06 67 05"}, 20}},
        {"receiver slot", {1}, {0xFF00, true},
         [](HidppSim::Device& s) {
             s.AddFeature(0x0001, 1);
             s.AddFeature(0x8070, 4, 5);
             // This report has the right feature index and function but comes from device index 2,
             // while the case talks to index 1. Taken for the answer, it would give 0 clusters
             // where 2 are expected.
             s.SetNoise({Bytes("11 02 04 07 00", 20)});
             s.SetAnswer(4, 0, {2});
             s.SetAnswerFor(4, 1, {0x00, 0x00}, Bytes("00 00 01 00"));
             s.SetAnswerFor(4, 1, {0x01, 0x00}, Bytes("01 00 02 00"));
         },
         {"Logitech HID++ Device", 3, "", "", 0x8070, 2, {}, {}, {}, false, {"11 01 04 87 01 01"}, 20}},
        {"bluetooth mouse", {}, {0xFF43, false, true},
         [](HidppSim::Device& s) {
             s.AddFeature(0x0001, 1);
             s.AddFeature(0x0005, 2);
             s.AddFeature(0x8071, 3);
             s.SetAnswer(2, 0, {9});
             s.SetAnswerFor(2, 1, {0}, Text("MX Master"));
             s.SetAnswer(2, 2, {3});
             Script8071(s, 3, 3);
             // Comes after Script8071 because it replaces that answer for effect 1. Discovery must
             // step over the failed effect and go on to effect 2 rather than stop.
             s.ErrorFor(3, 0, {0x00, 0x01, 0x00, 0x00}, 0x02);
             // The query for the effect cards fails as well, which must not make the probe fail.
             s.ErrorFor(3, 0, {0xFF, 0x00, 0x01}, 0x02);
         },
         {"MX Master", 3, "", "", 0x8071, 1, {0, 2}, {}, {}, false,
          {"11 FF 03 57 01 03 06", "11 FF 03 87 01 01", std::string("11 FF 03 ") + TIMERS}, 20}},
        {"centurion headset", {0xFF, true, 0x51}, {0xFFA0},
         [](HidppSim::Device& s) {
             s.AddFeature(0x0001, 1);
             s.AddFeature(0x0100, 2);
             s.AddFeature(0x0101, 3);
             s.AddFeature(0x0620, 4, 1);
             // Centurion text answers carry their own length byte, while the standard name feature
             // reports the length through a separate function.
             s.SetAnswer(3, 0, Counted("PRO X 2"));
             s.SetAnswerFor(2, 1, {0}, Bytes("00 00 03 07"));
             s.SetAnswer(2, 2, Counted("AB123"));
             // Function 7 reads the headset's host mode and function 8 sets it. The zone query in
             // function 1 runs between two such writes, so all three need an answer.
             s.SetAnswer(4, 7, {0});
             s.SetAnswer(4, 8, {});
             // A count of 2 followed by the zone ids 0x10 and 0x11.
             s.SetAnswer(4, 1, {2, 0x10, 0x11});
         },
         {"PRO X 2", 8, "3.7", "AB123", 0x0620, 1, {}, {}, {0x10, 0x11}, false, {"51 04 00 04 87 01"}, 64}},
        {"bridged sub-device", {0xFF, true, 0x50, true, 0x23, 2}, {0xFFA0},
         [](HidppSim::Device& s) {
             s.AddFeature(0x0001, 1);
             s.AddFeature(0x0003, 2);
             s.AddFeature(0x0101, 3);
             s.AddFeature(0x8071, 4);
             // On a Centurion node feature 0x0003 is the bridge, and its function 0 gives the
             // connection information. This answer lets the probe go on to the sub-device, unlike
             // the F0 00 used in BridgeWithoutSubDeviceIsKeptForWatching.
             s.SetAnswer(2, 0, {0x00, 0x40});
             s.SetAnswer(3, 0, Counted("G502 X"));
             Script8071(s, 4, 0);
             s.ErrorFor(4, 0, {0xFF, 0x00, 0x01}, 0x02);
         },
         {"G502 X", 0, "", "", 0x8071, 1, {}, {}, {}, true,
          {"50 23 0B 00 02 17 00 06 00 04 57 01 03 06", "50 23 0A 00 02 17 00 05 00 04 87 01 01",
           "50 23 18 00 02 17 00 13 00 04 77 01 00 00 00 3C 01 2C"},
          64}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeNode(c.link, c.node);
        c.script(*sim);
        ASSERT_TRUE(ctrl->Probe());
        const HIDPP20DeviceInfo& info = ctrl->GetInfo();
        const Expected&          e    = c.expected;
        EXPECT_EQ(info.name, e.name);
        EXPECT_EQ(ctrl->GetLogPrefix(), "[LogitechHID++ " + e.name + "]");
        EXPECT_EQ(info.hidpp_type, e.hidpp_type);
        EXPECT_EQ(info.firmware, e.firmware);
        EXPECT_EQ(info.serial, e.serial);
        EXPECT_EQ(info.rgb_feature_id, e.rgb_feature_id);
        // Must be an ASSERT: the loop below reads clusters[0], which does not exist if the list is
        // empty.
        ASSERT_EQ(info.clusters.size(), e.clusters);
        std::vector<uint8_t> effects;
        for(const HIDPP20Effect& fx : info.clusters[0].effects)
        {
            effects.push_back(fx.index);
        }
        EXPECT_EQ(effects, e.effects);
        EXPECT_EQ(info.perkey_zones, e.perkey_zones);
        EXPECT_EQ(info.headset_zones, e.headset_zones);
        EXPECT_EQ(info.is_headset, !e.headset_zones.empty());
        EXPECT_EQ(ctrl->HasBridge(), e.bridged);

        // Drops the reports sent by Probe, so that Writes() below holds those of the claim alone.
        FakeHid::ClearReports();
        EXPECT_TRUE(ctrl->ClaimSWControl());
        std::vector<std::vector<uint8_t>> expected;
        for(const std::string& h : e.claim)
        {
            // Bridged frames nest two lengths. In 50 23 0B 00 02 17 00 06 00 04 57 01 03 06, 0B
            // counts the 11 bytes after it and 00 06 the 6 bytes of the inner request. In the
            // timer request the inner length is 13, or 19: three header bytes plus parameters
            // filled up to 16.
            expected.push_back(Bytes(h, e.frame_size));
        }
        EXPECT_EQ(Writes(), expected);
    }
}

// A bridge with nothing behind it is a successful probe, not a failure, so the node stays
// available for a sub-device that connects later.
TEST_F(HIDPP20Fixture, BridgeWithoutSubDeviceIsKeptForWatching)
{
    MakeNode({0xFF, true, 0x51, false, 0, 2}, {0xFFA0});
    sim->AddFeature(0x0003, 2);
    // Connection information: MTU 0, no sub-device.
    sim->SetAnswer(2, 0, {0xF0, 0x00});
    ASSERT_TRUE(ctrl->Probe());
    EXPECT_TRUE(ctrl->HasBridge());
    // The feature list counts as complete although no sub-device was read, so later lookups end
    // without traffic.
    EXPECT_TRUE(ctrl->GetInfo().features_complete);
    // With no device to ask for a name, the product string of the USB node is used.
    EXPECT_EQ(ctrl->GetInfo().name, "USB Receiver Product");
    // Nothing is asked of the absent sub-device after the connection information.
    const std::vector<HidppSim::Request> requests = sim->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().feature_index, 2);
    // The recorded function byte includes the low nibble 7, so 0x07 is function 0.
    EXPECT_EQ(requests.back().function, 0x07);
}

TEST_F(HIDPP20Fixture, WiredKeyboardIdentityAndCards)
{
    MakeNode({}, {});
    sim->AddFeature(0x0001, 1);
    sim->AddFeature(0x0003, 2);
    sim->AddFeature(0x8071, 4);
    sim->SetAnswer(2, 0, Bytes("01 12 34 56 78 00 00 C3 3E"));
    Script8071(*sim, 4, 1);
    sim->SetAnswerFor(4, 0, {0xFF, 0x00, 0x01}, Bytes("00 00 00 00 00 00 00 00 00 00 01 02"));
    ASSERT_TRUE(ctrl->Probe());
    const HIDPP20DeviceInfo& info = ctrl->GetInfo();
    EXPECT_EQ(info.unit_id, "12345678");
    // C3 3E stands at offsets 7 and 8 of the answer, the first product id slot.
    EXPECT_EQ(info.model_pids[0], 0xC33E);
    EXPECT_TRUE(info.has_effect_cards);
    // The template is taken from offset 10 of the card answer, where 01 02 follow ten zero bytes.
    EXPECT_EQ(info.effect_card_template[0], 0x01);
    EXPECT_EQ(info.effect_card_template[1], 0x02);
    EXPECT_EQ(info.clusters[0].effects[0].default_period_ms, 1000);
    // Function numbers are stored already shifted into the high nibble, so 0x10 is function 1 and
    // 0x70 is function 7.
    EXPECT_EQ(info.fn_set_effect, 0x10);
    EXPECT_EQ(info.fn_power_config, 0x70);
    EXPECT_TRUE(info.has_power_functions);
}

// The key consists of the connection kind, the usage page in hex and the device index in decimal.
// In the last case both the receiver and the Bluetooth flag are set, and the receiver wins.
TEST_F(HIDPP20Fixture, NodeKeyNamesTheLink)
{
    struct Case
    {
        Link        link;
        Node        node;
        std::string key;
    };
    const Case cases[] = {
        {{}, {}, "usb#FF00#255"},
        {{2}, {0xFF00, true}, "rx#FF00#2"},
        {{}, {0xFF43, false, true}, "bt#FF43#255"},
        {{}, {0xFFA0, true, true}, "rx#FFA0#255"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        MakeNode(c.link, c.node);
        EXPECT_EQ(ctrl->BuildNodeKey(), c.key);
    }
}

TEST_F(HIDPP20Fixture, ProbeFailsForASilentNodeAfterThreeIRootTries)
{
    MakeNode({}, {});
    // 1000 is far more than the six requests sent, so the retry limit ends the probe and not a
    // late answer.
    sim->Lose(0, 0, 1000);
    LogRecorder log;
    EXPECT_FALSE(ctrl->Probe());
    // Three tries of the "probe" policy's two attempts each.
    EXPECT_EQ(Writes().size(), 6u);
    EXPECT_TRUE(log.Has(LL_DEBUG, "IRoot retry 3 at /dev/hidraw40"));
    EXPECT_TRUE(log.Has(LL_DEBUG, "device does not respond"));
}

// Standard usage pages are settled without traffic. On 0xFFA0 the unaddressed report 0x51 is tried
// first, then report 0x50 with one address after another from 0x00 up.
TEST_F(HIDPP20Fixture, CenturionFramingIsChosenByProbe)
{
    struct Case
    {
        const char* name;
        uint16_t    usage_page;
        Link        device; // what the device answers to; report id 0 answers nothing
        size_t      writes;
        uint8_t     report_id;
        std::string first_write;
    };
    const Case cases[] = {
        {"0xFF00 is standard", 0xFF00, {0xFF, true, 0x51}, 0, 0, ""},
        {"0xFF43 is standard", 0xFF43, {0xFF, true, 0x51}, 0, 0, ""},
        {"direct 0x51", 0xFFA0, {0xFF, true, 0x51}, 1, 0x51, "51 03 00 00 07"},
        {"addressed 0x50 at 0x23", 0xFFA0, {0xFF, true, 0x50, true, 0x23}, 1 + 0x24, 0x50, "51 03 00 00 07"},
        {"nothing answers", 0xFFA0, {0xFF, true, 0x52}, 1 + 256, 0x50, "51 03 00 00 07"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeNode(c.device, {c.usage_page});
        ctrl->ProbeCenturion();
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), c.writes);
        if(c.writes == 0)
        {
            continue;
        }
        EXPECT_EQ(writes[0], Bytes(c.first_write, 64));
        if(c.writes > 1)
        {
            EXPECT_EQ(writes[1], Bytes("50 00 06 00 00 10", 64));
            // One write goes to 0x51 and address 0 is the second, so the last address is the write
            // count minus 2. For 37 writes that is 35, or 0x23; for 257 writes it is 255.
            EXPECT_EQ(writes.back()[1], static_cast<uint8_t>(c.writes - 2));
        }
        // Requests now go out in the framing found.
        FakeHid::ClearReports();
        // An empty request shows the bare framing: the length 3 covers 00, the index 05 and 17,
        // which is 0x10 with the low nibble 7. When nothing answered, the framing stays at report
        // 0x50 with address 0.
        ctrl->WriteReport(0x05, 0x10, nullptr, 0);
        const std::string expected = c.report_id == 0x51   ? "51 03 00 05 17"
                                     : c.device.address    ? "50 23 03 00 05 17"
                                                           : "50 00 03 00 05 17";
        EXPECT_EQ(FakeHid::LastWritten(PATH), Bytes(expected, 64));
    }
}

TEST_F(HIDPP20Fixture, AddressSearchStopsAfterFourWriteFailures)
{
    MakeNode({0xFF, true, 0x52}, {0xFFA0});
    // Five failures cover the single 0x51 attempt and four addresses. Report 0x52 gets no answer
    // in either framing, so without the abort the search would run through all 256 addresses.
    FakeHid::FailNext(PATH, FakeHid::Report::Write, -1, 5);
    LogRecorder log;
    ctrl->ProbeCenturion();
    EXPECT_EQ(Writes().size(), 5u);
    EXPECT_TRUE(log.Has(LL_DEBUG, "too many write failures, aborting"));
}

TEST_F(HIDPP20Fixture, FeatureLookupCache)
{
    MakeNode({}, {});
    sim->AddFeature(0x8071, 0x07, 9);
    LogRecorder log;
    EXPECT_EQ(ctrl->GetFeatureIndex(0x8071, HIDPP20Policy::Probe), 0x07);
    // The repeated lookup must come from the cache. The count of 2 writes further down allows one
    // request for 0x8071 and one for 0x8080.
    EXPECT_EQ(ctrl->GetFeatureIndex(0x8071, HIDPP20Policy::Probe), 0x07);
    EXPECT_EQ(ctrl->GetInfo().features[0x8071].version, 9);
    EXPECT_TRUE(log.Has(LL_INFO, "Feature 0x8071 V9 not previously observed"));
    // Absent: recorded, asked once.
    EXPECT_EQ(ctrl->GetFeatureIndex(0x8080, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(ctrl->GetFeatureIndex(0x8080, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(Writes().size(), 2u);
    // No answer: not recorded, asked again.
    sim->Lose(0, 0, 4);
    EXPECT_EQ(ctrl->GetFeatureIndex(0x8081, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(ctrl->GetFeatureIndex(0x8081, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(Writes().size(), 6u);
    // Uses count() because the subscript operator would itself add the missing entry.
    EXPECT_EQ(ctrl->GetInfo().features.count(0x8081), 0u);
    // A read error is no answer either.
    sim->ReadError(0, 0);
    // A read error ends the lookup after one write, unlike a lost answer, which is tried twice.
    EXPECT_EQ(ctrl->GetFeatureIndex(0x1D4B, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(ctrl->GetInfo().features.count(0x1D4B), 0u);
    EXPECT_EQ(Writes().size(), 7u);
    // A complete cache answers a miss without traffic.
    ctrl->GetInfo().features_complete = true;
    EXPECT_EQ(ctrl->GetFeatureIndex(0x1D4B, HIDPP20Policy::Probe), 0);
    EXPECT_EQ(Writes().size(), 7u);
}

// An answer holds the number of entries and then four bytes for each, starting with the feature
// id. The index of a feature is its position over all pages, not a value in the answer.
TEST_F(HIDPP20Fixture, CenturionFeatureSetEnumeration)
{
    struct Case
    {
        const char*                       name;
        std::vector<std::vector<uint8_t>> pages; // answer to start 0, then to each later start
        std::vector<uint8_t>              starts;
        uint8_t                           count;
        bool                              complete;
        std::vector<uint16_t>             ids;
    };
    const Case cases[] = {
        {"all in one answer", {Bytes("03 00 00 00 00 00 01 00 00 80 71 00 04")}, {0}, 3, true,
         {0x0000, 0x0001, 0x8071}},
        {"answers stop: the rest is absent", {Bytes("02 00 00 00 00 00 01 00 00")}, {0}, 5, true, {0x0000, 0x0001}},
        {"id 0 past index 0 ends the answer", {Bytes("03 00 00 00 00 00 00 00 00 80 71 00 00")}, {0}, 3, true,
         {0x0000}},
        {"two pages", {Bytes("02 00 00 00 00 00 01 00 00"), Bytes("01 80 71 00 00")}, {0, 2}, 3, true,
         {0x0000, 0x0001, 0x8071}},
        {"nothing read stays incomplete", {}, {}, 3, false, {0x0000}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeNode({0xFF, true, 0x51}, {0xFFA0});
        // Sets the framing directly, so no probe traffic comes before the enumeration.
        ctrl->SetCenturion(0x51, false, 0);
        sim->SetAnswer(1, 0, {c.count});
        // Fallback for start values without a page of their own: zero entries, which ends the
        // enumeration. In the case with count 5, start 2 gets this answer and the list still
        // counts as complete.
        sim->SetAnswer(1, 1, {0});
        for(size_t i = 0; i < c.pages.size(); i++)
        {
            sim->SetAnswerFor(1, 1, {c.starts[i]}, c.pages[i]);
        }
        ctrl->EnumerateCenturionFeatureSet(1);
        const HIDPP20DeviceInfo& info = ctrl->GetInfo();
        EXPECT_EQ(info.features_complete, c.complete);
        std::vector<uint16_t> ids;
        for(const auto& [id, f] : info.features)
        {
            ids.push_back(id);
        }
        EXPECT_EQ(ids, c.ids);
        if(c.ids.size() == 3)
        {
            // 0x8071 is third in both cases, so its index is 2 whether it came in one answer or at
            // the start of a second page.
            EXPECT_EQ(info.features.at(0x8071).index, 2);
        }
    }
}

// A name with a bad length or a control character is read again, three times in all, before the
// default name is used. Trailing NULs are no error and are cut off.
TEST_F(HIDPP20Fixture, DeviceNameReads)
{
    struct Case
    {
        const char*          name;
        bool                 has_feature;
        uint8_t              length;
        std::vector<uint8_t> chunk0;
        std::string          expected;
        size_t               count_reads; // function 0 requests
    };
    // The literal "G2\x01" "3" is split because a hex escape takes in all hex digits that follow;
    // written as one, \x013 would be a single character.
    const Case cases[] = {
        {"trailing NULs trimmed", true, 6, Text(std::string("G213\0\0", 6)), "G213", 1},
        {"control character rejected, retried", true, 4, Text("G2\x01" "3"), "Logitech HID++ Device", 3},
        {"implausible length", true, 65, Text("G213"), "Logitech HID++ Device", 3},
        {"no 0x0005", false, 0, {}, "Logitech HID++ Device", 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeNode({}, {});
        if(c.has_feature)
        {
            sim->AddFeature(0x0005, 3);
        }
        // Scripted even when the feature is absent, so a request count of 0 shows that index 3 was
        // not asked, not that it failed to answer.
        sim->SetAnswer(3, 0, {c.length});
        sim->SetAnswerFor(3, 1, {0}, c.chunk0);
        ctrl->ReadDeviceName();
        EXPECT_EQ(ctrl->GetInfo().name, c.expected);
        size_t count_reads = 0;
        for(const HidppSim::Request& r : sim->Requests())
        {
            count_reads += r.feature_index == 3 && r.function == 0x07;
        }
        EXPECT_EQ(count_reads, c.count_reads);
    }
}

TEST_F(HIDPP20Fixture, CenturionNameFallsBackToTheProductString)
{
    MakeNode({0xFF, true, 0x51}, {0xFFA0});
    ctrl->SetCenturion(0x51, false, 0);
    // With an empty list marked complete, the lookup of the name feature fails at once and the
    // fallback is reached without any request.
    ctrl->GetInfo().features_complete = true;
    ctrl->ReadDeviceName();
    EXPECT_EQ(ctrl->GetInfo().name, "USB Receiver Product");
}

// The unit id serves as the serial only if it is not zero and no serial number can be read.
// Product ids follow in pairs from offset 7, and each slot can add quirk bits, as 0x408E does from
// the third slot.
TEST_F(HIDPP20Fixture, IdentityReads)
{
    struct Case
    {
        const char*          name;
        std::vector<uint8_t> fn0;
        std::vector<uint8_t> fn2;
        std::string          unit_id;
        std::string          serial;
        uint32_t             quirks;
    };
    const Case cases[] = {
        {"unit id becomes the serial", Bytes("00 12 34 56 78 00 00 C3 3E"), {}, "12345678", "12345678", 0},
        {"zero unit id is no serial", Bytes("00 00 00 00 00 00 00 C3 3E"), {}, "00000000", "", 0},
        {"serial read replaces it", Bytes("00 12 34 56 78"), Text("1A2B3C  "), "12345678", "1A2B3C", 0},
        {"PID3 0x408E keeps onboard mode", Bytes("00 12 34 56 78 00 00 00 00 00 00 40 8E"), {}, "12345678",
         "12345678", HIDPP20_QUIRK_KEEP_ONBOARD_MODE},
        {"PID 0xC32B and 0x40B4", Bytes("00 12 34 56 78 00 00 C3 2B 40 B4"), {}, "12345678", "12345678", 0x05},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeNode({}, {});
        sim->AddFeature(0x0003, 2);
        sim->SetAnswer(2, 0, c.fn0);
        sim->SetAnswer(2, 2, c.fn2);
        ctrl->ReadDeviceIdentity();
        const HIDPP20DeviceInfo& info = ctrl->GetInfo();
        EXPECT_EQ(info.unit_id, c.unit_id);
        // Trailing spaces of the serial are cut off: "1A2B3C  " gives "1A2B3C".
        EXPECT_EQ(info.serial, c.serial);
        EXPECT_EQ(info.quirks, c.quirks);
    }
}

// The key is the serial where one is known and otherwise the node path with "#node". An empty key
// means that the device did not answer.
TEST_F(HIDPP20Fixture, IdentifyGivesTheDeviceKey)
{
    struct Case
    {
        const char* name;
        Link        link;
        Node        node;
        bool        answers;
        std::string key;
    };
    const Case cases[] = {
        {"unit id", {}, {}, true, "12345678"},
        {"silent node", {}, {}, false, ""},
        {"centurion without serial", {0xFF, true, 0x51}, {0xFFA0}, true, std::string(PATH) + "#node"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeNode(c.link, c.node);
        sim->AddFeature(0x0001, 1);
        sim->AddFeature(0x0003, 2);
        // The Centurion case gets the same bytes but no serial from them, because feature 0x0003
        // is not the identity feature there.
        sim->SetAnswer(2, 0, Bytes("00 12 34 56 78"));
        if(!c.answers)
        {
            sim->Lose(0, 0, 100);
        }
        EXPECT_EQ(ctrl->Identify(), c.key);
    }
}

TEST_F(HIDPP20Fixture, ForceHostModeClearsKeepOnboardMode)
{
    SettingsManager           settings;
    // The settings manager is shared by the whole process and the one set below lives on this
    // stack frame. The old pointer has to be put back before the test returns.
    SettingsManagerInterface* before = DetectionManager::Get()->GetSettingsManager();
    DetectionManager::Get()->SetSettingsManager(&settings);
    settings.SetSettings("LogitechHIDPP20IdleSettings", {{"force_host_mode", true}});
    MakeNode({}, {});
    sim->AddFeature(0x0003, 2);
    // 0x408E sets the keep onboard mode quirk in IdentityReads; with force_host_mode on, the same
    // id must leave the quirks at 0.
    sim->SetAnswer(2, 0, Bytes("00 12 34 56 78 00 00 40 8E"));
    ctrl->ReadDeviceIdentity();
    EXPECT_EQ(ctrl->GetInfo().quirks, 0u);
    DetectionManager::Get()->SetSettingsManager(before);
}

TEST_F(HIDPP20Fixture, ReprobeKeepsAKnownNameOverADefaultOne)
{
    // A node without a product string: the name read falls back to the default.
    FakeHid::Reset();
    FakeHid::VirtualDevice dev;
    dev.path      = PATH;
    dev.vendor_id = 0x046D;
    FakeHid::AddDevice(dev);
    MakeNode({0xFF, true, 0x51, false, 0, 5}, {0xFFA0});
    // Framing and bridge index are set by hand in place of a Probe, which leaves the preset name
    // as the only earlier knowledge of the device.
    ctrl->SetCenturion(0x51, false, 0);
    ctrl->SetBridge(5);
    ctrl->GetInfo().name = "G502 X";
    sim->AddFeature(0x0001, 1);
    sim->AddFeature(0x8071, 2);
    Script8071(*sim, 2, 0);
    ctrl->ReprobeSubDevice();
    EXPECT_EQ(ctrl->GetInfo().name, "G502 X");
    EXPECT_EQ(ctrl->GetGeneration(), 1);
    EXPECT_FALSE(ctrl->IsRediscovering());
}

TEST_F(HIDPP20Fixture, ReprobeAfterADisconnectionBringsTheLinkBack)
{
    MakeNode({0xFF, true, 0x51, false, 0, 5}, {0xFFA0});
    ctrl->SetCenturion(0x51, false, 0);
    ctrl->SetBridge(5);
    // The sub-device went away: ten unanswered requests take the link offline.
    sim->Lose(0x09, 0x1, 100);
    uint8_t answer[60];
    for(int i = 0; i < 10; i++)
    {
        ctrl->SendAcked(0x09, 0x10, nullptr, 0, answer, sizeof(answer), HIDPP20Policy::Probe);
    }
    // Without this precondition the checks after the reprobe would also pass on a link that had
    // never gone offline.
    ASSERT_FALSE(ctrl->IsOnline());
    // It connects again.
    sim->AddFeature(0x0001, 1);
    sim->AddFeature(0x8071, 2);
    Script8071(*sim, 2, 0);
    ctrl->ReprobeSubDevice();
    EXPECT_TRUE(ctrl->IsOnline());
    // The failure count has to start again from 0, or the next few losses would take the link
    // offline too early.
    EXPECT_EQ(ctrl->GetFailedCalls(), 0);
    EXPECT_EQ(ctrl->GetInfo().rgb_index, 2);
    EXPECT_EQ(ctrl->GetGeneration(), 1);
}

TEST_F(HIDPP20Fixture, LightingDiscoveryEdges)
{
    MakeNode({}, {});
    // Both 0x8071 and 0x0620: driven through 0x8071.
    sim->AddFeature(0x8071, 3);
    sim->AddFeature(0x0620, 4);
    Script8071(*sim, 3, 1);
    ctrl->DiscoverRgbEffects();
    EXPECT_EQ(ctrl->GetInfo().rgb_feature_id, 0x8071);
    EXPECT_FALSE(ctrl->GetInfo().is_headset);

    // 0x8070 alone.
    MakeNode({}, {});
    sim->AddFeature(0x8070, 3);
    // Reports no clusters, yet the function numbers of 0x8070 must still be chosen. They differ
    // from 0x8071, where setting an effect is function 1 and not 3.
    sim->SetAnswer(3, 0, {0});
    ctrl->DiscoverRgbEffects();
    const HIDPP20DeviceInfo& info = ctrl->GetInfo();
    EXPECT_EQ(info.fn_set_effect, 0x30);
    EXPECT_EQ(info.fn_sw_control, 0x80);
    EXPECT_FALSE(info.has_power_functions);
    EXPECT_TRUE(info.is_color_led_effects);
}

TEST_F(HIDPP20Fixture, PerKeyZonePages)
{
    MakeNode({}, {});
    sim->AddFeature(0x8081, 5);
    // Page 0: bits 0, 1 and 80; page 2: bit 31 is zone 255, bit 32 is past it.
    sim->SetAnswerFor(5, 0, {0x00, 0x00}, Bytes("00 00 03 00 00 00 00 00 00 00 00 00 01"));
    // A page covers 14 bytes, or 112 zones, so page 2 starts at 224. Bit 31 is then zone 255, the
    // last that fits one byte, and bit 32 is zone 256, which is logged and left out.
    sim->SetAnswerFor(5, 0, {0x00, 0x02}, Bytes("00 00 00 00 00 80 01"));
    LogRecorder log;
    ctrl->DiscoverPerKeyZones();
    const HIDPP20DeviceInfo& info = ctrl->GetInfo();
    EXPECT_EQ(info.perkey_zones, (std::vector<uint16_t>{1, 80, 255}));
    EXPECT_TRUE(info.has_perkey);
    EXPECT_TRUE(info.has_numpad);
    EXPECT_TRUE(log.Has(LL_WARNING, "reported unreachable zone 256"));
}

// Each known bit of the type flags stands for one key type: 0x0001 for type 1 and 0x0002 for type
// 2. Quirk 0x04 narrows the flags that are stored, not the types that are probed.
TEST_F(HIDPP20Fixture, PerKey8080KeyTypes)
{
    struct Case
    {
        const char*           name;
        std::string           get_info;
        uint32_t              quirks;
        uint16_t              stored_flags;
        std::vector<uint16_t> types;
        bool                  numpad;
        const char*           log;
    };
    const Case cases[] = {
        {"0x0023 probes 1 and 2", "00 23 00 00 02 00 1C", 0, 0x0023, {0x0001, 0x0002}, true,
         "typeFlags sets unknown bit(s) 0x0020; not probed"},
        {"quirk 0x04 stores 0x0001, probes both", "00 03 00 00 02 00 1C", 0x04, 0x0001, {0x0001, 0x0002}, true,
         "CONFIRMED keyType 0x0002"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeNode({}, {});
        ctrl->GetInfo().quirks = c.quirks;
        sim->AddFeature(0x8080, 6);
        sim->SetAnswer(6, 0, Bytes(c.get_info));
        // Key type 1: a count of 3 on one page; key type 2: function 1 fails, ids from function 2.
        sim->SetAnswerFor(6, 1, {0x00, 0x01}, Bytes("00 03 AA BB CC"));
        sim->ErrorFor(6, 1, {0x00, 0x02}, 0x02);
        // After four header bytes each key takes four bytes, its id and a colour. That gives the
        // ids 0x10, 0x11 and 0x53, and the colour bytes must not be read as ids.
        sim->SetAnswerFor(6, 2, {0x00, 0x01, 0x00, 0x00}, Bytes("00 01 00 00 10 FF 00 00 11 00 FF 00 53 00 00 FF"));
        sim->SetAnswerFor(6, 2, {0x00, 0x02, 0x00, 0x00}, Bytes("00 02 00 00 20 01 02 03"));
        LogRecorder log;
        ctrl->EnumeratePerKey8080();
        const HIDPP20DeviceInfo& info = ctrl->GetInfo();
        EXPECT_EQ(info.perkey_type_flags, c.stored_flags);
        std::vector<uint16_t> types;
        for(const HIDPP20KeyType& t : info.perkey_key_types)
        {
            types.push_back(t.key_type);
        }
        EXPECT_EQ(types, c.types);
        // Guards the element access below, which needs both key types.
        ASSERT_EQ(info.perkey_key_types.size(), 2u);
        EXPECT_EQ(info.perkey_key_types[0].key_ids, (std::vector<uint8_t>{0x10, 0x11, 0x53}));
        EXPECT_EQ(std::vector<uint8_t>(info.perkey_key_types[0].info, info.perkey_key_types[0].info + 3),
                  Bytes("AA BB CC"));
        EXPECT_EQ(info.perkey_key_types[1].key_ids, (std::vector<uint8_t>{0x20}));
        EXPECT_EQ(info.has_numpad, c.numpad);
        EXPECT_TRUE(info.has_perkey_8080);
        EXPECT_TRUE(log.Has(LL_DEBUG, c.log));
    }
}

TEST_F(HIDPP20Fixture, KeyPagesAreBounded)
{
    MakeNode({}, {});
    // Every page answers three keys: 30 known keys ask three pages.
    sim->SetAnswer(6, 2, Bytes("00 01 00 00 10 FF 00 00 11 00 FF 00 12 00 00 FF"));
    std::vector<uint8_t> ids;
    EXPECT_EQ(ctrl->ReadKeyPage(6, 0x0001, 30, ids, false), 9u);
    EXPECT_EQ(Writes().size(), 3u);
    // The third request starts at key 00 1C, which is 28 or twice 14. The next step would pass 30,
    // so the loop ends although the device would go on answering.
    EXPECT_EQ(Writes()[2], Bytes("11 FF 06 27 00 01 00 1C 00", 20));
}

TEST_F(HIDPP20Fixture, HeadsetHostModeIsRestoredAfterTheZoneQuery)
{
    MakeNode({}, {});
    sim->AddFeature(0x0620, 4, 1);
    sim->SetAnswer(4, 7, {0});
    sim->SetAnswer(4, 8, {});
    // A count of 0 does not leave the headset without zones: 0x00 and 0x01 are assumed.
    sim->SetAnswer(4, 1, {0});
    ctrl->DiscoverHeadsetZones();
    EXPECT_EQ(ctrl->GetInfo().headset_zones, (std::vector<uint8_t>{0x00, 0x01}));
    std::vector<std::vector<uint8_t>> host_mode;
    for(const std::vector<uint8_t>& w : Writes())
    {
        // Byte 2 is the feature index and byte 3 is function 8 with the low nibble 7, so just the
        // host mode writes are kept, in the order sent.
        if(w[2] == 4 && w[3] == 0x87)
        {
            host_mode.push_back(w);
        }
    }
    // Host mode is switched on for the query and then set back to 0, the value that function 7
    // reported before.
    EXPECT_EQ(host_mode, StandardReports({"11 FF 04 87 01", "11 FF 04 87 00"}));
}

TEST_F(HIDPP20Fixture, DiagnosticReadsFillThePowerState)
{
    MakeNode({}, {});
    HIDPP20DeviceInfo& info  = ctrl->GetInfo();
    // Filled in by hand because no discovery runs here; the reads below need the feature index and
    // the function number.
    info.rgb_index           = 3;
    info.has_power_functions = true;
    info.fn_power_config     = 0x70;
    // 00 78 is an idle time of 120 s, and the 00 00 after it is a sleep time of 0.
    sim->SetAnswer(3, 7, Bytes("00 00 00 00 78 00 00"));
    sim->SetAnswer(3, 3, Bytes("00 00 20 01 0A"));
    ctrl->ReadFirmwareTimers();
    ctrl->ReadSleepRampConfig();
    EXPECT_TRUE(info.sleep_ramp_known);
    EXPECT_TRUE(info.sleep_ramp_enabled);
    EXPECT_EQ(info.sleep_ramp_s, 10);
    // Idle read as 120 s; a sleep of 0 keeps 300 s in effect. The claim writes them.
    sim->SetAnswer(3, 5, {});
    info.fn_sw_control = 0x50;
    EXPECT_TRUE(ctrl->ClaimSWControl());
    bool found = false;
    for(const std::vector<uint8_t>& w : Writes())
    {
        // The claim sends other reports as well, so the test looks for this one anywhere among
        // them: 00 78 is the idle time read above and 01 2C the default of 300 s.
        found = found || w == Bytes("11 FF 03 77 01 00 00 00 78 01 2C", 20);
    }
    EXPECT_TRUE(found);
}
}
