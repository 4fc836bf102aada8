#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include "ColorWheel.h"
#include "FakeRGBController.h"
#include "LumivexProfileEditorDialog.h"
#include "LumivexProfileListDialog.h"
#include "ProfileManager.h"
#include "SettingsManager.h"
#include "QtTestApp.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{
struct Row
{
    std::string name;
    std::string action;
    bool        included;
};

std::vector<Row> DeviceRows(LumivexProfileEditorDialog& dialog)
{
    auto*            tree = dialog.findChild<QTreeWidget*>("TreeWidgetControllerStates");
    std::vector<Row> rows;
    for(int i = 0; i < tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        auto*            box  = qobject_cast<QCheckBox*>(tree->itemWidget(item, 3));
        rows.push_back({item->text(1).toStdString(), item->text(2).toStdString(), box != nullptr && box->isChecked()});
    }
    return rows;
}

bool operator==(const Row& a, const Row& b)
{
    return a.name == b.name && a.action == b.action && a.included == b.included;
}

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.name << "/" << r.action << "/" << r.included;
}

template<typename Dialog> void WhenOpen(Dialog& dialog, const std::function<void()>& act)
{
    QTimer::singleShot(0, &dialog, act);
}

void Ok(QDialog& dialog)
{
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
}

class ProfileDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        for(FakeRGBController* device : {&pad, &pad_twin, &strip})
        {
            device->AddZone("Z", 2);
        }
        pad.name           = "Pad";
        pad_twin.name      = "Pad";
        strip.name         = "Strip";
        strip.location     = "HID: /dev/hidraw5";
    }
    void TearDown() override { resources->GetRGBControllers().clear(); }

    ProfileManager* Profiles() { return resources->GetProfileManager(); }
    void            Live(std::vector<RGBController*> devices) { resources->GetRGBControllers() = std::move(devices); }

    TempConfigDir                    config;
    std::unique_ptr<ResourceManager> resources = MakeTempResourceManager(config, json::object());
    FakeRGBController                pad;
    FakeRGBController                pad_twin;
    FakeRGBController                strip;
};

TEST_F(ProfileDialogsTest, NewProfileStartsEmpty)
{
    Live({&pad, &strip});
    LumivexProfileEditorDialog dialog("Evening", nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Profile Editor - Evening"));
    EXPECT_EQ(DeviceRows(dialog), (std::vector<Row>{{"Pad", "Add", false}, {"Strip", "Add", false}}));
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckBoxBaseColor")->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit*>("LineEditBaseColorHex")->text(), QStringLiteral("000000"));
    EXPECT_EQ(dialog.findChild<ColorWheel*>("ColorWheelBaseColor")->color().rgb() & 0xFFFFFF, 0u);
}

// Two identical live devices and one stored: the first updates, the second is
// added; a stored device that is not connected is kept and saved again.
TEST_F(ProfileDialogsTest, MatchingUpdatesAddsAndKeeps)
{
    ASSERT_TRUE(Profiles()->SaveProfileFromControllers("Desk", {&pad, &strip}, 0, false, {}));
    Live({&pad, &pad_twin});
    LumivexProfileEditorDialog dialog("Desk", nullptr);
    EXPECT_EQ(DeviceRows(dialog),
              (std::vector<Row>{{"Pad", "Update", true}, {"Pad", "Add", true}, {"Strip", "Keep", true}}));

    WhenOpen(dialog, [&] {
        dialog.findChild<QPushButton*>("ButtonSelectNoneControllerStates")->click();
        auto* tree = dialog.findChild<QTreeWidget*>("TreeWidgetControllerStates");
        qobject_cast<QCheckBox*>(tree->itemWidget(tree->topLevelItem(2), 3))->setChecked(true);
        Ok(dialog);
    });
    EXPECT_TRUE(dialog.ShowDialog());
    const json saved = Profiles()->ReadProfileJson("Desk");
    ASSERT_EQ(saved["controllers"].size(), 1u);
    EXPECT_EQ(saved["controllers"][0]["name"], "Strip");
    EXPECT_EQ(saved["controllers"][0]["location"], "HID: /dev/hidraw5");
    EXPECT_FALSE(saved.contains("base_color"));
}

TEST_F(ProfileDialogsTest, CancelSavesNothing)
{
    Live({&pad});
    LumivexProfileEditorDialog dialog("Evening", nullptr);
    WhenOpen(dialog, [&] {
        dialog.findChild<QPushButton*>("ButtonSelectAllControllerStates")->click();
        dialog.reject();
    });
    EXPECT_FALSE(dialog.ShowDialog());
    EXPECT_TRUE(Profiles()->ReadProfileJson("Evening").is_null());
}

TEST_F(ProfileDialogsTest, DevicesFreedWhileOpenAreNotSaved)
{
    auto* gone = new FakeRGBController();
    gone->name = "Gone";
    gone->AddZone("Z", 2);
    Live({&pad, gone});
    LumivexProfileEditorDialog dialog("Evening", nullptr);
    WhenOpen(dialog, [&] {
        dialog.findChild<QPushButton*>("ButtonSelectAllControllerStates")->click();
        // A detection pass hands over a new list and frees the old device.
        Live({&pad});
        delete gone;
        Ok(dialog);
    });
    EXPECT_TRUE(dialog.ShowDialog());
    const json saved = Profiles()->ReadProfileJson("Evening");
    ASSERT_TRUE(saved.contains("controllers"));
    ASSERT_EQ(saved["controllers"].size(), 1u);
    EXPECT_EQ(saved["controllers"][0]["name"], "Pad");
}

// The hex text follows the setting; the stored colour never does.
TEST_F(ProfileDialogsTest, HexFormatChangesOnlyTheText)
{
    const struct
    {
        const char* format;
        const char* typed;
        QColor      wheel;
        const char* shown;
    } cases[] = {
        {"RGB", "#ff8000", QColor(255, 128, 0), "FF8000"},
        {"BGR", "#ff0000", QColor(0, 0, 255), "FF0000"},
        {"RGB", "zz", QColor(0, 0, 0), "000000"},
    };
    for(const auto& c : cases)
    {
        resources->GetSettingsManager()->SetSettings("UserInterface", {{"hex_format", c.format}});
        LumivexProfileEditorDialog dialog("Hex", nullptr);
        dialog.findChild<ColorWheel*>("ColorWheelBaseColor")->setColor(QColor(255, 0, 0));
        auto* hex = dialog.findChild<QLineEdit*>("LineEditBaseColorHex");
        EXPECT_EQ(hex->text(), QString::fromLatin1(std::string(c.format) == "RGB" ? "FF0000" : "0000FF")) << c.format;
        hex->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.findChild<ColorWheel*>("ColorWheelBaseColor")->color().rgb(), c.wheel.rgb()) << c.typed;
        EXPECT_EQ(hex->text(), QString::fromLatin1(c.shown)) << c.typed;
    }

    resources->GetSettingsManager()->SetSettings("UserInterface", {{"hex_format", "BGR"}});
    LumivexProfileEditorDialog dialog("Red", nullptr);
    WhenOpen(dialog, [&] {
        dialog.findChild<ColorWheel*>("ColorWheelBaseColor")->setColor(QColor(255, 0, 0));
        dialog.findChild<QCheckBox*>("CheckBoxBaseColor")->setChecked(true);
        Ok(dialog);
    });
    EXPECT_TRUE(dialog.ShowDialog());
    EXPECT_EQ(Profiles()->ReadProfileJson("Red")["base_color"], 0x0000FF);

    LumivexProfileEditorDialog reopened("Red", nullptr);
    EXPECT_TRUE(reopened.findChild<QCheckBox*>("CheckBoxBaseColor")->isChecked());
    EXPECT_EQ(reopened.findChild<QLineEdit*>("LineEditBaseColorHex")->text(), QStringLiteral("0000FF"));
}

