#include "KervaniSecondCopy.h"

#include "KervaniLanguage.h"
#include "KervaniQtPlugins.h"
#include "KervaniStyleSheets.h"
#include "LogManager.h"
#include "ResourceManager.h"
#include "WindowLibrary.h"
#include "startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

void ShowSecondCopyBox()
{
    QMessageBox  box(QMessageBox::Information, QString::fromUtf8(SECOND_COPY_CAPTION),
                     QString::fromUtf8(SECOND_COPY_MESSAGE), QMessageBox::Ok);
    // No window to take the look from: the box wears the window's dark colours itself.
    box.setStyleSheet(MessageDialogStyleSheet(false));
    QMessageBox* shown = &box;
    // Queued to the box: one the box outlives is dropped with it.
    auto close_box = [shown] { QMetaObject::invokeMethod(shown, [shown] { shown->reject(); }, Qt::QueuedConnection); };
    if(!SetWindowStopHandler(close_box))
    {
        LOG_INFO("[startup] The second-copy message box is shown");
        box.exec();
    }
    SetWindowStopHandler(nullptr);
}

void ShowSecondCopyBoxInWindowLanguage(const QString& config_dir)
{
    // The box's button in the window's language, as the window has it.
    InstallKervaniTranslator(config_dir);
    ShowSecondCopyBox();
}

extern "C" __attribute__((visibility("default"))) void LumivexShowSecondCopyBox(int argc, char* argv[])
{
    int                app_argc = argc;
    KervaniApplication app(app_argc, argv);
    if(ResourceManager* resources = ResourceManager::Get())
    {
        ShowSecondCopyBoxInWindowLanguage(QString::fromStdString(resources->GetConfigurationDirectory().string()));
        return;
    }
    ShowSecondCopyBox();
}
