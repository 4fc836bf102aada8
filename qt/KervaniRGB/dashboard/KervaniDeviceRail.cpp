#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"

#include <map>

#include <QCoreApplication>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "DeviceTreeCardDelegate.h"
#include "KervaniBridge.h"
#include "KervaniDashboardTheme.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniLanguage.h"
#include "KervaniWidgetHelpers.h"
#include "LogManager.h"
#include "RGBController.h"

QString RailTreeStyleSheet(bool light)
{
    return light ? QStringLiteral(
               "QTreeWidget { background:transparent; border:none; color:#1B2B3A; }"
               "QTreeWidget::item { background:#FFFFFF; border-top-left-radius:10px; border-bottom-left-radius:10px; "
               "border-top-right-radius:0px; border-bottom-right-radius:0px; margin:2px 0; padding:4px 3px; }"
               "QTreeWidget::item:hover { background:#F0F8FF; }"
               "QTreeWidget::item:selected { background:#E3F1FF; color:#1B2B3A; }"
               "QTreeWidget::branch { background:transparent; }")
                 : QStringLiteral(
                     "QTreeWidget { background:transparent; border:none; color:#F4EEFF; }"
                     "QTreeWidget::item { background:#1B1129; border-top-left-radius:10px; border-bottom-left-radius:10px; "
                     "border-top-right-radius:0px; border-bottom-right-radius:0px; margin:2px 0; padding:4px 3px; }"
                     "QTreeWidget::item:hover { background:#241633; }"
                     "QTreeWidget::item:selected { background:#2B1740; color:#FFFFFF; }"
                     "QTreeWidget::branch { background:transparent; }");
}

namespace
{

constexpr int RAIL_ROW_HEIGHT = 50;

QPushButton* MakeIconButton(const QString& glyph, const QString& tip, QWidget* parent)
{
    QPushButton* button = MakePointingButton(glyph, "iconButton", parent);
    button->setFixedSize(26, 26);
    button->setToolTip(tip);
    return button;
}

} // namespace

// ---- Rail helpers

QString EffectLabel(const QString& effect)
{
    if(effect.compare(QLatin1String("Music"), Qt::CaseInsensitive) == 0)
    {
        return QCoreApplication::translate("KervaniDashboard", "音乐律动");
    }
    if(effect.compare(QLatin1String("Video"), Qt::CaseInsensitive) == 0)
    {
        return QCoreApplication::translate("KervaniDashboard", "视频画面");
    }
    if(effect.compare(QLatin1String("Canvas"), Qt::CaseInsensitive) == 0)
    {
        return QCoreApplication::translate("KervaniDashboard", "灯效画布");
    }
    return EffectDisplayEntry(effect).label;
}

QString GroupRowTitle(const DeviceGroupNode& group)
{
    const bool stock_name = group.name == QStringLiteral("默认") || group.name == QLatin1String("Default");
    return group.is_default && stock_name ? QCoreApplication::translate("KervaniDashboard", "默认") : group.name;
}

QString GroupControlledLabel(const QString& effect)
{
    const QString controlled = QCoreApplication::translate("KervaniDashboard", "由组控制");
    const QString label      = EffectLabel(effect);
    return label.isEmpty() ? controlled : label + QStringLiteral(" · ") + controlled;
}

QString GroupRowLabel(const QTreeWidgetItem* row, const QString& effect)
{
    const QString group_label = effect.isEmpty() ? QCoreApplication::translate("KervaniDashboard", "未应用") : EffectLabel(effect);
    QString       own;
    for(int i = 0; i < row->childCount(); i++)
    {
        const QTreeWidgetItem* child = row->child(i);
        if(!IsDeviceRow(child))
        {
            continue;
        }
        const QString label = child->data(0, EffectRole).toString();
        // A device the group still controls runs the group's effect.
        if(label.isEmpty())
        {
            return group_label;
        }
        if(!own.isEmpty() && own != label)
        {
            return QCoreApplication::translate("KervaniDashboard", "未应用");
        }
        own = label;
    }
    return own.isEmpty() ? group_label : own;
}

