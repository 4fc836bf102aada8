/*
 * Builds the whole window on test services and drives the music wiring both ways: a widget edited
 * in the dashboard must show up in the options of the effects page, and a status or level signal
 * from that page must show up in the dashboard's labels.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include "DashboardFixture.h"
#include "KervaniEffectsPage.h"
#include "MusicPanelProbe.h"
#include "WindowFixture.h"

// The window relays between the dashboard's music panel and the effects page
// that owns the engine.
TEST(KervaniMusicPanelWindow, PanelAndEffectsPageStayInStep)
{
    QtTestApp();
    WindowTestServices setup(R"({"Kervani": {"layout": "kervani"}})");
    KervaniWindow      window(nullptr, setup.services);
    auto*              dashboard = window.findChild<KervaniDashboard*>("dashboard");
    auto*              effects   = window.findChild<KervaniEffectsPage*>();
    ASSERT_TRUE(dashboard != nullptr && effects != nullptr);
    const KervaniMusicPanelWidgets& ui = MusicPanelProbe::Ui(*dashboard);

    // Built with the effects page's options.
    EXPECT_EQ(ui.sensitivity->value(), effects->CurrentMusicOptions().sensitivity);

    ui.sensitivity->setValue(240);
    EXPECT_EQ(effects->CurrentMusicOptions().sensitivity, 240);
    ui.region_switch->setChecked(false);
    EXPECT_FALSE(effects->CurrentMusicOptions().region_enabled);
    EXPECT_FALSE(dashboard->MusicRegionEnabled());

    // Emitted by hand, so no audio capture has to run for the labels to change.
    emit effects->MusicStatusChanged(QStringLiteral("采集中"));
    EXPECT_EQ(ui.state_label->text(), "采集中");
    emit effects->MusicLevelChanged(42);
    EXPECT_EQ(ui.level_label->text(), "输入电平：42%");
}
