/*
 * Fills the bus, detection-mode and command-mode boxes and turns each button click into a transfer
 * whose result is shown as text in SMBusDataText. The click handlers read their inputs first, then
 * pass a lambda to WithChosenBus, which finds the bus by its position in the adapter box. Bus
 * changes come in through a ResourceManager callback that queues UpdateBusList, so the widgets are
 * refreshed on the page's own thread.
 */
#include "LumivexSystemInfoPage.h"
#include "ui_LumivexSystemInfoPage.h"

#include <QEvent>
#include <QFont>
#include <QMetaObject>

#include "DetectionManager.h"
#include "ResourceManager.h"
#include "i2c_smbus.h"
#include "i2c_tools.h"

namespace
{
// The position in this list is the mode number i2c_detect receives, so reordering the labels
// changes which scan each one starts.
const char* const DETECTION_MODES[] = {"Auto", "Quick", "Read", "Read Data"};
const char* const COMMAND_MODES[]   = {"Read Byte",  "Read Byte Data",  "Read Word Data", "Write Quick",
                                       "Write Byte", "Write Byte Data", "Write Word Data"};

// The values are row numbers of CommandModeComboBox and have to follow the order of COMMAND_MODES:
// "Write Quick" is row 3, and WRITE_QUICK is 3.
enum CommandMode
{
    READ_BYTE,
    READ_BYTE_DATA,
    READ_WORD_DATA,
    WRITE_QUICK,
    WRITE_BYTE,
    WRITE_BYTE_DATA,
    WRITE_WORD_DATA,
};
}

LumivexSystemInfoPage::LumivexSystemInfoPage(QWidget* parent) : QFrame(parent), ui(new Ui::LumivexSystemInfoPage)
{
    ui->setupUi(this);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    ui->SMBusDataText->setFont(mono);

    // Registered before the first fill: a bus change that arrives in between still queues a
    // refresh instead of being missed.
    ResourceManager::Get()->RegisterResourceManagerCallback(&LumivexSystemInfoPage::OnResourceManagerUpdate, this);
    UpdateBusList();
    for(const char* mode : DETECTION_MODES)
    {
        ui->SMBusDetectionModeBox->addItem(QString::fromLatin1(mode));
    }
    ui->SMBusDetectionModeBox->setCurrentIndex(0);
    for(const char* mode : COMMAND_MODES)
    {
        ui->CommandModeComboBox->addItem(QString::fromLatin1(mode));
    }
    ui->CommandModeComboBox->setCurrentIndex(0);
}

LumivexSystemInfoPage::~LumivexSystemInfoPage()
{
    ResourceManager::Get()->UnregisterResourceManagerCallback(&LumivexSystemInfoPage::OnResourceManagerUpdate, this);
    delete ui;
}

void LumivexSystemInfoPage::OnResourceManagerUpdate(void* arg, unsigned int update_code)
{
    if(update_code == RESOURCE_UPDATE_I2C_BUSES_CHANGED)
    {
        // The signal may come from another thread, so the refresh is queued; the lookup by name
        // works because UpdateBusList is a slot.
        QMetaObject::invokeMethod(static_cast<LumivexSystemInfoPage*>(arg), "UpdateBusList", Qt::QueuedConnection);
    }
}

