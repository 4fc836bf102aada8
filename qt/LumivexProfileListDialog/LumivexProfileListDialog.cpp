/*
 * Shows the saved profile names and returns one of them, or a newly typed one. The line edit
 * carries the result in both modes: picking a row copies its name there, and ShowDialog reads it
 * from there, even when the edit is hidden.
 */
#include "LumivexProfileListDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "ProfileManager.h"
#include "ResourceManager.h"

LumivexProfileListDialog::LumivexProfileListDialog(bool allow_new, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LumivexProfileListDialog"));
    resize(184, 186);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    select_label = new QLabel(this);
    select_label->setObjectName(QStringLiteral("select_label"));
    select_list = new QListWidget(this);
    select_list->setObjectName(QStringLiteral("select_list"));
    new_label = new QLabel(this);
    new_label->setObjectName(QStringLiteral("new_label"));
    new_edit = new QLineEdit(this);
    new_edit->setObjectName(QStringLiteral("new_edit"));
    button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    button_box->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(select_label);
    layout->addWidget(select_list);
    layout->addWidget(new_label);
    layout->addWidget(new_edit);
    layout->addWidget(button_box);
    connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Retranslate();

    std::vector<std::string> names;
    ResourceManager*         resources = ResourceManager::Get();
    if(resources != nullptr && resources->GetProfileManager() != nullptr)
    {
        names = resources->GetProfileManager()->GetProfileList();
    }
    if(!allow_new)
    {
        new_label->hide();
        new_edit->hide();
    }
    // With nothing saved, the list is hidden and needs no connection. If new names are not allowed
    // either, just the buttons remain and OK yields an empty name.
    if(names.empty())
    {
        select_label->hide();
        select_list->hide();
        return;
    }
    for(const std::string& name : names)
    {
        select_list->addItem(QString::fromStdString(name));
    }
    // Picking a row overwrites whatever was typed, and typing afterwards overrides the picked
    // name, so the last action wins. The current item can be null when the list has no current
    // row, and the text is then left alone.
    connect(select_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current, QListWidgetItem*) {
        if(current != nullptr)
        {
            new_edit->setText(current->text());
        }
    });
}

LumivexProfileListDialog::~LumivexProfileListDialog() = default;

void LumivexProfileListDialog::Retranslate()
{
    setWindowTitle(tr("Profile Selection"));
    select_label->setText(tr("Select Profile:"));
    new_label->setText(tr("Create a new profile:"));
}

void LumivexProfileListDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
    }
    QDialog::changeEvent(event);
}

std::string LumivexProfileListDialog::ShowDialog()
{
    if(exec() != QDialog::Accepted)
    {
        return std::string();
    }
    // OK with no row picked and nothing typed also gives an empty string, so callers cannot tell
    // that apart from cancelling.
    return new_edit->text().toStdString();
}
