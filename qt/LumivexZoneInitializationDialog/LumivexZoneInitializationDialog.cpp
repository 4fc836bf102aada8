/*
 * Finds zones that still lack a user-given LED count and lets the user enter one for each.
 * RunZoneChecks drives it: it reads the user setting, collects the zones, and runs the widget
 * inside a modal container only if the list is not empty. The table holds one row per list entry,
 * and saving reads the spin boxes back by the same row number. Both buttons store the "do not show
 * again" choice and then emit CloseRequest, which ends the container's event loop.
 */
#include "LumivexZoneInitializationDialog.h"

#include <algorithm>
#include <climits>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "LogManager.h"
#include "ProfileManager.h"
#include "RGBController.h"
#include "ResourceManager.h"
#include "SettingsManager.h"

#include "KervaniBuildConfig.h"

// Builds the form in code, fills one table row per listed zone and binds the button slots last. A
// null list gives an empty table.
LumivexZoneInitializationDialog::LumivexZoneInitializationDialog(QWidget* parent, ZoneInitializationList* new_zones)
    : QWidget(parent), zones(new_zones)
{
    setObjectName(QStringLiteral("LumivexZoneInitializationDialog"));
    resize(800, 500);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    help_label = new QLabel(this);
    help_label->setObjectName(QStringLiteral("help_label"));
    help_label->setWordWrap(true);
    help_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    help_label->setTextFormat(Qt::RichText);
    help_label->setOpenExternalLinks(true);
    grid->addWidget(help_label, 0, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    zones_table = new QTableWidget(this);
    zones_table->setObjectName(QStringLiteral("zones_table"));
    zones_table->setFrameShape(QFrame::StyledPanel);
    zones_table->setFrameShadow(QFrame::Raised);
    zones_table->setShowGrid(false);
    QSizePolicy table_policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table_policy.setHorizontalStretch(100);
    table_policy.setVerticalStretch(100);
    zones_table->setSizePolicy(table_policy);
    grid->addWidget(zones_table, 2, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);

    ignore_button = new QPushButton(this);
    // The object names of the two buttons are part of the slot wiring: connectSlotsByName matches
    // "ignore_button" to on_ignore_button_clicked. Renaming one without the other leaves the
    // button dead.
    ignore_button->setObjectName(QStringLiteral("ignore_button"));
    save_button = new QPushButton(this);
    save_button->setObjectName(QStringLiteral("save_button"));
    grid->addWidget(ignore_button, 4, 0);
    grid->addWidget(save_button, 4, 1);

    do_not_show_again_checkbox = new QCheckBox(this);
    do_not_show_again_checkbox->setObjectName(QStringLiteral("do_not_show_again_checkbox"));
    grid->addWidget(do_not_show_again_checkbox, 5, 0, 1, 2);

    zones_table->setColumnCount(3);
    zones_table->verticalHeader()->hide();
    zones_table->setSelectionMode(QAbstractItemView::NoSelection);
    zones_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    zones_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    zones_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    zones_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);

    // Runs only after all labelled widgets exist and the table has its three columns, since it
    // writes to each of them.
    Retranslate();

    const int rows = zones != nullptr ? int(zones->size()) : 0;
    zones_table->setRowCount(rows);
    for(int row = 0; row < rows; row++)
    {
        // Row n shows entry n of the list. The save slot relies on this match, so the table must
        // not be sorted or have rows removed.
        const auto& [zone, device] = (*zones)[std::size_t(row)];
        zones_table->setCellWidget(row, 0, new QLabel(QString::fromStdString(device->GetDisplayName())));
        zones_table->setCellWidget(row, 1, new QLabel(QString::fromStdString(device->GetZoneDisplayName(zone))));
        auto* size = new QSpinBox();
        // The spin box clamps to int; device limits above that are capped.
        const uint32_t min_leds = device->GetZoneLEDsMin(zone);
        const uint32_t max_leds = device->GetZoneLEDsMax(zone);
        // The range has to be set before the value. A new spin box spans 0 to 99 and setValue
        // clamps, so a zone of 150 LEDs would otherwise show 99.
        size->setRange(int(std::min<uint32_t>(min_leds, INT32_MAX)), int(std::min<uint32_t>(max_leds, INT32_MAX)));
        size->setValue(int(std::min<uint32_t>(device->GetZoneLEDsCount(zone), INT32_MAX)));
        // The table takes ownership of cell widgets, which is why the labels and the spin box are
        // created without a parent.
        zones_table->setCellWidget(row, 2, size);
    }

    // Needs the child object names set above; it looks up the children once, so a button added
    // later would not be connected.
    QMetaObject::connectSlotsByName(this);
}

