/*
 * Runs the Sinowealth detect functions against a scripted fake of hidapi and checks which devices
 * are built, which nodes stay open and which paths stay claimed. A test adds HID records and
 * queues feature-report replies, then either runs a whole pass or hands one record straight to a
 * detect function. The probe sends a command to the nodes and reads a report back, and the
 * finished device may hold a separate handle for either role. Claims live outside the fixture and
 * can outlast a test, so the tests use node names of their own. Handles and claims are counted
 * again once the device is destroyed.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "LogRecorder.h"

#include "Controllers/SinowealthController/SinowealthControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t VID = 0x258A;

constexpr uint16_t MOUSE_O_PID = 0x0036;
// The Genesis Xenon 200 and the ZET Fury Pro share this id, so the tests of both use it.
constexpr uint16_t XENON_PID   = 0x1007;
constexpr uint16_t KB10C_PID   = 0x010C;
const char*        MOUSE_O     = "Glorious Model O / O-";

// `count` collections of one device: every record on the same node when
// `paths` has one entry (as hidraw lists them), else one node per path.
std::vector<FakeHid::VirtualDevice> Collections(const std::vector<std::string>& paths, uint16_t pid, int count,
                                                uint16_t usage_page = 0xFF00, uint16_t usage = 0x01)
{
    // With several paths, `count` must not exceed their number, because paths[i] is not
    // range-checked. Records are added to the fake and also returned, so a test can run a pass
    // over them or give one of them to DetectOn.
    std::vector<FakeHid::VirtualDevice> out;
    for(int i = 0; i < count; i++)
    {
        FakeHid::VirtualDevice v = HidRecord(paths.size() == 1 ? paths[0] : paths[i], VID, pid, 1, usage_page, usage);
        FakeHid::AddDevice(v);
        out.push_back(v);
    }
    return out;
}

// Each collection of the node answers the read once.
void Answer(const std::string& path, uint8_t report_id, std::vector<uint8_t> report, int times)
{
    // The id overwrites byte 0, so `report` must hold at least one byte. It is a copy, so the
    // caller's buffer stays as it was.
    report[0] = report_id;
    for(int i = 0; i < times; i++)
    {
        FakeHid::QueueReplyForId(path, FakeHid::Report::GetFeature, report_id, report);
    }
}

std::unique_ptr<RGBController> DetectOn(const FakeHid::VirtualDevice& record, const std::string& name,
                                        DetectedControllers (*detect)(hid_device_info*, const std::string&))
{
    // `info` is a local, so the pointer handed to the detect function is good just for the length
    // of this call. The result is null when no device was built.
    hid_device_info info = FakeHid::InfoOf(record);
    return TakeSingleAdapter(detect(&info, name));
}

// The paths of `paths` that are claimed.
std::set<std::string> ClaimedOf(const std::vector<std::string>& paths)
{
    // Claims left by other tests, such as those of the unknown keyboard below, drop out here, so
    // an expectation of an empty set concerns the test's own nodes alone.
    std::set<std::string> claimed = SinowealthClaimedPaths();
    std::set<std::string> out;
    for(const std::string& p : paths)
    {
        if(claimed.count(p))
        {
            out.insert(p);
        }
    }
    return out;
}

int OpenHandlesOn(const std::vector<std::string>& paths)
{
    // Counts cannot cancel out in this sum as long as none is negative, so a total of 0 means that
    // no node in the list is open.
    int n = 0;
    for(const std::string& p : paths)
    {
        n += FakeHid::OpenHandles(p);
    }
    return n;
}

// The tests take `records`, `dm` and RunPass from the base, which is given the Sinowealth detect
// functions as template arguments.
class SinowealthDetectionTest
    : public HIDFamilyDetectionTest<&DetectSinowealthMouse, &DetectZetFuryPro, &DetectGenesisXenon200,
                                    &DetectSinowealthKeyboard10c, &DetectSinowealthKeyboard90,
                                    &DetectGMOWMouseVariant0, &DetectGMOWMouseVariant1>
{
};
}

TEST_F(SinowealthDetectionTest, RegistrationsMatchTheTable)
{
    // Product id 0x1007 stands in two rows, with -1 in the fourth column for the Xenon and 1 for
    // the ZET, so the id alone does not identify the device. Both wireless mice also have two ids
    // under one name.
    const HIDRegistration rows[] = {
        {"Everest GT-100 RGB", VID, 0x0029, -1, 0xFF00, -1},
        {"Genesis Thor 300", VID, 0x0090, 1, 0xFF00, 0x01},
        {"Genesis Xenon 200", VID, 0x1007, -1, 0xFF00, 0x01},
        {"Glorious Model D / D- Wireless", VID, 0x2023, -1, 0xFFFF, 0x00},
        {"Glorious Model D / D- Wireless", VID, 0x2012, -1, 0xFFFF, 0x00},
        {"Glorious Model D / D-", VID, 0x0033, -1, 0xFF00, -1},
        {"Glorious Model O / O- Wireless", VID, 0x2022, -1, 0xFFFF, 0x01},
        {"Glorious Model O / O- Wireless", VID, 0x2011, -1, 0xFFFF, 0x00},
        {"Glorious Model O / O-", VID, 0x0036, -1, 0xFF00, -1},
        {"Sinowealth Keyboard", VID, 0x010C, 1, 0xFF00, 0x01},
        {"ZET Fury Pro", VID, 0x1007, 1, 0xFF00, 0x01},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
}

TEST_F(SinowealthDetectionTest, AMouseWithThreeCollectionsOnOneNodeBuildsOneDevice)
{
    const std::string path = "/dev/hidraw70";
    Collections({path}, MOUSE_O_PID, 3);
    // A queued reply serves one read. Three collections share this node and each is read once, so
    // three replies are needed for all of them to answer.
    Answer(path, 4, std::vector<uint8_t>(520), 3);

    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{MOUSE_O});
    EXPECT_EQ(ControllerLocations(), std::vector<std::string>{"HID: " + path});
    // Every collection answered; the device keeps one handle and closed the rest.
    EXPECT_EQ(FakeHid::OpenHandles(path), 1);
    EXPECT_EQ(ClaimedOf({path}), std::set<std::string>{path});

    // Destroying it frees the node for the next pass, which finds it again.
    Answer(path, 4, std::vector<uint8_t>(520), 3);
    // The replies queued for the first pass are used up, which is why three more were added before
    // this one. The pass would find no device if the claim from the first had survived.
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{MOUSE_O});
    EXPECT_EQ(FakeHid::OpenHandles(path), 1);
    // Dropping `dm` destroys the controller found by the second pass, which closes its last handle
    // and gives up the claim.
    dm.reset();
    EXPECT_EQ(FakeHid::OpenHandles(path), 0);
    EXPECT_TRUE(ClaimedOf({path}).empty());
}

TEST_F(SinowealthDetectionTest, SiblingCallsFindTheDeviceClaimed)
{
    const std::string                   path    = "/dev/hidraw71";
    std::vector<FakeHid::VirtualDevice> records = Collections({path}, MOUSE_O_PID, 3);
    // The first call reads three of the six replies. The other three stay available, so a null
    // result from a sibling call comes from the claim and not from a silent device.
    Answer(path, 4, std::vector<uint8_t>(520), 6);

    std::unique_ptr<RGBController> first = DetectOn(records[0], MOUSE_O, DetectSinowealthMouse);
    ASSERT_NE(first, nullptr);
    FakeHid::ClearReports();
    EXPECT_EQ(DetectOn(records[1], MOUSE_O, DetectSinowealthMouse), nullptr);
    EXPECT_EQ(DetectOn(records[2], MOUSE_O, DetectSinowealthMouse), nullptr);
    // The siblings sent and read nothing: the claim is noticed before the probe touches the node.
    // Probing here would disturb a device that `first` is already driving.
    EXPECT_TRUE(FakeHid::Reports(path).empty());
    first.reset();
    EXPECT_TRUE(ClaimedOf({path}).empty());
}

// Several nodes of one device (one per interface): every node answers, the
// records keep the last; the others must be closed and their claims freed
// with the device.
TEST_F(SinowealthDetectionTest, NodesNoRecordKeepsAreClosedAndReleasedWithTheDevice)
{
    const std::vector<std::string>      paths   = {"/dev/hidraw72", "/dev/hidraw73", "/dev/hidraw74"};
    std::vector<FakeHid::VirtualDevice> records = Collections(paths, MOUSE_O_PID, 3);
    for(const std::string& p : paths)
    {
        Answer(p, 4, std::vector<uint8_t>(520), 1);
    }

    std::unique_ptr<RGBController> dev = DetectOn(records[0], MOUSE_O, DetectSinowealthMouse);
    ASSERT_NE(dev, nullptr);
    // The location follows the record given to the detect function, not the node that stays open:
    // it names hidraw72 while the open handle is on hidraw74.
    EXPECT_EQ(dev->location, "HID: " + paths[0]);
    EXPECT_EQ(FakeHid::OpenHandles(paths[0]), 0);
    EXPECT_EQ(FakeHid::OpenHandles(paths[1]), 0);
    EXPECT_EQ(FakeHid::OpenHandles(paths[2]), 1);
    // Closed nodes remain claimed while the device lives, otherwise a detect call for one of their
    // records could build the same mouse again.
    EXPECT_EQ(ClaimedOf(paths), std::set<std::string>(paths.begin(), paths.end()));
    dev.reset();
    EXPECT_EQ(OpenHandlesOn(paths), 0);
    EXPECT_TRUE(ClaimedOf(paths).empty());
}

// The mouse built on two nodes talks to each through the handle it answered on.
TEST_F(SinowealthDetectionTest, AMouseSendsRequestsToTheCommandNodeAndTheReportToTheReportNode)
{
    // Declared before `dev`, so on an early return from a failed ASSERT the clock is destroyed
    // after the device.
    FakeClock                           clock;
    const std::vector<std::string>      paths   = {"/dev/hidraw60", "/dev/hidraw61", "/dev/hidraw62"};
    std::vector<FakeHid::VirtualDevice> records = Collections(paths, MOUSE_O_PID, 3);
    // Only the first takes the command, only the second answers report 4.
    FakeHid::FailNext(paths[1], FakeHid::Report::Feature);
    // With one send refused on hidraw61 and one on hidraw62, hidraw60 is left as the command node.
    FakeHid::FailNext(paths[2], FakeHid::Report::Feature);
    // Two replies are needed: the probe reads one, and the mode change further down reads report 4
    // again before it writes.
    Answer(paths[1], 4, std::vector<uint8_t>(520), 2);
    // The version text starts at byte 2 of this reply, so 'V', '7' becomes "V7".
    FakeHid::QueueReplyForId(paths[0], FakeHid::Report::GetFeature, 5, {0x05, 0x00, 'V', '7'});

    // The record passed in belongs to hidraw62, which ends up in neither role. The roles depend on
    // how the nodes answer, not on which record started the detection.
    std::unique_ptr<RGBController> dev = DetectOn(records[2], MOUSE_O, DetectSinowealthMouse);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->version, "V7");
    EXPECT_EQ(FakeHid::OpenHandles(paths[2]), 0);
    FakeHid::ClearReports();

    dev->SetActiveMode(ModeIndex(*dev, "Off"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The command goes to hidraw60 alone, and the read and write of the large report go to
    // hidraw61 alone. Swapping the two handles would break both expectations.
    EXPECT_EQ(HidExchange(paths[0]), std::vector<std::string>{"feature 05 11 /6"});
    const std::vector<std::string> report = HidExchange(paths[1]);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0], "get 04 /520");
    // Eight characters cover just the word "feature" and its space, so the content of the report
    // is left open here.
    EXPECT_EQ(report[1].substr(0, 8), "feature ");
    dev.reset();
    EXPECT_EQ(OpenHandlesOn(paths), 0);
    EXPECT_TRUE(ClaimedOf(paths).empty());
}

TEST_F(SinowealthDetectionTest, AFailedProbeLeavesNothingOpenOrClaimed)
{
    // One way for the probe to fail. `script` arranges the replies and failures, and `trace` is
    // the count the detection must log, which also shows that the nodes were not already claimed.
    struct ProbeCase
    {
        const char*              what;
        std::vector<std::string> paths;
        int                      collections;
        std::function<void()>    script;
        std::string              trace;
    };
    const ProbeCase cases[] = {
        {"two collections, three needed", {"/dev/hidraw75"}, 2, [] {}, "Found 2 unclaimed matching HID devices"},
        {"the command is taken, report 4 never comes", {"/dev/hidraw76"}, 3, [] {},
         "Found 3 unclaimed matching HID devices"},
        {"one node takes the command, none answers", {"/dev/hidraw77", "/dev/hidraw78", "/dev/hidraw79"}, 3,
         [] {
             // hidraw79 is not made to fail, so it accepts the command, but no reply is queued on
             // any of the three nodes.
             FakeHid::FailNext("/dev/hidraw77", FakeHid::Report::Feature);
             FakeHid::FailNext("/dev/hidraw78", FakeHid::Report::Feature);
         },
         "Found 3 unclaimed matching HID devices"},
        {"every node takes the command, none answers", {"/dev/hidraw63", "/dev/hidraw64", "/dev/hidraw65"}, 3,
         [] {}, "Found 3 unclaimed matching HID devices"},
        {"no node takes the command: nothing is read", {"/dev/hidraw80"}, 3,
         [] {
             // Three failures cover the three collections on this node. Replies are queued all the
             // same, so the null result comes from the refused command and not from a lack of
             // answers.
             FakeHid::FailNext("/dev/hidraw80", FakeHid::Report::Feature, -1, 3);
             Answer("/dev/hidraw80", 4, std::vector<uint8_t>(520), 3);
         },
         "Found 3 unclaimed matching HID devices"},
    };
    for(const ProbeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();    // each case enumerates only its own device
        std::vector<FakeHid::VirtualDevice> records = Collections(c.paths, MOUSE_O_PID, c.collections);
        // Has to follow both the reset and the adding of devices, since a reset afterwards would
        // wipe out what the script sets up.
        c.script();
        // A new recorder for each case, so a trace line from an earlier case cannot satisfy the
        // check. Four of the cases expect the same text.
        LogRecorder log;
        EXPECT_EQ(DetectOn(records[0], MOUSE_O, DetectSinowealthMouse), nullptr);
        EXPECT_TRUE(log.Has(LL_TRACE, c.trace));
        EXPECT_EQ(OpenHandlesOn(c.paths), 0);
        EXPECT_TRUE(ClaimedOf(c.paths).empty());
    }
}

TEST_F(SinowealthDetectionTest, ANodeThatCannotBeOpenedIsSkipped)
{
    const std::vector<std::string>      paths   = {"/dev/hidraw81", "/dev/hidraw82", "/dev/hidraw83", "/dev/hidraw84"};
    std::vector<FakeHid::VirtualDevice> records = Collections(paths, MOUSE_O_PID, 4);
    // hidraw82 refuses to open, which leaves three of the four nodes to probe.
    FakeHid::FailOpen(paths[1]);
    Answer(paths[0], 4, std::vector<uint8_t>(520), 1);

    LogRecorder                    log;
    std::unique_ptr<RGBController> dev = DetectOn(records[0], MOUSE_O, DetectSinowealthMouse);
    ASSERT_NE(dev, nullptr);
    EXPECT_TRUE(log.Has(LL_ERROR, "[Glorious Model O / O-] Couldn't open path \"HID: /dev/hidraw82\", do we have "
                                  "enough permissions?"));
    // Report from the first node, command accepted last by the fourth: both kept.
    EXPECT_EQ(FakeHid::OpenHandles(paths[0]), 1);
    // The third node accepts the command too, but the fourth accepts it later and takes its place,
    // so the third is closed.
    EXPECT_EQ(FakeHid::OpenHandles(paths[2]), 0);
    EXPECT_EQ(FakeHid::OpenHandles(paths[3]), 1);
    dev.reset();
    EXPECT_EQ(OpenHandlesOn(paths), 0);
    EXPECT_TRUE(ClaimedOf(paths).empty());
}

TEST_F(SinowealthDetectionTest, ZetAndXenonNeedFiveCollections)
{
    // Pairs a detector with a collection count on either side of its minimum, five against four.
    struct MinimumCase
    {
        const char* what;
        const char* name;
        DetectedControllers (*detect)(hid_device_info*, const std::string&);
        int  collections;
        bool built;
    };
    const MinimumCase cases[] = {
        {"ZET with five", "ZET Fury Pro", DetectZetFuryPro, 5, true},
        {"ZET with four", "ZET Fury Pro", DetectZetFuryPro, 4, false},
        {"Xenon with five", "Genesis Xenon 200", DetectGenesisXenon200, 5, true},
        {"Xenon with four", "Genesis Xenon 200", DetectGenesisXenon200, 4, false},
    };
    int node = 85;
    for(const MinimumCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        const std::string path    = "/dev/hidraw" + std::to_string(node++);
        auto              records = Collections({path}, XENON_PID, c.collections);
        // Reports 4 and 8 are queued once per collection even when there are just four, so the
        // collection count is the sole reason why nothing is built.
        Answer(path, 4, std::vector<uint8_t>(154), c.collections);
        Answer(path, 8, std::vector<uint8_t>(9), c.collections);
        std::unique_ptr<RGBController> dev = DetectOn(records[0], c.name, c.detect);
        EXPECT_EQ(dev != nullptr, c.built);
        EXPECT_EQ(FakeHid::OpenHandles(path), c.built ? 1 : 0);
        if(dev)
        {
            EXPECT_EQ(dev->name, c.name);
        }
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(path), 0);
        EXPECT_TRUE(ClaimedOf({path}).empty());
    }
}

TEST_F(SinowealthDetectionTest, KeyboardModelByteNamesTheKeyboard)
{
    struct ModelCase
    {
        uint8_t     model;
        const char* name;    // null: not a known model
        std::size_t leds;
    };
    const ModelCase cases[] = {
        {205, "AULA F75", 90},
        {5, "Redragon K686 Eisa Pro", 113},
        {32, "Redragon K686 Eisa Pro", 113},
        {12, nullptr, 0},
    };
    int node = 90;
    for(const ModelCase& c : cases)
    {
        // The cast makes the trace show a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(static_cast<int>(c.model));
        FakeHid::Reset();
        // Three nodes take the command; only the first answers report 6.
        // An unknown keyboard keeps its claims for the process: paths of its own.
        const std::string        prefix = c.name ? "/dev/hidraw" : "/dev/hidraw-unknown-keyboard-";
        std::vector<std::string> paths;
        for(int i = 0; i < 3; i++)
        {
            // Each case uses up three numbers: 90 to 92, 93 to 95, 96 to 98, and 99 to 101 for the
            // unknown model. Under the plain prefix the last three would leave hidraw100 and
            // hidraw101 claimed, and the next test expects those to be free.
            paths.push_back(prefix + std::to_string(node++));
        }
        auto                 records = Collections(paths, KB10C_PID, 3);
        std::vector<uint8_t> report(520);
        // The model is read from byte 13 of report 6: 205 there gives "AULA F75" with 90 LEDs, and
        // 5 and 32 both give the K686.
        report[13] = c.model;
        Answer(paths[0], 6, report, 1);

        std::unique_ptr<RGBController> dev;
        // An unknown model must end in a null result, not in an exception.
        ASSERT_NO_THROW(dev = DetectOn(records[0], "Sinowealth Keyboard", DetectSinowealthKeyboard10c));
        ASSERT_EQ(dev != nullptr, c.name != nullptr);
        // The command went to every node; the unused command handle is closed.
        EXPECT_EQ(FakeHid::OpenHandles(paths[2]), 0);
        if(!dev)
        {
            EXPECT_EQ(OpenHandlesOn(paths), 0);
            // An unknown keyboard stays claimed.
            EXPECT_EQ(ClaimedOf(paths), std::set<std::string>(paths.begin(), paths.end()));
            continue;
        }
        EXPECT_EQ(dev->name, c.name);
        EXPECT_EQ(dev->leds.size(), c.leds);
        // The first node answered report 6, so its handle is the one the keyboard keeps.
        EXPECT_EQ(FakeHid::OpenHandles(paths[0]), 1);
        dev.reset();
        EXPECT_EQ(OpenHandlesOn(paths), 0);
        EXPECT_TRUE(ClaimedOf(paths).empty());
    }
}

TEST_F(SinowealthDetectionTest, SimpleDetectorsBuildOneDevicePerCollection)
{
    // Two records on one node give two devices here, where the probing detectors build one. With
    // one each from hidraw101 and hidraw102 that makes four names. The usage page and usage passed
    // in are those of the matching rows in the registration table.
    Collections({"/dev/hidraw100"}, 0x2011, 2, 0xFFFF, 0x00);
    Collections({"/dev/hidraw101"}, 0x2022, 1, 0xFFFF, 0x01);
    Collections({"/dev/hidraw102"}, 0x0090, 1);

    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Glorious Model O / O- Wireless",
                                                           "Glorious Model O / O- Wireless",
                                                           "Glorious Model O / O- Wireless", "Genesis Thor 300"}));
    // These detectors make no claims, even while their devices exist.
    EXPECT_TRUE(ClaimedOf({"/dev/hidraw100", "/dev/hidraw101", "/dev/hidraw102"}).empty());
}
