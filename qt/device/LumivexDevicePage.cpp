#include "LumivexDevicePage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "ColorWheel.h"
#include "DeviceView.h"
#include "LumivexDeviceEditorDialog.h"
#include "LumivexZoneEditorDialog.h"
#include "ProfileManager.h"
#include "QTooltipedSlider.h"
#include "RGBController.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "Swatches.h"

namespace
{
constexpr const char* context = "LumivexDevicePage";

QString Tr(const char* text)
{
    return QCoreApplication::translate(context, text);
}

// The directions a mode's flags list, in the order DirectionBox shows them.
struct DirectionGroup
{
    uint32_t    flag;
    uint32_t    first;
    uint32_t    count;
};

constexpr DirectionGroup direction_groups[] = {
    {MODE_FLAG_HAS_DIRECTION_LR, MODE_DIRECTION_LEFT, 2},
    {MODE_FLAG_HAS_DIRECTION_UD, MODE_DIRECTION_UP, 2},
    {MODE_FLAG_HAS_DIRECTION_HV, MODE_DIRECTION_HORIZONTAL, 2},
    {MODE_FLAG_HAS_DIRECTION_DIAGONAL, MODE_DIRECTION_UP_LEFT, 4},
};

constexpr const char* direction_names[] = {
    QT_TRANSLATE_NOOP("LumivexDevicePage", "Left"),       QT_TRANSLATE_NOOP("LumivexDevicePage", "Right"),
    QT_TRANSLATE_NOOP("LumivexDevicePage", "Up"),         QT_TRANSLATE_NOOP("LumivexDevicePage", "Down"),
    QT_TRANSLATE_NOOP("LumivexDevicePage", "Horizontal"), QT_TRANSLATE_NOOP("LumivexDevicePage", "Vertical"),
    QT_TRANSLATE_NOOP("LumivexDevicePage", "Up-Left"),    QT_TRANSLATE_NOOP("LumivexDevicePage", "Up-Right"),
    QT_TRANSLATE_NOOP("LumivexDevicePage", "Down-Left"),  QT_TRANSLATE_NOOP("LumivexDevicePage", "Down-Right"),
};

std::vector<uint32_t> ListedDirections(uint32_t flags)
{
    std::vector<uint32_t> listed;
    for(const DirectionGroup& group : direction_groups)
    {
        if(flags & group.flag)
        {
            for(uint32_t i = 0; i < group.count; i++)
            {
                listed.push_back(group.first + i);
            }
        }
    }
    return listed;
}

QColor FromRGBColor(rgb_color c)
{
    return QColor(int(RGBGetRValue(c)), int(RGBGetGValue(c)), int(RGBGetBValue(c)));
}

rgb_color ToRGB(const QColor& c)
{
    return ToRGBColor(c.red(), c.green(), c.blue());
}

// How many of `count` LEDs from device LED `first` the device has: a described
// zone or segment may run past its LEDs.
uint32_t LEDsPresent(RGBController* controller, uint64_t first, uint32_t count)
{
    const uint64_t leds = controller->GetLEDCount();
    return first < leds ? uint32_t(std::min<uint64_t>(count, leds - first)) : 0;
}

uint32_t ZoneLEDCount(RGBController* controller, uint32_t zone)
{
    return LEDsPresent(controller, controller->GetZoneStartIndex(zone), controller->GetLEDsInZone(zone));
}

uint32_t SegmentLEDCount(RGBController* controller, uint32_t zone, uint32_t segment)
{
    return LEDsPresent(controller, uint64_t(controller->GetZoneStartIndex(zone)) + controller->GetZoneSegmentStartIndex(zone, segment),
                       controller->GetZoneSegmentLEDsCount(zone, segment));
}

// Sets a slider from a mode's value and limits; an inverted range runs from
// max to min so that the slider still grows towards the max end.
void SetSlider(QSlider* slider, bool has, bool enabled, uint32_t value, uint32_t min, uint32_t max, bool& inverted)
{
    QSignalBlocker block(slider);
    if(!has)
    {
        slider->setEnabled(false);
        return;
    }
    inverted = min > max;
    if(inverted)
    {
        slider->setRange(int(max), int(min));
        slider->setValue(int(min + max - value));
    }
    else
    {
        slider->setRange(int(min), int(max));
        slider->setValue(int(value));
    }
    slider->setEnabled(enabled);
}

uint32_t SliderValue(const QSlider* slider, bool inverted, uint32_t min, uint32_t max)
{
    if(!slider->isEnabled())
    {
        return 0;
    }
    const uint32_t value = uint32_t(slider->value());
    return inverted ? max + min - value : value;
}
}

struct LumivexDevicePage::Form
{
    QGridLayout*      LumivexDevicePageUiGridLayout;
    QScrollArea*      DeviceViewBoxFrame;
    QWidget*          DeviceViewBoxFrameContents;
    DeviceView*       DeviceViewBox;
    QFrame*           ControlsFrame;
    QFrame*           ColorFrame;
    QLabel*           ZoneLabel;
    QComboBox*        ZoneBox;
    QPushButton*      EditButton;
    QLabel*           LEDLabel;
    QComboBox*        LEDBox;
    QPushButton*      SelectAllLEDsButton;
    QSpinBox*         SpinBoxModeColors;
    QPushButton*      ApplyColorsButton;
    QPushButton*      SetAllButton;
    QLabel*           ModeLabel;
    QComboBox*        ModeBox;
    QLabel*           ColorLabel;
    QRadioButton*     PerLEDCheck;
    QRadioButton*     ModeSpecificCheck;
    QRadioButton*     RandomCheck;
    QLabel*           SpeedLabel;
    QTooltipedSlider* SpeedSlider;
    QLabel*           DirectionLabel;
    QComboBox*        DirectionBox;
    QLabel*           BrightnessLabel;
    QTooltipedSlider* BrightnessSlider;
    ColorWheel*       ColorWheelBox;
    Swatches*         SwatchBox;
    QFrame*           ColorEntryFrame;
    QLabel*           RedLabel;
    QSpinBox*         RedSpinBox;
    QLabel*           HueLabel;
    QSpinBox*         HueSpinBox;
    QLabel*           GreenLabel;
    QSpinBox*         GreenSpinBox;
    QLabel*           SatLabel;
    QSpinBox*         SatSpinBox;
    QLabel*           BlueLabel;
    QSpinBox*         BlueSpinBox;
    QLabel*           ValLabel;
    QSpinBox*         ValSpinBox;
    QLabel*           HexLabel;
    QLineEdit*        HexLineEdit;
    QPushButton*      DeviceSaveButton;

