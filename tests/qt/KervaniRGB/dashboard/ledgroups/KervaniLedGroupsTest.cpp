#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "../ZonedDevice.h"
#include "DashboardFixture.h"
#include "KervaniCanvasWidget.h"
#include "LedGroupPanelProbe.h"
#include "WindowFixture.h"

namespace
{

// LED-group text of ranges written "1-3 7-8"; every group applied when asked.
QString RangesText(const std::string& ranges, int selected = -1, bool applied = false)
{
    QJsonArray groups;
    for(const QString& range : QString::fromStdString(ranges).split(' ', Qt::SkipEmptyParts))
    {
        const QStringList ends = range.split('-');
        groups.append(QJsonObject{ { "start", ends[0].toInt() }, { "end", ends[1].toInt() }, { "applied", applied } });
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{ { "groups", groups }, { "selected", selected } }).toJson(QJsonDocument::Compact));
}

class LedGroupsTest : public ::testing::Test, public DashboardTestEnv
{
public:
    LedGroupsTest()
    {
        dashboard = std::make_unique<KervaniDashboard>();
        QObject::connect(dashboard.get(), &KervaniDashboard::StatusMessage,
                         [this](const QString& text) { messages.push_back(text.toStdString()); });
        QObject::connect(dashboard.get(), &KervaniDashboard::GroupConfigChanged, [this]() { config_changes++; });
    }

    template <typename Device> Device* Keep(std::unique_ptr<Device> device)
    {
        device->StopThread();
        Device* raw = device.get();
        owned.push_back(std::move(device));
        return raw;
    }

    // A strip of `leds` LEDs, focused.
    RecordingDevice* Show(uint32_t leds)
    {
        RecordingDevice* strip =
            Keep(std::make_unique<RecordingDevice>("Strip", DEVICE_TYPE_LEDSTRIP, std::vector<TestMode>{ DirectMode() }, leds));
        Focus(strip);
        return strip;
    }

    void Focus(RecordingDevice* device)
    {
        dashboard->SetDeviceList({ device });
        dashboard->SetEnabledControllers({ device });
    }

    void Load(const std::string& ranges, int selected = -1, bool applied = false)
    {
        dashboard->LoadLedGroups(RangesText(ranges, selected, applied));
        messages.clear();
        config_changes = 0;
    }

    std::string Ranges() const { return LedGroupRanges(LedGroupPanelProbe::Groups(*dashboard)); }
    std::string Summary() const { return LedGroupPanelProbe::Summary(*dashboard)->text().toStdString(); }
    std::string SelectionLine() const { return LedGroupPanelProbe::Selection(*dashboard)->text().toStdString(); }
    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

    std::unique_ptr<KervaniDashboard>            dashboard;
    std::vector<std::unique_ptr<RGBController>> owned;
    std::vector<std::string>                     messages;
    int                                          config_changes = 0;
};

TEST_F(LedGroupsTest, TextReadsWithItsDefaults)
{
    struct Case
    {
        const char*              text;
        std::vector<std::string> groups; // LedGroupLine of each
        int                      selected;
    };
    const std::string plain = "1-3 Static #ffffff 80/50 | pending 1-3 Static #ffffff 80/50";
    const Case        cases[] = {
        { R"({"groups":[{}]})", { plain }, -1 },
        { R"({"groups":[7,"x"],"selected":0})", { plain, plain }, 0 },
        { R"({"groups":[{},{},{}],"selected":7})", { plain, plain, plain }, 2 },
        { R"({"groups":[{},{},{}],"selected":-5})", { plain, plain, plain }, -1 },
        { R"({"groups":[],"selected":3})", {}, -1 },
        { R"({"selected":"1"})", {}, -1 },
        { R"({"groups":[{"start":4,"end":9,"mode":"Wave","color":"#102030","brightness":33,"speed":12,"applied":true}]})",
          { "4-9 Wave #102030 33/12 | applied 4-9 Wave #102030 33/12" }, -1 },
        { R"({"groups":[{"start":2,"color":"no colour","active_end":8,"active_mode":"Music","active_color":"#00ff00"}]})",
          { "2-3 Static #ffffff 80/50 | pending 2-8 Music #00ff00 80/50" }, -1 },
    };
    for(const Case& c : cases)
    {
        dashboard->LoadLedGroups(QString::fromUtf8(c.text));
        std::vector<std::string> lines;
        for(const LedGroup& group : LedGroupPanelProbe::Groups(*dashboard))
        {
            lines.push_back(LedGroupLine(group));
        }
        EXPECT_EQ(lines, c.groups) << c.text;
        EXPECT_EQ(LedGroupPanelProbe::Selected(*dashboard), c.selected) << c.text;
    }
}

