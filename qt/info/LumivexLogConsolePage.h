#pragma once

#include <QFrame>

#include "LogManager.h"

class QEvent;

namespace Ui
{
class LumivexLogConsolePage;
}

Q_DECLARE_METATYPE(PLogMessage)

// The log as it arrives, filtered by the log level, with the level box and "Clear".
class LumivexLogConsolePage : public QFrame
{
    Q_OBJECT
public:
    explicit LumivexLogConsolePage(QWidget* parent = nullptr);
    ~LumivexLogConsolePage() override;

    // "[%-7s] %s" of the level name and the text.
    static QString FormatLine(const LogMessage& message);

private slots:
    void AddLogEntry(PLogMessage message);
    void changeEvent(QEvent* event) override;
    void on_ComboBoxLogLevel_currentIndexChanged(int index);
    void on_ButtonClear_clicked();

private:
    static void OnLogMessage(void* arg, bool is_dialog, PLogMessage message);
    static bool Shows(const LogMessage& message);

    Ui::LumivexLogConsolePage* ui;
};