void LumivexSystemInfoPage::UpdateBusList()
{
    QStringList names;
    DetectionManager::Get()->VisitI2CBuses(
        [&names](i2c_smbus_interface* bus) { names.append(QString::fromStdString(BusName(bus))); });
    ui->SMBusAdaptersBox->clear();
    ui->SMBusAdaptersBox->addItems(names);
    // Each refresh goes back to the first bus, whatever was chosen before; -1 means no selection.
    ui->SMBusAdaptersBox->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

bool LumivexSystemInfoPage::WithChosenBus(const std::function<void(i2c_smbus_interface*)>& fn)
{
    // An empty box reports -1, taken here as 0, so a bus registered since the last refresh can
    // still be reached.
    const int chosen = std::max(ui->SMBusAdaptersBox->currentIndex(), 0);
    int       index  = 0;
    bool      found  = false;
    // The transfer runs inside the visit: no detection pass frees the bus meanwhile.
    DetectionManager::Get()->VisitI2CBuses([&](i2c_smbus_interface* bus) {
        // Null entries are counted too, as UpdateBusList adds a row for every visited entry;
        // skipping them would shift the later rows.
        if(index++ == chosen && bus != nullptr)
        {
            found = true;
            fn(bus);
        }
    });
    return found;
}

long long LumivexSystemInfoPage::ParseWriteData(const QString& text)
{
    bool            ok    = false;
    // Base 0 reads the prefix: "0x1F" gives 31, "010" gives 8 and "10" gives 10. A number too
    // large for the type also fails and ends as 0.
    const long long value = text.trimmed().toLongLong(&ok, 0);
    return ok ? value : 0;
}

void LumivexSystemInfoPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        // Both rows are saved and put back around retranslateUi, so a language change leaves the
        // selections as they were.
        const int detection = ui->SMBusDetectionModeBox->currentIndex();
        const int command   = ui->CommandModeComboBox->currentIndex();
        ui->retranslateUi(this);
        ui->SMBusDetectionModeBox->setCurrentIndex(detection);
        ui->CommandModeComboBox->setCurrentIndex(command);
    }
    QFrame::changeEvent(event);
}

void LumivexSystemInfoPage::on_DetectButton_clicked()
{
    const int mode = ui->SMBusDetectionModeBox->currentIndex();
    WithChosenBus([&](i2c_smbus_interface* bus) {
        ui->SMBusDataText->setPlainText(QString::fromStdString(i2c_detect(bus, mode)));
    });
}

void LumivexSystemInfoPage::on_DumpButton_clicked()
{
    const uint8_t address = static_cast<uint8_t>(ui->DumpAddressBox->value());
    WithChosenBus([&](i2c_smbus_interface* bus) {
        ui->SMBusDataText->setPlainText(QString::fromStdString(i2c_dump(bus, address)));
    });
}

void LumivexSystemInfoPage::on_CommandButton_clicked()
{
    const uint8_t   address = static_cast<uint8_t>(ui->CommandAddressBox->value());
    const uint8_t   reg     = static_cast<uint8_t>(ui->CommandRegisterBox->value());
    const long long data    = ParseWriteData(ui->CommandWriteDataLineEdit->text());
    const int       mode    = ui->CommandModeComboBox->currentIndex();

    WithChosenBus([&](i2c_smbus_interface* bus) {
        ui->SMBusDataText->clear();
        int32_t result = 0;
        bool    read   = true;
        switch(mode)
        {
        case READ_BYTE:       result = bus->read_byte(address); break;
        case READ_BYTE_DATA:  result = bus->read_byte_data(address, reg); break;
        case READ_WORD_DATA:  result = bus->read_word_data(address, reg); break;
        case WRITE_QUICK:     read = false; bus->write_quick(address, 0); break;
        // Only the low bits are sent: 0x1234 goes out as 0x34 in the byte writes but whole as a
        // word, and -1 becomes 0xFF or 0xFFFF.
        case WRITE_BYTE:      read = false; bus->write_byte(address, static_cast<uint8_t>(data & 0xFF)); break;
        case WRITE_BYTE_DATA: read = false; bus->write_byte_data(address, reg, static_cast<uint8_t>(data & 0xFF)); break;
        case WRITE_WORD_DATA: read = false; bus->write_word_data(address, reg, static_cast<uint16_t>(data & 0xFFFF)); break;
        // Without a selected row the mode is -1: nothing is sent and the output stays cleared.
        default:              read = false; break;
        }
        if(read)
        {
            // Hex without a prefix, cut to 16 bits: 26 shows as "1a", and a result of -1 as
            // "ffff".
            ui->SMBusDataText->setPlainText(QString::number(static_cast<uint16_t>(result & 0xFFFF), 16));
        }
    });
}
