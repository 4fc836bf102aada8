/*
 * Builds a dialog with a name field and a scrollable list of setting widgets generated from the
 * controller's JSON schema. Edits do not touch the controller while the dialog is open: a name
 * edit sets a bit in the local flags, and a setting edit sets another bit and is merged into a
 * pending JSON object. ShowDialog hands flags, name and pending settings to the controller after
 * OK and then saves. The reset button takes its own path: it writes and saves at once, then closes
 * the dialog as rejected.
 */
#include "LumivexDeviceEditorDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "EditorConfiguration.h"
#include "LumivexDynamicSettingsWidget.h"
#include "RGBController.h"

namespace
{
// The two configurable bits are tested to decide what the dialog lets the user edit; the two
// configured bits are set on an edit and cleared by a reset.
constexpr uint32_t configurable_name     = 0x10000;
constexpr uint32_t configurable_specific = 0x20000;
constexpr uint32_t configured_name       = 0x1000000;
constexpr uint32_t configured_specific   = 0x2000000;
}

// The flags are copied here, so later changes to the controller's own flags are not seen;
// ConfigureDevice gets this copy back. A null controller gives flags 0 and a dialog without the
// specific group.
LumivexDeviceEditorDialog::LumivexDeviceEditorDialog(RGBController* new_controller, QWidget* parent)
    : QDialog(parent), controller(new_controller), flags(new_controller != nullptr ? new_controller->GetFlags() : 0)
{
    setObjectName(QStringLiteral("LumivexDeviceEditorDialog"));
    resize(750, 496);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    group_device = new QGroupBox(this);
    group_device->setObjectName(QStringLiteral("GroupBoxDeviceConfiguration"));
    auto* device_grid = new QGridLayout(group_device);
    device_grid->setObjectName(QStringLiteral("gridLayout_3"));
    label_name = new QLabel(group_device);
    label_name->setObjectName(QStringLiteral("LabelDeviceName"));
    line_edit_name = new QLineEdit(group_device);
    line_edit_name->setObjectName(QStringLiteral("LineEditDeviceName"));
    device_grid->addWidget(label_name, 0, 0);
    device_grid->addWidget(line_edit_name, 0, 1);
    grid->addWidget(group_device, 0, 0);

    group_specific = new QGroupBox(this);
    group_specific->setObjectName(QStringLiteral("GroupBoxDeviceSpecificConfiguration"));
    auto* specific_grid = new QGridLayout(group_specific);
    specific_grid->setObjectName(QStringLiteral("gridLayout_2"));
    auto* scroll = new QScrollArea(group_specific);
    scroll->setObjectName(QStringLiteral("ScrollAreaDeviceConfiguration"));
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below makes the scroll area its owner.
    auto* scroll_widget = new QWidget();
    scroll_widget->setObjectName(QStringLiteral("ScrollAreaDeviceConfigurationWidget"));
    scroll_widget->setGeometry(0, 0, 718, 316);
    settings_layout = new QVBoxLayout(scroll_widget);
    settings_layout->setObjectName(QStringLiteral("ScrollAreaDeviceConfigurationLayout"));
    scroll->setWidget(scroll_widget);
    specific_grid->addWidget(scroll, 0, 0);
    grid->addWidget(group_specific, 1, 0);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("HorizontalLayoutButtonBox"));
    button_reset = new QPushButton(this);
    button_reset->setObjectName(QStringLiteral("ButtonResetDeviceConfiguration"));
    button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    button_box->setObjectName(QStringLiteral("ButtonBox"));
    buttons->addWidget(button_reset);
    buttons->addWidget(button_box);
    grid->addLayout(buttons, 2, 0);
    connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Matches slots named on_<object name>_<signal> to child widgets, so it has to run after the
    // children have their object names; renaming an object without its slot breaks the link.
    QMetaObject::connectSlotsByName(this);
    Retranslate();

    if(controller == nullptr)
    {
        group_specific->hide();
        return;
    }
    const QString display_name = QString::fromStdString(controller->GetDisplayName());
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + display_name);
    // Without the block, filling in the current name would run the textChanged slot and mark the
    // device as renamed before the user typed anything.
    line_edit_name->blockSignals(true);
    line_edit_name->setText(display_name);
    line_edit_name->blockSignals(false);
    if((flags & configurable_name) == 0)
    {
        line_edit_name->setEnabled(false);
    }
    else if(flags & configured_name)
    {
        // Must come after Retranslate, which sets the label without the asterisk.
        label_name->setText(QStringLiteral("Device Name (*):"));
    }

    if(flags & configurable_specific)
    {
        schema = controller->GetConfigurationSchema();
        values = controller->GetConfiguration();
        // Members of another kind than a JSON object are malformed: the
        // ordering yields nothing for them.
        for(const SettingsSchemaRecord& entry : OrderSettingsSchema(schema))
        {
            const nlohmann::json& member  = *entry.schema;
            bool                  visible = true;
            if(member.is_object() && member.contains("visible") && member["visible"].is_boolean())
            {
                // A setting is hidden by an explicit boolean false; a missing or non-boolean
                // "visible" leaves it shown.
                visible = member["visible"].get<bool>();
            }
            if(!visible)
            {
                continue;
            }
            auto* widget = new LumivexDynamicSettingsWidget(entry.key, member, values, nullptr);
            widget->setObjectName(QString::fromStdString(entry.key));
            // The callback is a static function, so the dialog travels along as its argument.
            widget->SetChangedCallback(OnSettingChanged, this);
            settings_layout->addWidget(widget);
        }
        // The expanding spacer takes up the spare height and keeps the widgets at the top.
        settings_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    }
    else
    {
        group_specific->hide();
    }
}

