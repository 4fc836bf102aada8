#include "DetectionFixture.h"
#include "FakeSysfs.h"
#include "MSIMysticLightTestSupport.h"

#include "RGBController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace MSITest;

namespace
{
const char* PATH = "/dev/hidraw8";

class MSIDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        // The static registrars filled the process-wide manager; the test's own
        // manager takes copies of this family's records.
        for(const HIDDetectorRecord& r : DetectionManager::Get()->hid_device_detectors)
        {
            if(r.name.rfind("MSI Mystic Light", 0) == 0)
            {
                records.push_back(r);
            }
        }
        DetectionFixture::SetUp();
        for(const HIDDetectorRecord& r : records)
        {
            dm->RegisterHIDDeviceDetector(r.name, r.function, r.vid, r.pid, r.interface, r.usage_page, r.usage,
                                          r.default_enabled, r.bus_type);
        }
        sysfs.SetDmi("board_name", "MAG X870 TOMAHAWK WIFI (MS-7E51)");
    }

    void AddBoard(uint16_t vid, uint16_t pid, uint16_t usage_page = 0x0001, uint16_t usage = 0x00,
                  const std::string& path = PATH)
    {
        FakeHid::VirtualDevice dev;
        dev.path                = path;
        dev.vendor_id           = vid;
        dev.product_id          = pid;
        dev.usage_page          = usage_page;
        dev.usage               = usage;
        dev.manufacturer_string = L"MSI";
        dev.product_string      = L"MYSTIC LIGHT";
        FakeHid::AddDevice(dev);
    }

    std::vector<std::string> Descriptions()
    {
        std::vector<std::string> out;
        dm->LockRGBControllers();
        for(RGBController* c : dm->GetRGBControllers())
        {
            out.push_back(c->GetDescription());
        }
        dm->UnlockRGBControllers();
        return out;
    }

    std::vector<HIDDetectorRecord> records;
    // No fake clock here: the pass is awaited on the program clock.
    FakeSysfs                      sysfs;
};
}

TEST_F(MSIDetectionTest, EveryRegistrationIsInTheDetectorList)
{
    ASSERT_EQ(records.size(), 114u);
    std::vector<std::string> motherboard_names;
    for(const HIDDetectorRecord& r : records)
    {
        EXPECT_EQ(r.interface, -1) << r.name;
        EXPECT_EQ(r.bus_type, -1) << r.name;
        EXPECT_TRUE(r.default_enabled) << r.name;
        if(r.vid == 0x1462 && r.usage_page == 0x0001)
        {
            char expected[32];
            std::snprintf(expected, sizeof(expected), "MSI Mystic Light MS_%04X", r.pid);
            EXPECT_EQ(r.name, expected);
            EXPECT_EQ(r.usage, 0);
            motherboard_names.push_back(r.name);
        }
    }
    ASSERT_EQ(motherboard_names.size(), 109u);
    EXPECT_EQ(motherboard_names.front(), "MSI Mystic Light MS_1720");
    EXPECT_EQ(motherboard_names.back(), "MSI Mystic Light MS_B926");

    auto find = [&](const std::string& name) -> const HIDDetectorRecord* {
        for(const HIDDetectorRecord& r : records)
        {
            if(r.name == name)
            {
                return &r;
            }
        }
        return nullptr;
    };
    const HIDDetectorRecord* common = find("MSI Mystic Light Common");
    const HIDDetectorRecord* x870   = find("MSI Mystic Light X870");
    ASSERT_TRUE(common && x870);
    EXPECT_EQ(std::vector<int>({common->vid, common->pid, common->usage_page, common->usage}),
              std::vector<int>({0x0DB0, 0x0076, 0x0001, 0x00}));
    EXPECT_EQ(std::vector<int>({x870->vid, x870->pid, x870->usage_page, x870->usage}),
              std::vector<int>({0x0DB0, 0x0076, 0xFF00, 0x01}));
    for(const char* small : {"MSI Mystic Light MS_1562", "MSI Mystic Light MS_1563", "MSI Mystic Light MS_1564"})
    {
        const HIDDetectorRecord* r = find(small);
        ASSERT_TRUE(r) << small;
        EXPECT_EQ(r->usage_page, 0x00FF);
        EXPECT_EQ(r->usage, 0x01);
    }
    EXPECT_FALSE(find("MSI Mystic Light MS_7E12")) << "reached only through the common identity";

    RunPass();
    nlohmann::json detectors = DetectorSettings()["detectors"];
    for(const HIDDetectorRecord& r : records)
    {
        EXPECT_TRUE(detectors.contains(r.name)) << r.name;
    }
}

