/*
 * Checks the per-model Logitech detect functions on a fake HID layer: how they are registered,
 * what a detection pass builds from them and what a single detected device looks like.
 * REGISTRATIONS feeds the first test twice, as the expected rows and as the source of the fake
 * devices for a pass. The fixture tests add their devices before RunPass and compare sorted names,
 * so the order of detection does not matter. The last test goes without a pass and calls four
 * detect functions directly to look at identity, handles and traffic.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "IdentityRow.h"

#include "Controllers/LogitechController/LogitechG203LController/LogitechG203LControllerDetect.h"
#include "Controllers/LogitechController/LogitechG213Controller/LogitechG213ControllerDetect.h"
#include "Controllers/LogitechController/LogitechG600Controller/LogitechG600ControllerDetect.h"
#include "Controllers/LogitechController/LogitechG815Controller/LogitechG815ControllerDetect.h"
#include "Controllers/LogitechController/LogitechG915Controller/LogitechG915ControllerDetect.h"
#include "Controllers/LogitechController/LogitechG933Controller/LogitechG933ControllerDetect.h"
#include "Controllers/LogitechController/LogitechGLightsyncController/LogitechGLightsyncControllerDetect.h"
#include "Controllers/LogitechController/LogitechLightspeedController/LogitechLightspeedControllerDetect.h"
#include "Controllers/LogitechController/LogitechX56Controller/LogitechX56ControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// ANY leaves a field of a registration open, so a row with ANY as usage takes records of whatever
// usage. Being negative, it can't equal a real 16-bit id.
constexpr int LOGITECH = 0x046D, X56 = 0x0738, ANY = -1;

// Keeps the detect function beside its row, because comparing rows alone would not notice a model
// registered with another model's function.
struct Registration
{
    HIDRegistration          row;
    HIDDetectFunctionPointer detect;
};

// The per-model rows in registration order.
const Registration REGISTRATIONS[] = {
    {{"Logitech G203 Lightsync", LOGITECH, 0xC092, 1, 0xFF00, 0x0002}, &DetectLogitechG203LControllers},
    {{"Logitech G203 Lightsync", LOGITECH, 0xC09D, 1, 0xFF00, 0x0002}, &DetectLogitechG203LControllers},
    {{"Logitech G203 Prodigy", LOGITECH, 0xC084, 1, 0xFF00, ANY}, &DetectLogitechG203ProdigyControllers},
    {{"Logitech G213", LOGITECH, 0xC336, 1, 0xFF43, 0x0602}, &DetectLogitechG213Controllers},
    {{"Logitech G303 Daedalus Apex", LOGITECH, 0xC080, 1, 0xFF00, ANY}, &DetectLogitechGLightsyncControllers},
    {{"Logitech G403 HERO", LOGITECH, 0xC08F, 1, 0xFF00, ANY}, &DetectLogitechGLightsyncControllers},
    {{"Logitech G403 Wireless Gaming Mouse (wired)", LOGITECH, 0xC082, 1, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G403 Prodigy Gaming Mouse", LOGITECH, 0xC083, 1, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G502 HERO Gaming Mouse", LOGITECH, 0xC08B, 1, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G502 Wireless Gaming Mouse (wired)", LOGITECH, 0xC08D, ANY, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G502 Proteus Spectrum Gaming Mouse", LOGITECH, 0xC332, 1, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G600 Gaming Mouse", LOGITECH, 0xC24A, 1, 0xFF80, ANY}, &DetectLogitechG600Controllers},
    {{"Logitech G633 Gaming Headset", LOGITECH, 0x0A5C, 3, 0xFF43, 0x0202}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G635 Gaming Headset", LOGITECH, 0x0A89, 3, 0xFF43, 0x0202}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G703 HERO Wireless Gaming Mouse (wired)", LOGITECH, 0xC090, ANY, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G703 Wireless Gaming Mouse (wired)", LOGITECH, 0xC087, 1, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G733 Gaming Headset", LOGITECH, 0x0AFE, 3, 0xFF43, 0x0202}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G733 Gaming Headset", LOGITECH, 0x0B1F, 3, 0xFF43, 0x0202}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G733 Gaming Headset", LOGITECH, 0x0AB5, 3, 0xFF43, 0x0202}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G813 RGB Mechanical Gaming Keyboard", LOGITECH, 0xC232, 1, 0xFF43, ANY}, &DetectLogitechG815Controllers},
    {{"Logitech G815 RGB Mechanical Gaming Keyboard", LOGITECH, 0xC33F, 1, 0xFF43, ANY}, &DetectLogitechG815Controllers},
    {{"Logitech G900 Wireless Gaming Mouse (wired)", LOGITECH, 0xC081, 1, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G903 HERO Wireless Gaming Mouse (wired)", LOGITECH, 0xC091, 2, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G903 Wireless Gaming Mouse (wired)", LOGITECH, 0xC086, 1, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G915TKL Wireless RGB Mechanical Gaming Keyboard", LOGITECH, 0xC545, 2, 0xFF00, 0x0002}, &DetectLogitechG915ReceiverControllers},
    {{"Logitech G915TKL Wireless RGB Mechanical Gaming Keyboard (Wired)", LOGITECH, 0xC343, 2, 0xFF00, 0x0002}, &DetectLogitechG915WiredControllers},
    {{"Logitech G915 Wireless RGB Mechanical Gaming Keyboard (Receiver 2)", LOGITECH, 0xC547, 2, 0xFF00, 0x0002}, &DetectLogitechG915Receiver2Controllers},
    {{"Logitech G915 Wireless RGB Mechanical Gaming Keyboard", LOGITECH, 0xC541, 2, 0xFF00, 0x0002}, &DetectLogitechG915ReceiverControllers},
    {{"Logitech G915 Wireless RGB Mechanical Gaming Keyboard (Wired)", LOGITECH, 0xC33E, 2, 0xFF00, 0x0002}, &DetectLogitechG915WiredControllers},
    {{"Logitech G933 Lightsync Headset", LOGITECH, 0x0A5B, 3, 0xFF43, 0x0202}, &DetectLogitechG933Controllers},
    {{"Logitech G935 Gaming Headset", LOGITECH, 0x0A87, 3, 0xFF43, 0x0202}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech G Powerplay Mousepad", LOGITECH, 0xC53A, 2, 0xFF00, 0x0001}, &DetectLogitechLightspeedReceiverControllers},
    {{"Logitech Lightspeed Receiver", LOGITECH, 0xC539, 2, 0xFF00, 0x0001}, &DetectLogitechLightspeedReceiverControllers},
    {{"Logitech G Pro HERO Gaming Mouse", LOGITECH, 0xC08C, 1, 0xFF00, ANY}, &DetectLogitechGProControllers},
    {{"Logitech G Pro Gaming Mouse", LOGITECH, 0xC085, 1, 0xFF00, ANY}, &DetectLogitechGProControllers},
    {{"Logitech G Pro Wireless Gaming Mouse (wired)", LOGITECH, 0xC088, 2, 0xFF00, 0x0002}, &DetectLogitechWiredLightspeedControllers},
    {{"Logitech X56 Rhino Hotas Joystick", X56, 0x2221, 2, 0xFF00, 0x0001}, &DetectLogitechX56Controllers},
    {{"Logitech X56 Rhino Hotas Joystick", X56, 0x2221, 2, 0xFF00, 0x0003}, &DetectLogitechX56Controllers},
    {{"Logitech X56 Rhino Hotas Throttle", X56, 0xA221, 2, 0xFF00, 0x0001}, &DetectLogitechX56Controllers},
    {{"Logitech X56 Rhino Hotas Throttle", X56, 0xA221, 2, 0xFF00, 0x0003}, &DetectLogitechX56Controllers},
};

// Leaves out the function pointers, since ExpectHIDRegistrations compares plain rows. The order is
// kept, so index i of the result still stands for REGISTRATIONS[i].
std::vector<HIDRegistration> Rows()
{
    std::vector<HIDRegistration> rows;
    for(const Registration& r : REGISTRATIONS)
    {
        rows.push_back(r.row);
    }
    return rows;
}

// The template arguments are the fourteen distinct detect functions that REGISTRATIONS points at.
// Keep the two in step when a model brings a new function.
class LogitechModelDetectionTest
    : public HIDFamilyDetectionTest<&DetectLogitechG203LControllers, &DetectLogitechG203ProdigyControllers,
                                    &DetectLogitechG213Controllers, &DetectLogitechGLightsyncControllers,
                                    &DetectLogitechGProControllers, &DetectLogitechG600Controllers, &DetectLogitechG815Controllers,
                                    &DetectLogitechG933Controllers, &DetectLogitechX56Controllers,
                                    &DetectLogitechWiredLightspeedControllers,
                                    &DetectLogitechLightspeedReceiverControllers,
                                    &DetectLogitechG915WiredControllers, &DetectLogitechG915ReceiverControllers,
                                    &DetectLogitechG915Receiver2Controllers>
{
};
}

TEST_F(LogitechModelDetectionTest, RegistrationsInOrderWithTheirDetectFunctions)
{
    const std::vector<HIDRegistration> rows = Rows();
    // A fatal failure inside the helper would only end the helper. The macro passes it on and
    // stops this test before records is indexed by row number below.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    for(size_t i = 0; i < rows.size(); i++)
    {
        SCOPED_TRACE(i);
        // target gives null when the std::function holds something other than a plain function
        // pointer, such as a lambda, so the pointer is checked before it is read.
        const HIDDetectFunctionPointer* target = records[i].function.target<HIDDetectFunctionPointer>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(*target, REGISTRATIONS[i].detect);
    }

    // A Lightsync mouse lists its usage 1 and usage 2 collections on one node:
    // its "any usage" registration is tried on both and builds the mouse once.
    std::vector<HIDRegistration> one_record;
    // Gets one name for each mouse although its node has two records. A mouse built twice would
    // put its name into found twice and break the comparison.
    std::vector<std::string>     two_records;
    // Splits the rows into three groups: those left out of the pass, those that get a single
    // record, and the any-usage mice that get two. The rows left out are still covered by the
    // registration check above.
    for(const Registration& r : REGISTRATIONS)
    {
        if(r.detect == &DetectLogitechWiredLightspeedControllers
           || r.detect == &DetectLogitechLightspeedReceiverControllers || r.detect == &DetectLogitechG815Controllers
           || r.detect == &DetectLogitechG915Receiver2Controllers)
        {
            continue; // they must answer HID++ requests first, or need two collections
        }
        // The G600 row accepts any usage as well, but its function is not one of these three, so
        // it goes with the rows that get a single record.
        if(r.detect != &DetectLogitechG203ProdigyControllers && r.detect != &DetectLogitechGLightsyncControllers
           && r.detect != &DetectLogitechGProControllers)
        {
            one_record.push_back(r.row);
            continue;
        }
        // The list grows by one for each mouse, so its size numbers the nodes: hidraw80 for the
        // G203 Prodigy up to hidraw84 for the last G Pro row. Both records of a mouse share the
        // path, which makes them one node.
        const std::string path = "/dev/hidraw" + std::to_string(80 + two_records.size());
        for(int usage : {0x0001, 0x0002})
        {
            // Row fields are ints because they can hold ANY. The ids and the usage page of these
            // rows are real values, so narrowing them to 16 bits loses nothing, but the usage is
            // ANY and the loop's 1 or 2 has to take its place.
            FakeHid::AddDevice(HidRecord(path, static_cast<uint16_t>(r.row.vid), static_cast<uint16_t>(r.row.pid),
                                         r.row.interface, static_cast<uint16_t>(r.row.usage_page),
                                         static_cast<uint16_t>(usage)));
        }
        two_records.push_back(r.row.name);
    }
    std::vector<std::string> expected = AddHIDDevicesFor(one_record, 40);
    expected.insert(expected.end(), two_records.begin(), two_records.end());
    // Sorting both sides drops the order but keeps duplicates, so a device built once too often
    // still fails the test.
    std::sort(expected.begin(), expected.end());
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// Usage 1 and usage 3 have separate registration rows for an X56, so two rows match the same node.
// The second match must not build a second controller.
TEST_F(LogitechModelDetectionTest, AnX56NodeListingBothCollectionsIsOneDevice)
{
    // Each node lists the usage 1 and usage 3 collections under its path.
    const struct
    {
        const char* path;
        uint16_t    pid;
    } nodes[] = {{"/dev/hidraw60", 0x2221}, {"/dev/hidraw61", 0xA221}};
    // Joystick and throttle are present in the same pass, so the rule of one device has to hold
    // for each path and not just stop after the first X56.
    for(const auto& n : nodes)
    {
        FakeHid::AddDevice(HidRecord(n.path, X56, n.pid, 2, 0xFF00, 0x0001));
        FakeHid::AddDevice(HidRecord(n.path, X56, n.pid, 2, 0xFF00, 0x0003));
    }
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::string>{"Logitech X56 Rhino Hotas Joystick", "Logitech X56 Rhino Hotas Throttle"}));
    for(const auto& n : nodes)
    {
        // A single handle shows that the second match neither kept one of its own nor closed the
        // one the controller uses.
        EXPECT_EQ(FakeHid::OpenHandles(n.path), 1) << n.path;
    }
}

TEST_F(LogitechModelDetectionTest, AG815NodeIsBuiltOnceWithBothCollectionsOpen)
{
    // The any-usage rows see each collection record of the node; the keyboard
    // is built once, holding both collections.
    const struct
    {
        const char* path;
        uint16_t    pid;
        const char* name;
    } nodes[] = {{"/dev/hidraw62", 0xC232, "Logitech G813 RGB Mechanical Gaming Keyboard"},
                 {"/dev/hidraw63", 0xC33F, "Logitech G815 RGB Mechanical Gaming Keyboard"}};
    for(const auto& n : nodes)
    {
        FakeHid::AddDevice(HidRecord(n.path, LOGITECH, n.pid, 1, 0xFF43, 0x0602));
        FakeHid::AddDevice(HidRecord(n.path, LOGITECH, n.pid, 1, 0xFF43, 0x0604));
    }
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    // The nodes are listed in sorted order, G813 before G815, so their names can be compared with
    // the sorted result as they stand. Keep that order when adding a node.
    EXPECT_EQ(found, (std::vector<std::string>{nodes[0].name, nodes[1].name}));
    for(const auto& n : nodes)
    {
        // Counts one handle for each collection of the single keyboard, where an X56 node has just
        // one. A second build for the other record would show up here as extra handles.
        EXPECT_EQ(FakeHid::OpenHandles(n.path), 2) << n.path;
    }
}

TEST(LogitechModelDetectTest, EachModelOnTheFake)
{
    // The name in identity is also the name handed to the detect function, so it must come back
    // unchanged. The G933 record has a serial string like the others, yet its expected serial is
    // empty, because that controller does not report one.
    const struct Case
    {
        HIDDetectFunctionPointer detect;
        FakeHid::VirtualDevice   device;
        IdentityRow              identity;
    } cases[] = {
        {&DetectLogitechG213Controllers,
         HidRecord("/dev/hidraw20", LOGITECH, 0xC336, 1, 0xFF43, 0x0602, L"G213SN"),
         {"Logitech G213", "Logitech", "Logitech G213 Keyboard Device", "", "G213SN", "HID: /dev/hidraw20",
          DEVICE_TYPE_KEYBOARD}},
        {&DetectLogitechG600Controllers,
         HidRecord("/dev/hidraw21", LOGITECH, 0xC24A, 1, 0xFF80, 0x0080, L"G600SN"),
         {"Logitech G600 Gaming Mouse", "Logitech", "Logitech Mouse Device", "", "G600SN", "HID: /dev/hidraw21",
          DEVICE_TYPE_MOUSE}},
        {&DetectLogitechG933Controllers,
         HidRecord("/dev/hidraw22", LOGITECH, 0x0A5B, 3, 0xFF43, 0x0202, L"G933SN"),
         {"Logitech G933 Lightsync Headset", "Logitech", "Logitech G933 Lightsync Headset", "", "",
          "HID: /dev/hidraw22", DEVICE_TYPE_HEADSET}},
        {&DetectLogitechX56Controllers,
         HidRecord("/dev/hidraw23", X56, 0xA221, 2, 0xFF00, 0x0003, L"X56SN"),
         {"Logitech X56 Rhino Hotas Throttle", "Logitech", "Logitech X56 Device", "", "X56SN",
          "HID: /dev/hidraw23", DEVICE_TYPE_GAMEPAD}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.identity.name);
        const std::string& path = c.device.path;

        // The first run has the open fail: nothing may be built and no handle may be left. The
        // second run uses the same record with a working open, and only its controller is examined
        // further.
        EXPECT_EQ(DetectOnFake(c.detect, c.device, c.identity.name, true), nullptr);
        EXPECT_EQ(FakeHid::OpenHandles(path), 0);

        std::unique_ptr<RGBController> dev = DetectOnFake(c.detect, c.device, c.identity.name);
        ASSERT_NE(dev, nullptr);
        ExpectIdentity(*dev, c.identity);
        // One handle while the controller lives and none after the reset shows that the controller
        // owns the handle and closes it when destroyed.
        EXPECT_EQ(FakeHid::OpenHandles(path), 1);
        EXPECT_EQ(HidTraffic(path), std::vector<std::string>{}) << "nothing is sent at construction";
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(path), 0);
    }
    FakeHid::Reset();
}
