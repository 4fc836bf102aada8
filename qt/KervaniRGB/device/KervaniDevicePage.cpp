/*
 * Shows the RGB devices as a list of cards and the chosen one in a detail area with effects,
 * settings, zone sizes and device data. Two things lead the page: the current device, whose detail
 * is rebuilt as a whole when it changes, and the set of disabled locations, from which the active
 * devices follow. Choosing an effect only loads its values into the controls; the apply buttons
 * send them to the device. Changes are reported by signals, so saving and restarting effects is
 * left to the listeners.
 */
#include "KervaniDevicePage.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include "KervaniBridge.h"
#include "KervaniColorDialog.h"
#include "KervaniLanguage.h"
#include "KervaniWidgetHelpers.h"
#include "RGBController.h"

namespace
{

// Ties the mode name a device reports to the effect type that supplies the card's title and
// description.
struct NamedEffect
{
    const char*       mode;
    KervaniEffectType type;
};

// The brand's effect cards, each shown when the device has the mode.
const NamedEffect BRAND_EFFECT_CARDS[] = {
    { "Off", KERVANI_EFFECT_OFF },         { "Static", KERVANI_EFFECT_STATIC }, { "Breathing", KERVANI_EFFECT_BREATHING },
    { "Cycling", KERVANI_EFFECT_CYCLING }, { "Random", KERVANI_EFFECT_RANDOM }, { "Wave", KERVANI_EFFECT_WAVE },
    { "Rainbow", KERVANI_EFFECT_RAINBOW },
};

// The brand's further effects: mode name and card title.
struct MoreEffect
{
    const char* mode;
    const char* title;
};

// The titles are only marked for translation here and go through tr() when the cards are built, so
// they follow the language in use then. The context has to stay the page's class name, or tr()
// would not find them.
const MoreEffect MORE_EFFECTS[] = {
    { "Multicolor CYCLING", QT_TRANSLATE_NOOP("KervaniDevicePage", "多彩循环") },
    { "Rotate Star", QT_TRANSLATE_NOOP("KervaniDevicePage", "旋转星光") },
    { "Meteor", QT_TRANSLATE_NOOP("KervaniDevicePage", "流星灯效") },
    { "Cycling Breathing", QT_TRANSLATE_NOOP("KervaniDevicePage", "循环呼吸") },
    { "Raining", QT_TRANSLATE_NOOP("KervaniDevicePage", "下雨灯效") },
};

// Card n goes to row n / 4 and column n % 4, so card 5 lands in row 1, column 1, both counted from
// 0.
const int CARDS_PER_ROW = 4;

// The key under which a device is remembered as disabled. Unlike the pointer, it can be saved as
// text and matched against a new device list.
QString Location(RGBController* device)
{
    return QString::fromStdString(device->GetLocation());
}

// A style sheet rule that depends on a property is not evaluated again when the property changes,
// so the card would keep its old look without this.
void Repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Empties a layout whose entries are widgets or stretches, as the device list and the detail area
// have them. Widgets inside a nested layout would not be deleted.
void ClearLayout(QLayout* layout)
{
    while(QLayoutItem* item = layout->takeAt(0))
    {
        if(QWidget* widget = item->widget())
        {
            // Deferred, because a rebuild can start from a click on a button that is itself being
            // removed, such as the apply button of a zone.
            widget->deleteLater();
        }
        delete item;
    }
}

QScrollArea* MakeScroll(QWidget* parent, QWidget* content)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// Makes a row with its caption and hands the layout back through row_layout, so the caller can add
// the control. The row is a widget of its own so that SelectMode can hide caption and control
// together.
QWidget* MakeSettingsRow(const QString& caption, QWidget* parent, QHBoxLayout** row_layout)
{
    auto* row    = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* label = new QLabel(caption, row);
    label->setMinimumWidth(64);
    layout->addWidget(label);
    *row_layout = layout;
    return row;
}

// Starts at the value its label shows.
QSlider* MakePercentSlider(QWidget* parent, int value)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, 100);
    slider->setValue(value);
    return slider;
}

QLabel* MakeValueLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(44);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A maximum of 0 means the device reported none, and 100 takes its place. Larger values are capped
// so that the conversion to int cannot turn negative.
int ZoneLimit(uint32_t maximum)
{
    return maximum == 0 ? 100 : static_cast<int>(std::min<uint32_t>(maximum, INT32_MAX));
}

} // namespace

// The minimum is applied last and so wins over a smaller maximum. With minimum 1 and maximum 60, a
// wish for 80 gives 60; with minimum 0 and maximum 0, a wish for 250 gives 100.
int KervaniDevicePage::ClampZoneCount(int minimum, int maximum, int wanted)
{
    int limit = maximum == 0 ? 100 : maximum;
    return std::max(minimum, std::min(limit, wanted));
}

