/*
 * Tests how settings widgets are built from a JSON schema and stored values, and how an edit
 * travels back. A LumivexDynamicSettingsWidget reports each change through a callback as its key
 * with a nested object holding just the changed value; groups wrap the reports of their children.
 * LumivexSettingsPage holds one such widget per section, merges the reports into the
 * SettingsManager and saves. Tests of a single widget collect its reports in Reports, while tests
 * of the page read the manager and the settings file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "LumivexDynamicSettingsWidget.h"
#include "LumivexSettingsPage.h"
#include "ProfileManager.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{

// Every report a widget makes, as {key, values}.
struct Reports
{
    // The callback is a plain function with an untyped argument, which carries the Reports object
    // to fill. That object has to outlive the widget.
    static void Record(void* arg, std::string key, json values)
    {
        static_cast<Reports*>(arg)->seen.push_back({{"key", key}, {"values", values}});
    }
    std::vector<json> seen;
};

// "Class:shown value" of a row's value widget; "label" for a row without one,
// "empty" for a widget built without a layout.
std::string Shown(QWidget* widget)
{
    if(widget->layout() == nullptr)
    {
        return "empty";
    }
    // The combo box is asked for first, so a row that has both a combo box and a check box, as a
    // profile row does, counts as a combo box.
    if(auto* box = widget->findChild<QComboBox*>())
    {
        return "QComboBox:" + box->currentText().toStdString();
    }
    // Must come before the line edit: a QSpinBox contains a QLineEdit of its own, which findChild
    // would find, and every number would be shown as text.
    if(auto* spin = widget->findChild<QSpinBox*>())
    {
        return "QSpinBox:" + std::to_string(spin->value());
    }
    if(auto* edit = widget->findChild<QLineEdit*>())
    {
        return "QLineEdit:" + edit->text().toStdString();
    }
    if(auto* check = widget->findChild<QCheckBox*>())
    {
        return std::string("QCheckBox:") + (check->isChecked() ? "1" : "0");
    }
    return "label";
}

// Titles of a layout's rows: group titles, or the labels of plain rows.
std::vector<std::string> Titles(QLayout* layout)
{
    std::vector<std::string> titles;
    for(int i = 0; i < layout->count(); i++)
    {
        // Null for an item that is no widget, such as the spacer at the end of the page's layout.
        QWidget* row = layout->itemAt(i)->widget();
        if(row == nullptr)
        {
            continue;
        }
        // Looks at direct children only. A recursive search would return the titles and labels of
        // rows nested inside a group.
        if(auto* group = row->findChild<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
        {
            titles.push_back(group->title().toStdString());
        }
        else if(auto* label = row->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        {
            titles.push_back(label->text().toStdString());
        }
    }
    return titles;
}

class SettingsWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        resources = MakeTempResourceManager(config, json::object());
    }

    // The key is fixed to "k", so a stored value sits under "k" in the container and reports come
    // back under the same key. The callback is set after construction, so reports holds what the
    // widget sends from then on.
    std::unique_ptr<LumivexDynamicSettingsWidget> Build(const json& schema, json container)
    {
        auto widget = std::make_unique<LumivexDynamicSettingsWidget>("k", schema, container);
        widget->SetChangedCallback(&Reports::Record, &reports);
        return widget;
    }

    // A settings file that does not exist yet reads as an empty object.
    json SavedFile() const { return json::parse(config.ReadFile(SETTINGS_FILE_NAME).value_or("{}")); }

    TempConfigDir                    config;
    std::unique_ptr<ResourceManager> resources;
    Reports                          reports;
};

// One row of the table below: a schema, the container to read "k" from and the text Shown must
// give. The name is printed when the case fails.
struct ShownCase
{
    const char* name;
    json        schema;
    json        container;
    std::string shown;
};

TEST_F(SettingsWidgetTest, EachTypeShowsTheStoredValueOrItsFallback)
{
    const json text    = {{"title", "T"}, {"type", "string"}, {"default", "dflt"}};
    // The default is the second choice, which tells two fallbacks apart: with nothing stored the
    // default "b" is shown, but an unknown stored "zz" shows the first entry, "a".
    const json choice  = {{"title", "T"}, {"type", "string"}, {"enum", {"a", "b"}}, {"default", "b"}};
    // A stored 3.9 loses its fraction and shows 3, and 99 is held to the maximum of 10.
    const json number  = {{"title", "T"}, {"type", "integer"}, {"default", 5}, {"minimum", 0}, {"maximum", 10}};
    // Three values with two names: 1 shows as "One", while 2 has no name and shows as the number
    // itself.
    const json named   = {{"title", "T"}, {"type", "integer"}, {"enum", {0, 1, 2}}, {"enumNames", {"Zero", "One"}}};
    const json flag    = {{"title", "T"}, {"type", "bool"}, {"default", true}};
    const json lang    = {{"title", "T"}, {"type", "language"}, {"default", "nowhere"}};
    // The default stands in only for a value that is missing. A stored value of the wrong type
    // gives the empty value of the schema's type: the number 5 shows as empty text and not "dflt",
    // "abc" shows as 0 and not 5, and "yes" leaves the box unticked although the default is true.
    const std::vector<ShownCase> cases = {
        {"stored text", text, {{"k", "abc"}}, "QLineEdit:abc"},
        {"text of the wrong type", text, {{"k", 5}}, "QLineEdit:"},
        {"text not stored", text, json::object(), "QLineEdit:dflt"},
        {"text without default", {{"title", "T"}, {"type", "string"}}, json(), "QLineEdit:"},
        {"stored choice", choice, {{"k", "a"}}, "QComboBox:a"},
        {"unknown choice", choice, {{"k", "zz"}}, "QComboBox:a"},
        {"choice not stored", choice, json::object(), "QComboBox:b"},
        {"stored number", number, {{"k", 7}}, "QSpinBox:7"},
        {"number of the wrong type", number, {{"k", "abc"}}, "QSpinBox:0"},
        {"number not stored", number, json::object(), "QSpinBox:5"},
        {"floating number", number, {{"k", 3.9}}, "QSpinBox:3"},
        {"number above maximum", number, {{"k", 99}}, "QSpinBox:10"},
        {"named number", named, {{"k", 1}}, "QComboBox:One"},
        {"number past the names", named, {{"k", 2}}, "QComboBox:2"},
        {"stored flag", flag, {{"k", false}}, "QCheckBox:0"},
        {"flag of the wrong type", flag, {{"k", "yes"}}, "QCheckBox:0"},
        {"flag not stored", flag, json::object(), "QCheckBox:1"},
        {"unknown language", lang, json::object(), "QComboBox:System Default"},
        {"unknown type", {{"title", "T"}, {"type", "colour"}}, json::object(), "label"},
        {"type not a string", {{"title", "T"}, {"type", 3}}, json::object(), "label"},
        {"object without properties", {{"title", "T"}, {"type", "object"}}, json::object(), "label"},
        {"no title", {{"type", "string"}}, json::object(), "empty"},
        {"no type", {{"title", "T"}}, json::object(), "empty"},
        {"schema not an object", json::array(), json::object(), "empty"},
    };
    for(const ShownCase& c : cases)
    {
        // A type that is unknown or no string still gets a titled row, just without a value
        // widget. A schema that lacks its title or type, or is no object, gives a widget with no
        // layout at all.
        auto widget = Build(c.schema, c.container);
        EXPECT_EQ(Shown(widget.get()), c.shown) << c.name;
    }
    EXPECT_TRUE(reports.seen.empty()) << "building reports nothing";
}

TEST_F(SettingsWidgetTest, IntegerEnumWithFewerNamesReportsTheData)
{
    auto widget = Build({{"title", "Mode"}, {"type", "integer"}, {"enum", {0, 1, 2}}, {"enumNames", {"Always Busy", "Short Busy"}}},
                        json::object());
    auto* box = widget->findChild<QComboBox*>();
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0).toStdString(), "Always Busy");
    EXPECT_EQ(box->itemText(1).toStdString(), "Short Busy");
    EXPECT_EQ(box->itemText(2).toStdString(), "2");
    // Picks the entry without a name. It shows the text "2", but the report must carry the integer
    // from the enum, which JSON comparison tells apart from a string.
    box->setCurrentIndex(2);
    ASSERT_EQ(reports.seen.size(), 1u);
    EXPECT_EQ(reports.seen[0], (json{{"key", "k"}, {"values", {{"k", 2}}}}));
}

TEST_F(SettingsWidgetTest, OrderedPropertiesComeFirst)
{
    // JSON objects here are kept sorted by key, so the order of writing does not count. y has
    // order 0 and leads; x and z share order 1 and fall back to their keys; a and b have no order
    // and follow by key. A property with visible set to false gets no row.
    const json schema = {{"title", "G"},
                         {"type", "object"},
                         {"properties",
                          {{"a", {{"title", "a"}, {"type", "bool"}}},
                           {"b", {{"title", "b"}, {"type", "bool"}}},
                           {"x", {{"title", "x"}, {"type", "bool"}, {"order", 1}}},
                           {"y", {{"title", "y"}, {"type", "bool"}, {"order", 0}}},
                           {"z", {{"title", "z"}, {"type", "bool"}, {"order", 1}}},
                           {"hidden", {{"title", "hidden"}, {"type", "bool"}, {"visible", false}}}}}};
    auto  widget = Build(schema, json::object());
    auto* group  = widget->findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Titles(group->layout()), (std::vector<std::string>{"y:", "x:", "z:", "a:", "b:"}));
}

// A leaf three levels down reports {section: {group: {key: value}}}; the page
// merges it and saves once.
TEST_F(SettingsWidgetTest, NestedEditIsMergedIntoItsSectionAndSaved)
{
    SettingsManager* settings = resources->GetSettingsManager();
    settings->AddSettingsSchema("Look", "Look",
                                {{"geometry",
                                  {{"title", "Geometry"},
                                   {"type", "object"},
                                   {"properties",
                                    {{"width", {{"title", "Width"}, {"type", "integer"}}},
                                     {"height", {{"title", "Height"}, {"type", "integer"}}}}}}}});
    settings->SetSettings("Look", {{"geometry", {{"width", 10}, {"height", 20}}}});
    // Taken before the page exists, to show that filling the widgets with stored values does not
    // count as an edit.
    const std::string before = config.ReadFile(SETTINGS_FILE_NAME).value_or("");

    LumivexSettingsPage page;
    EXPECT_EQ(config.ReadFile(SETTINGS_FILE_NAME).value_or(""), before) << "building writes nothing";
    EXPECT_EQ(settings->GetSettings("Look"), (json{{"geometry", {{"width", 10}, {"height", 20}}}}));

    QSpinBox* width = nullptr;
    // The page may hold spin boxes of other sections as well, so the width is recognised by its
    // stored value of 10.
    for(auto* spin : page.findChildren<QSpinBox*>())
    {
        if(spin->value() == 10)
        {
            width = spin;
        }
    }
    ASSERT_NE(width, nullptr);
    // The spin box signals its change inside this call, so the merge and the save are already done
    // when the next lines look.
    width->setValue(11);
    // The report names only the width; the height is still 20 because the report is merged into
    // the section and does not replace it.
    EXPECT_EQ(settings->GetSettings("Look"), (json{{"geometry", {{"width", 11}, {"height", 20}}}}));
    EXPECT_EQ(SavedFile()["Look"], (json{{"geometry", {{"width", 11}, {"height", 20}}}}));

    // The report itself, as the group wraps it.
    json container = {{"Look", settings->GetSettings("Look")}};
    // The section is built again outside the page so that its report can be recorded. The
    // container holds the section under its own key, as the widget looks its value up by that key.
    LumivexDynamicSettingsWidget section("Look", settings->GetSettingsSchema("")["Look"], container);
    section.SetChangedCallback(&Reports::Record, &reports);
    for(auto* spin : section.findChildren<QSpinBox*>())
    {
        if(spin->value() == 20)
        {
            spin->setValue(3);
        }
    }
    ASSERT_EQ(reports.seen.size(), 1u);
    // Each level adds its own key around the report from below: the height gives {"height": 3},
    // the group wraps that in "geometry" and the section in "Look". The width is absent because it
    // did not change.
    EXPECT_EQ(reports.seen[0], (json{{"key", "Look"}, {"values", {{"Look", {{"geometry", {{"height", 3}}}}}}}}));
}

TEST_F(SettingsWidgetTest, PageFollowsTheSectionOrderAndLaterSchemas)
{
    SettingsManager* settings = resources->GetSettingsManager();
    // Added before "First", so that the order numbers and not the order of the calls decide: 0
    // comes before 900.
    settings->AddOrderedSettingsSchema("Second", "Second", {{"v", {{"title", "V"}, {"type", "bool"}}}}, 900);
    settings->AddOrderedSettingsSchema("First", "First", {{"v", {{"title", "V"}, {"type", "bool"}}}}, 0);
    LumivexSettingsPage page;
    auto*               layout = page.findChild<QVBoxLayout*>("ScrollAreaSettingsLayout");
    ASSERT_NE(layout, nullptr);
    std::vector<std::string> titles = Titles(layout);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles[0], "First");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Later"), 0);

    // Unordered sections follow every ordered one, by name.
    settings->AddSettingsSchema("Later", "Later", {{"v", {{"title", "V"}, {"type", "bool"}}}});
    // Added after "Later" but sorted before it, as sections without an order number go by name.
    settings->AddSettingsSchema("Aaa", "Aaa", {{"v", {{"title", "V"}, {"type", "bool"}}}});
    titles = Titles(layout);
    // Gives the position of a title, or the length of the list if it is not there.
    auto at = [&](const char* title) { return std::find(titles.begin(), titles.end(), title) - titles.begin(); };
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Later"), 1);
    EXPECT_LT(at("Second"), at("Aaa"));
    EXPECT_LT(at("Aaa"), at("Later"));
    // Titles skips the spacer, so the layout holds exactly one item more than there are titles. A
    // second spacer left behind by a rebuild would break the match.
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(layout->count() - 1)) << "one spacer at the end";
}

TEST_F(SettingsWidgetTest, SectionStoredAsNoObjectShowsDefaults)
{
    TempConfigDir    odd_config;
    // The section is an array where an object is expected. It has to be among the settings the
    // manager starts with, and the fixture's own manager was started with none, hence a second
    // one.
    auto             odd_resources = MakeTempResourceManager(odd_config, {{"Odd", json::array({1, 2})}});
    SettingsManager* settings      = odd_resources->GetSettingsManager();
    const json number = {{"title", "N"}, {"type", "integer"}, {"default", 4}};
    settings->AddSettingsSchema("Odd", "Odd", {{"g", {{"title", "G"}, {"type", "object"}, {"properties", {{"n", number}}}}}});
    LumivexSettingsPage page;
    bool found = false;
    for(auto* spin : page.findChildren<QSpinBox*>())
    {
        // 4 is the schema's default, shown because an array has no "g" to read from.
        found = found || spin->value() == 4;
    }
    EXPECT_TRUE(found);
    // Showing defaults must not write them: the stored array stays as it was.
    EXPECT_EQ(settings->GetSettings("Odd"), json::array({1, 2}));
}

TEST_F(SettingsWidgetTest, LanguageListOffersTheCompiledChinese)
{
    // Each entry pairs the name to show with the language code, which is also what is stored under
    // the key.
    const auto languages = LumivexDynamicSettingsWidget::FindLanguages();
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].second.toStdString(), "zh_CN");
    EXPECT_FALSE(languages[0].first.isEmpty());

    auto  widget = Build({{"title", "Language"}, {"type", "language"}}, {{"k", "zh_CN"}});
    auto* box    = widget->findChild<QComboBox*>();
    // The system default is put in front of the found languages, so zh_CN sits at index 1.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemData(0).toString().toStdString(), "default");
    EXPECT_EQ(box->currentIndex(), 1);
    box->setCurrentIndex(0);
    ASSERT_EQ(reports.seen.size(), 1u);
    // The report carries the entry's data, "default", and not the text shown in the box.
    EXPECT_EQ(reports.seen[0]["values"], (json{{"k", "default"}}));
}

// The refill reports the cleared box, the first item and the remembered name;
// a deleted name leaves the first profile as the last report.
TEST_F(SettingsWidgetTest, ProfileRowFollowsTheProfileList)
{
    ProfileManager* profiles = resources->GetProfileManager();
    ASSERT_NE(profiles, nullptr);
    for(const char* name : {"Alpha", "Beta", "Gamma"})
    {
        ASSERT_TRUE(profiles->SaveProfileFromControllers(name, {}, 0, false, {}));
    }
    // A profile setting is an object with two fields: enabled drives the check box and name the
    // combo box.
    auto widget = Build({{"title", "Open"}, {"type", "profile"}}, {{"k", {{"enabled", true}, {"name", "Beta"}}}});
    auto* box   = widget->findChild<QComboBox*>();
    auto* check = widget->findChild<QCheckBox*>();
    EXPECT_EQ(box->currentText().toStdString(), "Beta");
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(reports.seen.empty());

    // Deletes a profile that is not the chosen one, so the choice must survive the refill.
    profiles->DeleteProfile("Gamma");
    // Runs pending events first, so that a refresh still waiting in the queue is done before the
    // reports are read.
    ProcessPendingEvents();
    std::vector<std::string> names;
    for(const json& r : reports.seen)
    {
        names.push_back(r["values"]["k"]["name"]);
        EXPECT_EQ(r["values"]["k"]["enabled"], true);
    }
    // Clearing a combo box leaves its current text empty, and the first item added to an empty box
    // becomes current, which is why one refill makes three reports. Only the last one says what
    // stays chosen.
    EXPECT_EQ(names, (std::vector<std::string>{"", "Alpha", "Beta"}));

    // Starts afresh, so that what follows is caused by the second deletion alone.
    reports.seen.clear();
    profiles->DeleteProfile("Beta");
    ProcessPendingEvents();
    // back() on an empty vector is undefined, so the test stops here if nothing was reported.
    ASSERT_FALSE(reports.seen.empty());
    EXPECT_EQ(reports.seen.back()["values"]["k"]["name"], "Alpha");
    EXPECT_EQ(box->currentText().toStdString(), "Alpha");

    reports.seen.clear();
    check->click();
    ASSERT_EQ(reports.seen.size(), 1u);
    // A report carries both fields even though only the tick changed. Unticking disables the box
    // but keeps the chosen name.
    EXPECT_EQ(reports.seen[0]["values"], (json{{"k", {{"enabled", false}, {"name", "Alpha"}}}}));
    EXPECT_FALSE(box->isEnabled());
}

}
