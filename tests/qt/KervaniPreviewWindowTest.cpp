// The window's previews over the demo devices: the preview card shows the
// effect each device runs, the LED preview dialog the panel's effect.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>

#include "ColorNear.h"
#include "DashboardFixture.h"
#include "DemoDevices.h"
#include "KervaniBridge.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniEffectRouter.h"
#include "KervaniLedPreviewDialog.h"
#include "KervaniWindow.h"
#include "TestBinaryChild.h"
#include "WindowFixture.h"

namespace
{

// RED and BLUE both have a green channel of 0, so a blend of the two keeps green at 0. Several
// checks below use that to tell a blend from white, grey or a stray hue.
const QColor RED(255, 0, 0);
const QColor BLUE(0, 0, 255);
const QColor PURPLE(128, 0, 255);
const QColor PINK(255, 0, 160);
const QColor CYAN(0, 255, 255);

// Fixture that starts a shown window over the seven demo devices and finds its preview canvas. The
// fixture owns the devices, while the window reaches them through the raw pointers in
// env_services.scanned.
class PreviewWindow : public DashboardTestEnv, public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The router is a singleton, so effects started by an earlier test of the same process
        // could still be running. StopAll clears them before the devices of this test exist.
        KervaniEffectRouter::SetAuditDirectory(QString::fromStdString(env_services.dir.File("logs").string()));
        KervaniEffectRouter::Instance()->StopAll();
        demo = DemoDevices();
        ASSERT_EQ(demo.size(), 7u);
        for(const auto& device : demo)
        {
            // Only the raw pointer is handed over. The devices stay owned by `demo`, which must
            // keep them alive as long as the window exists.
            env_services.scanned.push_back(device.get());
        }
        window = std::make_unique<KervaniWindow>(nullptr, env_services.services);
        // The test calls the two handlers itself, and then waits up to 10 seconds for the restore
        // to finish. An effect applied earlier could be overwritten by the defaults the restore
        // writes.
        window->OnResourceUpdated(2);
        window->OnMcuSettleFinished();
        // The start-up restore writes its defaults first.
        ASSERT_TRUE(SpinUntil([this]() { return window->IsRestoreDone(); }, 10000));
        dash = window->Dashboard();
        window->resize(1280, 860);
        window->show();
        ProcessPendingEvents();
        // The canvas belongs to the dashboard, so this pointer and `dash` are valid only until
        // TearDown resets the window. A null canvas fails SetUp, and the test body is then not
        // run.
        canvas = dash->findChild<PreviewCanvas*>();
        ASSERT_NE(canvas, nullptr);
    }

    void TearDown() override
    {
        // The window goes first, while the devices and services it points to still exist. Whatever
        // the router still runs is stopped after that, before the fixture's members destroy the
        // devices.
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }

    RGBController* Named(const char* name) const
    {
        for(const auto& device : demo)
        {
            if(device->GetName() == name)
            {
                return device.get();
            }
        }
        return nullptr;
    }

    // Applies the effect to the named devices (every device when empty), as the apply button does.
    void Apply(const QString& effect, const std::vector<QColor>& colors, std::vector<const char*> names = {})
    {
        // `colors` must hold at least one entry, because colors[0] is passed as the base colour. A
        // failed assertion in here leaves only this helper, and the calling test carries on.
        QStringList locations;
        for(const auto& device : demo)
        {
            const bool wanted = names.empty() || std::find_if(names.begin(), names.end(), [&](const char* n) {
                                                     return device->GetName() == n;
                                                 }) != names.end();
            if(wanted)
            {
                locations << QString::fromStdString(device->GetLocation());
            }
        }
        ASSERT_TRUE(dash->SelectDevicesByLocation(locations));
        // The 100 is the brightness in percent. The dialog test passes 70 in the same place and
        // expects colours scaled by 0.7.
        dash->SetCurrentEffect(effect, colors[0], 100, 50, 1, colors);
        window->ApplyEffect(false);
        ProcessPendingEvents();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // window goes before the devices and the devices before the services that list them.
    WindowTestServices                          env_services{ R"({"Kervani": {"layout": "kervani"}})" };
    std::vector<std::unique_ptr<RGBController>> demo;
    std::unique_ptr<KervaniWindow>              window;
    KervaniDashboard*                           dash   = nullptr;
    PreviewCanvas*                              canvas = nullptr;
};