TEST_F(LedGroupsTest, TextThatIsNoObjectChangesNothing)
{
    Load("2-5 7-9", 1);
    const QString before = dashboard->LedGroupsJson();
    for(const char* text : { "", "[1,2]", "{\"groups\":", "nope", "42" })
    {
        dashboard->LoadLedGroups(QString::fromUtf8(text));
        EXPECT_EQ(dashboard->LedGroupsJson(), before) << text;
    }
}

TEST_F(LedGroupsTest, WrittenTextIsCompactWithSixDigitColours)
{
    const QString text = QStringLiteral(
        R"({"groups":[{"active_brightness":9,"active_color":"#0a0b0c","active_end":6,"active_mode":"Wave",)"
        R"("active_speed":8,"active_start":2,"applied":true,"brightness":70,"color":"#ff0000","end":5,"mode":"Static",)"
        R"("speed":40,"start":1}],"selected":0})");
    dashboard->LoadLedGroups(text);
    EXPECT_EQ(dashboard->LedGroupsJson(), text);
}

// Each row: the list on a 10-LED device and what the check and the coverage
// line say.
TEST_F(LedGroupsTest, ValidationReasonsAndUncoveredLeds)
{
    struct Case
    {
        const char* ranges;
        const char* reason; // empty: valid
        int         uncovered;
    };
    const Case cases[] = {
        { "1-3", "", 7 },
        { "1-10", "", 0 },
        { "1-3 7-8", "", 5 },
        { "1-5 5-8", "组 1 与组 2 范围重叠", 0 },
        { "1-2 4-6 2-2", "组 1 与组 3 范围重叠", 0 },
        { "0-4", "组 1 范围无效（1–10）", 0 },
        { "5-4", "组 1 范围无效（1–10）", 0 },
        { "1-3 9-11", "组 2 范围无效（1–10）", 0 },
        { "8-12 1-9", "组 1 范围无效（1–10）", 0 },
    };
    Show(10);
    for(const Case& c : cases)
    {
        Load(c.ranges);
        QString    reason;
        const bool valid = dashboard->ValidateLedGroups(&reason);
        EXPECT_EQ(valid, std::string(c.reason).empty()) << c.ranges;
        EXPECT_EQ(reason.toStdString(), c.reason) << c.ranges;
        const std::string line = valid ? "未覆盖灯珠：" + std::to_string(c.uncovered) + " 颗（关闭）" : c.reason;
        EXPECT_EQ(Summary(), line) << c.ranges;
        EXPECT_EQ(LedGroupPanelProbe::Summary(*dashboard)->styleSheet().contains("#F08A9B"), !valid) << c.ranges;
    }

    // The row handlers refresh the line without a rebuild.
    Load("1-3 5-6", 1);
    dashboard->OnLedGroupEndChanged(0, nullptr, 5);
    EXPECT_EQ(Summary(), "组 1 与组 2 范围重叠");
    dashboard->OnLedGroupEndChanged(0, nullptr, 4);
    EXPECT_EQ(Summary(), "未覆盖灯珠：4 颗（关闭）");
    EXPECT_EQ(SelectionLine(), "已选择：组 2（5–6）");

    dashboard->SetDeviceList({});
    QString reason;
    EXPECT_FALSE(dashboard->ValidateLedGroups(&reason));
    EXPECT_EQ(reason.toStdString(), "未选择设备");
    EXPECT_EQ(Summary(), "选择设备后可设置灯珠分组");
    dashboard->UpdateLedGroupSummary();
    EXPECT_EQ(Summary(), "未选择设备");
}

