#pragma once

#include <functional>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "KervaniWindowServices.h"

// The title a modal window shows (a message box's window title, or the text
// of a "dialogTitle" label) and its text (a message box's text, or the other
// labels' texts, one a line).
inline void DescribeModal(QWidget* modal, QString& title, QString& text)
{
    title = modal->windowTitle();
    text.clear();
    if(auto* box = qobject_cast<QMessageBox*>(modal))
    {
        text = box->text();
        return;
    }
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

// Modal windows as a test meets them: each is recorded (its title and text)
// and given the next of `steps` (if any is left).
class ModalSteps
{
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalSteps(std::vector<Step> steps = {}) : steps(std::move(steps)) {}

    // The dialogs from now on get these steps, in order, and are counted afresh.
    void Answer(std::vector<Step> next = {})
    {
        steps     = std::move(next);
        next_step = 0;
        titles.clear();
        texts.clear();
    }

    QStringList titles;
    QStringList texts;

protected:
    void Meet(QWidget* modal)
    {
        QString title, text;
        DescribeModal(modal, title, text);
        titles << title;
        texts << text;
        if(next_step < steps.size())
        {
            steps[next_step++](modal);
        }
    }

private:
    std::vector<Step> steps;
    std::size_t       next_step = 0;
};

// Answers, while it lives, every modal window that opens: records it, runs
// the next step on it, then closes it. The code under test may open one
// modal after another. For the dialogs of code that has no seam for them;
// the window's go through WindowPrompts.
class ModalAnswerer : public ModalSteps
{
public:
    explicit ModalAnswerer(std::vector<Step> steps = {}) : ModalSteps(std::move(steps))
    {
        QObject::connect(&poll, &QTimer::timeout, [this]() { Answer(); });
        poll.start(20);
    }

private:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if(modal == nullptr || !modal->isVisible())
        {
            return;
        }
        Meet(modal);
        if(auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && dialog->isVisible())
        {
            dialog->reject();
        }
        else if(modal->isVisible())
        {
            modal->close();
        }
    }

    QTimer poll;
};

// The window's dialogs in a test (KervaniWindowServices::run_dialog): none
// runs a modal loop, so no test waits on one. Each is counted with its title
// and text and given the next step; its result is what the step left
// (rejected when no step, or a step that did not close it, ran).
class WindowPrompts : public ModalSteps
{
public:
    using ModalSteps::ModalSteps;

    void Fill(KervaniWindowServices& services)
    {
        services.run_dialog = [this](QDialog& dialog) { return Run(dialog); };
    }

    int Run(QDialog& dialog)
    {
        dialog.setResult(QDialog::Rejected);
        Meet(&dialog);
        return dialog.result();
    }
};