// A card only shows its device and passes on clicks. What they do is set from outside through the
// callbacks clicked and enabledChanged, and both may be empty.
KervaniDevicePage::DeviceCard::DeviceCard(RGBController* card_device, QWidget* parent) : QFrame(parent), device(card_device)
{
    setObjectName(QStringLiteral("deviceCard"));
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(3);
    QLabel* name = MakeLabel(QString::fromStdString(device->GetName()), "deviceName", this);
    name->setWordWrap(true);
    column->addWidget(name);
    column->addWidget(MakeLabel(QString::fromStdString(device->GetVendor()), "deviceMeta", this));
    column->addWidget(MakeLabel(PluralForms(TranslateUiText(QStringLiteral("%1 · %2 颗 LED")),
                                            { -1, static_cast<qlonglong>(device->GetLEDCount()) })
                                    .arg(DeviceTypeLabel(device->GetDeviceType()))
                                    .arg(device->GetLEDCount()),
                                "deviceMeta", this));
    enable = new QCheckBox(KervaniDevicePage::tr("启用"), this);
    // Set before the signal is connected, so the starting state is not reported as a change.
    enable->setChecked(true);
    column->addWidget(enable);
    connect(enable, &QCheckBox::toggled, this, [this](bool on) {
        if(enabledChanged)
        {
            enabledChanged(on);
        }
    });
}

void KervaniDevicePage::DeviceCard::mousePressEvent(QMouseEvent* event)
{
    // Only a press that reaches the card selects the device; one that the check box accepts stays
    // with the check box.
    if(event->button() == Qt::LeftButton && clicked)
    {
        clicked();
    }
    QFrame::mousePressEvent(event);
}

// Builds the fixed frame: the device list on the left, the scrolling detail area on the right and
// the action bar below it. List and detail are filled by the rebuild methods; the bar stays
// outside them and survives each rebuild.
KervaniDevicePage::KervaniDevicePage(QWidget* parent, std::function<bool()> local_client)
    : QWidget(parent), is_local_client(std::move(local_client))
{
    setObjectName(QStringLiteral("devicePage"));
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(18, 18, 18, 18);
    page->setSpacing(16);

    QVBoxLayout* left_layout = nullptr;
    QFrame*      left        = MakePanelCard(this, 10, QMargins(14, 14, 14, 14), &left_layout);
    left->setMinimumWidth(260);
    left->setMaximumWidth(330);
    list_title = MakeLabel(tr("可用 RGB 设备 (0)"), "sectionTitle", left);
    left_layout->addWidget(list_title);
    auto* list_content = new QWidget(left);
    card_list_layout   = new QVBoxLayout(list_content);
    card_list_layout->setContentsMargins(0, 0, 0, 0);
    card_list_layout->setSpacing(10);
    // The stretch keeps the cards at the top. ClearLayout removes it too, so each rebuild adds it
    // again at the end.
    card_list_layout->addStretch(1);
    left_layout->addWidget(MakeScroll(left, list_content), 1);
    page->addWidget(left);

    auto* right        = new QWidget(this);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(8);
    detail_content = new QWidget(right);
    detail_layout  = new QVBoxLayout(detail_content);
    detail_layout->setContentsMargins(0, 0, 0, 0);
    detail_layout->setSpacing(14);
    detail_layout->addStretch(1);
    detail_scroll = MakeScroll(right, detail_content);
    right_layout->addWidget(detail_scroll, 1);

    auto* bar = new QFrame(right);
    bar->setObjectName(QStringLiteral("actionBar"));
    bar->setFixedHeight(58);
    auto* bar_layout = new QHBoxLayout(bar);
    bar_layout->setContentsMargins(12, 8, 12, 8);
    bar_layout->setSpacing(10);
    bar_layout->addWidget(MakeLabel(tr("修改灯效、颜色、亮度或速度后，点右侧按钮立即写入主板。"), "hintLabel", bar), 1);
    QPushButton* apply = MakePointingButton(tr("应用当前灯效"), "primaryButton", bar);
    apply->setMinimumSize(132, 36);
    // The same slot as the button in the settings panel, so both apply the values last chosen.
    connect(apply, &QPushButton::clicked, this, &KervaniDevicePage::ApplyCurrentEffect);
    bar_layout->addWidget(apply);
    right_layout->addWidget(bar);
    page->addWidget(right, 1);

    RebuildDeviceDetail();
}

// Works out the active set from the device list and the disabled locations, and so has to run
// after either of them is replaced.
void KervaniDevicePage::RefreshActiveSet()
{
    active.clear();
    for(RGBController* device : controllers)
    {
        if(device != nullptr && disabled_locations.count(Location(device)) == 0)
        {
            active.insert(device);
        }
    }
}