TEST_F(LedGroupsTest, AddTakesTheFirstFreeRange)
{
    struct Case
    {
        const char* before;
        const char* after;
        const char* message;
    };
    const Case cases[] = {
        { "", "1-3", "已添加组 1（1–3）" },
        { "1-3 7-8", "1-3 7-8 4-6", "已添加组 3（4–6）" },
        { "1-3 5-10", "1-3 5-10 4-4", "已添加组 3（4–4）" },
        { "2-2 4-5 9-10", "2-2 4-5 9-10 6-8", "已添加组 4（6–8）" },
        { "1-10", "1-10", "没有可用的灯珠范围" },
        { "0-12", "0-12", "没有可用的灯珠范围" },
    };
    Show(10);
    for(const Case& c : cases)
    {
        Load(c.before);
        const int before = static_cast<int>(LedGroupPanelProbe::Groups(*dashboard).size());
        dashboard->AddLedGroup();
        EXPECT_EQ(Ranges(), c.after) << c.before;
        EXPECT_EQ(LastMessage(), c.message) << c.before;
        const int  count = static_cast<int>(LedGroupPanelProbe::Groups(*dashboard).size());
        const bool added = count > before;
        EXPECT_EQ(LedGroupPanelProbe::Selected(*dashboard), added ? count - 1 : -1) << c.before;
        EXPECT_EQ(config_changes, added ? 1 : 0) << c.before;
        const LedGroup& last = LedGroupPanelProbe::Groups(*dashboard).back();
        EXPECT_TRUE(last.active_start == last.start && last.active_end == last.end) << c.before;
    }
}

TEST_F(LedGroupsTest, AddWhileTheVideoEffectIsChosenOnlyPrompts)
{
    Show(10);
    for(int way = 0; way < 2; way++)
    {
        Load("1-3");
        if(way == 0)
        {
            dashboard->SetCurrentEffect(QStringLiteral("video"), QColor(255, 0, 0), 80, 50, 1, {});
        }
        else
        {
            dashboard->SetCurrentEffect(QStringLiteral("Static"), QColor(255, 0, 0), 80, 50, 1, {});
            LedGroupPanelProbe::VideoCard(*dashboard);
        }
        QString title;
        QTimer::singleShot(100, [&title]() {
            if(QWidget* modal = QApplication::activeModalWidget())
            {
                for(QLabel* label : modal->findChildren<QLabel*>())
                {
                    title += label->text();
                }
                ButtonWithText(modal, QStringLiteral("确认"))->click();
            }
        });
        dashboard->AddLedGroup();
        EXPECT_EQ(title.toStdString(), "不支持分组不支持视频画面灯效分组") << way;
        EXPECT_EQ(Ranges(), "1-3") << way;
        EXPECT_EQ(config_changes, 0) << way;
    }
}

TEST_F(LedGroupsTest, AddForZoneCoversThatZone)
{
    auto* device = Keep(std::make_unique<ZonedDevice>("Zones", std::vector<uint32_t>{ 5, 0, 4 }));
    Focus(device);
    QComboBox* area = LedGroupPanelProbe::AreaCombo(*dashboard);
    ASSERT_EQ(area->count(), 4);
    EXPECT_EQ(area->itemText(0).toStdString(), "按区域添加…");
    EXPECT_EQ(area->itemText(3).toStdString(), "Zone · 4 颗");

    struct Case
    {
        int         index;
        const char* ranges;
        const char* message;
    };
    const Case cases[] = {
        { 0, "", "" },
        { 3, "6-9", "已按区域添加组 1（6–9）" },
        { 2, "6-9", "该区域没有可用的灯珠" },
        { 1, "6-9 1-5", "已按区域添加组 2（1–5）" },
        { 9, "6-9 1-5", "" },
    };
    for(const Case& c : cases)
    {
        messages.clear();
        dashboard->AddLedGroupForZone(c.index);
        EXPECT_EQ(Ranges(), c.ranges) << c.index;
        EXPECT_EQ(LastMessage(), c.message) << c.index;
    }
    EXPECT_EQ(LedGroupPanelProbe::Selected(*dashboard), 1);
    EXPECT_EQ(area->currentIndex(), 0) << "the prompt item again after the rebuild";

    // Choosing the zone in the box adds the group the same way.
    area->setCurrentIndex(3);
    EXPECT_EQ(Ranges(), "6-9 1-5 6-9");
}

