/*
 * Drives the system information page through its child widgets and compares the text it shows with
 * what simulated buses return or log. Tests register buses with a detection manager of their own,
 * build the page, set its boxes by object name, click a button and read the result box. The
 * expected scan and dump come from calling the i2c tools directly on the same bus. A bus appears
 * in the page's list if it was registered before the page was built, or once a resource update
 * announces it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <nlohmann/json.hpp>

#include "DetectionManager.h"
#include "LumivexSystemInfoPage.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "SimulatedSMBus.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"
#include "i2c_tools.h"

namespace
{

// A detection manager of the test's own with one simulated bus: a register
// file at 0x50 whose register 0 holds 0x0A.
class SystemInfoPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt widgets need an application object before the first one is constructed, so this comes
        // ahead of everything else.
        QtTestApp();
        detection = std::make_unique<DetectionManager>();
        resources = MakeTempResourceManager(config, nlohmann::json::object());
        bus       = AddBus("Simulated bus");
        bus->Add<RegisterFileChip>(0x50).regs[0] = 0x0A;
    }
    void TearDown() override
    {
        // Tears down in reverse order of creation, so the page never outlives the managers. One
        // test also calls this in mid-run, which works because resetting an empty pointer does
        // nothing.
        page.reset();
        resources.reset();
        detection.reset();
    }

    // Hands the new bus to the detection manager; the returned pointer only borrows it and dangles
    // once detection frees its buses.
    SimulatedSMBus* AddBus(const char* name)
    {
        auto* added = new SimulatedSMBus();
        std::snprintf(added->device_name, sizeof(added->device_name), "%s", name);
        detection->RegisterI2CBus(added);
        return added;
    }

    // Returns null when no child has both this object name and this type, and callers dereference
    // the result unchecked, so renaming a widget in the page crashes these tests.
    template <class T> T* Child(const char* name) const { return page->findChild<T*>(QString::fromLatin1(name)); }
    std::string Text() const { return Child<QPlainTextEdit>("SMBusDataText")->toPlainText().toStdString(); }
    // The box keeps the lines, not their CR LF ends.
    static std::string Lines(std::string text)
    {
        std::erase(text, '\r');
        return text;
    }

    TempConfigDir                          config;
    std::unique_ptr<DetectionManager>      detection;
    std::unique_ptr<ResourceManager>       resources;
    SimulatedSMBus*                        bus = nullptr;
    std::unique_ptr<LumivexSystemInfoPage> page;
};

// One click of the command button: mode is the index in the mode box, data the text typed as the
// value, fail makes the next word access fail. An empty logged string means the bus log is not
// checked.
struct CommandCase
{
    const char* name;
    int         mode;
    int         address;
    int         reg;
    const char* data;
    bool        fail;
    std::string shown;
    std::string logged;
};

TEST_F(SystemInfoPageTest, CommandsReachTheBusAsTheTableSays)
{
    page = std::make_unique<LumivexSystemInfoPage>();
    // Reads show bare hex, so 0x0A gives "a", and a failed one gives "ffff". Written values are
    // parsed by prefix and cut to the access width: 0x1FF becomes ff, octal 010 becomes 08,
    // 0x12345 becomes 2345, and text that is no number becomes 0.
    const std::vector<CommandCase> cases = {
        {"read byte data", 1, 0x50, 0x00, "", false, "a", "50 R byte_data 00 -> 0a"},
        {"read byte, no chip", 0, 0x51, 0x00, "", false, "ffff", ""},
        {"failed word read", 2, 0x50, 0x00, "", true, "ffff", ""},
        {"write byte, hex wider than a byte", 4, 0x50, 0x00, "0x1FF", false, "", "50 W byte ff"},
        {"write byte, octal", 4, 0x50, 0x00, "010", false, "", "50 W byte 08"},
        {"write byte, no number", 4, 0x50, 0x00, "abc", false, "", "50 W byte 00"},
        {"write byte data", 5, 0x50, 0x03, "7", false, "", "50 W byte_data 03 07"},
        {"write word data", 6, 0x50, 0x04, "0x12345", false, "", "50 W word 04 2345"},
    };
    for(const CommandCase& c : cases)
    {
        bus->ClearLog();
        if(c.fail)
        {
            bus->FailNext(SimOp::WordData);
        }
        Child<QComboBox>("CommandModeComboBox")->setCurrentIndex(c.mode);
        Child<QSpinBox>("CommandAddressBox")->setValue(c.address);
        Child<QSpinBox>("CommandRegisterBox")->setValue(c.reg);
        Child<QLineEdit>("CommandWriteDataLineEdit")->setText(QString::fromLatin1(c.data));
        // Stale text goes in first, so the empty result expected of a write proves that the box
        // was cleared.
        Child<QPlainTextEdit>("SMBusDataText")->setPlainText(QStringLiteral("old"));
        Child<QPushButton>("CommandButton")->click();
        EXPECT_EQ(Text(), c.shown) << c.name;
        if(!c.logged.empty())
        {
            ASSERT_FALSE(bus->Log().empty()) << c.name;
            // Only the last entry is compared, so earlier accesses of the same click would go
            // unnoticed.
            EXPECT_EQ(bus->Log().back(), c.logged) << c.name;
        }
    }
}

TEST_F(SystemInfoPageTest, ShowsTheScanAndTheDumpOfTheChosenBus)
{
    SimulatedSMBus* second = AddBus("Second bus");
    second->Add<RegisterFileChip>(0x2C);
    page = std::make_unique<LumivexSystemInfoPage>();
    auto* buses = Child<QComboBox>("SMBusAdaptersBox");
    ASSERT_EQ(buses->count(), 2);
    EXPECT_EQ(buses->itemText(0).toStdString(), "Simulated bus");
    EXPECT_EQ(buses->currentIndex(), 0);

    Child<QComboBox>("SMBusDetectionModeBox")->setCurrentIndex(1);
    Child<QPushButton>("DetectButton")->click();
    EXPECT_EQ(Text(), Lines(i2c_detect(bus, 1)));
    // Guards against the comparison above passing on two equally useless texts: the chip at 0x50
    // must really be found.
    EXPECT_NE(Text().find("50: 50"), std::string::npos);

    buses->setCurrentIndex(1);
    // Only the second bus has a chip at 0x2C, so the dump also shows that the new choice of bus
    // took effect.
    Child<QSpinBox>("DumpAddressBox")->setValue(0x2C);
    Child<QPushButton>("DumpButton")->click();
    EXPECT_EQ(Text(), Lines(i2c_dump(second, 0x2C)));
}

TEST_F(SystemInfoPageTest, BusListFollowsTheNoticeAndEmptyListDoesNothing)
{
    // Drops the managers from SetUp to start again without a bus. The bus member is stale from
    // here on and must not be used in this test.
    TearDown();
    detection = std::make_unique<DetectionManager>();
    resources = MakeTempResourceManager(config, nlohmann::json::object());
    page      = std::make_unique<LumivexSystemInfoPage>();
    EXPECT_EQ(Child<QComboBox>("SMBusAdaptersBox")->count(), 0);
    Child<QPlainTextEdit>("SMBusDataText")->setPlainText(QStringLiteral("kept"));
    for(const char* button : {"DetectButton", "DumpButton", "CommandButton"})
    {
        Child<QPushButton>(button)->click();
        EXPECT_EQ(Text(), "kept") << button;
    }

    AddBus("Late bus");
    AddBus("Later bus");
    resources->SignalResourceManagerUpdate(RESOURCE_UPDATE_I2C_BUSES_CHANGED);
    // The list is checked only after pending events have run, so the page may handle the notice
    // through the event queue.
    ProcessPendingEvents();
    auto* buses = Child<QComboBox>("SMBusAdaptersBox");
    ASSERT_EQ(buses->count(), 2);
    EXPECT_EQ(buses->currentIndex(), 0);
    EXPECT_EQ(buses->itemText(1).toStdString(), "Later bus");
}

// Buses freed before their notice arrives: the box still names them, yet no
// action reaches a freed bus.
TEST_F(SystemInfoPageTest, ActionsFindNoBusOnceDetectionFreedThem)
{
    AddBus("Second bus");
    page = std::make_unique<LumivexSystemInfoPage>();
    auto* buses = Child<QComboBox>("SMBusAdaptersBox");
    ASSERT_EQ(buses->count(), 2);
    buses->setCurrentIndex(1);
    detection->UnregisterAll();
    bus = nullptr;
    // No events were processed since the buses went away, so the box still offers both names and
    // the clicks below act on a stale choice.
    EXPECT_EQ(buses->count(), 2);
    Child<QPlainTextEdit>("SMBusDataText")->setPlainText(QStringLiteral("kept"));
    for(const char* button : {"DetectButton", "DumpButton", "CommandButton"})
    {
        Child<QPushButton>(button)->click();
        EXPECT_EQ(Text(), "kept") << button;
    }
}

}