TEST_F(MSIDetectionTest, TheReportLengthChoosesTheProtocol)
{
    struct Case
    {
        int         length;    // -1: no reply
        std::string description;
    };
    const Case cases[] = {
        {112, "(112-byte)"}, {113, "(112-byte)"}, {114, "(761-byte)"}, {162, "(162-byte)"}, {163, "(162-byte)"},
        {164, "(761-byte)"}, {184, "(761-byte)"}, {185, "(185-byte)"}, {186, "(185-byte)"}, {187, "(761-byte)"},
        {-1, "(761-byte)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        dm->Cleanup();
        FakeHid::Reset();
        AddBoard(0x1462, 0x7C56);
        if(c.length > 0)
        {
            std::vector<uint8_t> reply(static_cast<std::size_t>(c.length), 0);
            reply[0] = 0x52;
            FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 0x52, reply);
        }
        QueueFirmware(PATH, "06", "01");
        RunPass();
        std::vector<std::string> found = Descriptions();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], "MSI Mystic Light Device " + c.description);
        std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].kind, FakeHid::Report::GetFeature);
        EXPECT_EQ(reports[0].length, 200u);
    }
    std::vector<std::string> names = ControllerNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "MSI MYSTIC LIGHT") << "the 761-byte protocol names itself from the USB strings";
}

TEST_F(MSIDetectionTest, BoardsThatMustNotMatchAreNotTouched)
{
    AddBoard(0x1462, 0x1234, 0x0001, 0x00, "/dev/hidraw1");    // not a registered id
    AddBoard(0x0DB0, 0x0076, 0xFF01, 0x01, "/dev/hidraw2");    // wrong usage page
    AddBoard(0x1462, 0x1562, 0x0001, 0x00, "/dev/hidraw9");    // 64-byte id on the wrong collection
    RunPass();
    EXPECT_TRUE(ControllerNames().empty());
    for(const char* path : {"/dev/hidraw1", "/dev/hidraw2", "/dev/hidraw9"})
    {
        EXPECT_TRUE(FakeHid::Reports(path).empty()) << path;
    }
}

TEST_F(MSIDetectionTest, The761ByteProbe)
{
    struct Case
    {
        const char* board;
        int         send_result;    // what the 761-byte probe send returns; 1: accepted
        bool        found;
        const char* line;
    };
    const Case cases[] = {
        {"MAG X870 TOMAHAWK WIFI (MS-7E51)", 1, true, nullptr},
        {"MAG X870 TOMAHAWK WIFI (MS-7E51)", -1, true, nullptr},
        {"MAG X870 TOMAHAWK WIFI (MS-7E51)", 0, false,
         "No matching driver found for MSI MAG X870 TOMAHAWK WIFI (MS-7E51), packet length = -1"},
        {"UNKNOWN BOARD (MS-0000)", 1, false, "Found Board MSI UNKNOWN BOARD (MS-0000) but does not have valid config"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.board) + " " + std::to_string(c.send_result));
        dm->Cleanup();
        FakeHid::Reset();
        sysfs.SetDmi("board_name", c.board);
        AddBoard(0x0DB0, 0x0076, 0xFF00, 0x01);
        if(c.send_result != 1)
        {
            FakeHid::FailNext(PATH, FakeHid::Report::Feature, c.send_result);
        }
        LogCapture log;
        RunPass();
        EXPECT_EQ(ControllerNames().size(), c.found ? 1u : 0u);
        if(c.line)
        {
            EXPECT_EQ(log.CountContaining(c.line), 1u);
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
        }
        EXPECT_EQ(log.CountContaining("Read -1 bytes from read enable packet"), 1u);
    }
}

TEST_F(MSIDetectionTest, FirmwareBelowTheBoardMinimumYieldsNoDevice)
{
    std::vector<uint8_t> reply(185, 0);
    reply[0] = 0x52;
    for(const char* aprom : {"05", "06"})
    {
        SCOPED_TRACE(aprom);
        dm->Cleanup();
        FakeHid::Reset();
        AddBoard(0x1462, 0x7C56);
        FakeHid::QueueReplyForId(PATH, FakeHid::Report::GetFeature, 0x52, reply);
        QueueFirmware(PATH, aprom, "");
        LogCapture log;
        RunPass();
        bool too_old = std::string(aprom) == "05";
        EXPECT_EQ(ControllerNames().size(), too_old ? 0u : 1u);
        EXPECT_EQ(log.CountContaining("[MSIMotherboard185] Controller firmware below minimum supported version, "
                                      "skipping"),
                  too_old ? 1u : 0u);
        if(too_old)
        {
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
        }
    }
}

TEST_F(MSIDetectionTest, AWrongTypedSwitchEndsOnlyItsOwnDetector)
{
    SetDetectorSettings({{"detectors", {{"MSI Mystic Light MS_7C56", "yes"}}}});
    AddBoard(0x1462, 0x7C56, 0x0001, 0x00, "/dev/hidraw1");
    AddBoard(0x1462, 0x1563, 0x00FF, 0x01, "/dev/hidraw2");
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"MSI MYSTIC LIGHT"});
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw1").empty());
}
