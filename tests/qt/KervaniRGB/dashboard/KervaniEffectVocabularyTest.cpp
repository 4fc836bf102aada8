/*
 * Checks the effect names' vocabulary, meaning default colours, labels, descriptions and playback
 * times, and then how a dashboard turns its current effect name into a colour count and a device
 * mode index. The free functions are tested with tables of input and expected output. The accessor
 * tests set the name directly through EffectColorProbe and use a RecordingDevice whose modes have
 * chosen colour counts, so a value from the device can be told from a built-in one. The last tests
 * clear the devices and check that neither the dashboard nor its rail keeps pointers to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QTreeWidgetItemIterator>

#include "DashboardFixture.h"
#include "EffectColorProbe.h"
#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniLanguage.h"
#include "Utf8Lines.h"

namespace
{

// Turns colours into upper-case #RRGGBB text, which drops alpha and makes a failed comparison
// readable.
QStringList Hex(const std::vector<QColor>& colors)
{
    QStringList list;
    for(const QColor& c : colors)
    {
        list.append(c.name(QColor::HexRgb).toUpper());
    }
    return list;
}

// Adds nothing of its own: it exists so that DashboardTestEnv is set up around each test body.
class EffectVocabulary : public ::testing::Test, public DashboardTestEnv
{
};

TEST_F(EffectVocabulary, DefaultColorsForAWantedCount)
{
    const QStringList five_multi = { "#FF4040", "#FFAA28", "#50DC78", "#46A0FF", "#BE64FF" };
    // The count is a wish, not a guaranteed size. Zero and negative counts still give one colour,
    // as for Cycling and Breathing, while a large one stops at what the effect offers: 7 gives
    // five for Direct, 5 gives two for Wave and 8 gives one for Static. "RAINING" shows that the
    // lookup ignores case.
    const struct
    {
        const char* name;
        int         count;
        QStringList expected;
    } cases[] = {
        { "Direct", 7, { "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF", "#FFFFFF" } },
        { "Cycling", 0, { "#FF4040" } },
        { "Sunrise", 2, { "#FF6B6B", "#FFA94D" } },
        { "Rainbow", 8, { "#FF0000", "#FF7F00", "#FFFF00", "#00FF00", "#00BFFF", "#0000FF", "#8B00FF", "#FF00FF" } },
        { "Temperature", 3, { "#FFFFFF", "#FFFFFF", "#FFFFFF" } },
        { "Wave", 5, { "#001F3F", "#00B4D8" } },
        { "Static", 8, { "#FFFFFF" } },
        { "Off", 1, { "#000000" } },
        { "Multicolor Water 1", 8, five_multi },
        { "Cycle Breathing", 8, { "#46A0FF", "#8A5CFF", "#BE64FF", "#FF7AE0", "#5CE1FF" } },
        { "RAINING", 3, { "#8AD8FF", "#1E5AA8", "#8AD8FF" } }, // padded with its first colour
        { "Spectrum Flow", 2, { "#FF4040", "#FFAA28" } },
        { "Breathing", -4, { "#FFFFFF" } },
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(Hex(DefaultEffectColors(QString::fromLatin1(c.name), c.count)), c.expected) << c.name << " " << c.count;
    }
}

TEST_F(EffectVocabulary, DisplayEntriesAndLabels)
{
    const EffectDisplayText statik = EffectDisplayEntry(QStringLiteral("Static"));
    EXPECT_EQ(statik.label, QStringLiteral("静态"));
    EXPECT_EQ(statik.description, QStringLiteral("单色常亮"));
    EXPECT_EQ(EffectDisplayEntry(QStringLiteral("Multicolor CYCLING")).label, QStringLiteral("多彩循环"));
    EXPECT_EQ(EffectDisplayEntry(QStringLiteral("Temperature")).description,
              QStringLiteral("CPU 温度变色（低绿/中黄/高红）"));
    // Exact keys: a name in other case misses the table.
    for(const char* missing : { "static", "Multicolor Cycling", "Canvas" })
    {
        const EffectDisplayText entry = EffectDisplayEntry(QString::fromLatin1(missing));
        // A name outside the table is not an error: it comes back as both name and label, with an
        // empty description.
        EXPECT_EQ(entry.name, missing);
        EXPECT_EQ(entry.label, missing);
        EXPECT_TRUE(entry.description.isEmpty()) << missing;
    }

    // EffectLabel is more lenient than the table for some names: "music", "VIDEO" and "canvas" are
    // found in any case, although the table has no entry for "Canvas". Other names keep the exact
    // match, so "static" is returned as typed, and an empty name stays empty.
    const struct
    {
        const char* name;
        QString     label;
    } labels[] = {
        { "music", QStringLiteral("音乐律动") },   { "VIDEO", QStringLiteral("视频画面") },
        { "canvas", QStringLiteral("灯效画布") },  { "Rainbow", QStringLiteral("彩虹") },
        { "static", QStringLiteral("static") },    { "", QString() },
        { "Unknown Mode", QStringLiteral("Unknown Mode") },
    };
    for(const auto& c : labels)
    {
        EXPECT_EQ(EffectLabel(QString::fromLatin1(c.name)), c.label) << c.name;
    }
    EXPECT_EQ(GroupControlledLabel(QStringLiteral("Wave")), QStringLiteral("波浪 · 由组控制"));

    // Comparing lists also fixes the order of the entries, so moving an effect in
    // SoftwareEffectList fails here.
    QStringList cards;
    for(const EffectDisplayText& entry : SoftwareEffectList())
    {
        cards.append(entry.name + "=" + entry.label);
    }
    EXPECT_EQ(cards, QStringList({ "Static=静态", "Breathing=呼吸", "Cycling=色彩循环", "Random=随机", "Wave=波浪",
                                   "Rainbow=彩虹", "Multicolor CYCLING=多彩循环", "Rotate Star=旋转星光", "Meteor=流星",
                                   "Cycle Breathing=循环呼吸", "Raining=雨滴" }));

    // Both English results are taken while that translator is installed, and Chinese is put back
    // before they are checked, because the other tests expect Chinese labels.
    InstallDictionaryTranslator(QStringLiteral("en"));
    const EffectDisplayText english = EffectDisplayEntry(QStringLiteral("Breathing"));
    const QString           english_label = EffectLabel(QStringLiteral("Static"));
    InstallDictionaryTranslator(QStringLiteral("zh"));
    EXPECT_EQ(english.label, "Breathing");
    EXPECT_EQ(english.description, "Fades in and out");
    EXPECT_EQ(english_label, "Static");
}

TEST_F(EffectVocabulary, DisplayTableInFull)
{
    // The two breathing names "Cycle Breathing" and "Cycling Breathing" are separate keys with the
    // same texts, so both rows are needed.
    const struct
    {
        const char* name;
        QString     title;
        QString     description;
    } rows[] = {
        { "Static", QStringLiteral("静态"), QStringLiteral("单色常亮") },
        { "Breathing", QStringLiteral("呼吸"), QStringLiteral("明暗呼吸") },
        { "Cycling", QStringLiteral("色彩循环"), QStringLiteral("颜色循环流动") },
        { "Random", QStringLiteral("随机"), QStringLiteral("随机颜色变化") },
        { "Wave", QStringLiteral("波浪"), QStringLiteral("颜色波浪推进") },
        { "Water", QStringLiteral("流水"), QStringLiteral("水流灯效") },
        { "Rainbow", QStringLiteral("彩虹"), QStringLiteral("七色光谱流动") },
        { "Multicolor CYCLING", QStringLiteral("多彩循环"), QStringLiteral("多种颜色循环流动") },
        { "Sunrise", QStringLiteral("日出"), QStringLiteral("日出灯效") },
        { "Rotate Star", QStringLiteral("旋转星光"), QStringLiteral("旋转星光灯效") },
        { "Meteor", QStringLiteral("流星"), QStringLiteral("流星灯效") },
        { "Cycle Breathing", QStringLiteral("循环呼吸"), QStringLiteral("颜色循环并明暗呼吸") },
        { "Cycling Breathing", QStringLiteral("循环呼吸"), QStringLiteral("颜色循环并明暗呼吸") },
        { "Raining", QStringLiteral("雨滴"), QStringLiteral("下雨灯效") },
        { "Multicolor Water 1", QStringLiteral("多彩流水1"), QStringLiteral("多彩水流灯效 1") },
        { "Multicolor Water 2", QStringLiteral("多彩流水2"), QStringLiteral("多彩水流灯效 2") },
        { "Music", QStringLiteral("音乐律动"), QStringLiteral("跟随电脑声音实时变化") },
        { "Temperature", QStringLiteral("温度灯效"), QStringLiteral("CPU 温度变色（低绿/中黄/高红）") },
        { "Chase Fade", QStringLiteral("追逐渐变"), QStringLiteral("追逐渐变灯效") },
        { "Chase", QStringLiteral("追逐"), QStringLiteral("追逐灯效") },
        { "Flashing", QStringLiteral("闪烁"), QStringLiteral("闪烁灯效") },
        { "Spectrum", QStringLiteral("光谱"), QStringLiteral("光谱循环") },
        { "Random Flicker", QStringLiteral("随机闪烁"), QStringLiteral("随机闪烁灯效") },
        { "Direct", QStringLiteral("直接控制"), QStringLiteral("逐灯直接控制") },
        { "Off", QStringLiteral("关闭"), QStringLiteral("关闭灯光") },
    };
    // The rows are gathered and compared as one text, so a single failure shows all the differing
    // entries together. The entry's own name is part of the line, which checks that the lookup
    // returns the key it was asked for.
    QStringList expected, seen;
    for(const auto& row : rows)
    {
        const EffectDisplayText entry = EffectDisplayEntry(QString::fromLatin1(row.name));
        expected.append(QString::fromLatin1(row.name) + " | " + row.title + " | " + row.description);
        seen.append(entry.name + " | " + entry.label + " | " + entry.description);
    }
    EXPECT_EQ(Utf8Lines(seen), Utf8Lines(expected));
}

TEST_F(EffectVocabulary, PlaybackTime)
{
    // Minutes do not roll over into hours: 3600000 ms is "60:00", and 6000000 ms is 6000 seconds,
    // or "100:00". Fractions of a second are cut off, so 59999 ms is still "00:59", and a negative
    // time counts as zero.
    const struct
    {
        qint64      ms;
        const char* text;
    } cases[] = { { 61000, "01:01" }, { -5, "00:00" }, { 3600000, "60:00" }, { 59999, "00:59" }, { 6000000, "100:00" } };
    for(const auto& c : cases)
    {
        EXPECT_EQ(FormatPlaybackTime(c.ms), c.text) << c.ms;
    }
}

// A dashboard with a focused device whose modes have the given colour counts.
class CurrentEffectAccessors : public ::testing::Test, public DashboardTestEnv
{
protected:
    // Gives the dashboard a device with Direct as mode 0 and Chase, with four colours, as mode 1.
    // Call it once per test: a second call would free the first device while the dashboard still
    // lists it. A failed assertion leaves only this function, not the test that called it.
    void Focus()
    {
        device = std::make_unique<RecordingDevice>(
            "Strip", DEVICE_TYPE_LEDSTRIP,
            std::vector<TestMode>{ DirectMode(), { "Chase", 0, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4 } }, 4);
        dashboard.SetDeviceList({ device.get() });
        ASSERT_EQ(dashboard.FocusedController(), device.get());
    }
    // Writes the name straight into the dashboard, so that odd input such as " chase " or an empty
    // name reaches the accessors unchanged instead of being replaced by an effect that has a card.
    void Effect(const char* name) { EffectColorProbe::SetEffectName(dashboard, QString::fromLatin1(name)); }

    KervaniDashboard                 dashboard;
    std::unique_ptr<RecordingDevice> device;
};

TEST_F(CurrentEffectAccessors, ColorCountAndModeIndex)
{
    // A name with a fixed slot count uses that count, otherwise the device's mode of that name
    // decides, and 8 is the fallback. Chase shows the difference: 8 slots and mode -1 without a
    // device, 4 slots and mode 1 with one.
    const struct
    {
        const char* name;
        bool        focused;
        int         count;
        int         mode;
    } cases[] = {
        // Without a focused device first, then with one.
        { "Static", false, 8, -1 },     { "Chase", false, 8, -1 },       { "STATIC", true, 8, -1 },       { "Random", true, 0, -1 },
        { "cycling", true, 0, -1 },     { "Temperature", true, 3, -1 },  { "Rotate Star", true, 2, -1 },
        { "Cycling Breathing", true, 5, -1 },
        { "Direct", true, 1, 0 },       // colors_max 0 still gives one slot
        { " chase ", true, 4, 1 },      // the device's mode, trimmed and in any case
        { "", true, 8, -1 },            { "Spectrum", true, 8, -1 },
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The device is added at the first row that asks for it and stays for the rest, so the
        // rows without a focused device have to come first.
        if(c.focused && device == nullptr)
        {
            Focus();
        }
        Effect(c.name);
        EXPECT_EQ(dashboard.EffectColorCount(), c.count);
        EXPECT_EQ(dashboard.CurrentEffectModeIndex(), c.mode);
    }
}

// Every row of the slot table, on a device that has a mode of each name with
// another count, so a row that goes missing shows.
TEST_F(CurrentEffectAccessors, SlotTableInFull)
{
    const struct
    {
        const char* name;
        int         count;
    } rows[] = {
        { "Temperature", 3 }, { "Cycling", 0 },     { "Random", 0 },          { "Static", 8 },
        { "Breathing", 8 },   { "Rainbow", 8 },     { "Wave", 2 },            { "Meteor", 2 },
        { "Raining", 2 },     { "Rotate Star", 2 }, { "Cycle Breathing", 5 }, { "Cycling Breathing", 5 },
    };
    std::vector<TestMode> modes;
    for(const auto& row : rows)
    {
        // Nine differs from each count in the table. If a row were lost, its effect would take the
        // device's count and read, for example, "Wave=9" instead of "Wave=2".
        modes.push_back({ row.name, 0, MODE_COLORS_MODE_SPECIFIC, 0, 0, 9 });
    }
    device = std::make_unique<RecordingDevice>("Strip", DEVICE_TYPE_LEDSTRIP, modes, 4);
    dashboard.SetDeviceList({ device.get() });
    // Without focus an unknown name also gives 8 slots, which would hide a lost row for Static,
    // Breathing or Rainbow.
    ASSERT_EQ(dashboard.FocusedController(), device.get());

    QStringList expected, seen;
    for(const auto& row : rows)
    {
        Effect(row.name);
        expected.append(QString("%1=%2").arg(row.name).arg(row.count));
        seen.append(QString("%1=%2").arg(row.name).arg(dashboard.EffectColorCount()));
    }
    EXPECT_EQ(Utf8Lines(seen), Utf8Lines(expected));
}

TEST_F(CurrentEffectAccessors, ColorsCustomColorsAndClearDevices)
{
    dashboard.SetCurrentEffect(QStringLiteral("Wave"), Qt::red, 80, 60, 1, { Qt::red, Qt::blue });
    EXPECT_EQ(Hex(dashboard.CurrentColors()), QStringList({ "#FF0000", "#0000FF" }));
    // Temperature ignores the colours it is given, in any spelling of the name's case: one red
    // goes in, and green, yellow and red come out.
    dashboard.SetCurrentEffect(QStringLiteral("temperature"), Qt::red, 80, 60, 1, { Qt::red });
    EXPECT_EQ(Hex(dashboard.CurrentColors()), QStringList({ "#00FF00", "#FFFF00", "#FF0000" }));

    dashboard.SetCustomColors({ Qt::green, Qt::white });
    // An empty list must leave the stored custom colours alone, so green and white are still there
    // and the first of them remains the single custom colour.
    dashboard.SetCustomColors({});
    EXPECT_EQ(Hex(EffectColorProbe::CustomColors(dashboard)), QStringList({ "#00FF00", "#FFFFFF" }));
    EXPECT_EQ(EffectColorProbe::CustomColor(dashboard), QColor(Qt::green));

    Focus();
    dashboard.RestoreDeviceGroups();
    ASSERT_FALSE(dashboard.GroupModel().empty());
    // The groups are saved as text because the model itself is emptied by ClearDevices. The
    // assertion before it makes sure that there is something to bring back.
    const std::string groups = ModelSummary(dashboard.GroupModel());
    const QString     effect = dashboard.CurrentEffect();
    dashboard.ClearDevices();
    EXPECT_EQ(dashboard.FocusedController(), nullptr);
    EXPECT_TRUE(dashboard.SelectedControllers().empty());
    EXPECT_TRUE(dashboard.TargetControllers(true).empty());
    EXPECT_TRUE(dashboard.GroupModel().empty());
    // The effect state stays, and the groups come back with the devices.
    EXPECT_EQ(dashboard.CurrentEffect(), effect);
    // The same device can be handed in again because ClearDevices only forgets it. The fixture
    // still owns it.
    dashboard.SetDeviceList({ device.get() });
    dashboard.RestoreDeviceGroups();
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), groups);
}

// The rail rows hold device pointers: once the devices are cleared, selecting
// what the rail shows must not bring a freed device back into focus.
TEST_F(CurrentEffectAccessors, ClearDevicesForgetsTheRailRows)
{
    Focus();
    dashboard.RestoreDeviceGroups();
    auto* tree = dashboard.findChild<DeviceTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    // Walks the whole tree, nested rows included, and counts only device rows, since the group
    // rows may stay after the devices are gone.
    auto device_rows = [tree]() {
        int count = 0;
        for(QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        {
            count += IsDeviceRow(*it) ? 1 : 0;
        }
        return count;
    };
    // The rail must hold device rows at first, or the count of zero further down would prove
    // nothing.
    ASSERT_GT(device_rows(), 0);

    // The order matters: the dashboard lets go of the device first and only then is it freed.
    dashboard.ClearDevices();
    device.reset();
    EXPECT_EQ(device_rows(), 0);
    // Selecting everything runs the rail's selection handling, and processing events lets any
    // deferred part of it finish. A row that still held the old pointer would be used at this
    // point.
    tree->selectAll();
    ProcessPendingEvents();
    EXPECT_EQ(dashboard.FocusedController(), nullptr);
    EXPECT_TRUE(dashboard.SelectedControllers().empty());
}

} // namespace
