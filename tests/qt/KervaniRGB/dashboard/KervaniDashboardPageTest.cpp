/*
 * Drives a whole KervaniDashboard and checks which page its centre and side stacks show. Pages are
 * recognised by object name and buttons by their Chinese label, so renaming either one breaks
 * these tests. The cases cover the state after opening, clicks on the three page buttons, and the
 * music panel that opens by itself when an environment variable is present.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>

#include "DashboardFixture.h"
#include "KervaniDashboard.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniLanguage.h"
#include "QtTestApp.h"
#include "ScopedEnv.h"

namespace
{

QString CurrentPage(QWidget* root, const char* stack)
{
    // The named stack must exist under root and hold at least one page, as both pointers are used
    // directly.
    return root->findChild<QStackedWidget*>(QString::fromLatin1(stack))->currentWidget()->objectName();
}

class KervaniDashboardPageTest : public ::testing::Test, public DashboardTestEnv
{
};

TEST_F(KervaniDashboardPageTest, OpensOnTheLightingPageWithTheNormalView)
{
    KervaniDashboard dashboard;
    int              music_requests = 0;
    QObject::connect(&dashboard, &KervaniDashboard::MusicConfigRequested, [&]() { music_requests++; });
    dashboard.resize(1280, 820);
    dashboard.show();
    // Visibility and the side panel's width of 400 are settled only once the window is shown and
    // its layout events have run.
    ProcessPendingEvents();

    EXPECT_EQ(CurrentPage(&dashboard, "centerPageStack"), "lightingPage");
    EXPECT_TRUE(ButtonWithText(&dashboard, "灯光")->isChecked());
    EXPECT_TRUE(ButtonWithText(&dashboard, "普通")->isChecked());
    EXPECT_FALSE(ButtonWithText(&dashboard, "高级")->isChecked());
    auto* preview = dashboard.findChild<PreviewCanvas*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(CurrentPage(&dashboard, "sidePanelStack"), "effectsSidePage");
    EXPECT_EQ(dashboard.findChild<QStackedWidget*>("sidePanelStack")->width(), 400);
    EXPECT_EQ(music_requests, 0);
}

TEST_F(KervaniDashboardPageTest, PageButtonsSwitchTheCentreColumn)
{
    KervaniDashboard dashboard;
    // The second click on the same button checks that a click on the current page neither leaves
    // it nor unchecks its button.
    const struct
    {
        const char* button;
        const char* page;
    } cases[] = {
        { "区域", "zonesPage" }, { "区域", "zonesPage" }, { "信息", "infoPage" }, { "灯光", "lightingPage" },
    };
    for(const auto& c : cases)
    {
        ButtonWithText(&dashboard, QString::fromUtf8(c.button))->click();
        EXPECT_EQ(CurrentPage(&dashboard, "centerPageStack"), c.page) << c.button;
        for(const char* other : { "灯光", "区域", "信息" })
        {
            // The std::string makes this a comparison of text; two bare char pointers would be
            // compared by address.
            EXPECT_EQ(ButtonWithText(&dashboard, QString::fromUtf8(other))->isChecked(), std::string(other) == c.button)
                << c.button << " " << other;
        }
    }
}

TEST_F(KervaniDashboardPageTest, MusicPanelOpensAtStartWhenTheSwitchIsPresent)
{
    env.Set("KERVANI_MUSIC_PANEL", "");
    KervaniDashboard dashboard;
    int              music_requests = 0;
    QObject::connect(&dashboard, &KervaniDashboard::MusicConfigRequested, [&]() { music_requests++; });
    // Right after construction the side panel still shows the effects page. The music panel opens
    // later, from the event loop, which is why a connection made after the constructor still
    // catches the request.
    EXPECT_EQ(CurrentPage(&dashboard, "sidePanelStack"), "effectsSidePage");
    EXPECT_TRUE(SpinUntil([&]() { return music_requests == 1; }));
    EXPECT_EQ(CurrentPage(&dashboard, "sidePanelStack"), "colorPanel");
}

} // namespace