// Runs each effect on one device and reads the canvas's colours over 20 phase steps. Each LED
// colour must pass the case's own test at every step, and the colours must change or stay as
// `moves` says.
TEST_F(PreviewWindow, TheCardShowsTheSoftwareEffectThatRuns)
{
    // The hues are 240, 270, 322 and 180 degrees. The lower limit of 175 in the last case lets all
    // four pass and rejects red (0), yellow (60) and green (120). A colour without a hue reports
    // -1 and passes there, which is why white is checked separately.
    const std::vector<QColor> chosen = { BLUE, PURPLE, PINK, CYAN };
    const struct
    {
        const char*                              what;
        QString                                  effect;
        std::vector<QColor>                      colors;
        std::function<bool(const QColor&)>       fits;
        bool                                     moves;
    } cases[] = {
        { "static red", "Static", { RED }, [](const QColor& c) { return c == RED; }, false },
        { "static blue", "Static", { BLUE }, [](const QColor& c) { return c == BLUE; }, false },
        // Between the two colours, never white or grey.
        { "wave", "Wave", { RED, BLUE }, [](const QColor& c) { return c.green() == 0 && c.red() + c.blue() > 0; }, true },
        { "rotating star", "Rotate Star", { RED, BLUE }, [](const QColor& c) { return c.green() == 0; }, true },
        { "raining", "Raining", { RED, BLUE }, [](const QColor& c) { return c.green() == 0; }, true },
        { "multicolour cycle", "Multicolor CYCLING", { RED, BLUE },
          [](const QColor& c) { return c.green() == 0 && c.red() + c.blue() > 0; }, true },
        // Blue, purple, pink and cyan: no red, yellow or green.
        { "cycle breathing", "Cycle Breathing", chosen,
          [](const QColor& c) { return c.value() == 0 || c.hsvHue() >= 175 || c.hsvHue() < 0; }, true },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Selecting one device makes the card's controller predictable. With every device
        // selected, the comparison on the next line would depend on which one the card picks.
        Apply(c.effect, c.colors, { "Demo LED Strip" });
        ASSERT_EQ(canvas->controller, Named("Demo LED Strip"));
        EXPECT_EQ(canvas->effect.toLower(), c.effect.toLower());
        std::vector<QColor> first;
        for(int step = 0; step < 20; step++)
        {
            for(int i = 0; i < 36; i++)
            {
                const QColor led = canvas->LedColor(i, 36);
                EXPECT_TRUE(c.fits(led)) << "LED " << i << " at step " << step << ": " << led.name().toStdString();
                EXPECT_FALSE(ColorNear(led, QColor(255, 255, 255), 30)) << "white LED " << i;
                // The colours of step 0 are kept as the reference for the movement check after the
                // loop.
                if(step == 0)
                {
                    first.push_back(led);
                }
            }
            // No events are processed inside the loop, so the canvas's timer cannot fire and the
            // phase moves by exactly these steps.
            canvas->phase += 0.35;
        }
        // A moving effect is not frozen; a still one is the same at every step.
        bool changed = false;
        for(int i = 0; i < 36; i++)
        {
            // Compares the phase after 20 steps, 20 x 0.35 = 7.0 beyond the start, with step 0.
            // One differing LED is enough to count as movement.
            changed = changed || canvas->LedColor(i, 36) != first[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(changed, c.moves);
        // A still effect must also leave the timer stopped, so that the card does not repaint for
        // nothing.
        EXPECT_EQ(canvas->timer->isActive(), c.moves && canvas->isVisible());
    }

    // The painted strip is the colour too.
    Apply(QStringLiteral("Static"), { RED }, { "Demo LED Strip" });
    QImage image(canvas->size(), QImage::Format_ARGB32);
    canvas->render(&image);
    int red = 0;
    // Searches the lowest 40 rows and keeps the best one, so the check does not depend on the
    // exact row where the bars are painted.
    for(int y = image.height() - 40; y < image.height(); y++)
    {
        int row = 0;
        for(int x = 0; x < image.width(); x++)
        {
            row += image.pixelColor(x, y) == RED ? 1 : 0;
        }
        red = std::max(red, row);
    }
    EXPECT_GT(red, image.width() / 2) << "the LED bars across the strip";
}

// The variable has two uses: its presence marks the child process, and its value is the scale the
// child expects.
const char* const SCALE_CHILD_VARIABLE = "KERVANI_PREVIEW_SCALE_CHILD";

// Share of the 2 x 2 pixel blocks of `box` whose four pixels differ: 0 for a
// picture drawn at half the resolution and doubled.
double MixedBlocks(const QImage& image, const QRect& box)
{
    int mixed = 0;
    int all   = 0;
    // QRect's bottom and right are inclusive, so the conditions keep a whole block inside the box
    // and drop an odd last row or column. Blocks match doubled pixels only when the box starts at
    // even coordinates, as the title box does at ratio 2 (50, 86).
    for(int y = box.top(); y + 1 <= box.bottom(); y += 2)
    {
        for(int x = box.left(); x + 1 <= box.right(); x += 2)
        {
            const QRgb p = image.pixel(x, y);
            mixed += p != image.pixel(x + 1, y) || p != image.pixel(x, y + 1) || p != image.pixel(x + 1, y + 1) ? 1 : 0;
            all++;
        }
    }
    // A box too small for one block gives 0 instead of a division by zero.
    return all > 0 ? static_cast<double>(mixed) / all : 0.0;
}

// Child side, on a screen of the scale the parent set: the card's frame has
// the screen's pixels and its title is drawn at them.
class PreviewScaleChild : public PreviewWindow
{
protected:
    void SetUp() override
    {
        // In an ordinary run of the test binary the variable is empty and the base SetUp is not
        // reached. TearDown still runs then, with a null window, which reset accepts.
        if(qEnvironmentVariableIsEmpty(SCALE_CHILD_VARIABLE))
        {
            GTEST_SKIP() << "runs as the second process of PreviewWindow.TheCardHasTheScreensPixels";
        }
        PreviewWindow::SetUp();
    }
};

TEST_F(PreviewScaleChild, Card)
{
    const qreal ratio = qEnvironmentVariable(SCALE_CHILD_VARIABLE).toDouble();
    // An exact comparison of floating-point numbers works here because 2 and 0.625 (5/8) both have
    // exact binary forms.
    ASSERT_EQ(canvas->devicePixelRatioF(), ratio);
    Apply(QStringLiteral("Static"), { RED }, { "Demo LED Strip" });
    ASSERT_TRUE(canvas->isVisible());
    const QImage frame = canvas->Frame();
    EXPECT_EQ(frame.size(), canvas->size() * ratio);
    EXPECT_EQ(frame.devicePixelRatio(), ratio);
    // The LED bars across the strip, in the frame and, where Qt paints at the
    // ratio (not below 1), in the painted card.
    const auto red_across = [ratio](const QImage& image) {
        int red = 0;
        for(int x = 0; x < image.width(); x++)
        {
            // Reads a single row 25 logical pixels above the bottom edge: 50 device pixels at
            // ratio 2, and 15 at 0.625, where 15.625 is truncated.
            red += image.pixelColor(x, image.height() - static_cast<int>(25 * ratio)) == RED ? 1 : 0;
        }
        return red > image.width() / 2;
    };
    EXPECT_TRUE(red_across(frame));
    const QImage painted = canvas->grab().toImage();
    if(ratio >= 1)
    {
        ASSERT_EQ(painted.size(), frame.size());
        EXPECT_TRUE(red_across(painted));
    }
    if(ratio >= 2)
    {
        // The title line, from 42 px below the top, 23 pt high.
        const QRect title = QRectF(25 * ratio, 43 * ratio, 260 * ratio, 34 * ratio).toAlignedRect();
        EXPECT_GT(MixedBlocks(frame, title), 0.02);
        EXPECT_GT(MixedBlocks(painted, title), 0.02);
    }
}

// The card at the screen's scale: at 2 and at the small screens' 0.625 its
// frame has the screen's pixels, and at 2 its title is sharp.
TEST_F(PreviewWindow, TheCardHasTheScreensPixels)
{
    for(const char* scale : { "2", "0.625" })
    {
        // Qt reads QT_SCALE_FACTOR when the application object is created, so each scale needs a
        // process of its own.
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        StartTestBinaryChild(child, QStringLiteral("PreviewScaleChild.Card"),
                             TestBinaryChildEnvironment({ { QString::fromLatin1(SCALE_CHILD_VARIABLE), QString::fromLatin1(scale) },
                                                          { QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale) } }));
        ASSERT_TRUE(child.waitForFinished(60000)) << scale;
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << scale << "\n" << output.toStdString();
        // The exit code alone is not enough: a skipped test, or a filter that matches nothing,
        // also ends with 0. The summary line proves that the one test really ran.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << scale << "\n" << output.toStdString();
    }
}

// The dialog previews the panel's effect before it is applied: every LED of
// every device shows it, while the devices run other effects.
TEST_F(PreviewWindow, TheDialogShowsThePanelsEffectOnEveryDevice)
{
    const QColor GREEN(0, 255, 0);
    const QColor YELLOW(255, 255, 0);
    // Sets every device to Rainbow first, then gives two of them effects of their own. None of
    // them runs Raining, so the expected colours can only come from the panel.
    Apply(QStringLiteral("Rainbow"), { RED, GREEN, YELLOW });
    Apply(QStringLiteral("Static"), { BLUE }, { "Demo Matrix Panel" });
    Apply(QStringLiteral("Wave"), { GREEN, YELLOW }, { "Demo Mouse" });
    const std::vector<QColor> shown = { RED, BLUE };
    // Changes only the panel's settings. ApplyEffect is not called, so the devices keep their
    // effects.
    dash->SetCurrentEffect(QStringLiteral("Raining"), RED, 70, 50, 1, shown);
    dash->OpenLedPreview();
    auto* dialog = dash->findChild<LedPreviewDialog*>();
    ASSERT_NE(dialog, nullptr);
    LedPreviewCanvas* rows = dialog->Canvas();
    rows->Tick();
    rows->Tick();

    QStringList hints;
    for(QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("previewHint")))
    {
        hints << label->text();
    }
    EXPECT_TRUE(hints.first().endsWith(EffectDisplayEntry(QStringLiteral("Raining")).label)) << hints.first().toStdString();

    for(std::size_t d = 0; d < demo.size(); d++)
    {
        RGBController* device = demo[d].get();
        SCOPED_TRACE(device->GetName());
        int leds = 0;
        for(uint32_t z = 0; z < device->GetZoneCount(); z++)
        {
            const auto n = static_cast<uint32_t>(device->GetZoneLEDsCount(z));
            for(uint32_t k = 0; k < n; k++)
            {
                // Each zone has its own phase offset. Zone 1 of device 2, for example, is shifted
                // by (1 + 14) x 0.13 = 1.95. The phase is read from the canvas, so the test need
                // not know how far a tick moves it.
                const double t    = rows->Phase() + (z + 7.0 * static_cast<double>(d)) * 0.13;
                const QColor want = ScaleColor(EffectPreviewColor(QStringLiteral("Raining"), RED, t, static_cast<int>(k),
                                                                  static_cast<int>(n), shown),
                                               0.7);
                ASSERT_EQ(rows->LedColor(d, z, k, n), want) << "zone " << z << " LED " << k;
                leds++;
            }
        }
        // Guards against an empty pass: a device without zones or LEDs would skip both inner loops
        // and check nothing.
        ASSERT_GT(leds, 1);
    }
    dialog->close();
}

} // namespace
