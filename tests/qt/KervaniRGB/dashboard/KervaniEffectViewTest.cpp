/*
 * Exercises the switch between the dashboard's normal and advanced effect views by clicking its
 * buttons and cards, then reading back the current effect, the side page, the preview page and the
 * label texts. EffectViewTest gives its tests a shown dashboard with one LED strip, while the
 * plain TEST cases set up other devices, a rail with groups, or only a call to the height
 * function. The helpers search the widget tree anew on each call, because cards are replaced when
 * the grid is rebuilt. Events have to be processed after a resize before sizes or column counts
 * are read.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>

#include "DashboardFixture.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniEffectVocabulary.h"
#include "RailFixture.h"
#include "KervaniEffectCards.h"
#include "effects/video/KervaniVideoPanel.h"

namespace
{

// Identifies the shown side page by object name, except for the video panel, which is recognised
// by its type and reported as "videoPanel". The stack must exist and have a current page, since
// neither is checked here.
QString SidePage(QWidget* root)
{
    QWidget* page = root->findChild<QStackedWidget*>("sidePanelStack")->currentWidget();
    // The video panel's own name is a style class shared with other panels.
    return qobject_cast<KervaniVideoPanel*>(page) != nullptr ? QStringLiteral("videoPanel") : page->objectName();
}

// Returns the page itself rather than a name, because the tests tell the previews apart by class
// with qobject_cast.
QWidget* PreviewPage(QWidget* root)
{
    return root->findChild<QStackedWidget*>("previewStack")->currentWidget();
}

// Hidden labels are collected too, so finding a text here shows that some label carries it, not
// that the user can see it.
QStringList LabelTexts(QWidget* root)
{
    QStringList texts;
    for(QLabel* label : root->findChildren<QLabel*>())
    {
        texts.append(label->text());
    }
    return texts;
}

// Finds a card whether it is shown or hidden, which lets a test assert that a card is not visible.
// The result is nullptr when no card has the key.
EffectCard* MediaCard(QWidget* root, const char* key)
{
    for(EffectCard* card : root->findChildren<EffectCard*>())
    {
        if(card->key == QLatin1String(key))
        {
            return card;
        }
    }
    return nullptr;
}

// The normal cards now in the grid (cards waiting for deletion are hidden).
QList<EffectCard*> NormalCards(QWidget* root)
{
    QList<EffectCard*> cards;
    for(EffectCard* card : root->findChildren<EffectCard*>())
    {
        // isHidden() looks at the card's own state and not at its parents, so the normal cards
        // still count when the page around them is not on screen. The three media cards are left
        // out by key.
        if(!card->isHidden() && !IsOneOf(card->key, { "Music", "Video", "Temperature" }))
        {
            cards.append(card);
        }
    }
    return cards;
}

// A shown dashboard over one device of another brand.
class EffectViewTest : public ::testing::Test, public DashboardTestEnv
{
protected:
    void SetUp() override
    {
        device = devices.Add({ { "Strip", DEVICE_TYPE_LEDSTRIP, "Test", "L1", true } });
        dashboard.resize(1280, 820);
        // isVisible() is true only inside a shown window, so the visibility checks on the cards
        // depend on this call.
        dashboard.show();
        dashboard.SetDeviceList(device);
        ProcessPendingEvents();
    }

    // The text must belong to an existing button, because the result is used without a null check.
    // It is read as UTF-8 for the Chinese captions.
    void Click(const char* text) { ButtonWithText(&dashboard, QString::fromUtf8(text))->click(); }

    // Members are destroyed in reverse order, so the dashboard goes before the list of controllers
    // and the object that supplied them.
    DashboardDevices            devices;
    std::vector<RGBController*> device;
    KervaniDashboard            dashboard;
};

TEST_F(EffectViewTest, AdvancedViewTakesTheMediaEffectAndGivesTheNormalOneBack)
{
    QSignalSpy views(&dashboard, &KervaniDashboard::EffectViewChanged);
    // Gives the dashboard a normal effect to remember. This is what the return to the normal view
    // is expected to bring back below.
    dashboard.SelectEffectCard("Rainbow", "Rainbow", QString());

    Click("高级");
    EXPECT_EQ(dashboard.CurrentEffect(), "Music");
    EXPECT_TRUE(ButtonWithText(&dashboard, "高级")->isChecked());
    EXPECT_EQ(SidePage(&dashboard), "colorPanel");
    EXPECT_NE(qobject_cast<MusicSpectrumCanvas*>(PreviewPage(&dashboard)), nullptr);
    EXPECT_TRUE(LabelTexts(&dashboard).contains("软件驱动 · 实时音频"));
    // An assertion rather than an expectation, as the next line dereferences the card.
    ASSERT_NE(MediaCard(&dashboard, "Music"), nullptr);
    EXPECT_TRUE(MediaCard(&dashboard, "Music")->isChecked());
    EXPECT_TRUE(MediaCard(&dashboard, "Video")->isVisible());
    EXPECT_FALSE(MediaCard(&dashboard, "Temperature")->isVisible());

    Click("普通");
    EXPECT_EQ(dashboard.CurrentEffect(), "Rainbow");
    EXPECT_EQ(SidePage(&dashboard), "effectsSidePage");
    EXPECT_NE(qobject_cast<PreviewCanvas*>(PreviewPage(&dashboard)), nullptr);
    EXPECT_FALSE(MediaCard(&dashboard, "Music")->isVisible());
    // Two switches must give exactly two signals, true for advanced and false for normal. The
    // count is asserted first so that indexing the spy stays in range, and it also shows that
    // selecting Rainbow sent no signal.
    ASSERT_EQ(views.count(), 2);
    EXPECT_TRUE(views[0][0].toBool());
    EXPECT_FALSE(views[1][0].toBool());
}

TEST_F(EffectViewTest, WithoutARememberedNormalEffectTheNormalViewShowsStatic)
{
    // A second dashboard without devices is used because the fixture's one already has a device to
    // take an effect from. It is never shown, and click() works on it all the same.
    KervaniDashboard empty;
    empty.resize(1280, 820);
    ButtonWithText(&empty, "高级")->click();
    EXPECT_EQ(empty.CurrentEffect(), "Music");
    ButtonWithText(&empty, "普通")->click();
    EXPECT_EQ(empty.CurrentEffect(), "Static");
}

TEST_F(EffectViewTest, VideoKeepsTheVideoPanel)
{
    Click("高级");
    MediaCard(&dashboard, "Video")->click();
    EXPECT_EQ(SidePage(&dashboard), "videoPanel");
    EXPECT_TRUE(MediaCard(&dashboard, "Video")->isChecked());
    EXPECT_FALSE(MediaCard(&dashboard, "Music")->isChecked());

    // Back and forth: the last advanced effect is now Video.
    Click("普通");
    Click("高级");
    EXPECT_EQ(dashboard.CurrentEffect(), "Video");
    EXPECT_EQ(SidePage(&dashboard), "videoPanel");
    auto* video = qobject_cast<VideoPreviewCanvas*>(PreviewPage(&dashboard));
    ASSERT_NE(video, nullptr);
    // Returning to the view brings up the canvas but must not start playback by itself.
    EXPECT_FALSE(video->running);
    EXPECT_TRUE(MediaCard(&dashboard, "Video")->isChecked());

    // Refreshing keeps it, and so does the panel for the current effect.
    dashboard.RefreshEffectView();
    dashboard.ShowPanelForCurrentEffect();
    EXPECT_EQ(SidePage(&dashboard), "videoPanel");
    EXPECT_TRUE(ButtonWithText(&dashboard, "高级")->isChecked());
}

TEST_F(EffectViewTest, TemperatureCardChecksOnlyItself)
{
    Click("高级");
    // click() acts on an enabled button even while it is hidden, so the card can be used here
    // although the advanced view does not show it for this strip.
    MediaCard(&dashboard, "Temperature")->click();
    EXPECT_EQ(dashboard.CurrentEffect(), "Temperature");
    EXPECT_TRUE(MediaCard(&dashboard, "Temperature")->isChecked());
    EXPECT_FALSE(MediaCard(&dashboard, "Music")->isChecked());
    EXPECT_FALSE(MediaCard(&dashboard, "Video")->isChecked());
}

TEST(EffectViewFocus, FocusedDeviceEffectIsRead)
{
    DashboardTestEnv env;
    DashboardDevices devices;
    // Brand board whose active mode is Direct; a strip whose Static mode is black.
    std::vector<RGBController*> board = devices.Add({ { "KERVANI B650", DEVICE_TYPE_MOTHERBOARD, "Kervani", "H0" } });
    std::vector<RGBController*> strip = devices.Add({ { "Strip", DEVICE_TYPE_LEDSTRIP, "Test", "L1", true } });
    // The strip stores an explicit black, so taking the device's colour unchanged would show up
    // below, where white is expected.
    strip[0]->modes[0].color_mode = MODE_COLORS_MODE_SPECIFIC;
    strip[0]->modes[0].colors     = { ToRGBColor(0, 0, 0) };

    KervaniDashboard dashboard;
    dashboard.SetDeviceList(board);
    // Direct is not taken over as an effect: the board reads as Static in white, with brightness
    // 80, speed 60 and direction 1.
    EXPECT_EQ(dashboard.CurrentEffect(), "Static");
    EXPECT_EQ(dashboard.CurrentColor(), QColor(255, 255, 255));
    EXPECT_EQ(dashboard.CurrentBrightness(), 80);
    EXPECT_EQ(dashboard.CurrentSpeed(), 60);
    EXPECT_EQ(dashboard.CurrentDirection(), 1);

    // A fresh dashboard keeps the state left by the board from influencing what is read for the
    // strip.
    KervaniDashboard other;
    other.SetDeviceList(strip);
    EXPECT_EQ(other.CurrentEffect(), "Static");
    EXPECT_EQ(other.CurrentColor(), QColor(255, 255, 255));
}

TEST(EffectViewHeader, HeaderNamesTheSelection)
{
    RailFixture rail;
    KervaniDashboard& dashboard = *rail.dashboard;

    // The counts are totals over the group: group 2 has three devices with one zone and four LEDs
    // each, giving 3, 3 and 12. Group 3 is empty and must still be named, with zeros.
    const struct
    {
        int         group;
        const char* kind;
        const char* name;
    } groups[] = {
        { 1, "1 台设备 · 1 个区域 · 4 颗 LED", "默认组" },
        { 2, "3 台设备 · 3 个区域 · 12 颗 LED", "Desk" },
        { 3, "0 台设备 · 0 个区域 · 0 颗 LED", "Mouse corner" },
    };
    for(const auto& c : groups)
    {
        ASSERT_TRUE(dashboard.SelectGroupById(c.group));
        dashboard.UpdateDeviceHeader();
        // Read again after each header update, since the texts are copies and would otherwise
        // describe the previous group.
        const QStringList texts = LabelTexts(&dashboard);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.kind))) << c.kind << " " << texts.join('|').toStdString();
        EXPECT_EQ(dashboard.findChild<QLabel*>("deviceName")->text(), QString::fromUtf8(c.name));
        EXPECT_TRUE(texts.contains("组灯效由软件统一运行"));
    }

    // A device row: the brand's board.
    ASSERT_TRUE(dashboard.SelectDevicesByLocation({ "HID: /dev/hidraw0" }));
    dashboard.UpdateDeviceHeader();
    EXPECT_TRUE(LabelTexts(&dashboard).contains("凯瓦尼主板 · 1 个区域 · 4 颗 LED"));
    EXPECT_EQ(dashboard.findChild<QLabel*>("deviceName")->text(), dashboard.DeviceDisplayName(rail.controllers[0]));
    EXPECT_NE(dashboard.findChild<PreviewCanvas*>()->controller, nullptr);

    // No devices at all.
    dashboard.SetDeviceList({});
    // UpdateDeviceHeader is not called here, so emptying the device list must refresh the header
    // on its own.
    const QStringList texts = LabelTexts(&dashboard);
    EXPECT_TRUE(texts.contains("连接 ARGB 控制器后在这里控制"));
    EXPECT_TRUE(texts.contains("等待设备"));
    EXPECT_EQ(dashboard.findChild<QLabel*>("deviceName")->text(), "未检测到设备");
    EXPECT_EQ(dashboard.findChild<PreviewCanvas*>()->controller, nullptr);
    EXPECT_TRUE(texts.contains("选择左侧设备后显示灯效"));
}

TEST_F(EffectViewTest, CardColumnsFollowTheWidth)
{
    // The steps lie at 1150 and 1240: 1149 gives 3 columns, 1150 and 1239 give 4, and 1240 gives
    // 5. The widths go up and then back down, so the grid has to lose columns as well as gain
    // them.
    const struct
    {
        int width;
        int columns;
    } cases[] = { { 1149, 3 }, { 1239, 4 }, { 1240, 5 }, { 1150, 4 }, { 1400, 5 } };
    for(const auto& c : cases)
    {
        dashboard.resize(c.width, 820);
        ProcessPendingEvents();
        EXPECT_EQ(dashboard.EffectCardColumns(), c.columns) << c.width;
    }
}

TEST(EffectCardHeight, RowsShareTheViewport)
{
    // Rows are the cards divided by the columns, rounded up, with 8 pixels between rows, and the
    // result is kept within 82 and 120. For 400 pixels, 11 cards and 3 columns that is 4 rows and
    // 376 / 4 = 94. With no rows or no columns the height is 120, which avoids a division by zero.
    const struct
    {
        int viewport;
        int cards;
        int columns;
        int height;
    } cases[] = {
        { 500, 9, 3, 120 },  // (500 - 24 + 8) / 3 = 161
        { 300, 11, 3, 82 },  // (300 - 32 + 8) / 4 = 69
        { 400, 11, 3, 94 },  // (400 - 32 + 8) / 4
        { 50, 11, 5, 82 },   // the viewport counts as 160
        { 100, 0, 3, 120 },  // no rows
        { 500, 9, 0, 120 },  // no columns yet
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(EffectCardHeight(c.viewport, c.cards, c.columns), c.height)
            << c.viewport << " " << c.cards << " " << c.columns;
    }
}

TEST_F(EffectViewTest, CardsCheckTheCurrentEffect)
{
    // "Music" in the normal view checks no card and stays; so does a
    // restored "Temperature", which has no normal card.
    for(const char* effect : { "Music", "Temperature" })
    {
        dashboard.SelectEffectCard(effect, effect, QString());
        dashboard.RebuildEffectCards();
        EXPECT_EQ(dashboard.CurrentEffect(), effect);
        for(EffectCard* card : NormalCards(&dashboard))
        {
            EXPECT_FALSE(card->isChecked()) << effect << " " << card->key.toStdString();
        }
    }
    dashboard.SetCurrentEffect("Temperature", Qt::green, 80, 60, 1, {});
    EXPECT_EQ(dashboard.CurrentEffect(), "Temperature");

    ASSERT_EQ(SoftwareEffectList().size(), 11u);
    // "Direct", which has no card, and a name in another case both end as
    // "Static" with its card checked.
    QList<EffectCard*> cards;
    for(const char* effect : { "Direct", "static" })
    {
        dashboard.SelectEffectCard(effect, effect, QString());
        dashboard.RebuildEffectCards();
        EXPECT_EQ(dashboard.CurrentEffect(), "Static") << effect;
        cards = NormalCards(&dashboard);
        ASSERT_EQ(cards.size(), static_cast<qsizetype>(SoftwareEffectList().size()));
        // Counting is needed besides the comparison per card: if no card had the key "Static",
        // each comparison could pass with nothing checked.
        int checked = 0;
        for(EffectCard* card : cards)
        {
            checked += card->isChecked() ? 1 : 0;
            EXPECT_EQ(card->isChecked(), card->key == "Static") << effect << " " << card->key.toStdString();
            EXPECT_EQ(card->height(), cards.front()->height());
        }
        EXPECT_EQ(checked, 1) << effect;
    }

    // Every card takes the height that shares the card area's viewport.
    auto* area = qobject_cast<QScrollArea*>(cards.front()->parentWidget()->parentWidget()->parentWidget());
    // The three parent steps lead from the card to the grid's widget, to the scroll area's
    // viewport and to the scroll area. Another widget layer in between would make the cast fail
    // here.
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(cards.front()->height(), EffectCardHeight(area->viewport()->height(), static_cast<int>(cards.size()),
                                                        dashboard.EffectCardColumns()));

    // Clicking another card makes it the current effect.
    EffectCard* other = cards.front()->isChecked() ? cards.back() : cards.front();
    other->click();
    // The card is read after its own click, so handling the click must not delete the cards at
    // once.
    EXPECT_EQ(dashboard.CurrentEffect(), other->key);
    EXPECT_TRUE(other->isChecked());
}

} // namespace
