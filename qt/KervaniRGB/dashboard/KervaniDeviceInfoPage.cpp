#include "KervaniDashboard.h"

#include <QFrame>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "KervaniBridge.h"
#include "KervaniDashboardTheme.h"
#include "KervaniDeviceRail.h"
#include "KervaniLanguage.h"
#include "KervaniWidgetHelpers.h"
#include "RGBController.h"

namespace
{

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void KervaniDashboard::RebuildDeviceDetailPage()
{
    if(info_page_layout == nullptr)
    {
        return;
    }
    while(QLayoutItem* item = info_page_layout->takeAt(0))
    {
        if(QWidget* widget = item->widget())
        {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    RGBController* controller = focused_controller;
    if(controller == nullptr)
    {
        QLabel* hint = MakeLabel(tr("选择设备后显示信息"), "muted", info_page);
        hint->setAlignment(Qt::AlignCenter);
        info_page_layout->addWidget(hint);
        info_page_layout->addStretch(1);
        return;
    }

    // Under a group's title the page tells the group, whose devices its button switches.
    if(const HeaderGroup group = SelectedHeaderGroup(); group.row != nullptr)
    {
        AddGroupDetailRows(group);
        return;
    }

    info_page_layout->addWidget(MakeLabel(tr("设备信息"), "sectionTitle", info_page));
    const std::pair<QString, QString> rows[] = {
        { tr("名称"), Utf8(controller->GetName()) },
        { tr("厂商"), Utf8(controller->GetVendor()) },
        { tr("类型"), DeviceTypeLabel(static_cast<uint32_t>(controller->GetDeviceType())) },
        { tr("描述"), Utf8(controller->GetDescription()) },
        { tr("固件版本"), Utf8(controller->GetVersion()) },
        { tr("序列号"), Utf8(controller->GetSerial()) },
        { tr("位置"), Utf8(controller->GetLocation()) },
        { tr("LED / 区域"), PluralForms(tr("%1 颗 / %2 个"), { static_cast<qlonglong>(controller->GetLEDCount()),
                                                                static_cast<qlonglong>(controller->GetZoneCount()) })
                                 .arg(static_cast<qulonglong>(controller->GetLEDCount()))
                                 .arg(static_cast<qulonglong>(controller->GetZoneCount())) },
    };
    for(const auto& [title, value] : rows)
    {
        AddDetailRow(title, value);
    }

    const bool   enabled = ContainsPointer(enabled_controllers, controller);
    QPushButton* power   = MakePointingButton(enabled ? tr("设备已开启 · 点击关闭") : tr("设备已关闭 · 点击开启"),
                                              "primaryButton", info_page);
    power->setCheckable(true);
    power->setChecked(enabled);
    power->setMinimumHeight(40);
    // Only a request: the window switches the device, marks the rail and
    // answers through SetEnabledControllers, whose rebuild shows the new
    // state here.
    connect(power, &QPushButton::clicked, this,
            [this, controller](bool checked) { emit DevicePowerChanged(controller, checked); });
    info_page_layout->addWidget(power);
    info_page_layout->addStretch(1);
}

void KervaniDashboard::AddGroupDetailRows(const HeaderGroup& group)
{
    info_page_layout->addWidget(MakeLabel(tr("灯效组信息"), "sectionTitle", info_page));
    QStringList names;
    std::size_t on = 0;
    for(RGBController* device : group.devices)
    {
        names.append(DeviceDisplayName(device));
        on += ContainsPointer(enabled_controllers, device) ? 1 : 0;
    }
    const auto count = static_cast<qlonglong>(group.devices.size());
    AddDetailRow(tr("名称"), group.name);
    AddDetailRow(tr("设备"), names.isEmpty() ? tr("组内没有设备") : names.join(QLatin1Char('\n')));
    AddDetailRow(tr("LED / 区域"), PluralForms(tr("%1 颗 / %2 个"), { static_cast<qlonglong>(group.leds),
                                                                     static_cast<qlonglong>(group.zones) })
                                        .arg(group.leds)
                                        .arg(group.zones));
    AddDetailRow(tr("电源"), PluralForms(tr("组内 %1/%2 台设备已开启"), { static_cast<qlonglong>(on), count })
                                  .arg(on)
                                  .arg(count));
    if(group.devices.empty())
    {
        info_page_layout->addStretch(1);
        return;
    }

    const bool   all_on = on == group.devices.size();
    QPushButton* power  = MakePointingButton(all_on ? tr("灯效组已开启 · 点击关闭")
                                             : on > 0 ? tr("灯效组部分开启 · 点击全部开启")
                                                      : tr("灯效组已关闭 · 点击开启"),
                                             "primaryButton", info_page);
    power->setCheckable(true);
    power->setChecked(all_on);
    power->setMinimumHeight(40);
    // As the rail's group switch: the window switches the devices and answers
    // through SetEnabledControllers, whose rebuild shows the new state.
    const int id = RowGroupId(group.row);
    connect(power, &QPushButton::clicked, this, [this, id](bool checked) { SetGroupPower(id, checked); });
    info_page_layout->addWidget(power);
    info_page_layout->addStretch(1);
}

void KervaniDashboard::AddDetailRow(const QString& title, const QString& value)
{
    auto* card = new QFrame(info_page);
    card->setObjectName(QStringLiteral("summaryCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    QLabel* title_label = MakeLabel(title, "muted", card);
    // The light theme takes dark text: the dark theme's light text would not read on white.
    title_label->setStyleSheet(light_theme ? QStringLiteral("color:#6F8BA3; font-size:11px;")
                                           : QStringLiteral("color:#B8AFC6; font-size:11px;"));
    auto* value_label = new QLabel(value, card);
    value_label->setWordWrap(true);
    value_label->setStyleSheet(ValueTextStyleSheet(light_theme));
    value_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(title_label);
    column->addWidget(value_label);
    info_page_layout->addWidget(card);
}

void KervaniDashboard::RefreshDeviceDetailPageIfShown()
{
    if(center_stack != nullptr && center_stack->currentWidget() == info_page)
    {
        RebuildDeviceDetailPage();
    }
}