TEST_F(LedGroupsTest, ApplyPaths)
{
    enum Way
    {
        SELECTED,
        MUSIC
    };
    struct Case
    {
        const char* name;
        const char* ranges;
        int         selected;
        bool        canvas;
        Way         way;
        bool        result;
        const char* group;   // LedGroupLine of the selected group afterwards, when there is one
        const char* message; // last status message
    };
    const Case cases[] = {
        { "applies the current effect", "1-3 5-8", 1, false, SELECTED, true,
          "5-8 Wave #ff0000 40/70 | applied 5-8 Wave #ff0000 40/70", "组 2 已应用" },
        { "music on the group", "1-3 5-8", 0, false, MUSIC, true,
          "1-3 Music #ff0000 40/70 | applied 1-3 Music #ff0000 40/70", "组 1 已应用" },
        { "no selection", "1-3", -1, false, SELECTED, false, "", "" },
        { "no selection, music", "1-3", -1, false, MUSIC, false, "", "" },
        { "canvas on", "1-3", 0, true, SELECTED, false, "1-3 Static #ffffff 80/50 | pending 1-3 Static #ffffff 80/50", "" },
        { "canvas on, music", "1-3", 0, true, MUSIC, false,
          "1-3 Static #ffffff 80/50 | pending 1-3 Static #ffffff 80/50", "" },
        { "overlap refused", "1-5 5-8", 0, false, SELECTED, false,
          "1-5 Static #ffffff 80/50 | pending 1-5 Static #ffffff 80/50", "组 1 与组 2 范围重叠" },
    };
    Show(10);
    for(const Case& c : cases)
    {
        Load(c.ranges, c.selected);
        dashboard->CanvasWidget()->SetCanvasEnabled(c.canvas);
        dashboard->SetCurrentEffect(QStringLiteral("Wave"), QColor(255, 0, 0), 40, 70, 1, { QColor(255, 0, 0) });
        LedGroupPanelProbe::Suspend(*dashboard);
        messages.clear();
        const bool result = c.way == MUSIC ? dashboard->ApplyModeToLedGroup(QStringLiteral("Music"))
                                           : dashboard->ApplySelectedLedGroup();
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(LastMessage(), c.message) << c.name;
        if(c.selected >= 0)
        {
            EXPECT_EQ(LedGroupLine(LedGroupPanelProbe::Groups(*dashboard)[c.selected]), c.group) << c.name;
        }
        EXPECT_EQ(config_changes, c.result ? 1 : 0) << c.name;
        EXPECT_EQ(LedGroupPanelProbe::Suspended(*dashboard), !c.result) << c.name;
        EXPECT_EQ(LedGroupPanelProbe::Running(*dashboard), c.result) << c.name;
        dashboard->CanvasWidget()->SetCanvasEnabled(false);
    }
}

TEST_F(LedGroupsTest, CanApplyNamesWhatIsMissing)
{
    Show(10);
    Load("1-3", -1);
    QString reason;
    EXPECT_FALSE(dashboard->HasSelectedLedGroup());
    EXPECT_FALSE(dashboard->CanApplyToLedGroup(&reason));
    EXPECT_EQ(reason.toStdString(), "未选择灯珠分组");
    Load("1-3 2-4", 0);
    EXPECT_TRUE(dashboard->HasSelectedLedGroup());
    EXPECT_FALSE(dashboard->CanApplyToLedGroup(&reason));
    EXPECT_EQ(reason.toStdString(), "组 1 与组 2 范围重叠");
    Load("1-3 5-6", 0);
    EXPECT_TRUE(dashboard->CanApplyToLedGroup(nullptr));
    dashboard->SetDeviceList({});
    EXPECT_FALSE(dashboard->HasSelectedLedGroup()) << "no focused device";
}

