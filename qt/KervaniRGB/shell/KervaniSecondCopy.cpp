#include "KervaniSecondCopy.h"

#include "KervaniLanguage.h"
#include "KervaniQtPlugins.h"
#include "KervaniStyleSheets.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "WindowLibrary.h"
#include "startup.h"

#include <atomic>

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

bool ExecUntilStopSignal(QDialog& dialog)
{
    QDialog*          shown   = &dialog;
    std::atomic<bool> stopped = false;
    // Queued to the dialog: one the dialog outlives is dropped with it.
    auto close_dialog = [shown, &stopped] {
        stopped = true;
        QMetaObject::invokeMethod(shown, [shown] { shown->reject(); }, Qt::QueuedConnection);
    };
    if(SetWindowStopHandler(close_dialog))
    {
        stopped = true;
    }
    else
    {
        dialog.exec();
    }
    SetWindowStopHandler(nullptr);
    return stopped;
}

void ShowSecondCopyBox(const char* message)
{
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(SECOND_COPY_CAPTION), QString::fromUtf8(message),
                    QMessageBox::Ok);
    // No window to take the look from: the box wears the window's dark colours itself.
    box.setStyleSheet(MessageDialogStyleSheet(false));
    LOG_INFO("[startup] The second-copy message box is shown");
    ExecUntilStopSignal(box);
}

void ShowSecondCopyBoxInWindowLanguage(const QString& config_dir, const char* message)
{
    // The box's button in the window's language, as the window has it.
    InstallKervaniTranslator(config_dir);
    ShowSecondCopyBox(message);
}

extern "C" __attribute__((visibility("default"))) void LumivexShowSecondCopyBox(int argc, char* argv[], const char* message)
{
    int                app_argc = argc;
    KervaniApplication app(app_argc, argv);
    if(ResourceManager* resources = ResourceManager::Get())
    {
        ShowSecondCopyBoxInWindowLanguage(QString::fromStdString(resources->GetConfigurationDirectory().string()), message);
        return;
    }
    ShowSecondCopyBox(message);
}