LumivexDeviceEditorDialog::~LumivexDeviceEditorDialog() = default;

void LumivexDeviceEditorDialog::Retranslate()
{
    setWindowTitle(tr("Device Editor"));
    group_device->setTitle(tr("Device Configuration"));
    group_specific->setTitle(tr("Device-Specific Configuration"));
    label_name->setText(tr("Device Name:"));
    button_reset->setText(tr("Reset Device Configuration"));
}

// Returns 0 once the edits are handed over, and -1 on cancel, on reset or without a controller.
// The save comes last so that it follows both changes to the controller.
int LumivexDeviceEditorDialog::ShowDialog()
{
    if(exec() != QDialog::Accepted || controller == nullptr)
    {
        return -1;
    }
    controller->ConfigureDevice(flags, line_edit_name->text().toStdString());
    // Passes the edited keys alone, not the full configuration, and a null value when no setting
    // was edited. The parentheses matter: with braces the JSON library may wrap the value in an
    // array.
    controller->SetConfiguration(nlohmann::json(pendingConfiguration));
    SaveControllerConfiguration();
    return 0;
}

// The key is ignored because the value already arrives as {key: value}. Reports of {"a": 1} and
// then {"a": 2} leave {"a": 2} pending.
void LumivexDeviceEditorDialog::OnSettingChanged(void* arg, std::string, nlohmann::json value)
{
    auto* dialog = static_cast<LumivexDeviceEditorDialog*>(arg);
    dialog->flags |= configured_specific;
    MergePendingConfiguration(dialog->pendingConfiguration, value);
}

void LumivexDeviceEditorDialog::on_LineEditDeviceName_textChanged(const QString&)
{
    // The first edit sets the bit and the label; later ones have nothing to add. Typing the old
    // name back does not clear the bit.
    if(flags & configured_name)
    {
        return;
    }
    flags |= configured_name;
    label_name->setText(QStringLiteral("Device Name (*):"));
}

// Clears both configured bits and passes an empty name.
void LumivexDeviceEditorDialog::on_ButtonResetDeviceConfiguration_clicked()
{
    flags &= ~(configured_name | configured_specific);
    if(controller != nullptr)
    {
        controller->ConfigureDevice(flags, "");
    }
    SaveControllerConfiguration();
    // Rejected makes ShowDialog return -1 before its own writes, so edits still pending are
    // dropped instead of undoing the reset.
    done(QDialog::Rejected);
}

void LumivexDeviceEditorDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
    }
}
