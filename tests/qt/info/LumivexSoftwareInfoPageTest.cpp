/*
 * Checks the labels of the software information page, found by object name. One test pins the
 * values shown with a standalone resource manager, the other follows the mode label when the local
 * client connection changes. The manager must exist before the page, which reads the mode while it
 * is being built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <nlohmann/json.hpp>

#include "LocalClientResources.h"
#include "LumivexSoftwareInfoPage.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

TEST(SoftwareInfoPageTest, ShowsTheBuildDataAndTheStandaloneMode)
{
    QtTestApp();
    TempConfigDir           config;
    auto                    resources = MakeTempResourceManager(config, nlohmann::json::object());
    LumivexSoftwareInfoPage page;
    auto value = [&](const char* name) { return page.findChild<QLabel*>(QString::fromLatin1(name))->text().toStdString(); };
    EXPECT_EQ(value("ModeValue"), "Standalone");
    // This and the next two values are fixed literals, so a new version or API number has to be
    // entered here too.
    EXPECT_EQ(value("VersionValue"), "3.0.3");
    EXPECT_EQ(value("SDKVersionValue"), "6");
    EXPECT_EQ(value("PluginAPIVersionValue"), "5");
    EXPECT_EQ(value("HIDHotplugValue"), "Supported");
    // 40 characters is a full SHA-1 commit hash in hex, so a shortened one fails.
    EXPECT_EQ(value("GitCommitIDValue").size(), 40u);
    EXPECT_FALSE(value("BuildDateValue").empty());
    EXPECT_NE(value("SourceLinkValue").find("<a href=\"http"), std::string::npos);
    EXPECT_FALSE(page.findChild<QLabel*>("IconLabel")->pixmap().isNull());
}

// The mode is read when the page is built and again on a language change.
TEST(SoftwareInfoPageTest, ModeFollowsTheLocalConnectionAtALanguageChange)
{
    QtTestApp();
    TempConfigDir          config;
    FakeNetworkClient* local     = nullptr;
    auto               resources = MakeLocalClientResources(config, &local);
    ASSERT_NE(local, nullptr);

    LumivexSoftwareInfoPage page;
    auto* mode = page.findChild<QLabel*>("ModeValue");
    EXPECT_EQ(mode->text().toStdString(), "Local Client");
    local->privileged = false;   // no longer taken as the local connection
    EXPECT_EQ(mode->text().toStdString(), "Local Client") << "not refreshed by itself";
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once, so the label can be checked without running the event loop.
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_EQ(mode->text().toStdString(), "Standalone");
}
