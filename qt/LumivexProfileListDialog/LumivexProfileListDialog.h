#pragma once

#include <string>

#include <QDialog>

class QDialogButtonBox;
class QEvent;
class QLabel;
class QLineEdit;
class QListWidget;

// Picks a saved profile or, in creating mode, names a new one. Returns the
// name only; it validates nothing (the profile store refuses bad names).
class LumivexProfileListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LumivexProfileListDialog(bool allow_new = true, QWidget* parent = nullptr);
    ~LumivexProfileListDialog() override;

    // The chosen or typed name; empty when cancelled.
    std::string ShowDialog();

private slots:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QLabel*           select_label;
    QListWidget*      select_list;
    QLabel*           new_label;
    QLineEdit*        new_edit;
    QDialogButtonBox* button_box;
};
