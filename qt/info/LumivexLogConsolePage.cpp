/*
 * Fills a text view from the log's stored messages, then from a callback that receives new ones.
 * The callback only posts to the page's event queue, so filtering and appending happen in the
 * page's own thread. The level box writes the log manager's level, which the filter reads for each
 * message as it is added. Lines already in the view are not filtered again when the level changes.
 */
#include "LumivexLogConsolePage.h"
#include "ui_LumivexLogConsolePage.h"

#include <QEvent>
#include <QMetaObject>
#include <QSignalBlocker>

namespace
{
const char* const LEVEL_NAMES[] = {"Fatal", "Error", "Warning", "Info", "Verbose", "Debug", "Trace", "Dialog"};
constexpr int     SHOWN_LEVELS  = 7;
}

LumivexLogConsolePage::LumivexLogConsolePage(QWidget* parent) : QFrame(parent), ui(new Ui::LumivexLogConsolePage)
{
    ui->setupUi(this);
    qRegisterMetaType<PLogMessage>("PLogMessage");

    LogManager* log = LogManager::Get();
    {
        // setupUi has already connected the box, and the first addItem moves its index from -1 to
        // 0. Unblocked, that would set the log level to 0 before it is read below.
        QSignalBlocker blocker(ui->ComboBoxLogLevel);
        for(int level = 0; level < SHOWN_LEVELS; level++)
        {
            ui->ComboBoxLogLevel->addItem(QString::fromLatin1(LEVEL_NAMES[level]));
        }
        ui->ComboBoxLogLevel->setCurrentIndex(static_cast<int>(std::min<unsigned int>(log->GetLogLevel(), SHOWN_LEVELS - 1)));
    }

    for(const PLogMessage& message : log->GetMessages())
    {
        AddLogEntry(message);
    }
    log->RegisterLogManagerCallback(&LumivexLogConsolePage::OnLogMessage, this);
}

LumivexLogConsolePage::~LumivexLogConsolePage()
{
    // Taken under the log lock: no callback runs once this returns.
    LogManager::Get()->UnregisterLogManagerCallback(&LumivexLogConsolePage::OnLogMessage, this);
    delete ui;
}

QString LumivexLogConsolePage::FormatLine(const LogMessage& message)
{
    const char* name = message.level < std::size(LEVEL_NAMES) ? LEVEL_NAMES[message.level] : "";
    // Pads the name on the right to seven characters, so "Info" gets three spaces before the
    // bracket. The text is inserted last, so a "%1" inside it stays as it is.
    return QStringLiteral("[%1] %2").arg(QString::fromLatin1(name), -7).arg(QString::fromStdString(message.buffer));
}

bool LumivexLogConsolePage::Shows(const LogMessage& message)
{
    return message.level != LL_DIALOG && message.level <= LogManager::Get()->GetLogLevel();
}

void LumivexLogConsolePage::AddLogEntry(PLogMessage message)
{
    if(message && Shows(*message))
    {
        ui->TextEditLog->append(FormatLine(*message));
    }
}

void LumivexLogConsolePage::OnLogMessage(void* arg, bool is_dialog, PLogMessage message)
{
    if(is_dialog)
    {
        return;
    }
    // A call still pending when the page is destroyed is dropped by Qt together with it.
    QMetaObject::invokeMethod(static_cast<LumivexLogConsolePage*>(arg), "AddLogEntry", Qt::QueuedConnection,
                              Q_ARG(PLogMessage, message));
}

void LumivexLogConsolePage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}

void LumivexLogConsolePage::on_ComboBoxLogLevel_currentIndexChanged(int index)
{
    if(index >= 0)
    {
        LogManager::Get()->SetLogLevel(static_cast<unsigned int>(index), false);
    }
}

void LumivexLogConsolePage::on_ButtonClear_clicked()
{
    LogManager::Get()->ClearMessages();
    ui->TextEditLog->clear();
}