QString DeviceRowToolTip(const QString& full_name, bool on)
{
    const QString hint = on ? QCoreApplication::translate("KervaniDashboard", "点击右侧开关关闭此设备")
                            : QCoreApplication::translate("KervaniDashboard", "点击右侧开关开启此设备");
    return full_name + QLatin1Char('\n') + hint;
}

RailClickArea RailClickAreaAt(bool group, bool selected, bool default_group, const QRect& row, const QPoint& point)
{
    const int r = row.right();
    const int x = point.x();
    if(!group)
    {
        return x >= r - 40 ? RailClickArea::Power : RailClickArea::None;
    }
    if(x < r - 98)
    {
        return RailClickArea::None;
    }
    if(x >= r - 42)
    {
        return RailClickArea::Power;
    }
    if(!selected)
    {
        return RailClickArea::None;
    }
    if(QRect(r - 70, row.top(), 26, row.height()).contains(point))
    {
        return RailClickArea::Rename;
    }
    if(!default_group && QRect(r - 96, row.top(), 26, row.height()).contains(point))
    {
        return RailClickArea::Delete;
    }
    return RailClickArea::None;
}

// ---- DeviceTreeWidget

void DeviceTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    last_release = event->position().toPoint();
    QTreeWidget::mouseReleaseEvent(event);
}

QPoint DeviceTreeWidget::LastReleasePosition() const
{
    return last_release;
}

void DeviceTreeWidget::dropEvent(QDropEvent* event)
{
    for(QTreeWidgetItem* row : selectedItems())
    {
        if(IsGroupRow(row))
        {
            event->ignore();
            if(on_group_dragged)
            {
                on_group_dragged();
            }
            return;
        }
    }
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if(!IsGroupRow(target) || dropIndicatorPosition() != QAbstractItemView::OnItem)
    {
        event->ignore();
        if(on_wrong_target)
        {
            on_wrong_target();
        }
        return;
    }
    QTreeWidget::dropEvent(event);
    if(event->isAccepted() && on_dropped)
    {
        on_dropped();
    }
}

// ---- Building the rail