// Takes over a new device list. Disabled devices are found again by location, and the current
// device stays chosen if its pointer is still in the list.
void KervaniDevicePage::SetControllers(const std::vector<RGBController*>& list)
{
    controllers = list;
    RefreshActiveSet();
    if(std::find(controllers.begin(), controllers.end(), current) == controllers.end())
    {
        // A pointer that is no longer listed must not be used again, so the choice is dropped
        // before anything is rebuilt from it.
        current = nullptr;
    }
    if(current == nullptr && !controllers.empty())
    {
        // With nothing chosen, the first device of the list is shown.
        current = controllers.front();
    }
    RebuildDeviceList();
    RebuildDeviceDetail();
    // Sent last, so that a listener which asks for ActiveControllers gets the new list.
    emit ActiveDevicesChanged();
}

// Walks the device list and not the set, so the result keeps the list's order.
std::vector<RGBController*> KervaniDevicePage::ActiveControllers() const
{
    std::vector<RGBController*> result;
    for(RGBController* device : controllers)
    {
        if(active.count(device) != 0)
        {
            result.push_back(device);
        }
    }
    return result;
}

// Changes the active set and the remembered locations together, so they cannot drift apart. It
// emits nothing; a caller can change several devices and report once.
void KervaniDevicePage::ChangeEnabled(RGBController* device, bool enabled)
{
    if(enabled)
    {
        disabled_locations.erase(Location(device));
        active.insert(device);
    }
    else
    {
        disabled_locations.insert(Location(device));
        active.erase(device);
    }
}

void KervaniDevicePage::SetDeviceEnabled(RGBController* device, bool enabled)
{
    if(device == nullptr)
    {
        return;
    }
    ChangeEnabled(device, enabled);
    // The cards are kept and only their boxes change, so the list does not jump and no card is
    // deleted.
    ShowEnabledOnCards();
    emit ActiveDevicesChanged();
    emit DisabledDevicesChanged();
}

// Changes all devices first and reports once at the end, so listeners do not react to states in
// between. Null entries are skipped.
void KervaniDevicePage::SetDevicesEnabled(const std::vector<RGBController*>& devices, bool enabled)
{
    for(RGBController* device : devices)
    {
        if(device != nullptr)
        {
            ChangeEnabled(device, enabled);
        }
    }
    ShowEnabledOnCards();
    emit ActiveDevicesChanged();
    emit DisabledDevicesChanged();
}

// The cards stand for the same devices: only their boxes follow, without
// reporting back what the page already holds.
void KervaniDevicePage::ShowEnabledOnCards()
{
    for(DeviceCard* card : cards)
    {
        const QSignalBlocker quiet(card->enable);
        card->enable->setChecked(active.count(card->device) != 0);
    }
}

// Makes new cards from the current list, active set and choice. It reports nothing itself, so it
// can be used wherever one of these has changed.
void KervaniDevicePage::RebuildDeviceList()
{
    ClearLayout(card_list_layout);
    cards.clear();
    list_title->setText(tr("可用 RGB 设备 (%1)").arg(controllers.size()));
    if(controllers.empty())
    {
        QLabel* none = MakeLabel(tr("未检测到设备。\n请点击左侧「重新扫描设备」，或确认主板 ARGB 控制器已连接。"), "hintLabel",
                                 card_list_layout->parentWidget());
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignCenter);
        card_list_layout->addWidget(none);
    }
    for(RGBController* device : controllers)
    {
        if(device == nullptr)
        {
            continue;
        }
        auto* card = new DeviceCard(device, card_list_layout->parentWidget());
        // Comes before enabledChanged is set: an unchecked box would otherwise report a change and
        // emit signals in the middle of the rebuild.
        card->enable->setChecked(active.count(device) != 0);
        // The callbacks hold the device pointer, which is why the cards are replaced whenever a
        // new device list arrives.
        card->clicked        = [this, device]() { SelectDevice(device); };
        card->enabledChanged = [this, device](bool on) {
            ChangeEnabled(device, on);
            emit ActiveDevicesChanged();
            emit DisabledDevicesChanged();
        };
        card->setProperty("selected", device == current);
        Repolish(card);
        cards.push_back(card);
        card_list_layout->addWidget(card);
    }
    card_list_layout->addStretch(1);
}

// Moves the choice to another device. The cards stay and are only marked anew, since this runs
// inside the mouse event of one of them; only the detail area is rebuilt.
void KervaniDevicePage::SelectDevice(RGBController* device)
{
    if(device == nullptr || device == current)
    {
        return;
    }
    current = device;
    for(DeviceCard* card : cards)
    {
        card->setProperty("selected", card->device == current);
        Repolish(card);
    }
    RebuildDeviceDetail();
}

