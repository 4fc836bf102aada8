/*
 * Checks the device page against recording devices: which devices are active, how zone sizes are
 * changed and restored, and which effect cards and setting rows a device's modes lead to. Tests
 * feed the page through SetControllers, act on it by its methods or its widgets, and read back the
 * device, the widgets and the signals counted by a small recorder. Disabled devices and saved
 * sizes are keyed by location, so each strip in a test needs its own. Replaced widgets are deleted
 * late, so pending deletions are run before widgets are counted.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "DashboardFixture.h"
#include "KervaniDevicePage.h"
#include "KervaniStyleSheets.h"

namespace
{

// A strip whose one zone may be resized between `minimum` and `maximum`.
std::unique_ptr<RecordingDevice> ResizableStrip(const std::string& location, uint32_t count, uint32_t minimum,
                                                uint32_t maximum, std::vector<TestMode> modes = { DirectMode() })
{
    auto device      = std::make_unique<RecordingDevice>("Strip " + location, DEVICE_TYPE_LEDSTRIP, modes, count);
    device->location = location;
    // The limits and the flag are set on the finished device, before any page sees it; the flag is
    // what lets the page resize the zone.
    device->zones[0].leds_min = minimum;
    device->zones[0].leds_max = maximum;
    device->zones[0].flags    = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE;
    device->StopThread();
    return device;
}

// Counts the page's signals from the moment it is built, so a test can create a second one to
// start again from zero. The lambdas hold this, so the object must stay where it was built for as
// long as the page emits.
struct Signals
{
    explicit Signals(KervaniDevicePage* page)
    {
        QObject::connect(page, &KervaniDevicePage::ActiveDevicesChanged, [this]() { active++; });
        QObject::connect(page, &KervaniDevicePage::DisabledDevicesChanged, [this]() { disabled++; });
        QObject::connect(page, &KervaniDevicePage::ZoneSizesChanged, [this]() { zones++; });
        QObject::connect(page, &KervaniDevicePage::EffectApplied,
                         [this](RGBController*, QString effect, QColor, int, int) { applied.append(effect); });
        QObject::connect(page, &KervaniDevicePage::StatusMessage, [this](const QString& m) { messages.append(m); });
    }

    int         active   = 0;
    int         disabled = 0;
    int         zones    = 0;
    QStringList applied;
    QStringList messages;
};

// The environment is a base class and so is constructed before the members, which means it is in
// place when the page, a widget, is built.
class DevicePageTest : public DashboardTestEnv, public ::testing::Test
{
protected:
    std::vector<RGBController*> Strips(const std::vector<std::string>& locations)
    {
        std::vector<RGBController*> list;
        for(const std::string& location : locations)
        {
            // 30 LEDs in a zone that may hold 1 to 120.
            owned.push_back(ResizableStrip(location, 30, 1, 120));
            list.push_back(owned.back().get());
        }
        return list;
    }

    // The cards left once the rebuilt list's old widgets are gone.
    QList<KervaniDevicePage::DeviceCard*> Cards()
    {
        // Widgets handed to deleteLater stay children of the page until this event is delivered,
        // and findChildren would still return them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.findChildren<KervaniDevicePage::DeviceCard*>("deviceCard");
    }

    KervaniDevicePage                             page;
    std::vector<std::unique_ptr<RecordingDevice>> owned;
};

} // namespace

TEST_F(DevicePageTest, DisabledLocationsHoldAcrossScansAndSwitches)
{
    std::vector<RGBController*> list = Strips({ "A", "B", "C" });
    // Set before the devices are known: the location is remembered and applied when B turns up in
    // the list.
    page.SetDisabledDeviceLocations({ "B" });
    page.SetControllers(list);
    EXPECT_EQ(page.ActiveControllers(), (std::vector<RGBController*>{ list[0], list[2] }));
    // With nothing chosen yet, the first device becomes the current one.
    EXPECT_EQ(page.CurrentDevice(), list[0]);
    auto cards = Cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->property("selected").toBool(), true);
    EXPECT_FALSE(cards[1]->enable->isChecked());
    EXPECT_TRUE(cards[2]->enable->isChecked());

    // A card switched off stays off when the same devices come back.
    Signals emitted(&page);
    cards[2]->enable->setChecked(false);
    EXPECT_EQ(emitted.active, 1);
    EXPECT_EQ(emitted.disabled, 1);
    // The list is rebuilt here, so the pointers in cards must not be used below this line.
    page.SetControllers(list);
    EXPECT_EQ(page.ActiveControllers(), (std::vector<RGBController*>{ list[0] }));
    EXPECT_EQ(page.DisabledDeviceLocations(), (QStringList{ "B", "C" }));

    // Two devices switched on at once: each signal once; the list order holds.
    Signals once(&page);
    // Passed as C then B on purpose: the active devices must still come out in the order of the
    // list, A, B, C.
    page.SetDevicesEnabled({ list[2], list[1] }, true);
    EXPECT_EQ(once.active, 1);
    EXPECT_EQ(once.disabled, 1);
    EXPECT_EQ(page.ActiveControllers(), list);
    EXPECT_TRUE(page.DisabledDeviceLocations().isEmpty());

    // An empty list clears the current device and the cards, sets the count in the title to 0 and
    // puts up a placeholder in place of the details.
    page.SetControllers({});
    EXPECT_EQ(page.CurrentDevice(), nullptr);
    EXPECT_TRUE(Cards().isEmpty());
    EXPECT_EQ(page.findChild<QLabel*>("sectionTitle")->text(), "可用 RGB 设备 (0)");
    EXPECT_NE(page.findChild<QLabel*>("detailPlaceholder"), nullptr);
}

// Switching devices ticks the boxes of the cards already shown: the list is
// not built anew for every power change of a group.
TEST_F(DevicePageTest, SwitchingDevicesKeepsTheCards)
{
    std::vector<RGBController*> list = Strips({ "A", "B", "C" });
    page.SetControllers(list);
    const auto before = Cards();
    ASSERT_EQ(before.size(), 3);
    Signals emitted(&page);

    // Three calls are three changes, even though the first one switches two devices, so each
    // signal is expected three times. C goes off and on again, which leaves A and B disabled.
    page.SetDevicesEnabled({ list[0], list[2] }, false);
    page.SetDeviceEnabled(list[1], false);
    page.SetDeviceEnabled(list[2], true);

    // Compares pointers, so cards that were rebuilt with the same content would fail here.
    EXPECT_EQ(Cards(), before);
    EXPECT_FALSE(before[0]->enable->isChecked());
    EXPECT_FALSE(before[1]->enable->isChecked());
    EXPECT_TRUE(before[2]->enable->isChecked());
    EXPECT_EQ(emitted.active, 3);
    EXPECT_EQ(emitted.disabled, 3);
    EXPECT_EQ(page.DisabledDeviceLocations(), (QStringList{ "A", "B" }));
    EXPECT_TRUE(before[0]->property("selected").toBool());

    // A box the user ticks still reaches the page.
    before[0]->enable->setChecked(true);
    EXPECT_EQ(emitted.active, 4);
    EXPECT_EQ(page.DisabledDeviceLocations(), (QStringList{ "B" }));
}

TEST_F(DevicePageTest, DisabledLocationsSortCaseSensitively)
{
    // Capital letters sort before small ones, so Pa comes first. The devices are disabled in the
    // order pb, pa, Pa, so the expected order can come only from sorting.
    std::vector<RGBController*> list = Strips({ "pb", "pa", "Pa" });
    page.SetControllers(list);
    for(RGBController* device : list)
    {
        page.SetDeviceEnabled(device, false);
    }
    EXPECT_EQ(page.DisabledDeviceLocations(), (QStringList{ "Pa", "pa", "pb" }));
}

TEST_F(DevicePageTest, SavedZoneSizesAreClampedToEachZone)
{
    EXPECT_EQ(KervaniDevicePage::ClampZoneCount(1, 120, 200), 120);
    EXPECT_EQ(KervaniDevicePage::ClampZoneCount(1, 120, 0), 1);
    // A maximum of 0 does not cap the count at 0: the limit is then 100, so 150 becomes 100 while
    // 80 passes unchanged.
    EXPECT_EQ(KervaniDevicePage::ClampZoneCount(1, 0, 150), 100);
    EXPECT_EQ(KervaniDevicePage::ClampZoneCount(1, 0, 80), 80);

    const struct
    {
        uint32_t minimum, maximum;
        int      saved, restored;
    } cases[] = { { 1, 120, 200, 120 }, { 1, 120, 0, 1 }, { 1, 0, 150, 100 }, { 1, 120, 30, 30 } };
    for(const auto& c : cases)
    {
        // Frees the device of the case before. Its page was local to that round of the loop and is
        // already gone.
        owned.clear();
        owned.push_back(ResizableStrip("Z", 30, c.minimum, c.maximum));
        RGBController* device = owned.back().get();
        KervaniDevicePage zone_page;
        Signals           emitted(&zone_page);
        zone_page.SetControllers({ device });
        // The saved size is only stored here; the zone changes with the restore below. A saved 200
        // on a maximum of 120 resizes the zone to 120, and the stored size becomes 120 as well.
        zone_page.SetZoneSizes({ { "Z", { c.saved } } });
        zone_page.RestoreSavedZoneSizes();
        EXPECT_EQ(static_cast<int>(device->GetZoneLEDsCount(0)), c.restored) << c.saved << " on " << c.maximum;
        EXPECT_EQ(zone_page.ZoneSizes().at("Z"), std::vector<int>{ c.restored });
        // A restore that changes nothing says nothing.
        EXPECT_EQ(emitted.zones, c.restored == 30 ? 0 : 1) << c.saved;
        EXPECT_EQ(emitted.messages.size(), c.restored == 30 ? 0 : 1) << c.saved;
    }
}

TEST_F(DevicePageTest, RestoreKeepsTheRunningModeAndClientsRestoreNothing)
{
    owned.push_back(ResizableStrip("R", 30, 1, 120, { { "Rainbow", MODE_FLAG_HAS_SPEED }, DirectMode() }));
    RGBController* device = owned.back().get();
    // Rainbow, not Direct, so a resize that switched the mode would show.
    device->SetActiveMode(0);

    bool              client = true;
    // The callback reads the variable by reference and is asked at the restore, so the same page
    // can act first as a client and then not.
    KervaniDevicePage restore_page(nullptr, [&client]() { return client; });
    restore_page.SetControllers({ device });
    restore_page.SetZoneSizes({ { "R", { 60 } } });
    restore_page.RestoreSavedZoneSizes();
    EXPECT_EQ(device->GetZoneLEDsCount(0), 30u);

    client = false;
    // The refused restore did not use up the saved size: the same 60 is applied now, without
    // setting it again.
    restore_page.RestoreSavedZoneSizes();
    EXPECT_EQ(device->GetZoneLEDsCount(0), 60u);
    EXPECT_EQ(device->GetModeName(device->GetActiveMode()), "Rainbow");
}

TEST_F(DevicePageTest, ZoneLedCountIsRefusedOrReportedAsAlreadySet)
{
    owned.push_back(ResizableStrip("S", 30, 1, 120));
    RGBController* device = owned.back().get();
    page.SetControllers({ device });
    Signals emitted(&page);
    // 30 is what the zone already has, so this gives a message but no ZoneSizesChanged. Messages
    // count zones from 1 while the method counts from 0.
    page.SetZoneLedCount(0, 30);
    page.SetZoneLedCount(0, 45);
    // There is no second zone: the call is ignored without a message.
    page.SetZoneLedCount(1, 45);
    EXPECT_EQ(emitted.messages, (QStringList{ "区域 1 已经是 30 颗 LED", "区域 1 已设置为 45 颗 LED" }));
    EXPECT_EQ(emitted.zones, 1);

    // Without the flag the zone is fixed, so even 60, which lies within the limits, is refused and
    // the 45 from before stays.
    static_cast<RecordingDevice*>(device)->zones[0].flags = 0;
    page.SetZoneLedCount(0, 60);
    EXPECT_EQ(emitted.messages.back(), "该设备的区域灯珠数量不可调整");
    EXPECT_EQ(device->GetZoneLEDsCount(0), 45u);
}

TEST_F(DevicePageTest, BrandDeviceShowsNamedCardsAndMoreEffects)
{
    auto brand = std::make_unique<RecordingDevice>(
        "KERVANI B650", DEVICE_TYPE_MOTHERBOARD,
        std::vector<TestMode>{ { "Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0, 0, 1 },
                               { "Breathing", MODE_FLAG_HAS_SPEED },
                               { "Meteor", MODE_FLAG_HAS_SPEED },
                               DirectMode() },
        12, "Kervani");
    brand->location = "HID: 1";
    brand->StopThread();
    page.SetControllers({ brand.get() });
    ProcessPendingEvents();

    QStringList texts;
    for(QPushButton* card : page.findChildren<QPushButton*>("effectCard"))
    {
        // The first line of a card is the shown name and the rest the mode's own name; they are
        // joined with a bar so that both are checked in one string.
        texts.append(card->text().section('\n', 0, 0) + "|" + card->text().section('\n', 1));
    }
    EXPECT_EQ(texts.size(), 3) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("流星灯效|Meteor")) << texts.join(", ").toStdString();
    QList<QGridLayout*> grids = page.findChildren<QGridLayout*>();
    // Four modes give three cards, two in the first grid and one in the second under its own
    // title. A grid added anywhere else on the page would break this count.
    ASSERT_EQ(grids.size(), 2);
    EXPECT_EQ(grids[0]->count(), 2);
    EXPECT_EQ(grids[1]->count(), 1);
    bool more = false;
    for(QLabel* title : page.findChildren<QLabel*>("sectionTitle"))
    {
        more = more || title->text() == "更多灯效";
    }
    EXPECT_TRUE(more);
}

TEST_F(DevicePageTest, ModeFlagsChooseTheSettingRows)
{
    const struct
    {
        uint32_t flags;
        bool     color, brightness, speed, direction;
    } cases[] = {
        { MODE_FLAG_HAS_SPEED, false, false, true, false },
        { MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS, true, true, false, false },
        { MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_DIRECTION_UD, true, false, false, true },
        { MODE_FLAG_HAS_DIRECTION_HV | MODE_FLAG_HAS_DIRECTION_LR, false, false, false, true },
        { 0, false, false, false, false },
    };
    std::vector<TestMode> modes;
    for(const auto& c : cases)
    {
        // The modes are named by position, so the index of a case is also the index of its mode.
        modes.push_back({ "Mode " + std::to_string(modes.size()), c.flags });
    }
    RecordingDevice device("Strip", DEVICE_TYPE_LEDSTRIP, modes, 4);
    device.StopThread();
    page.SetControllers({ &device });
    ProcessPendingEvents();
    // Finds a setting row by the caption of its label: the row is the label's parent. Null means
    // that no label has that caption.
    auto row = [this](const char* caption) {
        for(QLabel* label : page.findChildren<QLabel*>())
        {
            if(label->text() == QString::fromUtf8(caption))
            {
                return label->parentWidget();
            }
        }
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_NE(row("颜色"), nullptr);
    for(std::size_t i = 0; i < std::size(cases); i++)
    {
        page.SelectMode(static_cast<int>(i), false);
        // The page is never shown, so isVisible would be false for every row. isHidden tells only
        // whether the row itself was hidden.
        EXPECT_EQ(!row("颜色")->isHidden(), cases[i].color) << i;
        EXPECT_EQ(!row("亮度")->isHidden(), cases[i].brightness) << i;
        EXPECT_EQ(!row("速度")->isHidden(), cases[i].speed) << i;
        EXPECT_EQ(!row("方向")->isHidden(), cases[i].direction) << i;
    }
    EXPECT_EQ(page.findChildren<QPushButton*>("effectCard").size(), 5);
}

TEST_F(DevicePageTest, ApplyWritesTheSelectedModeAndADeviceWithoutModesIsRefused)
{
    RecordingDevice device("Strip", DEVICE_TYPE_LEDSTRIP, { DirectMode(), { "Breathing", MODE_FLAG_HAS_SPEED, 0, 100 } }, 4);
    device.StopThread();
    RecordingDevice bare("Bare", DEVICE_TYPE_LEDSTRIP, {}, 4);
    bare.StopThread();
    page.SetControllers({ &device, &bare });
    Signals emitted(&page);
    // With false as its second argument the choice stays in the page, and the device keeps its
    // active mode until ApplyCurrentEffect.
    page.SelectMode(1, false);
    EXPECT_EQ(device.GetActiveMode(), 0) << "picking a card writes nothing";
    // The mode's speed of 0 reaches the value label, which started at 50%.
    QStringList values;
    for(QLabel* label : page.findChildren<QLabel*>())
    {
        values.append(label->text());
    }
    // The list is searched for the whole text, so a label still showing 50% does not match.
    EXPECT_TRUE(values.contains("0%")) << values.join(" ").toStdString();
    page.ApplyCurrentEffect();
    EXPECT_EQ(device.GetActiveMode(), 1);
    EXPECT_EQ(emitted.applied, QStringList{ "Breathing" });
    EXPECT_EQ(emitted.messages.back(), "已应用灯效：Breathing");

    page.SelectDevice(&bare);
    // Without modes there is no effect name, so the message ends at the colon, and no second
    // EffectApplied may follow the one for Breathing.
    page.ApplyCurrentEffect();
    EXPECT_EQ(emitted.applied.size(), 1);
    EXPECT_EQ(emitted.messages.back(), "该设备不支持灯效：");
}

// Under the window's dark sheet every text of the page is light: no title
// keeps the default dark colour on the dark backdrop.
TEST(DevicePageSheetTest, EveryTextIsLightOnTheDarkSheet)
{
    // Comes before the window, as a widget can be created only once the application object exists.
    DashboardTestEnv env;
    QWidget          window;
    window.setStyleSheet(DashboardStyleSheet());
    auto* page  = new KervaniDevicePage(&window);
    auto  strip = ResizableStrip("HID: 2", 30, 1, 0, { { "Breathing", MODE_FLAG_HAS_SPEED }, DirectMode() });
    // The page is checked with a device and then empty, because the placeholder appears only
    // without devices.
    for(const std::vector<RGBController*>& list : { std::vector<RGBController*>{ strip.get() }, std::vector<RGBController*>{} })
    {
        page->SetControllers(list);
        // Without this, the second round would also check the widgets of the first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for(QWidget* widget : page->findChildren<QWidget*>())
        {
            // The primary button and the colour button carry dark text on their own light faces.
            const bool own_face = widget->objectName() == "primaryButton" || widget->objectName() == "colorButton";
            if(own_face || (qobject_cast<QLabel*>(widget) == nullptr && qobject_cast<QAbstractButton*>(widget) == nullptr))
            {
                continue;
            }
            // The window is never shown, so the sheet's colours would not be in the palette yet;
            // polishing applies them now.
            widget->ensurePolished();
            const QColor text = widget->palette().color(widget->foregroundRole());
            // Lightness runs from 0 to 255, so the bound of 140 asks for text in the lighter half.
            EXPECT_GT(text.lightness(), 140) << widget->objectName().toStdString() << " " << list.size();
        }
    }
}
