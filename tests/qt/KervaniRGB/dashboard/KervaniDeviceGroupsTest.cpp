/*
 * Checks how saved group text becomes the dashboard's group model and how the model becomes text
 * again. A restore needs the saved text and the device list first; RestoreDeviceGroups then
 * matches saved devices to present ones and puts the rest into the default group. The other tests
 * call the reader and the matcher directly, and follow the model and the focus while the device
 * list changes. Most results are compared as summaries such as "4:Desk[B]", where a star marks the
 * default group.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "DashboardFixture.h"

namespace
{

class DeviceGroupsTest : public ::testing::Test
{
protected:
    // Widgets cannot be built without an application object, so it is requested before each test
    // body runs.
    void SetUp() override { QtTestApp(); }

    DashboardDevices devices;
};

QJsonObject Object(const char* text)
{
    // Text that does not parse gives an empty object, not an error.
    return QJsonDocument::fromJson(text).object();
}

std::string ColorNames(const std::vector<QColor>& colors)
{
    QStringList names;
    for(const QColor& color : colors)
    {
        // The form with alpha is used so that a lost or added transparency shows: "#80ff0000"
        // differs from "#ffff0000".
        names.append(color.name(QColor::HexArgb));
    }
    return names.join(',').toStdString();
}

} // namespace

TEST_F(DeviceGroupsTest, SavedTextRestoresOntoTheCurrentDevices)
{
    struct Case
    {
        const char*   label;
        const char*   saved;
        std::string   model;
        // The id the next new group would get, which has to be above every id in the model.
        std::uint32_t next_id;
    };
    // Ids follow from the saved ones. With only group 4 saved, the added default group takes 5 and
    // the counter moves to 6. For two elements without ids, these take 1 and 2, the default group
    // 3, and the counter ends at 4. Text that cannot be used gives the plain default group with
    // all devices.
    const Case cases[] = {
        { "no text", "", "1:默认*[A,B,C]", 2 },
        { "unparsable", "{\"groups\":[", "1:默认*[A,B,C]", 2 },
        { "root not an object", "[1,2]", "1:默认*[A,B,C]", 2 },
        { "no groups array", "{}", "1:默认*[A,B,C]", 2 },
        { "no default group: one is put first, takes the next id and the unmatched devices",
          R"({"groups":[{"id":4,"name":"Desk","devices":[{"name":"B"}]}]})", "5:默认*[A,C] 4:Desk[B]", 6 },
        { "the name 默认 makes a default group",
          R"({"groups":[{"id":3,"name":"X"},{"id":2,"name":"默认"}]})", "3:X[] 2:默认*[A,B,C]", 4 },
        { "a group without devices and one whose devices are gone stay",
          R"({"groups":[{"id":1,"default":true,"name":"Home","devices":[{"name":"A"}]},{"id":2,"name":"Gone","devices":[{"name":"Z"}]}]})",
          "1:Home*[A,B,C] 2:Gone[]", 3 },
        { "empty and non-object elements read with defaults and take fresh ids", R"({"groups":[{},5]})",
          "3:默认*[A,B,C] 1:[] 2:[]", 4 },
        { "wrong types read as missing", R"({"groups":[{"id":"9","name":5,"default":"yes","devices":{}}]})",
          "2:默认*[A,B,C] 1:[]", 3 },
        { "duplicate ids are kept; the counter ends above the largest",
          R"({"groups":[{"id":7,"default":true,"name":"D"},{"id":7,"name":"Y"},{"id":3,"name":"Z"}]})",
          "7:D*[A,B,C] 7:Y[] 3:Z[]", 8 },
        { "an id out of range takes a fresh one", R"({"groups":[{"id":2147483647,"default":true,"name":"D"}]})",
          "1:D*[A,B,C]", 2 },
        { "a device saved twice is placed once",
          R"({"groups":[{"id":1,"default":true,"name":"D","devices":[{"name":"B"},{"name":"B"}]}]})",
          "1:D*[B,A,C]", 2 },
    };
    const std::vector<RGBController*> list = devices.Add({ { "A" }, { "B" }, { "C" } });
    for(const Case& c : cases)
    {
        // Each case gets a new dashboard, because a restore is not repeated for an unchanged
        // device count and later cases would be ignored.
        KervaniDashboard dashboard;
        dashboard.SetSavedDeviceGroups(QString::fromUtf8(c.saved));
        dashboard.SetDeviceList(list);
        dashboard.RestoreDeviceGroups();
        EXPECT_EQ(ModelSummary(dashboard.GroupModel()), c.model) << c.label;
        EXPECT_EQ(dashboard.NextGroupId(), c.next_id) << c.label;
    }
}

TEST_F(DeviceGroupsTest, GroupFieldsColoursAndStoresReadWithTheirDefaults)
{
    const DeviceGroupsRead read = ReadDeviceGroups(QString::fromUtf8(R"({"groups":[
        {"id":3,"effect":"wave","colors":["#ff0000"],"brightness":250,"speed":-4,"direction":2,
         "led_groups":[{"start":2},{"end":9,"mode":"Music","applied":true,"color":"#00ff00","active_speed":7}],
         "canvas":"{\"cells\":[]}"},
        {"id":4,"effect":"Wave","colors":["#ff0000","#0000ff"],"led_groups":[],"canvas":""},
        {"id":5,"color":"#80ff0000","colors":["red",7,"no colour"]},
        {"id":6,"color":"no colour","led_groups":[{"color":"bad","active_color":"worse"}]}]})"),
                                                   {}, 1);
    ASSERT_TRUE(read.valid);
    ASSERT_EQ(read.groups.size(), 4u);
    // The single colour saved with "wave" is replaced by a pair, while the two colours saved with
    // group 4 are kept as they are.
    EXPECT_EQ(ColorNames(read.groups[0].colors), "#ff001f3f,#ff00b4d8");
    // Values are clamped to their range and not rejected: 250 becomes 100, and the speed of -4
    // becomes 0.
    EXPECT_EQ(read.groups[0].brightness, 100);
    EXPECT_EQ(read.groups[0].speed, 0);
    EXPECT_EQ(read.groups[0].direction, 2);
    EXPECT_EQ(ColorNames(read.groups[1].colors), "#ffff0000,#ff0000ff");
    // "red" is a colour name Qt can read; the number and the unreadable text are dropped from the
    // list without affecting it.
    EXPECT_EQ(ColorNames(read.groups[2].colors), "#ffff0000");
    // The single colour keeps its alpha of 80, while the entry in the colour list above is opaque.
    EXPECT_EQ(read.groups[2].color.name(QColor::HexArgb), "#80ff0000");
    EXPECT_EQ(read.groups[3].color.name(QColor::HexArgb), "#ffffffff") << "an unreadable colour reads as the default";
    // The largest id is 6, so the counter continues at 7.
    EXPECT_EQ(read.next_group_id, 7u);

    ASSERT_EQ(read.stores.led_groups.count(3), 1u);
    // An empty array creates no entry at all, so looking for the key tells whether a group has LED
    // groups.
    EXPECT_EQ(read.stores.led_groups.count(4), 0u);
    const LedGroupList& leds = read.stores.led_groups.at(3);
    ASSERT_EQ(leds.size(), 2);
    EXPECT_EQ(leds[0].start, 2);
    // Only the start was saved. The end reads as 1 and is not raised to the start of 2, so a range
    // can end before it begins.
    EXPECT_EQ(leds[0].end, 1);
    EXPECT_EQ(leds[0].active_start, 2);
    EXPECT_EQ(leds[0].active_end, 1);
    EXPECT_EQ(leds[0].mode, "Static");
    EXPECT_EQ(leds[0].brightness, 80);
    EXPECT_EQ(leds[0].speed, 50);
    EXPECT_FALSE(leds[0].applied);
    // Missing active values are taken from the plain ones of the same entry, here 9, "Music" and
    // green. The saved active speed of 7 stays, as it was given explicitly.
    EXPECT_EQ(leds[1].active_end, 9);
    EXPECT_EQ(leds[1].active_mode, "Music");
    EXPECT_EQ(leds[1].active_color, QColor(0, 255, 0));
    EXPECT_EQ(leds[1].active_speed, 7);
    EXPECT_TRUE(leds[1].applied);
    EXPECT_EQ(read.stores.canvas_json.at(3), "{\"cells\":[]}");
    // An empty canvas text is treated like an empty LED group list and leaves no entry.
    EXPECT_EQ(read.stores.canvas_json.count(4), 0u);
    ASSERT_EQ(read.stores.led_groups.count(6), 1u);
    EXPECT_EQ(read.stores.led_groups.at(6)[0].color, QColor(255, 255, 255));
    EXPECT_EQ(read.stores.led_groups.at(6)[0].active_color, QColor(255, 255, 255));
}

TEST_F(DeviceGroupsTest, WritesTheModelCompactly)
{
    // Only B is in the saved text, so A ends up in the added default group. That group takes id 3,
    // after the saved 2, and the next id is 4.
    const std::vector<RGBController*> list = devices.Add({ { "A", DEVICE_TYPE_DRAM, "Acme", "L1" }, { "B" } });
    KervaniDashboard                  dashboard;
    dashboard.SetSavedDeviceGroups(QString::fromUtf8(
        R"({"groups":[{"id":2,"name":"Desk","effect":"Static","color":"#ff0000","led_groups":[{"start":1,"end":2}],"selected_led_group":7,"canvas":"c","devices":[{"name":"B"}]}]})"));
    dashboard.SetDeviceList(list);
    dashboard.RestoreDeviceGroups();
    // The comparison is exact: QJsonObject writes its keys in alphabetical order, and the compact
    // form has no spaces. A new field in the format therefore has to be added here too. The saved
    // selection of 7 becomes 0, because the list has one entry, and a group with no list gets -1.
    EXPECT_EQ(dashboard.DeviceGroupsJson().toStdString(),
              R"({"groups":[)"
              R"({"brightness":100,"canvas":"","color":"#ffffffff","colors":["#ffffffff"],"default":true,)"
              R"("devices":[{"location":"L1","name":"A","serial":"","type":1,"vendor":"Acme"}],"direction":0,"effect":"",)"
              R"("id":3,"led_groups":[],"name":"默认","selected_led_group":-1,"speed":60},)"
              R"({"brightness":100,"canvas":"c","color":"#ffff0000","colors":["#ffff0000"],"default":false,)"
              R"("devices":[{"location":"","name":"B","serial":"","type":4,"vendor":"Test"}],"direction":0,"effect":"Static",)"
              R"("id":2,"led_groups":[{"active_brightness":80,"active_color":"#ffffffff","active_end":2,"active_mode":"Static",)"
              R"("active_speed":50,"active_start":1,"applied":false,"brightness":80,"color":"#ffffffff","end":2,"mode":"Static",)"
              R"("speed":50,"start":1}],"name":"Desk","selected_led_group":0,"speed":60}],"next_id":4})")
        << "the selection is kept within its list; a text without one reads none";
}

TEST_F(DeviceGroupsTest, TextPrecedenceAndOneRestorePerDeviceCount)
{
    std::vector<RGBController*> list = devices.Add({ { "A" }, { "B" }, { "C" } });
    // The uneven spacing and the next id of 9 make this text recognisable: text produced from the
    // model would look different, so equality proves that the saved string is returned untouched.
    const QString    saved = QString::fromUtf8("{ \"groups\" : [ ] ,\n \"next_id\": 9 }");
    KervaniDashboard dashboard;
    dashboard.SetSavedDeviceGroups(saved);
    EXPECT_EQ(dashboard.DeviceGroupsJson(), saved);
    dashboard.SetDeviceList(list);
    EXPECT_EQ(dashboard.DeviceGroupsJson(), saved) << "devices known, not yet restored";

    dashboard.RestoreDeviceGroups();
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:默认*[A,B,C]");
    // After the restore the model is the source, and its compact text replaces the saved one.
    EXPECT_TRUE(dashboard.DeviceGroupsJson().startsWith("{\"groups\":[{"));

    dashboard.AddDeviceGroup();
    const QString persisted = QString::fromUtf8(R"({"groups":[{"id":1,"default":true,"name":"Kept","devices":[{"name":"C"}]}]})");
    // This text contradicts the model on purpose, with one group named "Kept" against two in the
    // model, so each check can tell which of the two was used.
    dashboard.SetPersistedDeviceGroups(persisted);
    EXPECT_EQ(dashboard.DeviceGroupsJson(), persisted);
    dashboard.RestoreDeviceGroups();
    EXPECT_EQ(dashboard.DeviceGroupsJson(), persisted) << "same count: no second restore";
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:默认*[A,B,C] 2:灯效组 2[]");

    // The persisted text holds the groups as they were when it was written:
    // once they change (here a device joins) the model's text is the latest.
    list.push_back(devices.Add({ { "D" } }).front());
    // Taking in D changes the model, and from here the persisted text is out of date and no longer
    // returned.
    dashboard.SetDeviceList(list);
    EXPECT_NE(dashboard.DeviceGroupsJson(), persisted);
    // The count went from three to four, so this restore does run. It reads the model's own text;
    // had it used the persisted one, "Kept" would appear.
    dashboard.RestoreDeviceGroups();
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:默认*[A,B,C,D] 2:灯效组 2[]") << "a new count restores from the latest text";
    EXPECT_NE(dashboard.DeviceGroupsJson(), persisted);
}

TEST_F(DeviceGroupsTest, SavedDevicesMatchInFourPasses)
{
    // Three devices share the name "Strip" and differ by vendor or location, so each pass has
    // something to tell apart.
    const std::vector<RGBController*> list = devices.Add({
        { "Strip", DEVICE_TYPE_LEDSTRIP, "Acme", "L1" },
        { "Strip", DEVICE_TYPE_LEDSTRIP, "Acme", "L2" },
        { "Strip", DEVICE_TYPE_LEDSTRIP, "Other", "L3" },
        { "Fan Hub", DEVICE_TYPE_COOLER, "Acme", "L4" },
        { "Board X870", DEVICE_TYPE_MOTHERBOARD, "Acme", "L5" },
    });
    struct Case
    {
        const char*      label;
        const char*      saved;
        // Indices into the device list that earlier saved entries have already claimed; these must
        // not be returned again.
        std::vector<int> matched;
        // Index of the expected device, or -1 for no match.
        int              want;
    };
    // The passes go from strict to loose: location with name, name with vendor, name alone, and
    // last the same type with one name containing the other. A looser pass counts only when the
    // stricter ones find no free device. With L2 already taken, for example, the entry falls
    // through to name and vendor and gets index 0.
    const Case cases[] = {
        { "location and name", R"({"name":"Strip","vendor":"Acme","location":"L2"})", {}, 1 },
        { "location of another device: name and vendor", R"({"name":"Strip","vendor":"Other","location":"L4"})", {}, 2 },
        { "no location: name and vendor", R"({"name":"Strip","vendor":"Acme"})", {}, 0 },
        { "name and vendor, first one taken", R"({"name":"Strip","vendor":"Acme"})", { 0 }, 1 },
        { "location already taken", R"({"name":"Strip","vendor":"Acme","location":"L2"})", { 1 }, 0 },
        { "name alone", R"({"name":"Strip","vendor":"Nobody"})", {}, 0 },
        { "name alone, two taken", R"({"name":"Strip"})", { 0, 1 }, 2 },
        { "every namesake taken", R"({"name":"Strip","type":4})", { 0, 1, 2 }, -1 },
        { "type and a shorter saved name", R"({"name":"Board","type":0})", {}, 4 },
        { "type and a longer saved name", R"({"name":"Fan Hub Pro","type":3})", {}, 3 },
        { "contained name of another type", R"({"name":"Fan","type":1})", {}, -1 },
        { "no type: no fourth pass", R"({"name":"Fan"})", {}, -1 },
        { "names compare case-sensitively", R"({"name":"strip","vendor":"Acme","type":0})", {}, -1 },
    };
    // The JSON above gives types as bare numbers, so the build stops here if the enumeration is
    // ever renumbered.
    static_assert(DEVICE_TYPE_COOLER == 3 && DEVICE_TYPE_DRAM == 1 && DEVICE_TYPE_MOTHERBOARD == 0);
    for(const Case& c : cases)
    {
        std::vector<RGBController*> matched;
        for(int index : c.matched)
        {
            matched.push_back(list[index]);
        }
        RGBController* found = MatchSavedDevice(Object(c.saved), list, matched);
        EXPECT_EQ(found, c.want < 0 ? nullptr : list[c.want]) << c.label;
    }
}

TEST_F(DeviceGroupsTest, DeviceListKeepsGroupsAndPlacesNewDevices)
{
    const std::vector<RGBController*> first = devices.Add({ { "A" }, { "B" }, { "C" } });
    const std::vector<RGBController*> added = devices.Add({ { "D" }, { "E" } });
    KervaniDashboard                  dashboard;
    // The default group comes second, which shows that new devices go by the flag and not to the
    // first group.
    dashboard.SetSavedDeviceGroups(QString::fromUtf8(
        R"({"groups":[{"id":1,"name":"Desk","devices":[{"name":"A"},{"name":"B"}]},{"id":2,"name":"默认","default":true,"devices":[{"name":"C"}]}]})"));
    dashboard.SetDeviceList(first);
    dashboard.RestoreDeviceGroups();
    ASSERT_EQ(ModelSummary(dashboard.GroupModel()), "1:Desk[A,B] 2:默认*[C]");

    // This third group is missing from the saved text, so it can tell whether a later restore goes
    // back to that text.
    dashboard.AddDeviceGroup();

    // B is left out while D and E join, which changes the count from three to four and lets the
    // following restore run.
    dashboard.SetDeviceList({ first[0], first[2], added[0], added[1] });
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:Desk[A] 2:默认*[C,D,E] 3:灯效组 3[]") << "B vanished, D and E are new";
    dashboard.RestoreDeviceGroups();
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:Desk[A] 2:默认*[C,D,E] 3:灯效组 3[]") << "the restore keeps the edits";
    // Down to two devices, the count differs again and the restore runs once more, this time with
    // Desk losing its last device.
    dashboard.SetDeviceList({ first[2], added[0] });
    dashboard.RestoreDeviceGroups();
    EXPECT_EQ(ModelSummary(dashboard.GroupModel()), "1:Desk[] 2:默认*[C,D] 3:灯效组 3[]") << "an emptied group stays";
}

TEST_F(DeviceGroupsTest, FocusStaysOrFallsToTheMakersDeviceFirst)
{
    // One device carries the maker's name in its own name, in capitals, and another only in its
    // vendor field; both must be recognised.
    const std::vector<RGBController*> list =
        devices.Add({ { "Plain" }, { "KERVANI Hub" }, { "Other" }, { "Strip", DEVICE_TYPE_LEDSTRIP, "Kervani" } });
    RGBController *plain = list[0], *hub = list[1], *other = list[2], *strip = list[3];
    struct Step
    {
        std::vector<RGBController*> list;
        RGBController*              focus;
    };
    // The steps build on each other. The hub is preferred over the device listed before it and
    // then stays focused. When it disappears, the strip takes over through its vendor. With no
    // device of the maker left, the first in the list gets the focus, and an empty list clears it.
    const Step steps[] = {
        { { plain, hub }, hub },
        { { plain, other, hub }, hub },
        { { plain, other, strip }, strip },
        { { other, plain }, other },
        { {}, nullptr },
    };
    // One dashboard serves all steps, since the focus left by one step is the input of the next.
    KervaniDashboard dashboard;
    EXPECT_EQ(dashboard.FocusedController(), nullptr);
    for(const Step& step : steps)
    {
        dashboard.SetDeviceList(step.list);
        dashboard.RestoreDeviceGroups();
        EXPECT_EQ(dashboard.FocusedController(), step.focus) << step.list.size();
    }
}
