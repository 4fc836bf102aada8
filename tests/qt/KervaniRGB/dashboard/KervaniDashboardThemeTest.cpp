/*
 * Puts the dashboard into its light and dark themes and checks the result, partly by comparing
 * style sheet strings and partly by reading pixels out of grabbed images. Several tests switch one
 * dashboard back and forth, while the dialog and menu tests build a new one per theme. Opening a
 * dialog or menu blocks the caller, so those tests queue a zero-delay timer first, which inspects
 * and closes the popup from inside its event loop. The findings come back through captured locals
 * whose start values mean that the callback never got that far.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "DashboardFixture.h"
#include "KervaniDashboardTheme.h"
#include "KervaniDeviceRail.h"
#include "KervaniSwatchButton.h"
#include "SettingsManager.h"
#include "TempResourceManager.h"
#include "WidgetLightness.h"

namespace
{

// Every style sheet below the dashboard, by object path.
std::map<QString, QString> StyleSheets(QWidget* root)
{
    std::map<QString, QString> sheets;
    sheets[QStringLiteral("/")] = root->styleSheet();
    // The running index keeps widgets with equal or empty object names apart, for example "4#" and
    // "5#". Two snapshots therefore compare only while the widget tree keeps its order: a child
    // added or removed in between shifts the later keys.
    int index = 0;
    for(QWidget* widget : root->findChildren<QWidget*>())
    {
        sheets[QStringLiteral("%1#%2").arg(index++).arg(widget->objectName())] = widget->styleSheet();
    }
    return sheets;
}

class KervaniDashboardThemeTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    // The controller line among the "accent" labels.
    QLabel* Mcu(KervaniDashboard& dashboard)
    {
        // The object name is shared by several labels, so the text decides and the first one
        // containing "MCU" wins. The texts for the different controller states keep that word,
        // which lets the lookup work after SetMcuState too.
        for(QLabel* label : dashboard.findChildren<QLabel*>("accent"))
        {
            if(label->text().contains(QLatin1String("MCU")))
            {
                return label;
            }
        }
        return nullptr;
    }
};

TEST_F(KervaniDashboardThemeTest, LightThenDarkRestoresEveryDarkStyle)
{
    KervaniDashboard dashboard;
    // Dark is applied explicitly so that the snapshot does not depend on the theme a new dashboard
    // starts with.
    dashboard.ApplyThemeStyles(false);
    // The state is set before the snapshot because the controller line's colour depends on state
    // and theme together, and the switch has to recompute it.
    dashboard.SetMcuState(1);
    const std::map<QString, QString> dark = StyleSheets(&dashboard);
    EXPECT_EQ(dashboard.findChild<QFrame*>("veskMascotCard")->styleSheet(), MascotCardStyleSheet(false));
    EXPECT_EQ(Mcu(dashboard)->styleSheet(), "color:#59E3A7; font-size:11px;");

    dashboard.ApplyThemeStyles(true);
    EXPECT_TRUE(dashboard.IsLightTheme());
    const std::map<QString, QString> light = StyleSheets(&dashboard);
    // The effects panel's status line is "accent" too: the MCU line's two
    // styles are checked by the label itself.
    for(const char* name : { "veskMascotCard", "currentEffectCard" })
    {
        // The key ends with the object name, so a suffix match finds the card whatever its index.
        // The full key then looks up the same widget in the dark snapshot, where at() throws if
        // the tree order has changed.
        const auto it = std::find_if(light.begin(), light.end(), [&](const auto& e) { return e.first.endsWith(name); });
        ASSERT_NE(it, light.end()) << name;
        EXPECT_NE(it->second, dark.at(it->first)) << name;
    }
    // The theme switch must change only the colour of this line: the connected state set earlier
    // has to survive it.
    EXPECT_EQ(Mcu(dashboard)->text(), "●  MCU 已连接");
    EXPECT_EQ(Mcu(dashboard)->styleSheet(), "color:#2F7A5E; font-size:11px;");

    dashboard.ApplyThemeStyles(false);
    // Comparing the whole maps catches a single widget that kept a light style, and also a widget
    // that the two switches added or removed.
    EXPECT_EQ(StyleSheets(&dashboard), dark);
    EXPECT_FALSE(dashboard.findChild<QLabel*>("veskMascotImage")->pixmap().isNull());
}

// The centre and effects panels sit in scroll areas and are painted in the
// theme's panel colour, not see-through: over a red backdrop a point inside
// each, above its content, shows the panel.
TEST_F(KervaniDashboardThemeTest, PanelsInScrollAreasKeepTheThemeBackground)
{
    QWidget backdrop;
    backdrop.setObjectName(QStringLiteral("backdrop"));
    // The selector names the backdrop itself. A rule without it would cascade to the dashboard's
    // widgets and paint them red as well.
    backdrop.setStyleSheet(QStringLiteral("QWidget#backdrop { background:#FF0000; }"));
    auto* dashboard = new KervaniDashboard(&backdrop);
    auto* fill      = new QVBoxLayout(&backdrop);
    // Without margins the dashboard covers the whole backdrop, so red can reach the picture only
    // through the dashboard's own widgets.
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(dashboard);
    backdrop.resize(1280, 820);
    // The window must really be shown, because the panel search below relies on isVisible(), which
    // is false for children of a window that is not on screen.
    backdrop.show();
    for(const bool light : { true, false })
    {
        dashboard->ApplyThemeStyles(light);
        // Lets the pending layout and repaint events of the switch run before the picture is
        // taken.
        QApplication::processEvents();
        const QImage picture = backdrop.grab().toImage();
        for(const char* name : { "centerPanel", "colorPanel" })
        {
            QFrame* panel = nullptr;
            for(QFrame* frame : dashboard->findChildren<QFrame*>(QString::fromLatin1(name)))
            {
                // Several frames may carry the same name; the last visible one is kept, and null
                // remains if none is visible.
                panel = frame->isVisible() ? frame : panel;
            }
            ASSERT_NE(panel, nullptr) << name;
            const QColor seen = picture.pixelColor(panel->mapTo(&backdrop, QPoint(panel->width() / 2, 5)));
            // rgba(255,255,255,0.95) or rgba(24,15,39,0.95) over red.
            const QColor expected = light ? QColor(255, 242, 242) : QColor(36, 14, 37);
            // The tolerance of 12 absorbs rounding. A see-through panel would show pure red and
            // miss by far more: 242 in green alone for light, 219 + 14 = 233 for dark.
            EXPECT_LE(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green()), 12)
                << name << " light " << light << ": " << seen.name().toStdString();
        }
    }
}

// The colour list is built before the window picks its theme: its swatches
// and the disabled delete button of a one-colour list follow the switch.
TEST_F(KervaniDashboardThemeTest, ColourListFollowsTheTheme)
{
    KervaniDashboard dashboard;
    // The list at the end holds a single colour, which is what makes the delete button disabled.
    dashboard.SetCurrentEffect(QStringLiteral("Breathing"), QColor(255, 0, 0), 80, 60, 0, { QColor(255, 0, 0) });
    // Light comes twice so that both directions of the switch are covered, including the return
    // from dark.
    for(const bool light : { true, false, true })
    {
        dashboard.ApplyThemeStyles(light);
        QPushButton* remove = nullptr;
        for(QPushButton* button : dashboard.findChildren<QPushButton*>("colorDeleteButton"))
        {
            // Buttons of unused rows are hidden but still found. isHidden() is asked rather than
            // isVisible(), since this dashboard is never shown and isVisible() would be false for
            // every button.
            remove = button->isHidden() ? remove : button;
        }
        ASSERT_NE(remove, nullptr);
        ASSERT_FALSE(remove->isEnabled());
        // Inside the round button, above its sign.
        const QColor fill = remove->grab().toImage().pixelColor(15, 5);
        // Both sides are booleans: the fill has to be in the upper half of the lightness range
        // exactly when the theme is light.
        EXPECT_EQ(fill.lightness() > 128, light) << "light " << light << ": " << fill.name().toStdString();
        for(SwatchButton* swatch : dashboard.findChildren<SwatchButton*>())
        {
            // Hidden swatches are exempt; one that is in use must carry the current theme.
            EXPECT_TRUE(swatch->isHidden() || swatch->light_theme == light) << "light " << light;
        }
    }
}

TEST_F(KervaniDashboardThemeTest, McuLineFollowsTheState)
{
    KervaniDashboard dashboard;
    dashboard.ApplyThemeStyles(false);
    // States 1 and 2 have texts of their own. The values 0 and 7 share the "检测中" line, so an
    // unknown state falls back to it.
    const struct
    {
        int         state;
        const char* text;
        const char* dark_style;
    } cases[] = {
        { 1, "●  MCU 已连接", "color:#59E3A7; font-size:11px;" }, { 2, "●  MCU 未连接", "color:#F08A9B; font-size:11px;" },
        { 0, "●  MCU 检测中", "color:#E6B85C; font-size:11px;" }, { 7, "●  MCU 检测中", "color:#E6B85C; font-size:11px;" },
    };
    for(const auto& c : cases)
    {
        dashboard.SetMcuState(c.state);
        // The raw value is kept even when it is unknown: after SetMcuState(7) the getter returns
        // 7, not 0.
        EXPECT_EQ(dashboard.McuState(), c.state);
        EXPECT_EQ(Mcu(dashboard)->text(), QString::fromUtf8(c.text)) << c.state;
        EXPECT_EQ(Mcu(dashboard)->styleSheet(), c.dark_style) << c.state;
    }
}

TEST_F(KervaniDashboardThemeTest, MascotIsCroppedToItsVisiblePixels)
{
    QImage framed(20, 10, QImage::Format_ARGB32);
    framed.fill(qRgba(255, 0, 0, 8)); // below the alpha threshold
    for(int x = 4; x <= 9; x++)
    {
        // Alpha 9 is one step above the 8 of the surrounding red, so this row pins the threshold
        // from its visible side.
        framed.setPixel(x, 3, qRgba(0, 0, 255, 9));
    }
    framed.setPixel(6, 7, qRgba(0, 0, 255, 255));
    // The visible pixels span x 4 to 9 and y 3 to 7, both ends included, which makes 6 by 5.
    EXPECT_EQ(CropToVisiblePixels(framed).size(), QSize(6, 5));
    // The crop's origin is the source pixel (4, 3), and its faint alpha of 9 must come through
    // unchanged.
    EXPECT_EQ(CropToVisiblePixels(framed).pixel(0, 0), qRgba(0, 0, 255, 9));

    QImage clear(20, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // With no visible pixel there is no box to crop to, and the image keeps its 20 by 10 size
    // instead of becoming empty.
    EXPECT_EQ(CropToVisiblePixels(clear).size(), clear.size());
}

// The group-name dialog opens in the dashboard's theme: dark in the dark
// window, light in the light one, its field too.
TEST_F(KervaniDashboardThemeTest, RenameDialogWearsTheTheme)
{
    for(const bool light : { false, true })
    {
        KervaniDashboard dashboard;
        dashboard.ApplyThemeStyles(light);
        dashboard.AddDeviceGroup();
        const int id       = dashboard.SelectedGroupId();
        int       backdrop = -1;
        int       field    = -1;
        // RenameDeviceGroup returns only after the dialog has closed, so this must be queued
        // before the call. The captured references stay valid because the locals outlive that
        // blocking call.
        QTimer::singleShot(0, &dashboard, [&]() {
            // A failed ASSERT in here leaves only the lambda. The dialog then stays open until the
            // second timer closes it, and the -1 left in backdrop fails the test afterwards.
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            backdrop          = PaintedLightness(dialog, QPoint(3, 3));
            QLineEdit* text   = dialog->findChild<QLineEdit*>();
            // Half plus a third of the width puts the point at five sixths of the field, away from
            // text that starts at the left.
            field             = PaintedLightness(text, text->rect().center() + QPoint(text->width() / 3, 0));
            dialog->reject();
        });
        // The dashboard is the timer's context object, so its destruction at the end of the pass
        // cancels the shot and it cannot close the next pass's dialog.
        QTimer::singleShot(5000, &dashboard, []() {
            if(QWidget* modal = QApplication::activeModalWidget())
            {
                modal->close();
            }
        });
        dashboard.RenameDeviceGroup(id);
        ASSERT_GE(backdrop, 0) << light;
        // The two limits mirror each other: light must be as close to white as dark is to black.
        for(const int lightness : { backdrop, field })
        {
            if(light)
            {
                EXPECT_GT(lightness, 255 - DARK_LIGHTNESS);
            }
            else
            {
                EXPECT_LT(lightness, DARK_LIGHTNESS);
            }
        }
    }
}

// The rail's right-click menu wears the theme too: no white menu over the dark window.
TEST_F(KervaniDashboardThemeTest, RailMenuWearsTheTheme)
{
    for(const bool light : { false, true })
    {
        KervaniDashboard dashboard;
        dashboard.ApplyThemeStyles(light);
        dashboard.AddDeviceGroup();
        auto*   tree      = dashboard.findChild<DeviceTreeWidget*>();
        int     backdrop  = -1;
        QString first;
        // A menu is a popup and not a modal dialog, so it is found through activePopupWidget().
        QTimer::singleShot(0, &dashboard, [&]() {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            first    = menu->actions().value(0)->text();
            backdrop = PaintedLightness(menu, QPoint(menu->width() / 2, 3));
            menu->close();
        });
        QTimer::singleShot(5000, &dashboard, []() {
            if(QWidget* popup = QApplication::activePopupWidget())
            {
                popup->close();
            }
        });
        // Emitting the tree's signal directly stands in for the right click. The connected slot
        // runs within the emit and holds it until the menu closes, so both locals are filled when
        // the next line reads them.
        emit tree->customContextMenuRequested(QPoint(20, 10));
        EXPECT_EQ(first, QStringLiteral("组合为新组"));
        ASSERT_GE(backdrop, 0) << light;
        if(light)
        {
            EXPECT_GT(backdrop, 255 - DARK_LIGHTNESS);
        }
        else
        {
            EXPECT_LT(backdrop, DARK_LIGHTNESS);
        }
    }
}

TEST_F(KervaniDashboardThemeTest, SupportedDevicesDialogListsAndTogglesDetectors)
{
    // Declared before the resource manager and thus destroyed after it, so the directory outlives
    // the object that works with it.
    TempConfigDir config;
    nlohmann::json settings;
    // Each inner pair starts with a string, so nlohmann::json turns this list into an object with
    // two keys, not into an array.
    settings["Detectors"]["detectors"] = { { "Corsair Vengeance", true }, { "Logitech G", false } };
    auto resources                     = MakeTempResourceManager(config, settings);
    // The order matters for the final checks: the dark pass turns the second detector on and the
    // light pass turns it off again.
    for(const bool light : { false, true })
    {
        KervaniDashboard dashboard;
        dashboard.ApplyThemeStyles(light);
        bool answered = false;
        QTimer::singleShot(0, &dashboard, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answered = true;
            EXPECT_EQ(dialog->size(), QSize(900, 620));
            EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(light ? "#FFFFFF" : "#140C20"));
            auto* table = dialog->findChild<QTableView*>("SupportedDevicesTable");
            ASSERT_NE(table, nullptr);
            QAbstractItemModel* rows = table->model();
            ASSERT_EQ(rows->rowCount(), 2);
            EXPECT_EQ(rows->index(1, 0).data().toString(), "Logitech G");
            // The check boxes (left of the cell's text) take the theme's colours: no dark box on the light table.
            const QImage cells = table->viewport()->grab().toImage();
            // Finds the darkest opaque grey in the leftmost 19 pixels of the switch cell. Cell
            // positions are in widget units, so they are scaled to the image, which is larger on a
            // high-density screen.
            auto darkest = [&](int row) {
                const QRect cell = table->visualRect(rows->index(row, 1));
                int         low  = 255;
                for(int y = cell.top(); y <= cell.bottom(); y++)
                {
                    for(int x = cell.left(); x <= cell.left() + 18; x++)
                    {
                        const QRgb pixel = cells.pixel(x * cells.width() / table->viewport()->width(),
                                                       y * cells.height() / table->viewport()->height());
                        // Pixels that are not fully opaque are skipped, as their grey value would
                        // not be what the eye sees.
                        if(qAlpha(pixel) == 255)
                        {
                            low = std::min(low, qGray(pixel));
                        }
                    }
                }
                return low;
            };
            if(light)
            {
                EXPECT_GT(darkest(1), 120);
                EXPECT_GT(darkest(0), 120);
            }
            // Each theme's dialog flips the switch once: the dialog has no button, the click saves.
            const Qt::CheckState flipped = rows->index(1, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked
                                               ? Qt::Unchecked
                                               : Qt::Checked;
            // Writing the check state through the model does what a click on the box does, without
            // depending on mouse positions.
            EXPECT_TRUE(rows->setData(rows->index(1, 1), flipped, Qt::CheckStateRole));
            EXPECT_EQ(rows->index(1, 1).data(Qt::CheckStateRole).toInt(), flipped);
            // The setting has to be changed as soon as setData returns, since nothing else
            // confirms the choice.
            EXPECT_EQ(resources->GetSettingsManager()->GetSettings("Detectors")["detectors"]["Logitech G"],
                      flipped == Qt::Checked);
            // The switch column holds its check boxes alone: no word such as "true" beside them.
            for(int row = 0; row < rows->rowCount(); row++)
            {
                // Cuts off 26 pixels on the left for the check box and 3 on the other sides for
                // the cell's edges; what is left must be empty background.
                const QRect  words  = table->visualRect(rows->index(row, 1)).adjusted(26, 3, -3, -3);
                const double scale  = static_cast<double>(cells.width()) / table->viewport()->width();
                const QRect  pixels = QRect(words.topLeft() * scale, words.bottomRight() * scale);
                // The first pixel serves as the background colour, and any pixel that differs from
                // it counts as a mark.
                const QColor ground = cells.pixelColor(pixels.topLeft());
                int          marked = 0;
                for(int y = pixels.top(); y <= pixels.bottom(); y++)
                {
                    for(int x = pixels.left(); x <= pixels.right(); x++)
                    {
                        marked += cells.pixelColor(x, y) != ground ? 1 : 0;
                    }
                }
                EXPECT_EQ(marked, 0) << "row " << row;
            }
            for(const char* hidden : { "SaveButton", "GetHardwareIDsButton", "ToggleAllCheckbox" })
            {
                // The controls still exist in the dialog, so the lookup succeeds; they must only
                // be hidden.
                EXPECT_TRUE(dialog->findChild<QWidget*>(hidden)->isHidden()) << hidden;
            }
            // Closing through the title button ends the blocking call below and leaves the saved
            // switch as it is.
            dialog->findChild<QPushButton*>("dialogTitleClose")->click();
        });
        // A dialog that never came up is closed by the second shot.
        QTimer::singleShot(2000, &dashboard, []() {
            if(QWidget* modal = QApplication::activeModalWidget())
            {
                modal->close();
            }
        });
        dashboard.ShowSupportedDevicesDialog();
        EXPECT_TRUE(answered) << light;
    }
    // Switched on by the dark dialog, off again by the light one, and saved to the file each time.
    EXPECT_EQ(resources->GetSettingsManager()->GetSettings("Detectors")["detectors"]["Logitech G"], false);
    // A second manager reads the file from disk, so the check cannot be satisfied by values that
    // exist only in the first one's memory.
    SettingsManager reread;
    reread.LoadSettings(config.File(SETTINGS_FILE_NAME));
    EXPECT_EQ(reread.GetSettings("Detectors")["detectors"]["Logitech G"], false);
    EXPECT_EQ(reread.GetSettings("Detectors")["detectors"]["Corsair Vengeance"], true);
}

} // namespace