// Replaces the disabled locations, for instance with saved ones. Locations that match no present
// device are kept and take effect once such a device appears. DisabledDevicesChanged is not sent,
// because the caller supplied the list.
void KervaniDevicePage::SetDisabledDeviceLocations(const QStringList& locations)
{
    disabled_locations = std::set<QString>(locations.begin(), locations.end());
    RefreshActiveSet();
    RebuildDeviceList();
    emit ActiveDevicesChanged();
}

// Includes locations of devices that are not present, so they are not forgotten when the list is
// saved. The fixed order gives the same result for the same content.
QStringList KervaniDevicePage::DisabledDeviceLocations() const
{
    QStringList list(disabled_locations.begin(), disabled_locations.end());
    list.sort(Qt::CaseSensitive);
    return list;
}

// Only stores the sizes; RestoreSavedZoneSizes writes them to the devices.
void KervaniDevicePage::SetZoneSizes(const ZoneSizeMap& sizes)
{
    if(&sizes != &zone_size_map)
    {
        zone_size_map = sizes;
    }
}

// Reads the sizes from the devices and not from the stored map, so the result holds what is in
// effect now. Only devices in the list appear, each under its location.
ZoneSizeMap KervaniDevicePage::ZoneSizes() const
{
    ZoneSizeMap live;
    for(RGBController* device : controllers)
    {
        if(device == nullptr)
        {
            continue;
        }
        std::vector<int> counts;
        for(std::size_t i = 0; i < device->GetZoneCount(); i++)
        {
            counts.push_back(static_cast<int>(device->GetZoneLEDsCount(static_cast<uint32_t>(i))));
        }
        live[device->GetLocation()] = counts;
    }
    return live;
}

// Brings zones back to their stored sizes. Only real differences are written, so a second call
// with the same sizes normally changes nothing and sends no signal.
void KervaniDevicePage::RestoreSavedZoneSizes()
{
    // A local client does not resize zones here. The callback may be empty, which counts as not
    // being one.
    if(zone_size_map.empty() || controllers.empty() || (is_local_client && is_local_client()))
    {
        return;
    }
    bool any_changed = false;
    for(RGBController* device : controllers)
    {
        if(device == nullptr)
        {
            continue;
        }
        auto saved = zone_size_map.find(device->GetLocation());
        if(saved == zone_size_map.end() || device->GetZoneCount() == 0)
        {
            continue;
        }
        int  mode_before = device->GetActiveMode();
        bool changed     = false;
        // Runs to the shorter of the two lists, so a device that now has fewer or more zones than
        // were stored is handled as far as both go.
        for(std::size_t i = 0; i < saved->second.size() && i < device->GetZoneCount(); i++)
        {
            uint32_t zone  = static_cast<uint32_t>(i);
            // The stored number is fitted to the limits of the zone as it is now: 150 stored with
            // a maximum of 120 gives 120, and with no reported maximum it gives 100.
            int      count = ClampZoneCount(static_cast<int>(device->GetZoneLEDsMin(zone)),
                                            ZoneLimit(device->GetZoneLEDsMax(zone)), saved->second[i]);
            if(count == static_cast<int>(device->GetZoneLEDsCount(zone))
               || (device->GetZoneFlags(zone) & ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE) == 0)
            {
                continue;
            }
            // The switch to the custom mode is made once per device, before its first resize, and
            // not at all for a device that needs no change.
            if(!changed)
            {
                device->SetCustomMode();
            }
            device->ResizeZone(static_cast<int>(i), count);
            changed = true;
        }
        // Puts back the mode from before the resize. The index is tested because the mode may have
        // been unknown or may no longer exist.
        if(changed && mode_before >= 0 && static_cast<std::size_t>(mode_before) < device->GetModeCount())
        {
            device->SetActiveMode(mode_before);
            device->UpdateMode();
        }
        any_changed = any_changed || changed;
    }
    if(!any_changed)
    {
        return;
    }
    // List and detail both show LED counts, so both are rebuilt, once for all devices.
    RebuildDeviceList();
    RebuildDeviceDetail();
    emit ZoneSizesChanged();
    emit StatusMessage(tr("已恢复已保存的区域灯珠数量"));
}

