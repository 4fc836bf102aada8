#pragma once

#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

// Answers, while it lives, every modal window that opens: records its title
// (a message box's window title, or the text of a "dialogTitle" label) and
// text, runs the next of `steps` on it (if any is left), then closes it. The
// code under test may open one modal after another.
class ModalAnswerer
{
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalAnswerer(std::vector<Step> steps = {}) : steps(std::move(steps))
    {
        QObject::connect(&poll, &QTimer::timeout, [this]() { Answer(); });
        poll.start(20);
    }

    QStringList titles;
    QStringList texts;

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if(modal == nullptr || !modal->isVisible())
        {
            return;
        }
        QString title = modal->windowTitle();
        QString text;
        if(auto* box = qobject_cast<QMessageBox*>(modal))
        {
            text = box->text();
        }
        else
        {
            for(QLabel* label : modal->findChildren<QLabel*>())
            {
                if(label->objectName() == QLatin1String("dialogTitle"))
                {
                    title = label->text();
                }
                else if(!label->text().isEmpty())
                {
                    text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + label->text();
                }
            }
        }
        titles << title;
        texts << text;
        if(next < steps.size())
        {
            steps[next++](modal);
        }
        if(auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && dialog->isVisible())
        {
            dialog->reject();
        }
        else if(modal->isVisible())
        {
            modal->close();
        }
    }

    std::vector<Step> steps;
    std::size_t       next = 0;
    QTimer            poll;
};
