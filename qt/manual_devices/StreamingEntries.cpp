#include "StreamingEntries.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>

#include "ResourceManager.h"

using nlohmann::json;

namespace
{
// An editable port chooser offering the machine's serial ports.
QComboBox* FillPortCombo(QComboBox* combo, const char* context)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    std::vector<std::string> ports;
    if(ResourceManager* manager = ResourceManager::Get())
    {
        ports = manager->GetSerialPortList();
    }
    for(const std::string& port : ports)
    {
        combo->addItem(QString::fromStdString(port));
    }
    if(ports.empty())
    {
        combo->addItem(QCoreApplication::translate(context, "No serial ports found"));
        if(QStandardItemModel* model = qobject_cast<QStandardItemModel*>(combo->model()))
        {
            model->item(0)->setEnabled(false);
        }
    }
    combo->setEditText(QString());
    return combo;
}

void LoadText(const json& value, const char* key, QLineEdit* edit)
{
    QString text;
    if(ManualJson::String(value, key, text))
    {
        edit->setText(text);
    }
}

void LoadSpin(const json& value, const char* key, QSpinBox* spin)
{
    int n = 0;
    if(ManualJson::Int(value, key, n))
    {
        spin->setValue(n);
    }
}

void LoadPort(const json& value, QComboBox* combo)
{
    QString text;
    if(ManualJson::String(value, "port", text))
    {
        combo->setEditText(text);
    }
}

QSpinBox* SetupSpin(QSpinBox* spin, int low, int high, int value)
{
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}
} // namespace

DDPSettingsEntry::DDPSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    setWindowTitle(QStringLiteral("DDP Settings Entry"));
    QGridLayout* grid = BuildFrame("DDPSettingsEntry", "DDP Device", QSize(400, 200), false);
    AddLabel(grid, 0, 0, "IPLabel", "IP Address:");
    ip_edit = AddEdit(grid, 0, 1, "IPEdit");
    Placeholder(ip_edit, "192.168.1.100");
    AddLabel(grid, 1, 0, "NameLabel", "Name:");
    name_edit = AddEdit(grid, 1, 1, "NameEdit");
    Placeholder(name_edit, "Device Name");
    AddLabel(grid, 2, 0, "PortLabel", "Port:");
    port_spin = SetupSpin(Add<QSpinBox>(grid, 2, 1, "PortSpinBox"), 1, 65535, 4048);
    AddLabel(grid, 3, 0, "NumLedsLabel", "Number of LEDs:");
    num_leds_spin = SetupSpin(Add<QSpinBox>(grid, 3, 1, "NumLedsSpinBox"), 1, 10000, 50);
    AddLabel(grid, 4, 0, "KeepaliveTimeLabel", "Keepalive Time (ms):");
    keepalive_spin = SetupSpin(Add<QSpinBox>(grid, 4, 1, "KeepaliveTimeSpinBox"), 0, 10000, 1000);
    Retranslated();
}

void DDPSettingsEntry::Retranslated()
{
    keepalive_spin->setSpecialValueText(QCoreApplication::translate("DDPSettingsEntry", "Disabled"));
}

void DDPSettingsEntry::LoadFromSettings(const json& value)
{
    if(!value.is_object())
    {
        return;
    }
    LoadText(value, "name", name_edit);
    LoadText(value, "ip", ip_edit);
    LoadSpin(value, "num_leds", num_leds_spin);
    LoadSpin(value, "keepalive_time", keepalive_spin);
    port_spin->setValue(4048);
    LoadSpin(value, "port", port_spin);
}

json DDPSettingsEntry::SaveSettings()
{
    json out;
    out["ip"]       = ip_edit->text().toStdString();
    out["name"]     = name_edit->text().toStdString();
    out["port"]     = port_spin->value();
    out["num_leds"] = num_leds_spin->value();
    if(keepalive_spin->value() > 0)
    {
        out["keepalive_time"] = keepalive_spin->value();
    }
    return out;
}

bool DDPSettingsEntry::IsDataValid()
{
    return !ip_edit->text().isEmpty() && num_leds_spin->value() > 0;
}

DMXSettingsEntry::DMXSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    setWindowTitle(QStringLiteral("DMX Settings Entry"));
    QGridLayout* grid = BuildFrame("DMXSettingsEntry", "DMX Device", QSize(531, 206), true);
    AddLabel(grid, 1, 2, "PortLabel", "Port:");
    port_combo = FillPortCombo(Add<QComboBox>(grid, 1, 3, "PortComboBox"), "DMXSettingsEntry");
    AddFields(grid, {{1, 0, "NameLabel", "Name:", "NameEdit", "name", FieldKind::Text},
                     {3, 0, "RedLabel", "Red Channel:", "RedEdit", "red_channel", FieldKind::Unsigned},
                     {3, 2, "GreenLabel", "Green Channel:", "GreenEdit", "green_channel", FieldKind::Unsigned},
                     {4, 0, "label", "Blue Channel:", "BlueEdit", "blue_channel", FieldKind::Unsigned},
                     {4, 2, "BrightnessLabel", "Brightness Channel:", "BrightnessEdit", "brightness_channel",
                      FieldKind::UnsignedWhenNotEmpty},
                     {5, 0, "KeepaliveTimeLabel", "Keepalive Time:", "KeepaliveTimeEdit", "keepalive_time",
                      FieldKind::UnsignedWhenNotEmpty}});
}

void DMXSettingsEntry::LoadFromSettings(const json& value)
{
    LoadFields(value);
    LoadPort(value, port_combo);
}

json DMXSettingsEntry::SaveSettings()
{
    json out;
    SaveFields(out);
    out["port"] = port_combo->currentText().toStdString();
    return out;
}