LumivexZoneInitializationDialog::~LumivexZoneInitializationDialog() = default;

// Holds every fixed text of the widget, so the constructor and a language change share one path.
// The typed sizes and the check box state are left alone.
void LumivexZoneInitializationDialog::Retranslate()
{
    setWindowTitle(tr("Zone Initialization"));
    const QString link = QStringLiteral("<a href=\"%1\"><span style=\" text-decoration: underline; color:#0000ff;\">%2</span></a>")
                             .arg(QStringLiteral(LUMIVEX_ZONE_SIZING_URL), tr("this link."));
    // The multi-argument form of arg() replaces all markers in one pass, so a percent sign inside
    // a translated text or the link is not taken for a marker.
    help_label->setText(QStringLiteral("<p>%1</p><p>%2</p><p>%3%4</p>")
                            .arg(tr("One or more manually configurable zones have not been configured.  Manually configurable zones are most commonly used for addressable RGB headers where the number of LEDs in the connected device(s) cannot be detected automatically."),
                                 tr("Please enter the number of LEDs in each zone below."),
                                 tr("For more information about calcuating the correct size, please check "), link));
    zones_table->setHorizontalHeaderLabels({tr("Controller"), tr("Zone"), tr("Size")});
    ignore_button->setText(tr("Ignore"));
    save_button->setText(tr("Save and close"));
    do_not_show_again_checkbox->setText(tr("Do not show again"));
}

void LumivexZoneInitializationDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
    }
    QWidget::changeEvent(event);
}

ZoneInitializationList LumivexZoneInitializationDialog::UnconfiguredZones(const std::vector<RGBController*>& devices)
{
    ZoneInitializationList list;
    for(RGBController* device : devices)
    {
        // Null entries are passed over, so they never reach the list and the constructor can use
        // each device unchecked.
        if(device == nullptr)
        {
            continue;
        }
        const std::size_t count = device->GetZoneCount();
        for(std::size_t zone = 0; zone < count; zone++)
        {
            const uint32_t flags = device->GetZoneFlags(uint32_t(zone));
            // A zone is listed if it carries at least one of the two resize flags and the
            // configured flag is clear. With only the manually configurable flag it is listed;
            // once the configured flag is added it drops out, and with none of the three it is
            // never listed.
            if((flags & (ZONE_FLAG_RESIZE_EFFECTS_ONLY | ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE)) != 0 &&
               (flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) == 0)
            {
                list.emplace_back(uint32_t(zone), device);
            }
        }
    }
    return list;
}