TEST_F(LedGroupsTest, CheckingACardLoadsItsEffectAndRebuilds)
{
    Show(10);
    dashboard->LoadLedGroups(QStringLiteral(
        R"({"groups":[{"start":1,"end":3},{"start":5,"end":8,"mode":"Wave","color":"#00ff00","brightness":20,)"
        R"("speed":30,"applied":true,"active_mode":"Breathing","active_color":"#0000ff","active_brightness":60,)"
        R"("active_speed":90},{"start":9,"end":9,"mode":""}],"selected":0})"));
    struct Case
    {
        int         card;
        const char* effect;
        QColor      color;
        int         brightness;
        int         speed;
    };
    const Case cases[] = {
        { 1, "Breathing", QColor(0, 0, 255), 60, 90 }, // applied: the active values
        { 2, "Static", QColor(255, 255, 255), 80, 50 }, // empty pending mode
        { 0, "Static", QColor(255, 255, 255), 80, 50 },
    };
    for(const Case& c : cases)
    {
        std::vector<QFrame*> cards = LedGroupPanelProbe::Cards(*dashboard);
        ASSERT_EQ(cards.size(), 3u);
        cards[static_cast<std::size_t>(c.card)]->findChild<QRadioButton*>()->setChecked(true);
        EXPECT_EQ(LedGroupPanelProbe::Selected(*dashboard), c.card);
        EXPECT_EQ(dashboard->CurrentEffect().toStdString(), c.effect);
        EXPECT_EQ(dashboard->CurrentColor(), c.color);
        EXPECT_EQ(dashboard->CurrentBrightness(), c.brightness);
        EXPECT_EQ(dashboard->CurrentSpeed(), c.speed);
        SpinUntil([&]() { return LedGroupPanelProbe::Cards(*dashboard)[static_cast<std::size_t>(c.card)]
                                     ->styleSheet()
                                     .contains("#D86BFF"); });
        EXPECT_TRUE(LedGroupPanelProbe::Cards(*dashboard)[static_cast<std::size_t>(c.card)]->styleSheet().contains("#D86BFF"))
            << "rebuilt with the card selected";
    }
    EXPECT_EQ(SelectionLine(), "已选择：组 1（1–3）");
}

TEST_F(LedGroupsTest, RangeEditClearsAppliedAndRestartsOutput)
{
    Show(10);
    Load("1-3 5-8", 0, true);
    dashboard->ApplySelectedLedGroup();
    ASSERT_TRUE(LedGroupPanelProbe::Running(*dashboard));
    QSpinBox* end_box = LedGroupPanelProbe::Cards(*dashboard)[1]->findChildren<QSpinBox*>()[1];
    config_changes    = 0;
    end_box->setValue(6);
    const LedGroup& edited = LedGroupPanelProbe::Groups(*dashboard)[1];
    EXPECT_EQ(edited.end, 6);
    EXPECT_FALSE(edited.applied);
    EXPECT_EQ(config_changes, 1);
    EXPECT_TRUE(LedGroupPanelProbe::Running(*dashboard)) << "group 1 is still applied";
    bool counted = false;
    for(QLabel* label : LedGroupPanelProbe::Cards(*dashboard)[1]->findChildren<QLabel*>())
    {
        counted = counted || label->text() == QStringLiteral("共 2 颗");
    }
    EXPECT_TRUE(counted);

    dashboard->OnLedGroupStartChanged(0, nullptr, 2);
    EXPECT_FALSE(LedGroupPanelProbe::Running(*dashboard)) << "nothing applied is left";
    dashboard->OnLedGroupStartChanged(7, nullptr, 2);
    EXPECT_EQ(Ranges(), "2-3 5-6");
}

