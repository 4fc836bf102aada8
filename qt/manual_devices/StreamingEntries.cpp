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

void LoadNumber(const json& value, const char* key, QLineEdit* edit)
{
    QString text;
    if(ManualJson::NumberText(value, key, text))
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

void SaveUnsigned(json& out, const char* key, QLineEdit* edit, bool when_not_empty = false)
{
    if(when_not_empty && edit->text().isEmpty())
    {
        return;
    }
    out[key] = ManualJson::Unsigned(edit->text());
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
    AddLabel(grid, 1, 0, "NameLabel", "Name:");
    name_edit = AddEdit(grid, 1, 1, "NameEdit");
    AddLabel(grid, 1, 2, "PortLabel", "Port:");
    port_combo = FillPortCombo(Add<QComboBox>(grid, 1, 3, "PortComboBox"), "DMXSettingsEntry");
    AddLabel(grid, 3, 0, "RedLabel", "Red Channel:");
    red_edit = AddEdit(grid, 3, 1, "RedEdit");
    AddLabel(grid, 3, 2, "GreenLabel", "Green Channel:");
    green_edit = AddEdit(grid, 3, 3, "GreenEdit");
    AddLabel(grid, 4, 0, "label", "Blue Channel:");
    blue_edit = AddEdit(grid, 4, 1, "BlueEdit");
    AddLabel(grid, 4, 2, "BrightnessLabel", "Brightness Channel:");
    brightness_edit = AddEdit(grid, 4, 3, "BrightnessEdit");
    AddLabel(grid, 5, 0, "KeepaliveTimeLabel", "Keepalive Time:");
    keepalive_edit = AddEdit(grid, 5, 1, "KeepaliveTimeEdit");
}

void DMXSettingsEntry::LoadFromSettings(const json& value)
{
    LoadText(value, "name", name_edit);
    LoadPort(value, port_combo);
    LoadNumber(value, "red_channel", red_edit);
    LoadNumber(value, "green_channel", green_edit);
    LoadNumber(value, "blue_channel", blue_edit);
    LoadNumber(value, "brightness_channel", brightness_edit);
    LoadNumber(value, "keepalive_time", keepalive_edit);
}

json DMXSettingsEntry::SaveSettings()
{
    json out;
    out["name"] = name_edit->text().toStdString();
    out["port"] = port_combo->currentText().toStdString();
    SaveUnsigned(out, "red_channel", red_edit);
    SaveUnsigned(out, "green_channel", green_edit);
    SaveUnsigned(out, "blue_channel", blue_edit);
    SaveUnsigned(out, "brightness_channel", brightness_edit, true);
    SaveUnsigned(out, "keepalive_time", keepalive_edit, true);
    return out;
}

E131SettingsEntry::E131SettingsEntry(QWidget* parent) : BaseManualDeviceEntry(parent)
{
    setWindowTitle(QStringLiteral("E.131 Settings Entry"));
    QGridLayout* grid = BuildFrame("E131SettingsEntry", "E1.31 Device", QSize(531, 185), true);
    AddLabel(grid, 1, 0, "NameLabel", "Name:");
    name_edit = AddEdit(grid, 1, 1, "NameEdit");
    AddLabel(grid, 1, 2, "IPLabel", "IP (Unicast):");
    ip_edit = AddEdit(grid, 1, 3, "IPEdit");
    AddLabel(grid, 2, 0, "StartUniverseLabel", "Start Universe:");
    start_universe_edit = AddEdit(grid, 2, 1, "StartUniverseEdit");
    AddLabel(grid, 2, 2, "StartChannelLabel", "Start Channel:");
    start_channel_edit = AddEdit(grid, 2, 3, "StartChannelEdit");
    AddLabel(grid, 5, 0, "NumLEDsLabel", "Number of LEDs:");
    num_leds_edit = AddEdit(grid, 5, 1, "NumLEDsEdit");
    AddLabel(grid, 6, 0, "UniverseSizeLabel", "Universe Size:");
    universe_size_edit = AddEdit(grid, 6, 1, "UniverseSizeEdit");
    AddLabel(grid, 6, 2, "KeepaliveTimeLabel", "Keepalive Time:");
    keepalive_edit = AddEdit(grid, 6, 3, "KeepaliveTimeEdit");
}

void E131SettingsEntry::LoadFromSettings(const json& value)
{
    LoadText(value, "name", name_edit);
    LoadText(value, "ip", ip_edit);
    LoadNumber(value, "start_universe", start_universe_edit);
    LoadNumber(value, "start_channel", start_channel_edit);
    LoadNumber(value, "num_leds", num_leds_edit);
    LoadNumber(value, "universe_size", universe_size_edit);
    LoadNumber(value, "keepalive_time", keepalive_edit);
}

json E131SettingsEntry::SaveSettings()
{
    json out;
    out["name"] = name_edit->text().toStdString();
    if(!ip_edit->text().isEmpty())
    {
        out["ip"] = ip_edit->text().toStdString();
    }
    SaveUnsigned(out, "start_universe", start_universe_edit);
    SaveUnsigned(out, "start_channel", start_channel_edit);
    SaveUnsigned(out, "num_leds", num_leds_edit);
    SaveUnsigned(out, "universe_size", universe_size_edit, true);
    SaveUnsigned(out, "keepalive_time", keepalive_edit, true);
    return out;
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
    AddLabel(grid, 1, 0, "NameLabel", "Name:");
    name_edit = AddEdit(grid, 1, 1, "NameEdit");
    AddLabel(grid, 1, 2, "PortLabel", "Port:");
    port_combo = Add<QComboBox>(grid, 1, 3, "PortComboBox");
    baud_label = AddLabel(grid, 2, 0, "BaudLabel", "Baud:");
    baud_edit  = AddEdit(grid, 2, 1, "BaudEdit");
    AddLabel(grid, 2, 2, "NumLEDsLabel", "Number of LEDs:");
    num_leds_edit = AddEdit(grid, 2, 3, "NumLEDsEdit");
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
    LoadText(value, "name", name_edit);
    LoadPort(value, port_combo);
    LoadNumber(value, "baud", baud_edit);
    LoadNumber(value, "num_leds", num_leds_edit);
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
    out["name"] = name_edit->text().toStdString();
    out["port"] = port_combo->currentText().toStdString();
    SaveUnsigned(out, "num_leds", num_leds_edit);
    SaveUnsigned(out, "baud", baud_edit);
    int index       = protocol_combo->currentIndex();
    out["protocol"] = SERIAL_PROTOCOLS[index >= 0 && index < int(std::size(SERIAL_PROTOCOLS)) ? index : 0].stored;
    return out;
}

QMKSettingsEntry::QMKSettingsEntry(const char* context, const char* title, const char* window_title, QWidget* parent)
    : BaseManualDeviceEntry(parent)
{
    setWindowTitle(QString::fromLatin1(window_title));
    QGridLayout* grid = BuildFrame(context, title, QSize(531, 237), true);
    AddLabel(grid, 1, 0, "NameLabel", "Name:");
    name_edit = AddEdit(grid, 1, 1, "NameEdit");
    AddLabel(grid, 2, 0, "USBVIDLabel", "USB VID:");
    vid_edit = AddEdit(grid, 2, 1, "USBVIDEdit");
    AddLabel(grid, 2, 2, "USBPIDLabel", "USB PID:");
    pid_edit = AddEdit(grid, 2, 3, "USBPIDEdit");
}

void QMKSettingsEntry::LoadFromSettings(const json& value)
{
    LoadText(value, "name", name_edit);
    LoadText(value, "usb_vid", vid_edit);
    LoadText(value, "usb_pid", pid_edit);
}

json QMKSettingsEntry::SaveSettings()
{
    return {{"name", name_edit->text().toStdString()},
            {"usb_vid", vid_edit->text().toStdString()},
            {"usb_pid", pid_edit->text().toStdString()}};
}

QMKLMVXSettingsEntry::QMKLMVXSettingsEntry(QWidget* parent)
    : QMKSettingsEntry("QMKLMVXSettingsEntry", "QMK Lumivex Device", " QMK Lumivex Settings Entry", parent)
{
}

QMKVialRGBSettingsEntry::QMKVialRGBSettingsEntry(QWidget* parent)
    : QMKSettingsEntry("QMKVialRGBSettingsEntry", "QMK VialRGB Device", " QMK VialRGB Settings Entry", parent)
{
}