void LumivexZoneInitializationDialog::RunZoneChecks(QWidget* parent)
{
    ResourceManager* resources = ResourceManager::Get();
    if(resources == nullptr)
    {
        return;
    }
    const nlohmann::json ui = resources->GetSettingsManager()->GetSettings("UserInterface");
    // Only a stored boolean false skips the check. A missing key or a value of another type counts
    // as "run". The contains() test must come first, because the settings copy is const and
    // operator[] on a const object needs the key to exist.
    if(ui.is_object() && ui.contains("run_zone_checks") && ui["run_zone_checks"].is_boolean() &&
       !ui["run_zone_checks"].get<bool>())
    {
        LOG_DEBUG("[LumivexZoneInitializationDialog] Skipping zones sizes checks.");
        return;
    }
    LOG_DEBUG("[LumivexZoneInitializationDialog] Running zones sizes checks...");
    ZoneInitializationList zones = UnconfiguredZones(resources->GetRGBControllers());
    LOG_DEBUG("[LumivexZoneInitializationDialog] Zones checks finished: %d unconfigured zone(s).", int(zones.size()));
    if(zones.empty())
    {
        return;
    }
    // The list is declared before the container, so it is destroyed after it. The widget's
    // borrowed pointer therefore stays valid for as long as the widget lives.
    QDialog container(parent);
    container.setWindowTitle(QCoreApplication::translate("LumivexZoneInitializationDialog", "Zone Initialization"));
    container.setMinimumSize(600, 480);
    container.setModal(true);
    auto* layout = new QVBoxLayout(&container);
    auto* widget = new LumivexZoneInitializationDialog(&container, &zones);
    layout->addWidget(widget);
    // The widget cannot close the dialog around it, so its signal is tied to reject(). The result
    // code is not read: saving has already happened in the slot.
    connect(widget, &LumivexZoneInitializationDialog::CloseRequest, &container, &QDialog::reject);
    // Blocks in a nested event loop until the dialog closes, so the device list can change
    // meanwhile.
    container.exec();
}

void LumivexZoneInitializationDialog::on_save_button_clicked()
{
    ResourceManager* resources = ResourceManager::Get();
    // A pass that ran while the dialog was open may have freed listed devices.
    const std::vector<RGBController*> live =
        resources != nullptr ? resources->GetRGBControllers() : std::vector<RGBController*>();
    // Bounded by both the list and the table, so neither is read past its end; a null list gives
    // no rows.
    const int rows = zones != nullptr ? std::min(int(zones->size()), zones_table->rowCount()) : 0;
    for(int row = 0; row < rows; row++)
    {
        const auto& [zone, device] = (*zones)[std::size_t(row)];
        // The stored pointer is only compared here, not followed, until it is found among the
        // current devices. Rows of departed devices are skipped and the rest are still applied.
        if(std::find(live.begin(), live.end(), device) == live.end())
        {
            continue;
        }
        if(auto* size = qobject_cast<QSpinBox*>(zones_table->cellWidget(row, 2)))
        {
            device->ResizeZone(int(zone), size->value());
        }
    }
    if(resources != nullptr && resources->GetProfileManager() != nullptr)
    {
        // Comes after the loop, so one save covers all the resized zones.
        resources->GetProfileManager()->SaveConfiguration();
    }
    StoreSetting();
    emit CloseRequest();
}

void LumivexZoneInitializationDialog::on_ignore_button_clicked()
{
    // Leaves the zones as they are. They stay unconfigured and are listed again by the next check,
    // unless the box was ticked.
    StoreSetting();
    emit CloseRequest();
}

// Reads the whole "UserInterface" object, changes one key and writes it back, so the other keys in
// it survive. Closing the container without either button does not come through here, and the
// setting then keeps its value.
void LumivexZoneInitializationDialog::StoreSetting()
{
    ResourceManager* resources = ResourceManager::Get();
    if(resources == nullptr)
    {
        return;
    }
    SettingsManager* settings = resources->GetSettingsManager();
    nlohmann::json   ui       = settings->GetSettings("UserInterface");
    // Indexing by key throws on a JSON string, number or array, so anything that is not an object
    // is replaced by an empty one.
    if(!ui.is_object())
    {
        ui = nlohmann::json::object();
    }
    // The stored value is the inverse of the box: ticked writes false, and unticked writes true
    // even if the key was absent.
    ui["run_zone_checks"] = !do_not_show_again_checkbox->isChecked();
    settings->SetSettings("UserInterface", ui);
    settings->SaveSettings();
}
