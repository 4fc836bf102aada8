/*
 * Shows a device's identity as a grid of caption and value labels built from one table of rows.
 * The constructor creates the labels, registers for device updates and fills in the values once.
 * Later device configuration changes arrive through a callback that queues UpdateInterface on the
 * page's own thread, and the destructor ends the registration. Captions are retranslated on a
 * language change, separately from the values.
 */
#include "LumivexDeviceInfoPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>

#include "RGBController.h"

namespace
{
// The two names become Qt object names, so style sheets or findChild can refer to them. The
// placeholder shows until UpdateInterface replaces it, and stays if the page has no device.
struct Row
{
    const char* caption_name;
    const char* caption;
    const char* value_name;
    const char* placeholder;
};

// The order here is the order on screen and must match the values array in UpdateInterface, which
// is paired with it by index alone. QT_TRANSLATE_NOOP only marks a caption for extraction;
// Retranslate looks it up under the same context.
constexpr Row rows[] = {
    {"DisplayNameLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Display Name:"), "DisplayNameValue", "Display Name Value"},
    {"NameLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Name:"), "NameValue", "Name Value"},
    {"VendorLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Vendor:"), "VendorValue", "Vendor Value"},
    {"TypeLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Type:"), "TypeValue", "Type Value"},
    {"DescriptionLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Description:"), "DescriptionValue", "Description Value"},
    {"VersionLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Version:"), "VersionValue", "Version Value"},
    {"LocationLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Location:"), "LocationValue", "Location Value"},
    {"SerialLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Serial:"), "SerialValue", "Serial Value"},
    {"FlagsLabel", QT_TRANSLATE_NOOP("LumivexDeviceInfoPage", "Flags:"), "FlagsValue", "Flags Value"},
};
constexpr int row_count = sizeof(rows) / sizeof(rows[0]);

struct FlagName
{
    uint32_t    bit;
    const char* name;
};

// Table order is the order of the names in FlagsText.
constexpr FlagName flag_names[] = {
    {0x1, "Local"},
    {0x2, "Remote"},
    {0x4, "Virtual"},
    {0x8, "Hidden"},
    {0x100, "Reset Before Update"},
    {0x10000, "Manually Configurable Name"},
    {0x20000, "Manually Configurable Device Specific"},
    {0x1000000, "Manually Configured Name"},
    {0x2000000, "Manually Configured Device Specific"},
};

// arg is the page pointer given at registration. The queued call lets the update run later in the
// page's thread, whichever thread reports it, and Qt drops it if the page is destroyed first.
// UpdateInterface is found by name at run time, so it must remain a slot.
void DeviceCallback(void* arg, uint32_t update_reason, RGBController*)
{
    if(update_reason != RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE)
    {
        return;
    }
    QMetaObject::invokeMethod(static_cast<LumivexDeviceInfoPage*>(arg), "UpdateInterface", Qt::QueuedConnection);
}
}

struct LumivexDeviceInfoPage::Form
{
    // Filled by the constructor's loop; Retranslate must not run before that. The labels belong to
    // their parent frame, so deleting the Form frees just these pointers.
    QLabel* captions[row_count];
    QLabel* values[row_count];

    void Retranslate()
    {
        for(int i = 0; i < row_count; i++)
        {
            captions[i]->setText(QCoreApplication::translate("LumivexDeviceInfoPage", rows[i].caption));
        }
    }
};

LumivexDeviceInfoPage::LumivexDeviceInfoPage(RGBController* dev, QWidget* parent)
    : QFrame(parent), controller(dev), ui(new Form)
{
    setObjectName(QStringLiteral("LumivexDeviceInfoPage"));
    resize(500, 300);
    setWindowTitle(QStringLiteral("Device Info Page"));
    setFrameShape(QFrame::NoFrame);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("DeviceInfoFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* inner = new QGridLayout(frame);
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    inner->setColumnStretch(1, 1);
    for(int i = 0; i < row_count; i++)
    {
        ui->captions[i] = new QLabel(frame);
        ui->captions[i]->setObjectName(QString::fromLatin1(rows[i].caption_name));
        ui->values[i] = new QLabel(QString::fromLatin1(rows[i].placeholder), frame);
        ui->values[i]->setObjectName(QString::fromLatin1(rows[i].value_name));
        // Every value wraps except the display name in row 0.
        ui->values[i]->setWordWrap(i != 0);
        inner->addWidget(ui->captions[i], i, 0);
        inner->addWidget(ui->values[i], i, 1);
    }
    grid->addWidget(frame, 0, 0);
    // The expanding spacer below the frame takes up spare height, keeping the rows together at the
    // top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    ui->Retranslate();

    if(controller != nullptr)
    {
        // The same pointer identifies the registration when the destructor removes it.
        controller->RegisterUpdateCallback(DeviceCallback, this);
    }
    // The callback reports later changes only, so the first values are read here.
    UpdateInterface();
}

// The callback goes whether or not the device is still listed: a device that
// outlives the page must not call into it.
LumivexDeviceInfoPage::~LumivexDeviceInfoPage()
{
    if(controller != nullptr)
    {
        controller->UnregisterUpdateCallback(this);
    }
    delete ui;
}

RGBController* LumivexDeviceInfoPage::GetController() const
{
    return controller;
}

// Bits without a table entry are skipped, and no known bit gives an empty string. For example,
// 0x10005 gives "Local, Virtual, Manually Configurable Name".
std::string LumivexDeviceInfoPage::FlagsText(uint32_t flags)
{
    std::string text;
    for(const FlagName& flag : flag_names)
    {
        if((flags & flag.bit) == 0)
        {
            continue;
        }
        if(!text.empty())
        {
            text += ", ";
        }
        text += flag.name;
    }
    return text;
}

void LumivexDeviceInfoPage::UpdateInterface()
{
    if(controller == nullptr)
    {
        return;
    }
    // One value per row, in table order. Too many fail to compile, but a missing one at the end
    // compiles and leaves its row blank.
    const std::string values[row_count] = {
        controller->GetDisplayName(), controller->GetName(),     controller->GetVendor(),
        GetDeviceTypeName(controller->GetDeviceType()), controller->GetDescription(), controller->GetVersion(),
        controller->GetLocation(),    controller->GetSerial(),   FlagsText(controller->GetFlags()),
    };
    for(int i = 0; i < row_count; i++)
    {
        ui->values[i]->setText(QString::fromStdString(values[i]));
    }
}

void LumivexDeviceInfoPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->Retranslate();
    }
    QFrame::changeEvent(event);
}
