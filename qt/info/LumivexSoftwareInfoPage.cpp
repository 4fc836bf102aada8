/*
 * Shows build constants and two facts read at run time, the run mode and the operating system
 * name, in the labels of a generated form. The constructor and the language change share one fill
 * step that writes all the values, so a new value belongs there.
 */
#include "LumivexSoftwareInfoPage.h"
#include "ui_LumivexSoftwareInfoPage.h"

#include <QEvent>
#include <QPixmap>
#include <QSysInfo>

#include "BuildInfo.h"
#include "KervaniBuildConfig.h"
#include "NetworkProtocol.h"
#include "PluginManager.h"
#include "ResourceManager.h"

namespace
{
QString Link(const char* address)
{
    // The address lands inside a quoted attribute as well as in the link text, so a quote or "&"
    // in it must be escaped.
    const QString url = QString::fromUtf8(address).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%1</a>").arg(url);
}
}

LumivexSoftwareInfoPage::LumivexSoftwareInfoPage(QWidget* parent) : QFrame(parent), ui(new Ui::LumivexSoftwareInfoPage)
{
    ui->setupUi(this);
    ui->IconLabel->setPixmap(QPixmap(QStringLiteral(":/kervani/icon.png")).scaled(128, 128, Qt::KeepAspectRatio,
                                                                                   Qt::SmoothTransformation));
    FillValues();
}

LumivexSoftwareInfoPage::~LumivexSoftwareInfoPage()
{
    // Frees only the struct of pointers; the widgets are children of the page and go with its base
    // class.
    delete ui;
}

void LumivexSoftwareInfoPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
        // Has to follow retranslateUi, which can put the form's own texts back into the labels.
        FillValues();
    }
    QFrame::changeEvent(event);
}

void LumivexSoftwareInfoPage::FillValues()
{
    ui->ModeValue->setText(ResourceManager::Get()->IsLocalClient() ? tr("Local Client") : tr("Standalone"));
    ui->SDKVersionValue->setText(QString::number(NET_PROTOCOL_VERSION));
    ui->PluginAPIVersionValue->setText(QString::number(LUMIVEX_PLUGIN_API_VERSION));
    ui->QtVersionValue->setText(QStringLiteral(QT_VERSION_STR));
    ui->VersionValue->setText(QStringLiteral(LUMIVEX_VERSION_STRING));
    ui->BuildDateValue->setText(QStringLiteral(LUMIVEX_BUILD_DATE));
    ui->GitCommitIDValue->setText(QStringLiteral(LUMIVEX_GIT_COMMIT));
    ui->GitCommitDateValue->setText(QStringLiteral(LUMIVEX_GIT_DATE));
    ui->GitBranchValue->setText(QStringLiteral(LUMIVEX_GIT_BRANCH));
    ui->LicenseValue->setText(QStringLiteral(KERVANI_LICENSE));
    ui->CopyrightValue->setText(QString::fromUtf8(KERVANI_COPYRIGHT));
    ui->SourceLinkValue->setText(Link(KERVANI_SOURCE_URL));
    ui->WebsiteLinkValue->setText(Link(KERVANI_SOURCE_URL));
    ui->OsVersionValue->setText(QSysInfo::prettyProductName());
    ui->HIDHotplugValue->setText(tr("Supported"));
}