TEST_F(LedGroupsTest, DeleteKeepsTheSelectionOnItsGroup)
{
    struct Case
    {
        const char* ranges;
        int         selected;
        int         deleted;
        const char* after;
        int         selected_after;
    };
    const Case cases[] = {
        { "1-2 3-4 5-6", 2, 0, "3-4 5-6", 1 },
        { "1-2 3-4 5-6", 1, 1, "1-2 5-6", 1 },
        { "1-2 3-4 5-6", 2, 2, "1-2 3-4", 1 },
        { "1-2 3-4 5-6", 0, 2, "1-2 3-4", 0 },
        { "1-2 3-4 5-6", -1, 1, "1-2 5-6", -1 },
        { "1-2", 0, 0, "", -1 },
        { "1-2", 0, 3, "1-2", 0 },
    };
    Show(10);
    for(const Case& c : cases)
    {
        Load(c.ranges, c.selected);
        dashboard->DeleteLedGroup(c.deleted);
        EXPECT_EQ(Ranges(), c.after) << c.ranges << " del " << c.deleted;
        EXPECT_EQ(LedGroupPanelProbe::Selected(*dashboard), c.selected_after) << c.ranges << " del " << c.deleted;
        EXPECT_EQ(LedGroupPanelProbe::Cards(*dashboard).size(), LedGroupPanelProbe::Groups(*dashboard).size());
    }

    // The "✕" of a card; the output stops with the last applied group.
    Load("1-2 3-4", 0, true);
    dashboard->ApplySelectedLedGroup();
    ASSERT_TRUE(LedGroupPanelProbe::Running(*dashboard));
    LedGroupPanelProbe::Cards(*dashboard)[1]->findChild<QPushButton*>()->click();
    EXPECT_EQ(Ranges(), "1-2");
    EXPECT_TRUE(LedGroupPanelProbe::Running(*dashboard));
    LedGroupPanelProbe::Cards(*dashboard)[0]->findChild<QPushButton*>()->click();
    EXPECT_EQ(Ranges(), "");
    EXPECT_FALSE(LedGroupPanelProbe::Running(*dashboard));
}

TEST_F(LedGroupsTest, PanelListAndZoneRow)
{
    auto* device = Keep(std::make_unique<ZonedDevice>("Zones", std::vector<uint32_t>{ 30, 0, 24 }));
    Focus(device);
    struct Case
    {
        const char* ranges;
        int         height;
        const char* summary;
    };
    const Case cases[] = {
        { "", 86, "全部灯珠当前未分组（关闭）" },
        { "1-4", 120, "未覆盖灯珠：50 颗（关闭）" },
        { "1-2 3-4 5-6 7-8 9-10", 230, "未覆盖灯珠：44 颗（关闭）" },
    };
    for(const Case& c : cases)
    {
        Load(c.ranges);
        EXPECT_EQ(LedGroupPanelProbe::List(*dashboard)->height(), c.height) << c.ranges;
        EXPECT_EQ(Summary(), c.summary) << c.ranges;
        EXPECT_EQ(LedGroupPanelProbe::Cards(*dashboard).size(), LedGroupPanelProbe::Groups(*dashboard).size());
    }
    EXPECT_TRUE(LedGroupPanelProbe::Panel(*dashboard)->isHidden()) << "the dashboard keeps the panel hidden";

    QComboBox* zones = LedGroupPanelProbe::ZoneCombo(*dashboard);
    QSpinBox*  count = LedGroupPanelProbe::ZoneBox(*dashboard);
    ASSERT_EQ(zones->count(), 3);
    EXPECT_EQ(count->value(), 30);
    zones->setCurrentIndex(2);
    EXPECT_EQ(count->value(), 24);
    zones->setCurrentIndex(1);
    EXPECT_EQ(count->value(), 0);

    dashboard->SetDeviceList({});
    EXPECT_EQ(zones->count(), 0);
    EXPECT_FALSE(zones->isEnabled());
    EXPECT_EQ(LedGroupPanelProbe::AreaCombo(*dashboard)->count(), 1);
    EXPECT_FALSE(LedGroupPanelProbe::AreaCombo(*dashboard)->isEnabled());
}

