/*
 * Tests the LED preview: the heights of its canvas and dialog, the colour of a painted LED, the
 * animation phase, and how the dashboard opens and closes the dialog. The first three tests build
 * the dialog or canvas directly over strips that the fixture owns. The others press the
 * dashboard's preview button and look for the dialog among the dashboard's children.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "DashboardFixture.h"
#include "KervaniLedPreviewDialog.h"
#include "ZonedDevice.h"

namespace
{

class LedPreviewTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    // The raw pointers stay valid while `owned` grows in later calls, because growing it moves the
    // unique_ptrs and not the devices.
    std::vector<RGBController*> Devices(const std::vector<std::vector<uint32_t>>& zones)
    {
        std::vector<RGBController*> list;
        for(const auto& each : zones)
        {
            owned.push_back(std::make_unique<ZonedDevice>("Strip " + std::to_string(owned.size()), each));
            list.push_back(owned.back().get());
        }
        return list;
    }

    std::vector<std::unique_ptr<ZonedDevice>> owned;
};

TEST_F(LedPreviewTest, HeightFollowsTheLitZones)
{
    // A device takes 72 for one lit zone and 34 more for each further one: { 5, 0, 3 } has two lit
    // zones and needs 106. The expected dialog heights equal the canvas height plus 160, held
    // between 360 and 760: 298 gives 458, while 196 would give 356 and becomes 360.
    const struct
    {
        const char*                        name;
        std::vector<std::vector<uint32_t>> zones;
        bool                               with_null;
        int                                canvas;
        int                                dialog;
    } cases[] = {
        { "no usable device", {}, true, 150, 360 },
        { "zones without LEDs take no room", { { 5, 0, 3 }, { 0, 4 } }, false, 18 + 106 + 72, 360 },
        { "two devices of three zones", { { 5, 6, 7 }, { 1, 2, 3 } }, false, 18 + 2 * 140, 458 },
        { "many devices stop at 760", std::vector<std::vector<uint32_t>>(12, { 8, 8 }), false, 18 + 12 * 106, 760 },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<RGBController*> devices = Devices(c.zones);
        if(c.with_null)
        {
            devices.push_back(nullptr);
        }
        LedPreviewDialog dialog(devices, QStringLiteral("Static"), Qt::red, {}, 100, 50);
        EXPECT_EQ(dialog.Canvas()->minimumHeight(), c.canvas);
        EXPECT_EQ(dialog.size(), QSize(960, c.dialog));
        auto* scroll = dialog.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const QString hint = dialog.findChildren<QLabel*>(QStringLiteral("previewHint")).value(0)->text();
        // The hint counts the entries of the list as passed, so a list with just a null pointer
        // still reads as one device.
        EXPECT_EQ(hint, QStringLiteral("%1 台设备 · 静态").arg(devices.size()));
    }
}

TEST_F(LedPreviewTest, LedsAreScaledByTheBrightness)
{
    const std::vector<RGBController*> devices = Devices({ { 1 } });
    const struct
    {
        int    brightness;
        // 255 * 50 / 100 is 127.5, which is cut to 127.
        QColor expected;
    } cases[] = { { 100, QColor(255, 0, 0) }, { 0, QColor(0, 0, 0) }, { 50, QColor(127, 0, 0) } };
    for(const auto& c : cases)
    {
        LedPreviewCanvas canvas(devices, QStringLiteral("Static"), Qt::red, {}, c.brightness, 50);
        canvas.resize(560, canvas.minimumHeight());
        QImage image(canvas.size(), QImage::Format_ARGB32);
        canvas.render(&image);
        // One LED sits at the middle of the strip of its zone's row.
        const int strip_middle = 85 + (560 - 1 - 22 - 85) / 2;
        // The sampled pixel is (311, 56): 85 + 452 / 2 across, and inside the 90 high canvas of a
        // single device with one zone.
        EXPECT_EQ(image.pixelColor(strip_middle, 1 + 12 + 26 + 17), c.expected) << c.brightness;
    }
}

TEST_F(LedPreviewTest, PhaseAdvancesWithTheSpeed)
{
    const struct
    {
        int   speed;
        float step;
    } cases[] = { { 0, 0.021f }, { 100, 0.056f } };
    for(const auto& c : cases)
    {
        LedPreviewCanvas canvas({}, QStringLiteral("Rainbow"), Qt::red, {}, 100, c.speed);
        canvas.Tick();
        // Two ticks from phase zero show that the steps add up. At speed 0 the animation still
        // moves.
        canvas.Tick();
        EXPECT_FLOAT_EQ(canvas.Phase(), 2 * c.step) << c.speed;
    }
}

class LedPreviewOpener : public LedPreviewTest
{
protected:
    LedPreviewDialog* Open()
    {
        QPushButton* button = ButtonWithText(&dashboard, QStringLiteral("预览"));
        // ASSERT_NE cannot stand here: it returns without a value, and this function has to return
        // a pointer.
        EXPECT_NE(button, nullptr);
        if(button != nullptr)
        {
            button->click();
        }
        return dashboard.findChild<LedPreviewDialog*>();
    }

    // A member of the derived class, so it is destroyed before the devices in the base class that
    // it points to.
    KervaniDashboard dashboard;
};

TEST_F(LedPreviewOpener, OneDialogThatADeviceListChangeCloses)
{
    dashboard.SetDeviceList(Devices({ { 4 }, { 2, 2 } }));
    QPointer<LedPreviewDialog> dialog = Open();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(Open(), dialog.data()); // raised, not a second one
    // findChild returns just the first match, so this count is what rules out a second dialog.
    EXPECT_EQ(dashboard.findChildren<LedPreviewDialog*>().size(), 1);

    const struct
    {
        const char*                              name;
        std::function<void(KervaniDashboard&)>  replace;
    } replacements[] = {
        { "a new device list", [this](KervaniDashboard& d) { d.SetDeviceList(Devices({ { 3 } })); } },
        { "forgetting the devices", [](KervaniDashboard& d) { d.ClearDevices(); } },
    };
    for(const auto& r : replacements)
    {
        SCOPED_TRACE(r.name);
        // Without devices the button opens a message instead of the dialog, so an emptied
        // dashboard gets a list first.
        if(dashboard.TargetControllers(true).empty())
        {
            dashboard.SetDeviceList(Devices({ { 4 } }));
        }
        dialog = Open();
        ASSERT_FALSE(dialog.isNull());
        r.replace(dashboard);
        // Closing hides the dialog at once, but WA_DeleteOnClose deletes it through a posted
        // event, so the pointer can still be used here.
        EXPECT_FALSE(dialog->isVisible());
        // Delivers the pending deletion without running an event loop. The QPointer then turns
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

TEST_F(LedPreviewOpener, WithoutDevicesAMessageOpensInstead)
{
    QString title;
    QString text;
    // Scheduled before the click, because Open does not return until the modal box is closed. The
    // timer fires in the box's own event loop, copies the texts and accepts it.
    QTimer::singleShot(50, [&]() {
        if(auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        {
            title = box->windowTitle();
            text  = box->text();
            box->accept();
        }
    });
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(title, QStringLiteral("灯带预览效果"));
    EXPECT_EQ(text, QStringLiteral("还没有检测到 ARGB 设备。"));
}

} // namespace