// Resizes one zone of the current device. The requested count is first fitted to the limits, and
// nothing is touched if the zone cannot be resized or already has that size.
void KervaniDevicePage::SetZoneLedCount(int zone, int count)
{
    if(current == nullptr || zone < 0 || static_cast<std::size_t>(zone) >= current->GetZoneCount())
    {
        return;
    }
    uint32_t index = static_cast<uint32_t>(zone);
    count = ClampZoneCount(static_cast<int>(current->GetZoneLEDsMin(index)), ZoneLimit(current->GetZoneLEDsMax(index)), count);
    if((current->GetZoneFlags(index) & ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE) == 0)
    {
        emit StatusMessage(tr("该设备的区域灯珠数量不可调整"));
        return;
    }
    if(count == static_cast<int>(current->GetZoneLEDsCount(index)))
    {
        emit StatusMessage(PluralForms(tr("区域 %1 已经是 %2 颗 LED"), { -1, count }).arg(zone + 1).arg(count));
        return;
    }
    // Sent only when a change is certain, and before the first write to the device, so that
    // listeners can react while it is still in its old state.
    emit AboutToApplyEffect();
    // Remembered because SetCustomMode replaces the active mode.
    int mode_before = current->GetActiveMode();
    current->SetCustomMode();
    current->ResizeZone(zone, count);
    if(mode_before >= 0 && static_cast<std::size_t>(mode_before) < current->GetModeCount())
    {
        current->SetActiveMode(mode_before);
        current->UpdateMode();
    }
    else
    {
        // Without a valid earlier mode to return to, the zone's LEDs are written so that the new
        // size reaches the device.
        current->UpdateZoneLEDs(index);
    }
    RebuildDeviceList();
    RebuildDeviceDetail();
    emit ZoneSizesChanged();
    emit StatusMessage(PluralForms(tr("区域 %1 已设置为 %2 颗 LED"), { -1, count }).arg(zone + 1).arg(count));
}

// Clears the detail area and builds it again for the current device, or shows a hint if there is
// none.
void KervaniDevicePage::RebuildDeviceDetail()
{
    ClearLayout(detail_layout);
    effect_cards.clear();
    card_mode_indices.clear();
    // The widgets behind these pointers are about to be deleted. Setting them to null lets
    // SelectMode and the status methods see that there is nothing to write to.
    card_group         = nullptr;
    card_grid          = nullptr;
    card_count         = 0;
    info_layout        = nullptr;
    settings_frame     = nullptr;
    color_row          = nullptr;
    brightness_row     = nullptr;
    speed_row          = nullptr;
    direction_row      = nullptr;
    color_button       = nullptr;
    brightness_slider  = nullptr;
    speed_slider       = nullptr;
    direction_combo    = nullptr;
    brightness_value   = nullptr;
    speed_value        = nullptr;
    current_mode_label = nullptr;
    if(current != nullptr)
    {
        BuildDeviceDetail(current);
    }
    else
    {
        QLabel* placeholder = MakeLabel(tr("请从左侧选择一个设备进行配置"), "detailPlaceholder", detail_content);
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setMinimumHeight(300);
        detail_layout->addWidget(placeholder);
    }
    detail_layout->addStretch(1);
}