TEST_F(LedGroupsTest, EditsLetTheNextSaveWriteTheGroupsAgain)
{
    auto* device = Keep(std::make_unique<ZonedDevice>("Zones", std::vector<uint32_t>{ 5, 4 }));
    Focus(device);
    const QString persisted = QStringLiteral(R"({"groups":[],"next_id":9})");
    using Edit              = std::function<void(KervaniDashboard&)>;
    const std::vector<std::pair<const char*, Edit>> edits = {
        { "add", [](KervaniDashboard& d) { d.AddLedGroup(); } },
        { "add for zone", [](KervaniDashboard& d) { d.AddLedGroupForZone(2); } },
        { "range", [](KervaniDashboard& d) { d.OnLedGroupEndChanged(0, nullptr, 2); } },
        { "apply", [](KervaniDashboard& d) { d.ApplySelectedLedGroup(); } },
        { "delete", [](KervaniDashboard& d) { d.DeleteLedGroup(0); } },
    };
    for(const auto& [name, edit] : edits)
    {
        Load("1-3", 0);
        dashboard->SetPersistedDeviceGroups(persisted);
        edit(*dashboard);
        EXPECT_NE(dashboard->DeviceGroupsJson(), persisted) << name;
        EXPECT_EQ(config_changes, 1) << name;
    }
}

TEST_F(LedGroupsTest, TextKeepsTheDeviceListInADeviceGroupsScope)
{
    Show(10);
    Load("2-4", 0);
    const QString device_text = dashboard->LedGroupsJson();
    LedGroup      lane;
    lane.start = 1;
    lane.end   = 20;
    LedGroupPanelProbe::EnterGroupScope(*dashboard, 3, 20, { lane });
    EXPECT_EQ(dashboard->LedGroupsJson(), device_text);
    EXPECT_TRUE(dashboard->ValidateLedGroups(nullptr)) << "the chain's 20 LEDs count";
    dashboard->RebuildLedGroupPanel();
    EXPECT_EQ(Summary(), "未覆盖灯珠：0 颗（关闭）");
}

// The window hands the saved text to the dashboard and saves the dashboard's.
TEST(LedGroupsWindow, SavedTextComesBackInANewWindow)
{
    QtTestApp();
    InstallDictionaryTranslator(QStringLiteral("zh"));
    WindowTestServices setup(R"({"Kervani": {"layout": "kervani", "led_groups": "{\"groups\":[{\"start\":2,\"end\":4}],\"selected\":0}"}})");
    DashboardDevices devices;
    {
        KervaniWindow window(nullptr, setup.services);
        auto*         dashboard = window.findChild<KervaniDashboard*>("dashboard");
        ASSERT_NE(dashboard, nullptr);
        EXPECT_EQ(LedGroupRanges(LedGroupPanelProbe::Groups(*dashboard)), "2-4");
        EXPECT_EQ(window.CurrentSettings().led_groups, dashboard->LedGroupsJson());

        setup.scanned = devices.Add({ { "Strip" } });
        window.ApplyDeviceList();
        ASSERT_NE(dashboard->FocusedController(), nullptr);
        dashboard->AddLedGroup(); // 1 - 4 LEDs: the single free LED 1
        ASSERT_EQ(LedGroupRanges(LedGroupPanelProbe::Groups(*dashboard)), "2-4 1-1");
    }
    SettingsManager reread;
    reread.LoadSettings(setup.dir.File("Lumivex.json"));
    KervaniWindowServices services = setup.services;
    services.settings              = &reread;
    KervaniWindow window(nullptr, services);
    auto*         dashboard = window.findChild<KervaniDashboard*>("dashboard");
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(LedGroupRanges(LedGroupPanelProbe::Groups(*dashboard)), "2-4 1-1");
    EXPECT_EQ(LedGroupPanelProbe::Selected(*dashboard), 1);
}

} // namespace
