#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractItemDelegate>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>

#include <nlohmann/json.hpp>

#include "DetectorTableModel.h"
#include "KervaniLanguage.h"
#include "LumivexSupportedDevicesPage.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{

class SupportedDevicesPageTest : public ::testing::Test
{
protected:
    // The page's texts in English, whichever language an earlier test left.
    void Start(const json& detectors_section)
    {
        QtTestApp();
        InstallDictionaryTranslator(QStringLiteral("en"));
        json file = json::object();
        if(!detectors_section.is_null())
        {
            file["Detectors"] = detectors_section;
        }
        resources = MakeTempResourceManager(config, file);
        page      = std::make_unique<LumivexSupportedDevicesPage>();
    }

    // name=on pairs of the model, in model order.
    std::string Switches() const
    {
        std::string        text;
        DetectorTableModel* model = page->Model();
        for(int row = 0; row < model->rowCount(); row++)
        {
            text += (text.empty() ? "" : " ") + model->index(row, 0).data().toString().toStdString() + "=" +
                    (model->index(row, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "1" : "0");
        }
        return text;
    }

    json SavedSection() const
    {
        return json::parse(config.ReadFile(SETTINGS_FILE_NAME).value_or("{}")).value("Detectors", json());
    }

    void TearDown() override { InstallDictionaryTranslator(QStringLiteral("zh")); }

    template <class T> T* Child(const char* name) const { return page->findChild<T*>(QString::fromLatin1(name)); }

    TempConfigDir                                config;
    std::unique_ptr<ResourceManager>             resources;
    std::unique_ptr<LumivexSupportedDevicesPage> page;
};

const json MIXED_SECTION = {
    { "hid_safe_mode", true },
    { "detectors", { { "ASUS Aura", true }, { "Corsair Vengeance", true }, { "corsair vengeance", false }, { "Odd", "x" } } },
};

TEST_F(SupportedDevicesPageTest, ToggleAllUnderAFilterChangesOnlyMatchingRows)
{
    Start(MIXED_SECTION);
    // Names differing only in case are two rows; a non-switch member is no row.
    EXPECT_EQ(Switches(), "ASUS Aura=1 Corsair Vengeance=1 corsair vengeance=0");

    Child<QLineEdit>("Filter")->setText("CORSAIR");
    EXPECT_EQ(page->Proxy()->rowCount(), 2);
    Child<QCheckBox>("ToggleAllCheckbox")->setChecked(true);
    EXPECT_EQ(Switches(), "ASUS Aura=1 Corsair Vengeance=1 corsair vengeance=1");
    Child<QCheckBox>("ToggleAllCheckbox")->setChecked(false);
    EXPECT_EQ(Switches(), "ASUS Aura=1 Corsair Vengeance=0 corsair vengeance=0");

    Child<QLineEdit>("Filter")->setText("no such detector");
    EXPECT_EQ(page->Proxy()->rowCount(), 0);
    Child<QCheckBox>("ToggleAllCheckbox")->setChecked(true);
    EXPECT_EQ(Switches(), "ASUS Aura=1 Corsair Vengeance=0 corsair vengeance=0");
}

TEST_F(SupportedDevicesPageTest, ApplyChangesWritesTheSwitchesAndKeepsTheOtherKeys)
{
    Start(MIXED_SECTION);
    DetectorTableModel* model = page->Model();
    EXPECT_TRUE(model->setData(model->index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    // Only the switch column takes edits.
    EXPECT_FALSE(model->setData(model->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model->setData(model->index(1, 1), false, Qt::EditRole));
    EXPECT_EQ(SavedSection(), MIXED_SECTION) << "edits stay in the page until Apply Changes";

    Child<QPushButton>("SaveButton")->click();
    json expected                            = MIXED_SECTION;
    expected["detectors"]["ASUS Aura"]       = false;
    EXPECT_EQ(SavedSection(), expected);
    EXPECT_EQ(resources->GetSettingsManager()->GetSettings("Detectors"), expected);
}

TEST_F(SupportedDevicesPageTest, ASectionWithoutDetectorsGivesAnEmptyTableAndIsWrittenBack)
{
    for(const json& section : { json(nullptr), json::object(), json({ { "hid_safe_mode", false } }) })
    {
        Start(section);
        EXPECT_EQ(page->Model()->rowCount(), 0) << section;
        config.WriteFile(SETTINGS_FILE_NAME, "{}");
        Child<QPushButton>("SaveButton")->click();
        const json saved = json::parse(config.ReadFile(SETTINGS_FILE_NAME).value());
        EXPECT_TRUE(saved.contains("Detectors")) << section;
        EXPECT_EQ(saved.value("Detectors", json()), section.is_null() ? json::object() : section) << section;
        page.reset();
        resources.reset();
    }
}

TEST_F(SupportedDevicesPageTest, ModelRolesHeadersAndFlags)
{
    Start(MIXED_SECTION);
    DetectorTableModel* model = page->Model();
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Enabled");
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toInt(), 3);
    EXPECT_EQ(model->index(2, 1).data(Qt::DisplayRole), QVariant(false));
    EXPECT_FALSE(model->index(2, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(model->flags(model->index(0, 0)), Qt::ItemIsEnabled);
    EXPECT_EQ(model->flags(model->index(0, 1)), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // Any check state but unchecked switches on.
    EXPECT_TRUE(model->setData(model->index(2, 1), Qt::PartiallyChecked, Qt::CheckStateRole));
    EXPECT_EQ(model->index(2, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(SupportedDevicesPageTest, HeadersAndSwitchTextsFollowTheLanguage)
{
    Start(MIXED_SECTION);
    auto* table = Child<QTableView>("SupportedDevicesTable");
    ASSERT_NE(table, nullptr);
    auto* delegate = qobject_cast<QStyledItemDelegate*>(table->itemDelegateForColumn(1));
    ASSERT_NE(delegate, nullptr);
    const struct
    {
        const char* language;
        const char* name;
        const char* enabled;
        const char* on;
        const char* off;
    } cases[] = {
        { "en", "Name", "Enabled", "true", "false" },
        { "zh", "名称", "已启用", "是", "否" },
    };
    DetectorTableModel* model = page->Model();
    for(const auto& c : cases)
    {
        InstallDictionaryTranslator(QString::fromLatin1(c.language));
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(c.name)) << c.language;
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8(c.enabled)) << c.language;
        EXPECT_EQ(delegate->displayText(QVariant(true), QLocale()), QString::fromUtf8(c.on)) << c.language;
        EXPECT_EQ(delegate->displayText(QVariant(false), QLocale()), QString::fromUtf8(c.off)) << c.language;
    }
}

} // namespace