QWidget* KervaniDashboard::BuildDeviceRail()
{
    auto* rail = new QWidget(this);
    rail->setFixedWidth(264);
    auto* outer = new QVBoxLayout(rail);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    // Decorative card; the theme switch fills and shows it.
    mascot_card = new QFrame(rail);
    mascot_card->setObjectName(QStringLiteral("veskMascotCard"));
    auto* mascot_layout = new QVBoxLayout(mascot_card);
    mascot_layout->setContentsMargins(8, 8, 8, 8);
    mascot_layout->setSpacing(2);
    QLabel* mascot_image = MakeLabel(QString(), "veskMascotImage", mascot_card);
    mascot_image->setAlignment(Qt::AlignCenter);
    // One picture in both themes: the theme switch only restyles the card.
    if(const QImage image(QStringLiteral(":/kervani/mascot.png")); !image.isNull())
    {
        mascot_image->setPixmap(QPixmap::fromImage(
            CropToVisiblePixels(image).scaled(142, 176, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    mascot_layout->addWidget(mascot_image, 1);
    for(QLabel* caption : { MakeLabel(tr("小光"), "veskMascotName", mascot_card),
                            MakeLabel(MascotSubtitle(), "veskMascotSub", mascot_card) })
    {
        caption->setAlignment(Qt::AlignCenter);
        mascot_layout->addWidget(caption);
    }
    mascot_card->hide();

    auto* frame = new QFrame(rail);
    frame->setObjectName(QStringLiteral("rail"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 14, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    rail_count_label = MakeLabel(tr("设备"), "pageTitle", frame);
    QPushButton* search_button = MakeIconButton(QStringLiteral("⌕"), tr("搜索设备"), frame);
    search_button->hide();
    QPushButton* rescan_button = MakeIconButton(QStringLiteral("↻"), tr("重新扫描设备"), frame);
    header->addWidget(rail_count_label);
    header->addStretch(1);
    header->addWidget(search_button);
    header->addWidget(rescan_button);
    column->addLayout(header);

    auto* group_row = new QHBoxLayout();
    group_row->setSpacing(6);
    new_group_button = MakePointingButton(tr("新建灯效组"), "secondaryButton", frame);
    new_group_button->setFixedHeight(26);
    group_row->addWidget(new_group_button, 1);
    column->addLayout(group_row);

    rail_search = new QLineEdit(frame);
    rail_search->setObjectName(QStringLiteral("searchEdit"));
    rail_search->setPlaceholderText(tr("搜索设备"));
    rail_search->setFixedHeight(30);
    rail_search->setClearButtonEnabled(true);
    rail_search->setAttribute(Qt::WA_InputMethodEnabled, false);
    rail_search->setInputMethodHints(Qt::ImhLatinOnly);
    column->addWidget(rail_search);

    device_tree = new DeviceTreeWidget(frame);
    device_tree->setHeaderHidden(true);
    device_tree->setColumnCount(1);
    device_tree->header()->setStretchLastSection(true);
    device_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    device_tree->setRootIsDecorated(false);
    device_tree->setIndentation(0);
    device_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    device_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    device_tree->setFocusPolicy(Qt::StrongFocus);
    device_tree->setDragDropMode(QAbstractItemView::InternalMove);
    device_tree->setDefaultDropAction(Qt::MoveAction);
    device_tree->setDragEnabled(true);
    device_tree->setAcceptDrops(true);
    device_tree->setDropIndicatorShown(true);
    device_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    device_tree->setUniformRowHeights(false);
    device_tree->setAnimated(true);
    device_tree->setStyleSheet(RailTreeStyleSheet(false));
    device_tree->setItemDelegate(new DeviceTreeCardDelegate(device_tree));
    column->addWidget(device_tree, 1);

    auto* settings_row = new QHBoxLayout();
    settings_row->setSpacing(8);
    QPushButton* settings_button = MakePointingButton(tr("⚙  设置"), "secondaryButton", frame);
    settings_button->setFixedHeight(32);
    settings_button->setMinimumWidth(96);
    mcu_status_label = MakeLabel(tr("●  MCU 检测中"), "accent", frame);
    mcu_status_label->setStyleSheet(QStringLiteral("color:#E6B85C; font-size:11px;"));
    settings_row->addWidget(settings_button);
    settings_row->addStretch(1);
    settings_row->addWidget(mcu_status_label);
    column->addLayout(settings_row);

    auto* supported_row = new QHBoxLayout();
    supported_row->setSpacing(8);
    QPushButton* supported_button = MakePointingButton(tr("已支持设备"), "secondaryButton", frame);
    supported_button->setFixedHeight(32);
    supported_button->setMinimumWidth(0);
    supported_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    supported_row->addWidget(supported_button, 1);
    column->addLayout(supported_row);

    outer->addWidget(mascot_card);
    outer->addWidget(frame, 1);

    move_check_timer = new QTimer(this);
    move_check_timer->setSingleShot(true);
    move_check_timer->setInterval(80);

    connect(rescan_button, &QPushButton::clicked, this, &KervaniDashboard::RefreshRequested);
    connect(new_group_button, &QPushButton::clicked, this, &KervaniDashboard::AddDeviceGroup);
    connect(device_tree, &QTreeWidget::itemSelectionChanged, this, &KervaniDashboard::OnRailSelectionChanged);
    connect(device_tree, &QTreeWidget::itemPressed, this, &KervaniDashboard::OnRailItemPressed);
    connect(device_tree, &QTreeWidget::itemClicked, this, &KervaniDashboard::OnRailItemClicked);
    connect(device_tree, &QWidget::customContextMenuRequested, this, &KervaniDashboard::ShowRailContextMenu);
    connect(move_check_timer, &QTimer::timeout, this, &KervaniDashboard::ValidateRailStructure);
    ConnectRailDrops();
    auto restart_move_check = [this]() {
        if(!rail_rebuilding)
        {
            move_check_timer->start();
        }
    };
    connect(device_tree->model(), &QAbstractItemModel::rowsMoved, this, restart_move_check);
    connect(device_tree->model(), &QAbstractItemModel::rowsInserted, this, restart_move_check);
    connect(settings_button, &QPushButton::clicked, this, &KervaniDashboard::SettingsRequested);
    connect(supported_button, &QPushButton::clicked, this, &KervaniDashboard::ShowSupportedDevicesDialog);
    connect(rail_search, &QLineEdit::textChanged, this, &KervaniDashboard::RebuildDeviceRail);
    return rail;
}

// ---- Rebuilding the rows

void KervaniDashboard::RebuildDeviceRail()
{
    if(rail_rebuilding || rail_rebuild_running)
    {
        rail_rebuild_again = true;
        return;
    }
    LOG_DEBUG("[Kervani] rail: begin");
    if(device_tree == nullptr)
    {
        return;
    }
    rail_rebuild_running = true;

    const std::vector<RGBController*> kept_controllers = selected_controllers;
    std::vector<int>                  kept_groups;
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        if(IsGroupRow(row))
        {
            kept_groups.push_back(row->data(0, GroupIdRole).toInt());
        }
    }

    rail_rebuilding = true;
    const QSignalBlocker blocker(device_tree);
    device_tree->clear();
    selection_order.clear();

    const QString filter = rail_search != nullptr ? rail_search->text().trimmed().toLower() : QString();

    // How often each display name occurs, for the duplicate suffixes.
    std::map<QString, int> name_counts;
    std::function<void(const std::vector<DeviceGroupNode>&)> count_names = [&](const std::vector<DeviceGroupNode>& nodes) {
        for(const DeviceGroupNode& node : nodes)
        {
            if(node.type == NODE_TYPE_GROUP)
            {
                count_names(node.children);
            }
            else if(node.controller != nullptr)
            {
                name_counts[DeviceDisplayName(node.controller)]++;
            }
        }
    };
    count_names(group_model);
    LOG_DEBUG("[Kervani] rail: counted");

    std::map<QString, int> running_numbers;
    // Builds the row of one node under `parent` (top level when null); false when no row is shown.
    std::function<bool(const DeviceGroupNode&, QTreeWidgetItem*)> build_row = [&](const DeviceGroupNode& node,
                                                                                   QTreeWidgetItem* parent) -> bool {
        auto* row = new QTreeWidgetItem();
        row->setSizeHint(0, QSize(1, RAIL_ROW_HEIGHT));
        if(node.type == NODE_TYPE_GROUP)
        {
            const QString display = GroupRowTitle(node);
            row->setText(0, GroupRowMark() + display);
            row->setData(0, RowKindRole, NODE_TYPE_GROUP);
            row->setData(0, GroupIdRole, node.id);
            row->setData(0, EffectRole, node.effect);
            row->setFlags(GROUP_ROW_FLAGS);
            QFont bold = row->font(0);
            bold.setWeight(QFont::Bold);
            row->setFont(0, bold);

            int shown   = 0;
            int devices = 0;
            int on      = 0;
            for(const DeviceGroupNode& child : node.children)
            {
                shown += build_row(child, row) ? 1 : 0;
                if(child.type == NODE_TYPE_DEVICE && child.controller != nullptr)
                {
                    devices++;
                    on += ContainsPointer(enabled_controllers, child.controller) ? 1 : 0;
                }
            }
            if(shown == 0 && !filter.isEmpty() && !node.name.toLower().contains(filter))
            {
                delete row;
                return false;
            }
            // A group without devices reads on: a device put in it is switched on.
            row->setData(0, PowerRole, on == devices);
            // A partly switched-on group shows so from the start, not only after a status refresh.
            row->setData(0, PartialPowerRole, on > 0 && on < devices);
            row->setData(0, TitleRole, display);
            row->setData(0, StatusRole, GroupRowLabel(row, node.effect));
            row->setData(0, DeviceTypeRole, -1);
            row->setData(0, SearchKeyRole, QString());
            row->setData(0, DefaultGroupRole, node.is_default);
            row->setData(0, IconKindRole, static_cast<int>(DeviceIconKind::Folder));
        }
        else
        {
            if(node.controller == nullptr || !ContainsPointer(all_controllers, node.controller))
            {
                delete row;
                return false;
            }
            const QString title  = DeviceDisplayName(node.controller);
            QString       suffix;
            if(name_counts[title] > 1)
            {
                suffix = QStringLiteral(" #%1").arg(++running_numbers[title]);
            }
            const QString mode  = node.controller == focused_controller ? FocusedEffectName() : ActiveModeName(node.controller);
            QString       label = EffectLabel(mode);
            if(IsGroupRow(parent))
            {
                const QString group_effect = parent->data(0, EffectRole).toString();
                if(!group_effect.isEmpty())
                {
                    label = GroupControlledLabel(group_effect);
                }
            }
            const QString single = single_device_labels.value(node.controller);
            if(!single.isEmpty())
            {
                label = single;
            }
            if(!filter.isEmpty() && !title.toLower().contains(filter) && !label.toLower().contains(filter))
            {
                delete row;
                return false;
            }
            const bool on = ContainsPointer(enabled_controllers, node.controller);
            row->setText(0, title + suffix + QLatin1Char('\n') + label);
            row->setData(0, RowKindRole, NODE_TYPE_DEVICE);
            row->setData(0, ControllerRole, ControllerData(node.controller));
            row->setFlags(DEVICE_ROW_FLAGS);
            row->setData(0, PowerRole, on);
            row->setData(0, TitleRole, title);
            row->setData(0, StatusRole, label);
            row->setData(0, DeviceTypeRole, static_cast<int>(node.controller->GetDeviceType()));
            row->setData(0, SearchKeyRole, title.toLower());
            row->setData(0, EffectRole, single);
            // The icon follows the name the row shows, not the device's raw name.
            row->setData(0, IconKindRole,
                         static_cast<int>(DeviceIconKindOf(static_cast<int>(node.controller->GetDeviceType()), title.toLower())));
            row->setData(0, DuplicateSuffixRole, suffix);
            row->setToolTip(0, DeviceRowToolTip(title + suffix, on));
        }
        if(parent != nullptr)
        {
            parent->addChild(row);
        }
        else
        {
            device_tree->addTopLevelItem(row);
        }
        return true;
    };
    LOG_DEBUG("[Kervani] rail: building");
    for(const DeviceGroupNode& node : group_model)
    {
        build_row(node, nullptr);
    }
    LOG_DEBUG("[Kervani] rail: built");
    rail_rebuilding = false;

    device_tree->expandAll();
    const QList<QTreeWidgetItem*> rows = AllRailRows();
    for(QTreeWidgetItem* row : rows)
    {
        if(IsGroupRow(row))
        {
            const int id = row->data(0, GroupIdRole).toInt();
            row->setSelected(std::find(kept_groups.begin(), kept_groups.end(), id) != kept_groups.end());
        }
        else if(kept_groups.empty())
        {
            row->setSelected(ContainsPointer(kept_controllers, RowController(row)));
        }
    }
    // After a scan the rows selected before it, where they are still there.
    const bool reselected = ReselectAfterScan(rows);
    if(!reselected && device_tree->selectedItems().isEmpty() && focused_controller != nullptr)
    {
        for(QTreeWidgetItem* row : rows)
        {
            if(IsDeviceRow(row) && RowController(row) == focused_controller)
            {
                row->setSelected(true);
                break;
            }
        }
    }
    if(rail_count_label != nullptr)
    {
        rail_count_label->setText(tr("设备 %1").arg(all_controllers.size()));
    }

    LOG_DEBUG("[Kervani] rail: selection sync begin");
    device_tree->viewport()->update();
    OnRailSelectionChanged();
    LOG_DEBUG("[Kervani] rail: end");
    rail_rebuild_running = false;

    if(rail_rebuild_again)
    {
        rail_rebuild_again = false;
        QTimer::singleShot(0, this, &KervaniDashboard::RebuildDeviceRail);
    }
}

QString KervaniDashboard::DeviceDisplayName(const RGBController* controller) const
{
    if(controller == nullptr)
    {
        return QString();
    }
    auto* device = const_cast<RGBController*>(controller);
    if(!ContainsPointer(all_controllers, device))
    {
        return tr("未知设备");
    }
    QString name = QString::fromStdString(device->GetName());
    if(IsKervaniDevice(device))
    {
        if(name.startsWith(QLatin1String("KERVANI "), Qt::CaseInsensitive))
        {
            name = name.mid(8);
        }
        const int cut = name.indexOf(QLatin1String(" Internal USB"), 0, Qt::CaseInsensitive);
        if(cut > 0)
        {
            name = name.left(cut);
        }
    }
    const QString type = DeviceTypeLabel(device->GetDeviceType());
    if(type.isEmpty() || name.startsWith(type))
    {
        return name;
    }
    return type + QStringLiteral(" · ") + name;
}

QString KervaniDashboard::FocusedEffectName() const
{
    if(music_running)
    {
        return QStringLiteral("Music");
    }
    if(video_mode && screen_effect_running)
    {
        return QStringLiteral("Video");
    }
    if(IsCanvasEnabled())
    {
        return QStringLiteral("Canvas");
    }
    return ActiveModeName(focused_controller);
}

void KervaniDashboard::StyleRowHandle(QTreeWidgetItem* row)
{
    if(row == nullptr || device_tree == nullptr)
    {
        return;
    }
    if(QWidget* handle = device_tree->itemWidget(row, 1))
    {
        const bool    selected = row->isSelected();
        const QString colour   = light_theme ? (selected ? QStringLiteral("#E3F1FF") : QStringLiteral("#FFFFFF"))
                                             : (selected ? QStringLiteral("#2B1740") : QStringLiteral("#1B1129"));
        handle->setStyleSheet(QStringLiteral("QWidget#treeRowHandle { background:") + colour +
                              QStringLiteral("; border-top-right-radius:10px; border-bottom-right-radius:10px; }"));
    }
    for(int i = 0; i < row->childCount(); i++)
    {
        StyleRowHandle(row->child(i));
    }
}

void KervaniDashboard::UpdateDeviceTreeRowStyles()
{
    if(device_tree == nullptr)
    {
        return;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        StyleRowHandle(device_tree->topLevelItem(i));
    }
}

// ---- Clicks

void KervaniDashboard::OnRailItemClicked(QTreeWidgetItem* row, int column)
{
    Q_UNUSED(column);
    if(row == nullptr || device_tree == nullptr)
    {
        return;
    }
    const QRect         rect  = device_tree->visualItemRect(row);
    const QPoint        point = device_tree->LastReleasePosition();
    const bool          group = IsGroupRow(row);
    const RailClickArea area  = RailClickAreaAt(group, row->isSelected(), row->data(0, DefaultGroupRole).toBool(), rect, point);
    if(group)
    {
        const int id = row->data(0, GroupIdRole).toInt();
        switch(area)
        {
        case RailClickArea::Power:
            SetGroupPower(id, row->data(0, PartialPowerRole).toBool() || !row->data(0, PowerRole).toBool());
            break;
        case RailClickArea::Rename:
            RenameDeviceGroup(id);
            break;
        case RailClickArea::Delete:
            DeleteDeviceGroup(id);
            break;
        case RailClickArea::None:
            break;
        }
        return;
    }
    RGBController* controller = RowController(row);
    const bool     on         = row->data(0, PowerRole).toBool();
    if(!multi_select_modifier)
    {
        {
            const QSignalBlocker blocker(device_tree);
            device_tree->clearSelection();
            row->setSelected(true);
            device_tree->setCurrentItem(row);
        }
        OnRailSelectionChanged();
    }
    if(area == RailClickArea::Power)
    {
        emit DevicePowerChanged(controller, !on);
    }
}