// Builds the panels from top to bottom. The order matters in the middle: SelectMode needs the
// cards and the setting controls, so it is called once both exist.
void KervaniDevicePage::BuildDeviceDetail(RGBController* device)
{
    QWidget* parent = detail_content;

    QVBoxLayout* header_layout = nullptr;
    QFrame*      header        = MakePanelCard(parent, 6, QMargins(18, 16, 18, 16), &header_layout);
    QLabel*      title         = MakeLabel(QString::fromStdString(device->GetName()), "deviceTitle", header);
    title->setWordWrap(true);
    header_layout->addWidget(title);
    header_layout->addWidget(MakeLabel(PluralForms(TranslateUiText(QStringLiteral("%1 · %2 · %3 颗 LED")),
                                                   { -1, -1, static_cast<qlonglong>(device->GetLEDCount()) })
                                           .arg(QString::fromStdString(device->GetVendor()),
                                                DeviceTypeLabel(device->GetDeviceType()))
                                           .arg(device->GetLEDCount()),
                                       "deviceMeta", header));
    current_mode_label = MakeLabel(tr("当前状态：%1").arg(ActiveModeName(device)), "currentMode", header);
    header_layout->addWidget(current_mode_label);
    detail_layout->addWidget(header);

    QVBoxLayout* effects_layout = nullptr;
    QFrame*      effects        = MakePanelCard(parent, 10, QMargins(16, 14, 16, 16), &effects_layout);
    effects_layout->addWidget(MakeLabel(tr("灯效模式"), "sectionTitle", effects));
    card_grid = new QGridLayout();
    card_grid->setSpacing(10);
    card_group = new QButtonGroup(effects);
    card_group->setExclusive(true);
    card_count       = 0;
    const bool brand = IsKervaniDevice(device);
    if(brand)
    {
        for(const NamedEffect& row : BRAND_EFFECT_CARDS)
        {
            // A mode the device lacks gives a negative index and gets no card.
            int index = FindModeByName(device, QString::fromLatin1(row.mode));
            if(index >= 0)
            {
                AddEffectCard(index, EffectTypeLabel(row.type), EffectTypeDescription(row.type));
            }
        }
    }
    // Applies to other devices, and to one of the brand that has none of the listed modes: each
    // mode then gets a card under its own name.
    if(card_count == 0)
    {
        for(std::size_t i = 0; i < device->GetModeCount(); i++)
        {
            AddEffectCard(static_cast<int>(i), QString::fromStdString(device->GetModeName(static_cast<uint32_t>(i))),
                          tr("设备灯效"));
        }
    }
    // The grid has no parent widget until this line; adding it here is what places the cards made
    // so far inside the panel.
    effects_layout->addLayout(card_grid);
    if(brand)
    {
        auto* more_grid = new QGridLayout();
        more_grid->setSpacing(10);
        int more = 0;
        for(const MoreEffect& row : MORE_EFFECTS)
        {
            int index = FindModeByName(device, QString::fromLatin1(row.mode));
            if(index < 0)
            {
                continue;
            }
            AddEffectCard(index, tr(row.title), QString::fromLatin1(row.mode));
            QPushButton* card = effect_cards.back();
            // AddEffectCard put the card in the main grid, so it is moved. It stays in the button
            // group and the card lists, so one choice holds across both grids.
            card_grid->removeWidget(card);
            more_grid->addWidget(card, more / CARDS_PER_ROW, more % CARDS_PER_ROW);
            more++;
        }
        if(more > 0)
        {
            effects_layout->addWidget(MakeLabel(tr("更多灯效"), "sectionTitle", effects));
            effects_layout->addLayout(more_grid);
        }
        else
        {
            // A grid that was not added to a layout has no owner and has to be deleted here.
            delete more_grid;
        }
    }
    detail_layout->addWidget(effects);

    QVBoxLayout* settings_layout = nullptr;
    settings_frame               = MakePanelCard(parent, 12, QMargins(16, 14, 16, 16), &settings_layout);
    settings_layout->addWidget(MakeLabel(tr("灯效设置"), "sectionTitle", settings_frame));
    QHBoxLayout* row = nullptr;
    color_row        = MakeSettingsRow(tr("颜色"), settings_frame, &row);
    color_button     = new KervaniColorButton(color_row);
    row->addWidget(color_button, 1);
    brightness_row    = MakeSettingsRow(tr("亮度"), settings_frame, &row);
    // These starting values are replaced when SelectMode loads the chosen mode's own.
    brightness_slider = MakePercentSlider(brightness_row, 100);
    brightness_value  = MakeValueLabel(QStringLiteral("100%"), brightness_row);
    row->addWidget(brightness_slider, 1);
    row->addWidget(brightness_value);
    speed_row    = MakeSettingsRow(tr("速度"), settings_frame, &row);
    speed_slider = MakePercentSlider(speed_row, 50);
    speed_value  = MakeValueLabel(QStringLiteral("50%"), speed_row);
    row->addWidget(speed_slider, 1);
    row->addWidget(speed_value);
    direction_row   = MakeSettingsRow(tr("方向"), settings_frame, &row);
    direction_combo = new QComboBox(direction_row);
    direction_combo->addItem(tr("向右"));
    direction_combo->addItem(tr("向左"));
    row->addWidget(direction_combo, 1);
    for(QWidget* setting : { color_row, brightness_row, speed_row, direction_row })
    {
        settings_layout->addWidget(setting);
    }
    QPushButton* apply = MakePointingButton(tr("应用灯效"), "primaryButton", settings_frame);
    apply->setMinimumHeight(40);
    apply->setMaximumWidth(220);
    settings_layout->addWidget(apply, 0, Qt::AlignRight);
    detail_layout->addWidget(settings_frame);

    connect(color_button, &KervaniColorButton::ColorChanged, this, [this](const QColor& chosen) {
        // While SelectMode fills the controls, their signals must not be taken for choices of the
        // user. The other handlers make the same test.
        if(!updating)
        {
            colour = chosen;
        }
    });
    // The handler keeps the label made along with its slider. The member is set to null by a
    // rebuild, while the old slider lives on until its deferred deletion.
    QLabel* brightness_label = brightness_value;
    connect(brightness_slider, &QSlider::valueChanged, this, [this, brightness_label](int value) {
        brightness_label->setText(QStringLiteral("%1%").arg(value));
        if(!updating)
        {
            brightness = value;
        }
    });
    QLabel* speed_label = speed_value;
    connect(speed_slider, &QSlider::valueChanged, this, [this, speed_label](int value) {
        speed_label->setText(QStringLiteral("%1%").arg(value));
        if(!updating)
        {
            speed = value;
        }
    });
    connect(direction_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if(!updating)
        {
            // The list shows right first and left second, while the stored direction is 1 for
            // right and 0 for left. SelectMode converts the other way.
            direction = index == 1 ? 0 : 1;
        }
    });
    connect(apply, &QPushButton::clicked, this, &KervaniDevicePage::ApplyCurrentEffect);
    // Shows the mode the device is in, or its first one if none is active. With false as the
    // second argument, opening a page writes nothing to the device.
    int active_mode = device->GetActiveMode();
    if(active_mode >= 0)
    {
        SelectMode(active_mode, false);
    }
    else if(device->GetModeCount() > 0)
    {
        SelectMode(0, false);
    }

    QVBoxLayout* zones_layout = nullptr;
    QFrame*      zones        = MakePanelCard(parent, 10, QMargins(16, 14, 16, 16), &zones_layout);
    zones_layout->addWidget(MakeLabel(tr("区域灯珠数量"), "sectionTitle", zones));
    if(device->GetZoneCount() == 0)
    {
        zones_layout->addWidget(MakeLabel(tr("该设备没有区域信息"), "hintLabel", zones));
    }
    for(std::size_t i = 0; i < device->GetZoneCount(); i++)
    {
        uint32_t zone  = static_cast<uint32_t>(i);
        auto*    inner = new QFrame(zones);
        inner->setObjectName(QStringLiteral("innerCard"));
        auto* inner_layout = new QVBoxLayout(inner);
        inner_layout->setContentsMargins(12, 10, 12, 10);
        inner_layout->setSpacing(6);
        auto* name_row = new QHBoxLayout();
        name_row->addWidget(MakeLabel(QString::fromStdString(device->GetZoneName(zone)), "deviceName", inner));
        name_row->addStretch(1);
        name_row->addWidget(
            MakeLabel(PluralForms(TranslateUiText(QStringLiteral("%1 颗 LED")), { static_cast<qlonglong>(device->GetZoneLEDsCount(zone)) })
                          .arg(device->GetZoneLEDsCount(zone)), "deviceMeta", inner));
        inner_layout->addLayout(name_row);
        auto*    size_row = new QHBoxLayout();
        auto*    slider   = new QSlider(Qt::Horizontal, inner);
        int      minimum  = static_cast<int>(std::min<uint32_t>(device->GetZoneLEDsMin(zone), INT32_MAX));
        uint32_t maximum  = device->GetZoneLEDsMax(zone);
        // The upper end is never below the minimum: with a minimum of 120 and no reported maximum,
        // the range is 120 to 120 and not 120 to 100.
        slider->setRange(minimum, std::max(minimum, ZoneLimit(maximum)));
        slider->setValue(static_cast<int>(std::min<uint32_t>(device->GetZoneLEDsCount(zone), INT32_MAX)));
        // Read back from the slider, because setValue fits the count into the range: 150 LEDs on a
        // range up to 100 show as 100.
        QLabel* number = new QLabel(QString::number(slider->value()), inner);
        number->setMinimumWidth(40);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPushButton* apply_zone = MakePointingButton(tr("应用"), "secondaryButton", inner);
        size_row->addWidget(slider, 1);
        size_row->addWidget(number);
        size_row->addWidget(apply_zone);
        inner_layout->addLayout(size_row);
        // Here the slider's upper end is the substitute of 100 and says nothing about the device,
        // so the user is asked to set the number.
        if(maximum == 0)
        {
            QLabel* hint = MakeLabel(tr("设备未上报灯珠数量，请手动拖动设置后点「应用」。"), "hintLabel", inner);
            hint->setWordWrap(true);
            inner_layout->addWidget(hint);
        }
        connect(slider, &QSlider::valueChanged, number, [number](int value) { number->setText(QString::number(value)); });
        int index = static_cast<int>(i);
        // The slider is read at the click, so dragging alone changes nothing on the device.
        connect(apply_zone, &QPushButton::clicked, this, [this, index, slider]() { SetZoneLedCount(index, slider->value()); });
        zones_layout->addWidget(inner);
    }
    detail_layout->addWidget(zones);

    QFrame* info = MakePanelCard(parent, 6, QMargins(16, 14, 16, 16), &info_layout);
    info_layout->addWidget(MakeLabel(tr("设备信息"), "sectionTitle", info));
    AddInfoLine(tr("制造商"), QString::fromStdString(device->GetVendor()));
    AddInfoLine(tr("描述"), QString::fromStdString(device->GetDescription()));
    AddInfoLine(tr("版本"), QString::fromStdString(device->GetVersion()));
    AddInfoLine(tr("位置"), QString::fromStdString(device->GetLocation()));
    detail_layout->addWidget(info);
}