    template <class W> static W* Make(QWidget* parent, const char* name)
    {
        auto* w = new W(parent);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    static QSpinBox* Spin(QWidget* parent, const char* name, int max)
    {
        auto* spin = Make<QSpinBox>(parent, name);
        spin->setRange(0, max);
        return spin;
    }

    static QFrame* Panel(QWidget* parent, const char* name)
    {
        auto* frame = Make<QFrame>(parent, name);
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setAutoFillBackground(true);
        return frame;
    }

    void Setup(QFrame* page)
    {
        page->setObjectName(QStringLiteral("LumivexDevicePage"));
        page->resize(843, 374);

        LumivexDevicePageUiGridLayout = new QGridLayout(page);
        LumivexDevicePageUiGridLayout->setObjectName(QStringLiteral("LumivexDevicePageUiGridLayout"));
        LumivexDevicePageUiGridLayout->setColumnStretch(0, 3);

        DeviceViewBoxFrame = Make<QScrollArea>(page, "DeviceViewBoxFrame");
        DeviceViewBoxFrame->setWidgetResizable(true);
        DeviceViewBoxFrameContents = Make<QWidget>(nullptr, "DeviceViewBoxFrameContents");
        DeviceViewBoxFrameContents->setGeometry(0, 0, 823, 96);
        auto* view_layout = new QVBoxLayout(DeviceViewBoxFrameContents);
        view_layout->setObjectName(QStringLiteral("verticalLayout"));
        DeviceViewBox = Make<DeviceView>(DeviceViewBoxFrameContents, "DeviceViewBox");
        DeviceViewBox->setMinimumSize(0, 0);
        view_layout->addWidget(DeviceViewBox);
        DeviceViewBoxFrame->setWidget(DeviceViewBoxFrameContents);
        LumivexDevicePageUiGridLayout->addWidget(DeviceViewBoxFrame, 0, 0, 1, 2);

        ControlsFrame = Panel(page, "ControlsFrame");
        auto* controls = new QGridLayout(ControlsFrame);
        controls->setObjectName(QStringLiteral("ControlsGridLayout"));
        for(int column = 1; column <= 3; column++)
        {
            controls->setColumnStretch(column, 1);
        }
        LumivexDevicePageUiGridLayout->addWidget(ControlsFrame, 1, 0);

        ColorFrame = Panel(page, "ColorFrame");
        auto* colors = new QGridLayout(ColorFrame);
        colors->setObjectName(QStringLiteral("ColorGridLayout"));
        colors->setRowStretch(0, 10);
        LumivexDevicePageUiGridLayout->addWidget(ColorFrame, 1, 1);

        ZoneLabel  = Make<QLabel>(ControlsFrame, "ZoneLabel");
        ZoneBox    = Make<QComboBox>(ControlsFrame, "ZoneBox");
        EditButton = Make<QPushButton>(ControlsFrame, "EditButton");
        controls->addWidget(ZoneLabel, 0, 0);
        controls->addWidget(ZoneBox, 0, 1, 1, 2);
        controls->addWidget(EditButton, 0, 3);

        LEDLabel = Make<QLabel>(ControlsFrame, "LEDLabel");
        LEDBox   = Make<QComboBox>(ControlsFrame, "LEDBox");
        controls->addWidget(LEDLabel, 1, 0);
        controls->addWidget(LEDBox, 1, 1, 1, 2);
        auto* leds_colors = new QVBoxLayout();
        leds_colors->setObjectName(QStringLiteral("LEDsColorsLayout"));
        SelectAllLEDsButton = Make<QPushButton>(ControlsFrame, "SelectAllLEDsButton");
        SpinBoxModeColors   = Make<QSpinBox>(ControlsFrame, "SpinBoxModeColors");
        leds_colors->addWidget(SelectAllLEDsButton);
        leds_colors->addWidget(SpinBoxModeColors);
        controls->addLayout(leds_colors, 1, 3);

        ApplyColorsButton = Make<QPushButton>(ControlsFrame, "ApplyColorsButton");
        SetAllButton      = Make<QPushButton>(ControlsFrame, "SetAllButton");
        controls->addWidget(ApplyColorsButton, 4, 1, 1, 2);
        controls->addWidget(SetAllButton, 4, 3);

        ModeLabel = Make<QLabel>(ControlsFrame, "ModeLabel");
        ModeBox   = Make<QComboBox>(ControlsFrame, "ModeBox");
        controls->addWidget(ModeLabel, 5, 0);
        controls->addWidget(ModeBox, 5, 1, 1, 3);

        ColorLabel        = Make<QLabel>(ControlsFrame, "ColorLabel");
        PerLEDCheck       = Make<QRadioButton>(ControlsFrame, "PerLEDCheck");
        ModeSpecificCheck = Make<QRadioButton>(ControlsFrame, "ModeSpecificCheck");
        RandomCheck       = Make<QRadioButton>(ControlsFrame, "RandomCheck");
        controls->addWidget(ColorLabel, 6, 0);
        controls->addWidget(PerLEDCheck, 6, 1);
        controls->addWidget(ModeSpecificCheck, 6, 2);
        controls->addWidget(RandomCheck, 6, 3);

        SpeedLabel  = Make<QLabel>(ControlsFrame, "SpeedLabel");
        SpeedSlider = Make<QTooltipedSlider>(ControlsFrame, "SpeedSlider");
        SpeedSlider->setOrientation(Qt::Horizontal);
        controls->addWidget(SpeedLabel, 7, 0);
        controls->addWidget(SpeedSlider, 7, 1, 1, 3);

        DirectionLabel = Make<QLabel>(ControlsFrame, "DirectionLabel");
        DirectionBox   = Make<QComboBox>(ControlsFrame, "DirectionBox");
        controls->addWidget(DirectionLabel, 8, 0);
        controls->addWidget(DirectionBox, 8, 1, 1, 3);

        BrightnessLabel  = Make<QLabel>(ControlsFrame, "BrightnessLabel");
        BrightnessSlider = Make<QTooltipedSlider>(ControlsFrame, "BrightnessSlider");
        BrightnessSlider->setOrientation(Qt::Horizontal);
        controls->addWidget(BrightnessLabel, 9, 0);
        controls->addWidget(BrightnessSlider, 9, 1, 1, 3);

        ColorWheelBox = Make<ColorWheel>(ColorFrame, "ColorWheelBox");
        ColorWheelBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        colors->addWidget(ColorWheelBox, 0, 0);
        SwatchBox = Make<Swatches>(ColorFrame, "SwatchBox");
        SwatchBox->setStyleSheet(QString());
        colors->addWidget(SwatchBox, 1, 0);

        ColorEntryFrame = Make<QFrame>(ColorFrame, "ColorEntryFrame");
        ColorEntryFrame->setFrameShape(QFrame::NoFrame);
        auto* entry = new QGridLayout(ColorEntryFrame);
        entry->setObjectName(QStringLiteral("ColorEntryGridLayout"));
        entry->setContentsMargins(0, 0, 0, 0);
        entry->setColumnStretch(1, 1);
        entry->setColumnStretch(3, 1);
        RedLabel     = Make<QLabel>(ColorEntryFrame, "RedLabel");
        RedSpinBox   = Spin(ColorEntryFrame, "RedSpinBox", 255);
        HueLabel     = Make<QLabel>(ColorEntryFrame, "HueLabel");
        HueSpinBox   = Spin(ColorEntryFrame, "HueSpinBox", 359);
        GreenLabel   = Make<QLabel>(ColorEntryFrame, "GreenLabel");
        GreenSpinBox = Spin(ColorEntryFrame, "GreenSpinBox", 255);
        SatLabel     = Make<QLabel>(ColorEntryFrame, "SatLabel");
        SatSpinBox   = Spin(ColorEntryFrame, "SatSpinBox", 255);
        BlueLabel    = Make<QLabel>(ColorEntryFrame, "BlueLabel");
        BlueSpinBox  = Spin(ColorEntryFrame, "BlueSpinBox", 255);
        ValLabel     = Make<QLabel>(ColorEntryFrame, "ValLabel");
        ValSpinBox   = Spin(ColorEntryFrame, "ValSpinBox", 255);
        QWidget* grid[3][4] = {{RedLabel, RedSpinBox, HueLabel, HueSpinBox},
                               {GreenLabel, GreenSpinBox, SatLabel, SatSpinBox},
                               {BlueLabel, BlueSpinBox, ValLabel, ValSpinBox}};
        for(int row = 0; row < 3; row++)
        {
            for(int column = 0; column < 4; column++)
            {
                entry->addWidget(grid[row][column], row, column);
            }
        }
        HexLabel    = Make<QLabel>(ColorEntryFrame, "HexLabel");
        HexLineEdit = Make<QLineEdit>(ColorEntryFrame, "HexLineEdit");
        HexLineEdit->setMaxLength(8);
        entry->addWidget(HexLabel, 3, 0);
        entry->addWidget(HexLineEdit, 3, 1, 1, 3);
        colors->addWidget(ColorEntryFrame, 2, 0);

        DeviceSaveButton = Make<QPushButton>(ColorFrame, "DeviceSaveButton");
        colors->addWidget(DeviceSaveButton, 3, 0);

        QWidget* order[] = {ZoneBox,     EditButton,   LEDBox,      ApplyColorsButton, SetAllButton, ModeBox,
                            PerLEDCheck, ModeSpecificCheck, RandomCheck, SpeedSlider, DirectionBox, BrightnessSlider,
                            RedSpinBox,  GreenSpinBox, BlueSpinBox, HueSpinBox,   SatSpinBox,   ValSpinBox,
                            DeviceSaveButton};
        for(std::size_t i = 1; i < std::size(order); i++)
        {
            QWidget::setTabOrder(order[i - 1], order[i]);
        }
    }

    void Retranslate(QFrame* page)
    {
        page->setWindowTitle(Tr("Device Page"));
        ZoneLabel->setText(Tr("Zone:"));
        EditButton->setText(Tr("Edit"));
        LEDLabel->setText(Tr("LED:"));
        SelectAllLEDsButton->setText(Tr("Select All"));
        ApplyColorsButton->setText(Tr("Apply Colors To Selection"));
        SetAllButton->setToolTip(Tr("<html><head/><body><p align=\"justify\">Sets all devices to<br/><b>Static</b> mode "
                                    "and<br/>applies the selected color.</p></body></html>"));
        SetAllButton->setText(Tr("Apply All Devices"));
        ModeLabel->setText(Tr("Mode:"));
        ColorLabel->setText(Tr("Colors:"));
        PerLEDCheck->setText(Tr("Per-LED"));
        ModeSpecificCheck->setText(Tr("Mode-Specific"));
        RandomCheck->setText(Tr("Random"));
        SpeedLabel->setText(Tr("Speed:"));
        DirectionLabel->setText(Tr("Dir:"));
        BrightnessLabel->setText(Tr("Brightness:"));
        RedLabel->setText(Tr("R:"));
        HueLabel->setText(Tr("H:"));
        GreenLabel->setText(Tr("G:"));
        SatLabel->setText(Tr("S:"));
        BlueLabel->setText(Tr("B:"));
        ValLabel->setText(Tr("V:"));
        HexLabel->setText(Tr("Hex:"));
        DeviceSaveButton->setText(Tr("Save To Device"));
    }
};

LumivexDevicePage::LumivexDevicePage(RGBController* dev, QWidget* parent) : QFrame(parent), ui(new Form), controller(dev),
      settings(ResourceManager::Get()->GetSettingsManager())
{
    ui->Setup(this);
    ui->Retranslate(this);
    ConnectForm();

    controller->RegisterUpdateCallback(&LumivexDevicePage::DeviceCallback, this);
    settings->RegisterSettingsManagerCallback(&LumivexDevicePage::SettingsCallback, this);
    connect(ui->DeviceViewBox, &DeviceView::selectionChanged, this, &LumivexDevicePage::on_DeviceViewBox_selectionChanged);

    on_SettingsUpdated();
    ui->DeviceViewBox->AttachController(controller);
    ui->DeviceViewBoxFrame->hide();

    UpdateZoneList();
    UpdateModeList();
    UpdateModeUi();
    UpdateLEDList();
    UpdateLEDSelection();
}

// Both callbacks go, whether or not the device is still listed: the window
// deletes its pages before it frees the devices that left the list, and a
// device that lives on must not call into a freed page.
LumivexDevicePage::~LumivexDevicePage()
{
    controller->UnregisterUpdateCallback(this);
    settings->UnregisterSettingsManagerCallback(&LumivexDevicePage::SettingsCallback, this);
    delete ui;
}

// Every form slot is bound once, by hand; DeviceViewBox's is bound in the constructor.
void LumivexDevicePage::ConnectForm()
{
    const auto index_changed = &QComboBox::currentIndexChanged;
    const auto spin_changed  = &QSpinBox::valueChanged;
    connect(ui->ApplyColorsButton, &QPushButton::clicked, this, &LumivexDevicePage::on_ApplyColorsButton_clicked);
    connect(ui->BlueSpinBox, spin_changed, this, &LumivexDevicePage::on_BlueSpinBox_valueChanged);
    connect(ui->BrightnessSlider, &QSlider::valueChanged, this, &LumivexDevicePage::on_BrightnessSlider_valueChanged);
    connect(ui->ColorWheelBox, &ColorWheel::colorChanged, this, &LumivexDevicePage::on_ColorWheelBox_colorChanged);
    connect(ui->DeviceSaveButton, &QPushButton::clicked, this, &LumivexDevicePage::on_DeviceSaveButton_clicked);
    connect(ui->DirectionBox, index_changed, this, &LumivexDevicePage::on_DirectionBox_currentIndexChanged);
    connect(ui->EditButton, &QPushButton::clicked, this, &LumivexDevicePage::on_EditButton_clicked);
    connect(ui->GreenSpinBox, spin_changed, this, &LumivexDevicePage::on_GreenSpinBox_valueChanged);
    connect(ui->HexLineEdit, &QLineEdit::textChanged, this, &LumivexDevicePage::on_HexLineEdit_textChanged);
    connect(ui->HueSpinBox, spin_changed, this, &LumivexDevicePage::on_HueSpinBox_valueChanged);
    connect(ui->LEDBox, index_changed, this, &LumivexDevicePage::on_LEDBox_currentIndexChanged);
    connect(ui->ModeBox, index_changed, this, &LumivexDevicePage::on_ModeBox_currentIndexChanged);
    connect(ui->ModeSpecificCheck, &QRadioButton::clicked, this, &LumivexDevicePage::on_ModeSpecificCheck_clicked);
    connect(ui->PerLEDCheck, &QRadioButton::clicked, this, &LumivexDevicePage::on_PerLEDCheck_clicked);
    connect(ui->RandomCheck, &QRadioButton::clicked, this, &LumivexDevicePage::on_RandomCheck_clicked);
    connect(ui->RedSpinBox, spin_changed, this, &LumivexDevicePage::on_RedSpinBox_valueChanged);
    connect(ui->SatSpinBox, spin_changed, this, &LumivexDevicePage::on_SatSpinBox_valueChanged);
    connect(ui->SelectAllLEDsButton, &QPushButton::clicked, this, &LumivexDevicePage::on_SelectAllLEDsButton_clicked);
    connect(ui->SetAllButton, &QPushButton::clicked, this, &LumivexDevicePage::on_SetAllButton_clicked);
    connect(ui->SpeedSlider, &QSlider::valueChanged, this, &LumivexDevicePage::on_SpeedSlider_valueChanged);
    connect(ui->SpinBoxModeColors, spin_changed, this, &LumivexDevicePage::on_SpinBoxModeColors_valueChanged);
    connect(ui->SwatchBox, &Swatches::swatchChanged, this, &LumivexDevicePage::on_SwatchBox_swatchChanged);
    connect(ui->ValSpinBox, spin_changed, this, &LumivexDevicePage::on_ValSpinBox_valueChanged);
    connect(ui->ZoneBox, index_changed, this, &LumivexDevicePage::on_ZoneBox_currentIndexChanged);
}

RGBController* LumivexDevicePage::GetController() const
{
    return controller;
}

void LumivexDevicePage::DeviceCallback(void* arg, uint32_t update_reason, RGBController*)
{
    QMetaObject::invokeMethod(static_cast<LumivexDevicePage*>(arg), "UpdateInterface", Qt::QueuedConnection,
                              Q_ARG(unsigned int, update_reason));
}

void LumivexDevicePage::SettingsCallback(void* arg, unsigned int update_code)
{
    if(update_code == SETTINGS_UPDATE_CHANGED)
    {
        QMetaObject::invokeMethod(static_cast<LumivexDevicePage*>(arg), "on_SettingsUpdated", Qt::QueuedConnection);
    }
}

QString LumivexDevicePage::GetModeDescription(const std::string& name)
{
    static const std::map<std::string, QString> descriptions = {
        {"Direct", Tr("Set individual LEDs to static colors.  Safe for use with software-driven effects.")},
        {"Custom", Tr("Set individual LEDs to static colors.  Not safe for use with software-driven effects.")},
        {"Static", Tr("Sets the entire device or a zone to a single color.")},
        {"Breathing", Tr("Gradually fades between fully off and fully on.")},
        {"Flashing", Tr("Abruptly changes between fully off and fully on.")},
        {"Spectrum Cycle", Tr("Gradually cycles through the entire color spectrum.  All lights on the device are the same color.")},
        {"Rainbow Wave", Tr("Gradually cycles through the entire color spectrum.  Produces a rainbow pattern that moves.")},
        {"Reactive", Tr("Flashes lights when keys or buttons are pressed.")},
    };
    const auto found = descriptions.find(name);
    return found != descriptions.end() ? found->second : QString();
}

void LumivexDevicePage::ShowDeviceView()
{
    DeviceViewShowing = true;
    if(controller->GetLEDCount() > 0 && (SelectedModeValues().flags & MODE_FLAG_HAS_PER_LED_COLOR))
    {
        ui->DeviceViewBoxFrame->show();
    }
}

void LumivexDevicePage::HideDeviceView()
{
    DeviceViewShowing = false;
    ui->DeviceViewBoxFrame->hide();
}

void LumivexDevicePage::SetCustomMode(unsigned char red, unsigned char green, unsigned char blue)
{
    controller->SetCustomMode();
    UpdateModeList();
    UpdateModeUi();
    color = QColor(red, green, blue);
    UpdateColorUi();

    const rgb_color c    = ToRGBColor(red, green, blue);
    const int       mode = controller->GetActiveMode();
    switch(controller->GetModeColorMode(uint32_t(mode)))
    {
    case MODE_COLORS_PER_LED:
        controller->SetAllColors(c);
        break;
    case MODE_COLORS_MODE_SPECIFIC:
        for(std::size_t i = 0; i < controller->GetModeColorsCount(uint32_t(mode)); i++)
        {
            controller->SetModeColor(uint32_t(mode), uint32_t(i), c);
        }
        break;
    default:
        break;
    }
    UpdateMode();
}

/*---------------------------------------------------------*\
| Selection                                                  |
\*---------------------------------------------------------*/
void LumivexDevicePage::SelectedZone(int& zone, int& segment) const
{
    zone    = -1;
    segment = -1;
    const int index = ui->ZoneBox->currentIndex();
    if(index <= 0)
    {
        return;
    }
    int entry = 1;
    for(std::size_t z = 0; z < controller->GetZoneCount(); z++)
    {
        const int segments = int(controller->GetZoneSegmentCount(uint32_t(z)));
        if(index == entry)
        {
            zone = int(z);
            return;
        }
        if(index <= entry + segments)
        {
            zone    = int(z);
            segment = index - entry - 1;
            return;
        }
        entry += 1 + segments;
    }
}

std::pair<bool, int> LumivexDevicePage::GetSelectedMode() const
{
    const bool per_zone = ui->ZoneBox->currentIndex() != 0 && controller->SupportsPerZoneModes();
    const int  index    = ui->ModeBox->currentIndex();
    return {per_zone, per_zone ? index - 1 : index};
}

// The selected mode: zone z's mode M, the device's active mode when the zone
// follows the device, or device mode M.
LumivexDevicePage::ModeValues LumivexDevicePage::SelectedModeValues() const
{
    ModeValues v;
    int        segment = -1;
    SelectedZone(v.zone, segment);
    const auto [per_zone, mode] = GetSelectedMode();
    if(per_zone && mode >= 0)
    {
        const uint32_t z = uint32_t(v.zone), m = uint32_t(mode);
        if(v.zone < 0 || m >= controller->GetZoneModeCount(z))
        {
            return v;
        }
        v.valid          = true;
        v.zone_mode      = true;
        v.mode           = mode;
        v.flags          = controller->GetZoneModeFlags(z, m);
        v.color_mode     = controller->GetZoneModeColorMode(z, m);
        v.speed          = controller->GetZoneModeSpeed(z, m);
        v.speed_min      = controller->GetZoneModeSpeedMin(z, m);
        v.speed_max      = controller->GetZoneModeSpeedMax(z, m);
        v.brightness     = controller->GetZoneModeBrightness(z, m);
        v.brightness_min = controller->GetZoneModeBrightnessMin(z, m);
        v.brightness_max = controller->GetZoneModeBrightnessMax(z, m);
        v.direction      = controller->GetZoneModeDirection(z, m);
        v.colors_min     = controller->GetZoneModeColorsMin(z, m);
        v.colors_max     = controller->GetZoneModeColorsMax(z, m);
        v.colors_count   = controller->GetZoneModeColorsCount(z, m);
        v.name           = controller->GetZoneModeName(z, m);
        return v;
    }
    const int device_mode = per_zone ? controller->GetActiveMode() : mode;
    if(device_mode < 0 || std::size_t(device_mode) >= controller->GetModeCount())
    {
        return v;
    }
    const uint32_t m = uint32_t(device_mode);
    v.valid          = true;
    v.mode           = device_mode;
    v.flags          = controller->GetModeFlags(m);
    v.color_mode     = controller->GetModeColorMode(m);
    v.speed          = controller->GetModeSpeed(m);
    v.speed_min      = controller->GetModeSpeedMin(m);
    v.speed_max      = controller->GetModeSpeedMax(m);
    v.brightness     = controller->GetModeBrightness(m);
    v.brightness_min = controller->GetModeBrightnessMin(m);
    v.brightness_max = controller->GetModeBrightnessMax(m);
    v.direction      = controller->GetModeDirection(m);
    v.colors_min     = controller->GetModeColorsMin(m);
    v.colors_max     = controller->GetModeColorsMax(m);
    v.colors_count   = controller->GetModeColorsCount(m);
    v.name           = controller->GetModeName(m);
    return v;
}

rgb_color LumivexDevicePage::SelectedModeColor(const ModeValues& values, uint32_t index) const
{
    if(values.zone_mode)
    {
        return controller->GetZoneModeColor(uint32_t(values.zone), uint32_t(values.mode), index);
    }
    return values.valid ? controller->GetModeColor(uint32_t(values.mode), index) : 0;
}

void LumivexDevicePage::SelectZoneBoxEntry(int zone, int segment)
{
    if(controller->GetZoneCount() == 0 || zone < 0 || std::size_t(zone) >= controller->GetZoneCount())
    {
        return;
    }
    int entry = 1;
    for(int z = 0; z < zone; z++)
    {
        entry += 1 + int(controller->GetZoneSegmentCount(uint32_t(z)));
    }
    if(segment >= 0)
    {
        entry += 1 + segment;
    }
    ui->ZoneBox->setCurrentIndex(entry);
}

/*---------------------------------------------------------*\
| Lists and controls                                         |
\*---------------------------------------------------------*/
void LumivexDevicePage::UpdateZoneList()
{
    {
        QSignalBlocker block(ui->ZoneBox);
        ui->ZoneBox->clear();
        ui->ZoneBox->setEnabled(true);
        ui->ZoneBox->addItem(Tr("Entire Device"));
        if(controller->GetZoneCount() == 0)
        {
            ui->ZoneBox->setEnabled(false);
        }
        for(std::size_t z = 0; z < controller->GetZoneCount(); z++)
        {
            ui->ZoneBox->addItem(QString::fromStdString(controller->GetZoneDisplayName(uint32_t(z))));
            for(std::size_t k = 0; k < controller->GetZoneSegmentCount(uint32_t(z)); k++)
            {
                const bool    member = controller->GetZoneSegmentFlags(uint32_t(z), uint32_t(k)) & 0x2;
                const QString indent(member ? 8 : 4, QLatin1Char(' '));
                ui->ZoneBox->addItem(indent + QString::fromStdString(controller->GetZoneSegmentName(uint32_t(z), uint32_t(k))));
            }
        }
        ui->ZoneBox->setCurrentIndex(0);
    }
    ui->ApplyColorsButton->setEnabled(true);
}

void LumivexDevicePage::UpdateModeList()
{
    QSignalBlocker block(ui->ModeBox);
    ui->ModeBox->clear();
    int zone = -1, segment = -1;
    SelectedZone(zone, segment);
    const bool whole = ui->ZoneBox->currentIndex() == 0;
    if(whole || zone < 0 || !controller->SupportsPerZoneModes())
    {
        for(std::size_t m = 0; m < controller->GetModeCount(); m++)
        {
            const std::string name = controller->GetModeName(uint32_t(m));
            ui->ModeBox->addItem(QString::fromStdString(name));
            ui->ModeBox->setItemData(int(m), GetModeDescription(name), Qt::ToolTipRole);
        }
        ui->ModeBox->setCurrentIndex(controller->GetActiveMode());
        ui->ModeBox->setEnabled(whole || controller->GetZoneCount() <= 1);
        return;
    }
    ui->ModeBox->addItem(QStringLiteral("Follow Device Mode"));
    ui->ModeBox->setItemData(0, QStringLiteral("Follow the device's global mode"), Qt::ToolTipRole);
    if(controller->GetModeFlags(uint32_t(controller->GetActiveMode())) & MODE_FLAG_REQUIRES_ZONE_MODE_RESET)
    {
        ui->ModeBox->setCurrentIndex(0);
        ui->ModeBox->setEnabled(false);
        return;
    }
    for(std::size_t m = 0; m < controller->GetZoneModeCount(uint32_t(zone)); m++)
    {
        const std::string name = controller->GetZoneModeName(uint32_t(zone), uint32_t(m));
        ui->ModeBox->addItem(QString::fromStdString(name));
        ui->ModeBox->setItemData(int(m) + 1, GetModeDescription(name), Qt::ToolTipRole);
    }
    ui->ModeBox->setCurrentIndex(controller->GetZoneActiveMode(uint32_t(zone)) + 1);
    ui->ModeBox->setEnabled(true);
}

void LumivexDevicePage::UpdateModeUi()
{
    const auto [per_zone, mode] = GetSelectedMode();
    ModeValues v;
    bool       enabled = false;
    if(per_zone)
    {
        v = SelectedModeValues();
        if(!v.zone_mode)
        {
            v       = ModeValues();
            v.zone  = -1;
        }
        enabled = v.zone_mode;
    }
    else
    {
        if(mode < 0 || std::size_t(mode) >= controller->GetModeCount())
        {
            return;
        }
        v       = SelectedModeValues();
        enabled = ui->ZoneBox->currentIndex() == 0 || controller->GetZoneCount() <= 1;
    }

    SetSlider(ui->SpeedSlider, v.flags & MODE_FLAG_HAS_SPEED, enabled, v.speed, v.speed_min, v.speed_max, InvertedSpeed);
    SetSlider(ui->BrightnessSlider, v.flags & MODE_FLAG_HAS_BRIGHTNESS, enabled, v.brightness, v.brightness_min,
              v.brightness_max, InvertedBrightness);

    {
        QSignalBlocker              block(ui->DirectionBox);
        const std::vector<uint32_t> listed = ListedDirections(v.flags);
        ui->DirectionBox->clear();
        for(uint32_t d : listed)
        {
            ui->DirectionBox->addItem(Tr(direction_names[d]));
        }
        const auto found = std::find(listed.begin(), listed.end(), v.direction);
        if(found != listed.end())
        {
            ui->DirectionBox->setCurrentIndex(int(found - listed.begin()));
        }
        ui->DirectionBox->setEnabled(!listed.empty() && enabled);
    }

    struct ColorCheck
    {
        QRadioButton* button;
        uint32_t      flag;
        uint32_t      color_mode;
    };
    const ColorCheck checks[] = {
        {ui->PerLEDCheck, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
        {ui->ModeSpecificCheck, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
        {ui->RandomCheck, MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM},
    };
    for(const ColorCheck& check : checks)
    {
        QSignalBlocker block(check.button);
        if(v.flags & check.flag)
        {
            check.button->setEnabled(enabled);
            check.button->setChecked(v.color_mode == check.color_mode);
        }
        else
        {
            check.button->setEnabled(false);
            check.button->setAutoExclusive(false);
            check.button->setChecked(false);
            check.button->setAutoExclusive(true);
        }
    }
    if(!(v.flags & MODE_FLAG_HAS_PER_LED_COLOR))
    {
        ui->DeviceViewBoxFrame->hide();
    }
    const bool follows_per_led = per_zone && mode == -1 &&
                                 controller->GetModeColorMode(uint32_t(controller->GetActiveMode())) == MODE_COLORS_PER_LED;
    if(DeviceViewShowing && (v.color_mode == MODE_COLORS_PER_LED || follows_per_led))
    {
        ui->DeviceViewBoxFrame->show();
    }

    if(v.flags & MODE_FLAG_AUTOMATIC_SAVE)
    {
        ui->DeviceSaveButton->setText(Tr("Saved To Device"));
        ui->DeviceSaveButton->setEnabled(false);
    }
    else if(v.flags & MODE_FLAG_MANUAL_SAVE)
    {
        ui->DeviceSaveButton->setText(Tr("Save To Device"));
        ui->DeviceSaveButton->setEnabled(enabled);
    }
    else
    {
        ui->DeviceSaveButton->setText(Tr("Saving Not Supported"));
        ui->DeviceSaveButton->setEnabled(false);
    }

    ui->ApplyColorsButton->setEnabled((v.flags & (MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)) && enabled &&
                                      (v.flags & MODE_FLAG_AUTOMATIC_SAVE));
    ui->SetAllButton->setEnabled(v.name == "Direct" || v.name == "Custom" || v.name == "Static");
}

void LumivexDevicePage::UpdateLEDList()
{
    const ModeValues v = SelectedModeValues();
    QSignalBlocker   block(ui->LEDBox);
    // Every branch clears the list, the multiple-LED entry with it.
    MultipleSelected = false;
    if(v.color_mode == MODE_COLORS_PER_LED)
    {
        ui->LEDLabel->setText(QStringLiteral("LED:"));
        ui->SpinBoxModeColors->hide();
        ui->SpinBoxModeColors->setEnabled(false);
        ui->SelectAllLEDsButton->show();
        ui->SelectAllLEDsButton->setEnabled(true);
        ui->LEDBox->clear();

        int zone = -1, segment = -1;
        SelectedZone(zone, segment);
        const bool view_follows = !ui->ZoneBox->signalsBlocked();
        if(ui->ZoneBox->currentIndex() == 0 || zone < 0)
        {
            const std::size_t count = controller->GetLEDCount();
            ui->LEDBox->setEnabled(count >= 2);
            if(count >= 2)
            {
                ui->LEDBox->addItem(Tr("Entire Device"));
            }
            for(std::size_t i = 0; i < count; i++)
            {
                ui->LEDBox->addItem(QString::fromStdString(controller->GetLEDDisplayName(uint32_t(i))));
            }
            ui->EditButton->setEnabled(controller->GetFlags() & (0x10000 | 0x20000));
            ui->EditButton->setText(Tr("Edit Device"));
            if(view_follows)
            {
                QSignalBlocker view(ui->DeviceViewBox);
                ui->DeviceViewBox->ClearLEDSelection();
            }
        }
        else if(segment >= 0)
        {
            const uint32_t z = uint32_t(zone), k = uint32_t(segment);
            const uint32_t n = SegmentLEDCount(controller, z, k);
            ui->LEDBox->setEnabled(n >= 2);
            if(n >= 2)
            {
                ui->LEDBox->addItem(Tr("Entire Segment"));
            }
            const uint32_t first = controller->GetZoneStartIndex(z) + controller->GetZoneSegmentStartIndex(z, k);
            for(uint32_t i = 0; i < n; i++)
            {
                ui->LEDBox->addItem(QString::fromStdString(controller->GetLEDName(first + i)));
            }
            ui->EditButton->setEnabled(false);
            if(view_follows)
            {
                QSignalBlocker view(ui->DeviceViewBox);
                ui->DeviceViewBox->SelectSegmentLEDs(z, k, false);
            }
        }
        else
        {
            const uint32_t z = uint32_t(zone);
            const uint32_t n = ZoneLEDCount(controller, z);
            ui->LEDBox->setEnabled(n >= 2);
            if(n >= 2)
            {
                ui->LEDBox->addItem(Tr("Entire Zone"));
            }
            const uint32_t first = controller->GetZoneStartIndex(z);
            for(uint32_t i = 0; i < n; i++)
            {
                ui->LEDBox->addItem(QString::fromStdString(controller->GetLEDName(first + i)));
            }
            ui->EditButton->setEnabled(controller->GetZoneFlags(z) & 0x7F);
            ui->EditButton->setText(Tr("Edit Zone"));
            if(view_follows)
            {
                QSignalBlocker view(ui->DeviceViewBox);
                ui->DeviceViewBox->SelectZoneLEDs(z, false);
            }
        }
        ui->LEDBox->setCurrentIndex(0);
    }
    else if(v.color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        ui->LEDLabel->setText(QStringLiteral("Color:"));
        {
            QSignalBlocker spin(ui->SpinBoxModeColors);
            ui->SpinBoxModeColors->setRange(int(v.colors_min), int(v.colors_max));
            ui->SpinBoxModeColors->setValue(int(v.colors_count));
        }
        ui->SelectAllLEDsButton->hide();
        ui->SelectAllLEDsButton->setEnabled(false);
        ui->SpinBoxModeColors->show();
        ui->SpinBoxModeColors->setEnabled(true);
        const int previous = ui->LEDBox->currentIndex();
        ui->LEDBox->clear();
        for(std::size_t i = 0; i < v.colors_count; i++)
        {
            ui->LEDBox->addItem(QString::asprintf("Mode-Specific Color %u", unsigned(i)));
        }
        ui->LEDBox->setCurrentIndex(previous > 0 && std::size_t(previous) < v.colors_count ? previous : 0);
        ui->LEDBox->setEnabled(true);
    }
    else
    {
        ui->LEDLabel->setText(QStringLiteral("LED:"));
        ui->SpinBoxModeColors->hide();
        ui->SpinBoxModeColors->setEnabled(false);
        ui->SelectAllLEDsButton->show();
        ui->SelectAllLEDsButton->setEnabled(false);
        ui->LEDBox->clear();
        ui->LEDBox->setEnabled(false);
    }
}

void LumivexDevicePage::RemoveMultipleEntry()
{
    if(MultipleSelected)
    {
        QSignalBlocker block(ui->LEDBox);
        ui->LEDBox->removeItem(ui->LEDBox->count() - 1);
    }
    MultipleSelected = false;
}

void LumivexDevicePage::UpdateLEDSelection()
{
    const ModeValues v = SelectedModeValues();
    if(v.color_mode == MODE_COLORS_PER_LED)
    {
        ui->DeviceViewBox->update();
        const int current = ui->LEDBox->currentIndex();
        if(MultipleSelected && current == ui->LEDBox->count() - 1)
        {
            return;
        }
        RemoveMultipleEntry();

        int zone = -1, segment = -1;
        SelectedZone(zone, segment);
        const bool whole = ui->ZoneBox->currentIndex() == 0 || zone < 0;
        uint32_t   count = 0;
        uint32_t   first = 0;
        if(whole)
        {
            count = uint32_t(controller->GetLEDCount());
        }
        else if(segment >= 0)
        {
            count = SegmentLEDCount(controller, uint32_t(zone), uint32_t(segment));
            first = controller->GetZoneSegmentStartIndex(uint32_t(zone), uint32_t(segment));
        }
        else
        {
            count = ZoneLEDCount(controller, uint32_t(zone));
        }
        const bool leading      = count >= 2;
        const bool view_follows = !ui->LEDBox->signalsBlocked();
        if(current < 0)
        {
            return;
        }
        if(leading && current == 0)
        {
            if(view_follows)
            {
                QSignalBlocker view(ui->DeviceViewBox);
                if(whole)
                {
                    ui->DeviceViewBox->ClearLEDSelection();
                }
                else if(segment >= 0)
                {
                    ui->DeviceViewBox->SelectSegmentLEDs(uint32_t(zone), uint32_t(segment), false);
                }
                else
                {
                    ui->DeviceViewBox->SelectZoneLEDs(uint32_t(zone), false);
                }
            }
            return;
        }
        const uint32_t i = uint32_t(current - (leading ? 1 : 0));
        if(i >= count)
        {
            return;
        }
        const uint32_t led = whole ? i : controller->GetZoneStartIndex(uint32_t(zone)) + first + i;
        if(view_follows)
        {
            QSignalBlocker view(ui->DeviceViewBox);
            ui->DeviceViewBox->SelectLED(led);
        }
        color = FromRGBColor(whole ? controller->GetColor(i) : controller->GetZoneLEDColor(uint32_t(zone), first + i));
        UpdateColorUi();
    }
    else if(v.color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        const rgb_color mode_color = SelectedModeColor(v, uint32_t(std::max(0, ui->LEDBox->currentIndex())));
        if(mode_color == ToRGB(color))
        {
            return;
        }
        color = FromRGBColor(mode_color);
        UpdateColorUi();
    }
    else
    {
        color = QColor(0, 0, 0);
        UpdateColorUi();
    }
}

void LumivexDevicePage::UpdateMode()
{
    const auto [per_zone, mode] = GetSelectedMode();
    int zone = -1, segment = -1;
    SelectedZone(zone, segment);
    if(mode < 0)
    {
        if(per_zone && zone >= 0)
        {
            controller->SetZoneActiveMode(uint32_t(zone), -1);
        }
        return;
    }
    const uint32_t m = uint32_t(mode), z = uint32_t(zone);

    uint32_t color_mode = MODE_COLORS_NONE;
    if(ui->PerLEDCheck->isChecked())
    {
        color_mode = MODE_COLORS_PER_LED;
    }
    else if(ui->ModeSpecificCheck->isChecked())
    {
        color_mode = MODE_COLORS_MODE_SPECIFIC;
    }
    else if(ui->RandomCheck->isChecked())
    {
        color_mode = MODE_COLORS_RANDOM;
    }

    const uint32_t flags = per_zone ? controller->GetZoneModeFlags(z, m) : controller->GetModeFlags(m);
    if(ui->DirectionBox->isEnabled())
    {
        const std::vector<uint32_t> listed = ListedDirections(flags);
        const int                   index  = ui->DirectionBox->currentIndex();
        const uint32_t direction = index >= 0 && std::size_t(index) < listed.size() ? listed[std::size_t(index)] : 0;
        if(per_zone)
        {
            controller->SetZoneModeDirection(z, m, direction);
        }
        else
        {
            controller->SetModeDirection(m, direction);
        }
    }

    const uint32_t speed_min = per_zone ? controller->GetZoneModeSpeedMin(z, m) : controller->GetModeSpeedMin(m);
    const uint32_t speed_max = per_zone ? controller->GetZoneModeSpeedMax(z, m) : controller->GetModeSpeedMax(m);
    const uint32_t bright_min = per_zone ? controller->GetZoneModeBrightnessMin(z, m) : controller->GetModeBrightnessMin(m);
    const uint32_t bright_max = per_zone ? controller->GetZoneModeBrightnessMax(z, m) : controller->GetModeBrightnessMax(m);
    const uint32_t speed      = SliderValue(ui->SpeedSlider, InvertedSpeed, speed_min, speed_max);
    const uint32_t brightness = SliderValue(ui->BrightnessSlider, InvertedBrightness, bright_min, bright_max);

    if(!per_zone)
    {
        if(m >= controller->GetModeCount())
        {
            return;
        }
        controller->SetModeSpeed(m, speed);
        controller->SetModeBrightness(m, brightness);
        controller->SetModeColorMode(m, color_mode);
        controller->SetActiveMode(mode);
        if(controller->GetModeColorMode(m) == MODE_COLORS_PER_LED)
        {
            controller->UpdateLEDs();
        }
        return;
    }
    if(zone < 0 || m >= controller->GetZoneModeCount(z))
    {
        return;
    }
    controller->SetZoneModeSpeed(z, m, speed);
    controller->SetZoneModeBrightness(z, m, brightness);
    controller->SetZoneModeColorMode(z, m, color_mode);
    controller->SetZoneActiveMode(z, mode);
    if(controller->GetZoneModeColorMode(z, m) == MODE_COLORS_PER_LED)
    {
        controller->UpdateZoneLEDs(z);
    }
}

/*---------------------------------------------------------*\
| Colour editing                                             |
\*---------------------------------------------------------*/
void LumivexDevicePage::UpdateColorUi()
{
    {
        QSignalBlocker block(ui->ColorWheelBox);
        ui->ColorWheelBox->setColor(color);
    }
    const int values[] = {color.red(), color.green(), color.blue(), std::max(0, color.hsvHue()), color.hsvSaturation(),
                          color.value()};
    QSpinBox* spins[]  = {ui->RedSpinBox, ui->GreenSpinBox, ui->BlueSpinBox, ui->HueSpinBox, ui->SatSpinBox, ui->ValSpinBox};
    for(int i = 0; i < 6; i++)
    {
        QSignalBlocker block(spins[i]);
        spins[i]->setValue(std::max(0, values[i]));
    }
    if(UpdateHex)
    {
        const uint32_t r = uint32_t(color.red()), g = uint32_t(color.green()), b = uint32_t(color.blue());
        const uint32_t word = HexFormatRGB ? (r << 16 | g << 8 | b) : (b << 16 | g << 8 | r);
        QSignalBlocker block(ui->HexLineEdit);
        ui->HexLineEdit->setText(QString::asprintf("%06X", word));
    }
}

bool LumivexDevicePage::AutoApplyAllowed() const
{
    return !(SelectedModeValues().flags & MODE_FLAG_AUTOMATIC_SAVE);
}

// Edits between two turns of the event loop reach the device once, with the
// latest colour.
void LumivexDevicePage::OnColorEdited()
{
    UpdateColorUi();
    if(AutoApplyAllowed() && !ColorUpdatePending)
    {
        ColorUpdatePending = true;
        QTimer::singleShot(0, this, [this]() {
            ApplyColorToSelection();
            ColorUpdatePending = false;
        });
    }
}

void LumivexDevicePage::ApplyColorToSelection()
{
    const rgb_color  c = ToRGB(color);
    const ModeValues v = SelectedModeValues();
    if(v.color_mode == MODE_COLORS_PER_LED)
    {
        ui->DeviceViewBox->ColorSelectedLEDs(c);
        return;
    }
    if(v.color_mode != MODE_COLORS_MODE_SPECIFIC)
    {
        return;
    }
    const uint32_t index = uint32_t(std::max(0, ui->LEDBox->currentIndex()));
    if(v.zone_mode)
    {
        controller->SetZoneModeColor(uint32_t(v.zone), uint32_t(v.mode), index, c);
        controller->UpdateZoneMode(uint32_t(v.zone));
    }
    else
    {
        controller->SetModeColor(uint32_t(v.mode), index, c);
        controller->UpdateMode();
    }
}

void LumivexDevicePage::ClearProfile()
{
    ProfileManager* profiles = ResourceManager::Get()->GetProfileManager();
    if(profiles != nullptr)
    {
        profiles->ClearActiveProfile();
    }
}

/*---------------------------------------------------------*\
| Handlers                                                   |
\*---------------------------------------------------------*/
void LumivexDevicePage::on_ZoneBox_currentIndexChanged(int)
{
    UpdateModeList();
    UpdateModeUi();
    UpdateLEDList();
    UpdateLEDSelection();
}

void LumivexDevicePage::on_ModeBox_currentIndexChanged(int)
{
    ClearProfile();
    UpdatingMode = true;
    UpdateModeUi();
    UpdateLEDList();
    UpdateLEDSelection();
    UpdateMode();
}

void LumivexDevicePage::on_PerLEDCheck_clicked()
{
    ClearProfile();
    UpdatingMode = true;
    UpdateMode();
    UpdateModeUi();
    UpdateLEDList();
    UpdateLEDSelection();
}

void LumivexDevicePage::on_ModeSpecificCheck_clicked()
{
    on_PerLEDCheck_clicked();
}

void LumivexDevicePage::on_RandomCheck_clicked()
{
    on_PerLEDCheck_clicked();
}

void LumivexDevicePage::on_SpeedSlider_valueChanged(int)
{
    ClearProfile();
    UpdateMode();
}

void LumivexDevicePage::on_BrightnessSlider_valueChanged(int value)
{
    on_SpeedSlider_valueChanged(value);
}

void LumivexDevicePage::on_DirectionBox_currentIndexChanged(int index)
{
    on_SpeedSlider_valueChanged(index);
}

void LumivexDevicePage::on_LEDBox_currentIndexChanged(int)
{
    UpdateLEDSelection();
}

void LumivexDevicePage::on_SpinBoxModeColors_valueChanged(int value)
{
    const ModeValues v = SelectedModeValues();
    if(v.color_mode != MODE_COLORS_MODE_SPECIFIC)
    {
        return;
    }
    if(value >= 0 && uint32_t(value) >= v.colors_min && uint32_t(value) <= v.colors_max)
    {
        if(v.zone_mode)
        {
            const int active = controller->GetZoneActiveMode(uint32_t(v.zone));
            if(active >= 0)
            {
                controller->SetZoneModeColorsCount(uint32_t(v.zone), uint32_t(active), std::size_t(value));
            }
        }
        else
        {
            controller->SetModeColorsCount(uint32_t(controller->GetActiveMode()), std::size_t(value));
        }
    }
    UpdateModeUi();
    UpdateLEDList();
    UpdateLEDSelection();
    UpdateMode();
}

void LumivexDevicePage::EditColor(const QColor& edited)
{
    ClearProfile();
    color = edited;
    OnColorEdited();
}

void LumivexDevicePage::on_RedSpinBox_valueChanged(int value)
{
    EditColor(QColor(value, color.green(), color.blue()));
}

void LumivexDevicePage::on_GreenSpinBox_valueChanged(int value)
{
    EditColor(QColor(color.red(), value, color.blue()));
}

void LumivexDevicePage::on_BlueSpinBox_valueChanged(int value)
{
    EditColor(QColor(color.red(), color.green(), value));
}

// A colour without hue keeps the hue the spin box shows.
void LumivexDevicePage::on_HueSpinBox_valueChanged(int value)
{
    EditColor(QColor::fromHsv(value, color.hsvSaturation(), color.value(), 255));
}

void LumivexDevicePage::on_SatSpinBox_valueChanged(int value)
{
    EditColor(QColor::fromHsv(ui->HueSpinBox->value(), value, color.value(), 255));
}

void LumivexDevicePage::on_ValSpinBox_valueChanged(int value)
{
    EditColor(QColor::fromHsv(ui->HueSpinBox->value(), color.hsvSaturation(), value, 255));
}

void LumivexDevicePage::on_HexLineEdit_textChanged(QString text)
{
    ClearProfile();
    bool      ok    = false;
    const int value = QString(text).remove(QLatin1Char('#')).toInt(&ok, 16);
    const uint32_t word = ok ? uint32_t(value) : 0;
    const int      high = int((word >> 16) & 0xFF), mid = int((word >> 8) & 0xFF), low = int(word & 0xFF);
    color = HexFormatRGB ? QColor(high, mid, low) : QColor(low, mid, high);
    UpdateHex = false;
    OnColorEdited();
    UpdateHex = true;
}

void LumivexDevicePage::on_ColorWheelBox_colorChanged(QColor value)
{
    EditColor(value);
}

void LumivexDevicePage::on_SwatchBox_swatchChanged(QColor value)
{
    EditColor(value);
}

void LumivexDevicePage::on_ApplyColorsButton_clicked()
{
    ClearProfile();
    ApplyColorToSelection();
}

void LumivexDevicePage::on_SelectAllLEDsButton_clicked()
{
    if(SelectedModeValues().color_mode != MODE_COLORS_PER_LED)
    {
        return;
    }
    ui->LEDBox->setCurrentIndex(0);
    UpdateLEDSelection();
    ui->DeviceViewBox->update();
}

void LumivexDevicePage::on_SetAllButton_clicked()
{
    emit SetAllDevices(uchar(color.red()), uchar(color.green()), uchar(color.blue()));
}

void LumivexDevicePage::on_DeviceSaveButton_clicked()
{
    if(controller->GetModeFlags(uint32_t(controller->GetActiveMode())) & MODE_FLAG_MANUAL_SAVE)
    {
        controller->SaveMode();
    }
}

void LumivexDevicePage::on_EditButton_clicked()
{
    if(controller->GetModeColorMode(uint32_t(controller->GetActiveMode())) != MODE_COLORS_PER_LED)
    {
        return;
    }
    if(ui->ZoneBox->currentIndex() == 0)
    {
        LumivexDeviceEditorDialog dialog(controller, this);
        dialog.ShowDialog();
        return;
    }
    int zone = -1, segment = -1;
    SelectedZone(zone, segment);
    if(zone < 0)
    {
        return;
    }
    {
        LumivexZoneEditorDialog dialog(controller, uint32_t(zone), this);
        dialog.ShowDialog();
    }
    const int index = ui->ZoneBox->currentIndex();
    UpdateZoneList();
    // A zone edit may have removed segments: an entry past the list falls back to the whole device.
    ui->ZoneBox->setCurrentIndex(index < ui->ZoneBox->count() ? index : 0);
}

void LumivexDevicePage::on_DeviceViewBox_selectionChanged(int selected_zone, int selected_segment,
                                                          std::vector<unsigned int> leds)
{
    if(controller->GetModeColorMode(uint32_t(controller->GetActiveMode())) != MODE_COLORS_PER_LED)
    {
        return;
    }
    if(selected_zone >= 0)
    {
        RemoveMultipleEntry();
        SelectZoneBoxEntry(selected_zone, selected_segment);
        ui->LEDBox->setCurrentIndex(0);
        return;
    }
    if(leds.size() < 2)
    {
        RemoveMultipleEntry();
        ui->ZoneBox->setCurrentIndex(0);
        if(leds.empty())
        {
            ui->LEDBox->setCurrentIndex(0);
        }
        else
        {
            const bool leading = controller->GetLEDCount() >= 2;
            const int  entry   = int(leds[0]) + (leading ? 1 : 0);
            if(leds[0] < controller->GetLEDCount() && entry < ui->LEDBox->count())
            {
                ui->LEDBox->setCurrentIndex(entry);
            }
        }
        return;
    }
    // Several LEDs: the switch to the whole device rebuilds the lists with the
    // view left alone, so the view keeps the user's selection.
    if(ui->ZoneBox->currentIndex() != 0)
    {
        QSignalBlocker zones(ui->ZoneBox);
        QSignalBlocker list(ui->LEDBox);
        ui->ZoneBox->setCurrentIndex(0);
        on_ZoneBox_currentIndexChanged(0);
    }
    if(!MultipleSelected)
    {
        QSignalBlocker list(ui->LEDBox);
        ui->LEDBox->addItem(QString());
    }
    ui->LEDBox->setItemText(ui->LEDBox->count() - 1, QStringLiteral("Multiple (%1)").arg(leds.size()));
    MultipleSelected = true;
    ui->LEDBox->setCurrentIndex(ui->LEDBox->count() - 1);
}

/*---------------------------------------------------------*\
| Notifications                                              |
\*---------------------------------------------------------*/
void LumivexDevicePage::UpdateInterface(unsigned int update_reason)
{
    switch(update_reason)
    {
    case RGBCONTROLLER_UPDATE_REASON_UPDATELEDS:
        ui->DeviceViewBox->update();
        break;
    case RGBCONTROLLER_UPDATE_REASON_UPDATEMODE:
    case RGBCONTROLLER_UPDATE_REASON_SAVEMODE:
        if(UpdatingMode)
        {
            UpdatingMode = false;
        }
        else
        {
            UpdateModeList();
        }
        UpdateModeUi();
        UpdateLEDList();
        UpdateLEDSelection();
        break;
    case RGBCONTROLLER_UPDATE_REASON_CONFIGUREZONE:
    case RGBCONTROLLER_UPDATE_REASON_CLEARSEGMENTS:
    case RGBCONTROLLER_UPDATE_REASON_ADDSEGMENT:
    case RGBCONTROLLER_UPDATE_REASON_SETZONECONFIGURATION:
        UpdateModeUi();
        ui->DeviceViewBox->RequestRelayout();
        ui->DeviceViewBox->update();
        break;
    case RGBCONTROLLER_UPDATE_REASON_HIDDEN:
    case RGBCONTROLLER_UPDATE_REASON_UNHIDDEN:
    case RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE:
        emit RefreshList();
        break;
    case RGBCONTROLLER_UPDATE_REASON_SETCONFIGURATION:
        UpdateZoneList();
        UpdateModeList();
        UpdateModeUi();
        UpdateLEDList();
        UpdateLEDSelection();
        ui->DeviceViewBox->RequestRelayout();
        ui->DeviceViewBox->update();
        break;
    default:
        break;
    }
}

void LumivexDevicePage::on_SettingsUpdated()
{
    const nlohmann::json section = settings->GetSettings("UserInterface");
    if(!section.is_object())
    {
        return;
    }
    struct Toggle
    {
        const char* key;
        void (DeviceView::*set)(bool);
    };
    const Toggle toggles[] = {
        {"numerical_labels", &DeviceView::SetIndexLabelsShown},
        {"disable_key_expansion", &DeviceView::SetKeyExpansionDisabled},
        {"hide_empty_zones", &DeviceView::SetEmptyZoneNamesHidden},
    };
    for(const Toggle& toggle : toggles)
    {
        if(section.contains(toggle.key) && section[toggle.key].is_boolean())
        {
            (ui->DeviceViewBox->*toggle.set)(section[toggle.key].get<bool>());
        }
    }
    if(section.contains("hex_format") && section["hex_format"].is_string())
    {
        const std::string format = section["hex_format"].get<std::string>();
        if(format == "RGB")
        {
            HexFormatRGB = true;
        }
        else if(format == "BGR")
        {
            HexFormatRGB = false;
        }
    }
}

void LumivexDevicePage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->Retranslate(this);
        UpdateZoneList();
        UpdateModeList();
        UpdateModeUi();
        UpdateLEDList();
    }
    QFrame::changeEvent(event);
}
