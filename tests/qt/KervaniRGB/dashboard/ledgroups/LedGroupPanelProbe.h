#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringList>
#include <QTimer>

#include "KervaniDashboard.h"

// Reads the LED-group panel and sets the state other pieces of the dashboard
// own (the device group's scope, the output's suspension).
struct LedGroupPanelProbe
{
    static const LedGroupList& Groups(const KervaniDashboard& d) { return d.bound_led_groups.groups; }
    static int                 Selected(const KervaniDashboard& d) { return d.bound_led_groups.selected; }
    static QComboBox*          AreaCombo(const KervaniDashboard& d) { return d.led_group_area_combo; }
    static QComboBox*          ZoneCombo(const KervaniDashboard& d) { return d.led_group_zone_combo; }
    static QSpinBox*           ZoneBox(const KervaniDashboard& d) { return d.led_group_zone_box; }
    static QScrollArea*        List(const KervaniDashboard& d) { return d.led_group_scroll; }
    static QLabel*             Summary(const KervaniDashboard& d) { return d.led_group_summary_label; }
    static QLabel*             Selection(const KervaniDashboard& d) { return d.led_group_selection_label; }
    static QFrame*             Panel(const KervaniDashboard& d) { return d.group_panel; }
    static bool Suspended(const KervaniDashboard& d) { return d.led_group_output_suspended; }
    // As the window suspends the output before it applies to whole devices.
    static void Suspend(KervaniDashboard& d)
    {
        d.led_group_output_suspended = true;
        if(d.led_group_timer != nullptr)
        {
            d.led_group_timer->stop();
        }
    }
    static bool Running(const KervaniDashboard& d) { return d.led_group_timer && d.led_group_timer->isActive(); }
    static void VideoCard(KervaniDashboard& d) { d.advanced_view = d.video_mode = true; }

    // The device group's scope as entering it leaves it: its own list over a
    // chain of `total` LEDs, the device's list kept aside.
    static void EnterGroupScope(KervaniDashboard& d, int id, int total, const LedGroupList& groups)
    {
        d.single_led_groups      = d.bound_led_groups;
        d.single_led_groups.flag = true;
        d.bound_led_groups       = { groups, -1, true };
        d.bound_group_id         = id;
        d.group_lane_led_total   = total;
    }

    // The cards of the panel's list, in order (rows still to be deleted left out).
    static std::vector<QFrame*> Cards(const KervaniDashboard& d)
    {
        std::vector<QFrame*> cards;
        for(QFrame* card : d.led_group_scroll->widget()->findChildren<QFrame*>(QStringLiteral("ledGroupCard"),
                                                                               Qt::FindDirectChildrenOnly))
        {
            if(!card->isHidden())
            {
                cards.push_back(card);
            }
        }
        return cards;
    }
};

// One group in a line: "4-6 Static #ffffff 80/50 | applied 4-6 Static #ffffff 80/50"
// ("pending" in place of "applied" when not applied).
inline std::string LedGroupLine(const LedGroup& g)
{
    auto part = [](int start, int end, const QString& mode, const QColor& color, int brightness, int speed) {
        return QStringLiteral("%1-%2 %3 %4 %5/%6")
            .arg(start)
            .arg(end)
            .arg(mode, color.name())
            .arg(brightness)
            .arg(speed);
    };
    return (part(g.start, g.end, g.mode, g.color, g.brightness, g.speed) + (g.applied ? " | applied " : " | pending ")
            + part(g.active_start, g.active_end, g.active_mode, g.active_color, g.active_brightness, g.active_speed))
        .toStdString();
}

// "start-end" of each group, space-separated.
inline std::string LedGroupRanges(const LedGroupList& groups)
{
    QStringList ranges;
    for(const LedGroup& g : groups)
    {
        ranges.append(QStringLiteral("%1-%2").arg(g.start).arg(g.end));
    }
    return ranges.join(' ').toStdString();
}