// Adds a card at the next free place of the main grid. effect_cards and card_mode_indices grow
// together, so entry i of one belongs to entry i of the other.
void KervaniDevicePage::AddEffectCard(int index, const QString& title, const QString& subtitle)
{
    auto* card = new QPushButton(QStringLiteral("%1\n%2").arg(title, subtitle), card_grid->parentWidget());
    card->setObjectName(QStringLiteral("effectCard"));
    card->setCheckable(true);
    card->setMinimumHeight(64);
    card->setCursor(Qt::PointingHandCursor);
    card->setProperty("modeIndex", index);
    card_group->addButton(card, card_count);
    effect_cards.push_back(card);
    card_mode_indices.push_back(index);
    // clicked comes only from the user and not from setChecked, so SelectMode can check a card
    // without being called again.
    connect(card, &QPushButton::clicked, this, [this, index]() { SelectMode(index, false); });
    card->setChecked(current != nullptr && index == current->GetActiveMode());
    card_grid->addWidget(card, card_count / CARDS_PER_ROW, card_count % CARDS_PER_ROW);
    card_count++;
}

// The line is rich text because of the bold key, so key and value are escaped; a "<" in a device's
// description would otherwise be read as markup.
void KervaniDevicePage::AddInfoLine(const QString& key, const QString& value)
{
    QLabel* line = MakeLabel(QStringLiteral("<b>%1</b>\u3000%2").arg(key.toHtmlEscaped(), value.toHtmlEscaped()), "infoLine",
                             info_layout->parentWidget());
    line->setWordWrap(true);
    info_layout->addWidget(line);
}

