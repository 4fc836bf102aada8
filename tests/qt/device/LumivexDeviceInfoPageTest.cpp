/*
 * Checks the page that lists a device's properties as text. The tests read the value labels by
 * object name and compare them with the described device, then change the device and signal events
 * to see which of them refresh the page. The page registers itself with the device under its own
 * address, and the last test shows that deleting the page takes this registration back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QLabel>

#include <nlohmann/json.hpp>

#include "FakeRGBController.h"
#include "LumivexDeviceInfoPage.h"
#include "QtTestApp.h"
#include "RGBControllerJSON.h"

namespace
{
// The name has to be that of an existing label, as the result of the search is used directly.
std::string Value(LumivexDeviceInfoPage& page, const char* name)
{
    return page.findChild<QLabel*>(QString::fromLatin1(name))->text().toStdString();
}

bool Registered(RGBController& device, void* arg)
{
    // The list belongs to the device and is guarded by this mutex. Only addresses are compared, so
    // a deleted page may be asked about too.
    std::lock_guard<std::mutex> lock(device.callback_mutex);
    return std::find(device.update_callback_args.begin(), device.update_callback_args.end(), arg) !=
           device.update_callback_args.end();
}
}

TEST(DeviceInfoPageTest, FlagsTextListsKnownBitsInOrder)
{
    struct Case
    {
        uint32_t    flags;
        const char* text;
    };
    // Names follow the order of the bits from low to high. The bit 0x1000 has no name and adds
    // neither text nor a comma.
    const Case cases[] = {
        {0x0, ""},
        {0x1000, ""},
        {0x1 | 0x8, "Local, Hidden"},
        {0x2 | 0x4 | 0x100, "Remote, Virtual, Reset Before Update"},
        {0x10000 | 0x20000 | 0x1000000 | 0x2000000,
         "Manually Configurable Name, Manually Configurable Device Specific, Manually Configured Name, "
         "Manually Configured Device Specific"},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(LumivexDeviceInfoPage::FlagsText(c.flags), c.text) << std::hex << c.flags;
    }
}

TEST(DeviceInfoPageTest, ShowsTheDeviceAndRefreshesOnlyWhenConfigured)
{
    QtTestApp();
    FakeRGBController device;
    // The flags value 9 is 0x1 | 0x8, which reads "Local, Hidden" below.
    DeviceFromJson(nlohmann::json::parse(R"({"name":"Strip","vendor":"Acme","description":"A strip","version":"1.2",
        "serial":"S1","location":"HID: /dev/x","flags":9,"type":0})"), &device);
    LumivexDeviceInfoPage page(&device);
    EXPECT_EQ(Value(page, "NameValue"), "Strip");
    EXPECT_EQ(Value(page, "DisplayNameValue"), "Strip");
    EXPECT_EQ(Value(page, "VendorValue"), "Acme");
    EXPECT_EQ(Value(page, "SerialValue"), "S1");
    EXPECT_EQ(Value(page, "FlagsValue"), "Local, Hidden");
    EXPECT_FALSE(page.findChild<QLabel*>("DisplayNameValue")->wordWrap());
    EXPECT_TRUE(page.findChild<QLabel*>("NameValue")->wordWrap());

    // Writing the field sends no event, so the page keeps the old text until a signal makes it
    // read the device again.
    device.description = "Changed";
    device.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
    // Gives a refresh that might have been posted the chance to run before the old text is
    // expected.
    QCoreApplication::processEvents();
    EXPECT_EQ(Value(page, "DescriptionValue"), "A strip");
    device.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE);
    EXPECT_TRUE(SpinUntil([&] { return Value(page, "DescriptionValue") == "Changed"; }));
}

// A device that outlives its page no longer calls into it.
TEST(DeviceInfoPageTest, UnregistersWhenDeletedWhileTheDeviceLives)
{
    QtTestApp();
    FakeRGBController device;
    auto*             page = new LumivexDeviceInfoPage(&device);
    // Without this check the later "not registered" could pass for a page that had not registered
    // at all.
    ASSERT_TRUE(Registered(device, page));
    delete page;
    EXPECT_FALSE(Registered(device, page));
    // A callback left behind would now run with the address of the deleted page.
    device.SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE);
    QCoreApplication::processEvents();
}