E131SettingsEntry::E131SettingsEntry(QWidget* parent) : FieldSettingsEntry(parent)
{
    setWindowTitle(QStringLiteral("E.131 Settings Entry"));
    QGridLayout* grid = BuildFrame("E131SettingsEntry", "E1.31 Device", QSize(531, 185), true);
    AddFields(grid, {{1, 0, "NameLabel", "Name:", "NameEdit", "name", FieldKind::Text},
                     {1, 2, "IPLabel", "IP (Unicast):", "IPEdit", "ip", FieldKind::TextWhenNotEmpty},
                     {2, 0, "StartUniverseLabel", "Start Universe:", "StartUniverseEdit", "start_universe", FieldKind::Unsigned},
                     {2, 2, "StartChannelLabel", "Start Channel:", "StartChannelEdit", "start_channel", FieldKind::Unsigned},
                     {5, 0, "NumLEDsLabel", "Number of LEDs:", "NumLEDsEdit", "num_leds", FieldKind::Unsigned},
                     {6, 0, "UniverseSizeLabel", "Universe Size:", "UniverseSizeEdit", "universe_size",
                      FieldKind::UnsignedWhenNotEmpty},
                     {6, 2, "KeepaliveTimeLabel", "Keepalive Time:", "KeepaliveTimeEdit", "keepalive_time",
                      FieldKind::UnsignedWhenNotEmpty}});
}

namespace
{
struct SerialProtocol
{
    const char* text;
    const char* stored;
};
constexpr SerialProtocol SERIAL_PROTOCOLS[] = {
    {"Beam Painter", "beam_painter"},
    {"Adalight", "adalight"},
    {"TPM2", "tpm2"},
    {"Basic I2C", "basic_i2c"},
};
constexpr int SERIAL_BASIC_I2C = 3;
} // namespace

SerialSettingsEntry::SerialSettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    setWindowTitle(QStringLiteral("Serial Settings Entry"));
    QGridLayout* grid = BuildFrame("SerialSettingsEntry", "Serial Device", QSize(531, 237), true);
    AddFields(grid, {{1, 0, "NameLabel", "Name:", "NameEdit", "name", FieldKind::Text},
                     {2, 0, "BaudLabel", "Baud:", "BaudEdit", "baud", FieldKind::Unsigned},
                     {2, 2, "NumLEDsLabel", "Number of LEDs:", "NumLEDsEdit", "num_leds", FieldKind::Unsigned}});
    baud_label = findChild<QLabel*>(QStringLiteral("BaudLabel"));
    AddLabel(grid, 1, 2, "PortLabel", "Port:");
    port_combo = Add<QComboBox>(grid, 1, 3, "PortComboBox");
    AddLabel(grid, 3, 0, "ProtocolLabel", "Protocol:");
    protocol_combo = Add<QComboBox>(grid, 3, 1, "ProtocolComboBox");
    for(const SerialProtocol& protocol : SERIAL_PROTOCOLS)
    {
        protocol_combo->addItem(QString::fromLatin1(protocol.text));
    }
    FillPortCombo(port_combo, "SerialSettingsEntry");
    QMetaObject::connectSlotsByName(this);
}

void SerialSettingsEntry::on_ProtocolComboBox_currentIndexChanged(int index)
{
    // The Basic I2C protocol takes a bus address where the others take a baud rate.
    baud_label->setText(QCoreApplication::translate("SerialSettingsEntry", index == SERIAL_BASIC_I2C ? "Address:" : "Baud:"));
}

void SerialSettingsEntry::Retranslated()
{
    on_ProtocolComboBox_currentIndexChanged(protocol_combo->currentIndex());
}

void SerialSettingsEntry::LoadFromSettings(const json& value)
{
    LoadFields(value);
    LoadPort(value, port_combo);
    QString protocol;
    if(ManualJson::String(value, "protocol", protocol))
    {
        for(int i = 0; i < int(std::size(SERIAL_PROTOCOLS)); i++)
        {
            if(protocol == QLatin1String(SERIAL_PROTOCOLS[i].stored))
            {
                protocol_combo->setCurrentIndex(i);
            }
        }
    }
}

json SerialSettingsEntry::SaveSettings()
{
    json out;
    SaveFields(out);
    out["port"] = port_combo->currentText().toStdString();
    int index       = protocol_combo->currentIndex();
    out["protocol"] = SERIAL_PROTOCOLS[index >= 0 && index < int(std::size(SERIAL_PROTOCOLS)) ? index : 0].stored;
    return out;
}

QMKSettingsEntry::QMKSettingsEntry(const char* context, const char* title, const char* window_title, QWidget* parent)
    : FieldSettingsEntry(parent)
{
    setWindowTitle(QString::fromLatin1(window_title));
    QGridLayout* grid = BuildFrame(context, title, QSize(531, 237), true);
    // The ids stay as typed: the detectors read them as hexadecimal text.
    AddFields(grid, {{1, 0, "NameLabel", "Name:", "NameEdit", "name", FieldKind::Text},
                     {2, 0, "USBVIDLabel", "USB VID:", "USBVIDEdit", "usb_vid", FieldKind::Text},
                     {2, 2, "USBPIDLabel", "USB PID:", "USBPIDEdit", "usb_pid", FieldKind::Text}});
}

QMKLMVXSettingsEntry::QMKLMVXSettingsEntry(QWidget* parent)
    : QMKSettingsEntry("QMKLMVXSettingsEntry", "QMK Lumivex Device", " QMK Lumivex Settings Entry", parent)
{
}

QMKVialRGBSettingsEntry::QMKVialRGBSettingsEntry(QWidget* parent)
    : QMKSettingsEntry("QMKVialRGBSettingsEntry", "QMK VialRGB Device", " QMK VialRGB Settings Entry", parent)
{
}