// Makes a mode the chosen one: loads its colour, brightness, speed and direction, fills the
// controls, marks the card and shows the rows the mode can use. The device changes only if apply
// is true.
void KervaniDevicePage::SelectMode(int index, bool apply)
{
    if(current == nullptr || index < 0)
    {
        return;
    }
    selected_mode = index;
    // Held until the controls and cards are set, so that the handlers of the controls do not write
    // back.
    updating      = true;
    colour        = ModeFirstColor(current, index);
    brightness    = ModeBrightnessPercent(current, index);
    speed         = ModeSpeedPercent(current, index);
    direction     = ModeDirection(current, index);
    // One test is enough for all the controls, since they are created together and set to null
    // together.
    if(color_button != nullptr)
    {
        color_button->SetColor(colour, false);
        brightness_slider->setValue(brightness);
        speed_slider->setValue(speed);
        direction_combo->setCurrentIndex(direction == 0 ? 1 : 0);
    }
    for(std::size_t i = 0; i < effect_cards.size(); i++)
    {
        if(card_mode_indices[i] == index)
        {
            // The button group is exclusive, so checking this card unchecks the one before it.
            effect_cards[i]->setChecked(true);
        }
    }
    updating = false;
    if(color_row != nullptr && static_cast<std::size_t>(index) < current->GetModeCount())
    {
        // Rows the mode has no use for are hidden, but their values stay and are still passed on
        // when the effect is applied.
        uint32_t flags = current->GetModeFlags(static_cast<uint32_t>(index));
        color_row->setVisible((flags & (MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)) != 0);
        brightness_row->setVisible((flags & MODE_FLAG_HAS_BRIGHTNESS) != 0);
        speed_row->setVisible((flags & MODE_FLAG_HAS_SPEED) != 0);
        direction_row->setVisible(
            (flags & (MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD | MODE_FLAG_HAS_DIRECTION_HV)) != 0);
    }
    if(apply)
    {
        ApplyCurrentEffect();
    }
}

void KervaniDevicePage::ShowCurrentMode()
{
    if(current != nullptr && current_mode_label != nullptr)
    {
        current_mode_label->setText(tr("当前状态：%1").arg(ActiveModeName(current)));
    }
}

// Sends the chosen mode with the current settings to the device. The mode is passed on by name,
// and label and signals follow only if it was accepted.
void KervaniDevicePage::ApplyCurrentEffect()
{
    if(current == nullptr)
    {
        return;
    }
    // Sent before the mode is looked up, so listeners hear it even if applying then fails.
    emit AboutToApplyEffect();
    // A device without modes has no name to apply.
    QString name;
    if(selected_mode >= 0 && static_cast<std::size_t>(selected_mode) < current->GetModeCount())
    {
        name = QString::fromStdString(current->GetModeName(static_cast<uint32_t>(selected_mode)));
    }
    if(name.isEmpty() || !ApplyEffectByName(current, name, colour, brightness, speed, static_cast<unsigned int>(direction), {}))
    {
        emit StatusMessage(tr("该设备不支持灯效：%1").arg(name));
        return;
    }
    ShowCurrentMode();
    emit EffectApplied(current, name, colour, brightness, speed);
    emit StatusMessage(tr("已应用灯效：%1").arg(name));
}

// Follows a mode change made outside this page. The label is updated in any case; card and
// settings only follow if the mode has a card, and settings not yet applied are then replaced by
// the mode's own.
void KervaniDevicePage::UpdateStatusLabel()
{
    if(current == nullptr || current_mode_label == nullptr)
    {
        return;
    }
    ShowCurrentMode();
    int mode = current->GetActiveMode();
    if(std::find(card_mode_indices.begin(), card_mode_indices.end(), mode) != card_mode_indices.end())
    {
        SelectMode(mode, false);
    }
}