// The dialog passes any name on; the store refuses a path.
TEST_F(ProfileDialogsTest, StoreRefusesAPathName)
{
    Live({&pad});
    LumivexProfileEditorDialog dialog("../x", nullptr);
    WhenOpen(dialog, [&] { Ok(dialog); });
    EXPECT_TRUE(dialog.ShowDialog());
    EXPECT_FALSE(std::filesystem::exists(config.Path() / "x.json"));
    EXPECT_TRUE(Profiles()->GetProfileList().empty());
}

TEST_F(ProfileDialogsTest, ListDialogReturnsTheChosenName)
{
    ASSERT_TRUE(Profiles()->SaveProfileFromControllers("Alpha", {}, 0, false, {}));
    ASSERT_TRUE(Profiles()->SaveProfileFromControllers("Beta", {}, 0, false, {}));
    const struct
    {
        bool        allow_new;
        int         click;
        const char* typed;
        bool        ok;
        const char* result;
    } cases[] = {
        {false, 1, nullptr, true, "Beta"},
        {true, 0, "Gamma", true, "Gamma"},
        {true, 1, nullptr, false, ""},
    };
    for(const auto& c : cases)
    {
        LumivexProfileListDialog dialog(c.allow_new);
        auto*                    list = dialog.findChild<QListWidget*>("select_list");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("new_edit")->isHidden(), !c.allow_new);
        WhenOpen(dialog, [&] {
            list->setCurrentRow(c.click);
            if(c.typed != nullptr)
            {
                dialog.findChild<QLineEdit*>("new_edit")->setText(QString::fromLatin1(c.typed));
            }
            c.ok ? Ok(dialog) : dialog.reject();
        });
        EXPECT_EQ(dialog.ShowDialog(), c.result);
    }
}

TEST_F(ProfileDialogsTest, ListDialogWithoutProfilesShowsOnlyButtons)
{
    LumivexProfileListDialog dialog(false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Profile Selection"));
    EXPECT_TRUE(dialog.findChild<QListWidget*>("select_list")->isHidden());
    EXPECT_TRUE(dialog.findChild<QLabel*>("select_label")->isHidden());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("new_edit")->isHidden());
    WhenOpen(dialog, [&] { Ok(dialog); });
    EXPECT_EQ(dialog.ShowDialog(), "");
}
