#pragma once

#include <QFrame>

class QEvent;

namespace Ui
{
class LumivexSoftwareInfoPage;
}

// The about page: name, version, licence, run mode and the build data.
class LumivexSoftwareInfoPage : public QFrame
{
    Q_OBJECT
public:
    explicit LumivexSoftwareInfoPage(QWidget* parent = nullptr);
    ~LumivexSoftwareInfoPage() override;

private slots:
    void changeEvent(QEvent* event) override;

private:
    void FillValues();

    Ui::LumivexSoftwareInfoPage* ui;
};
