#pragma once

#include <QFrame>

#include <string>

class QEvent;
class QGridLayout;
class QLabel;
class RGBController;

// Read-only identity of one device: names, vendor, type, version, location,
// serial and the device flags. Refreshes when the device is configured.
class LumivexDeviceInfoPage : public QFrame
{
    Q_OBJECT
public:
    explicit LumivexDeviceInfoPage(RGBController* dev, QWidget* parent = nullptr);
    ~LumivexDeviceInfoPage() override;

    RGBController* GetController() const;

    // Names of the set device flags joined by ", ".
    static std::string FlagsText(uint32_t flags);

public slots:
    void UpdateInterface();

private slots:
    void changeEvent(QEvent* event) override;

private:
    struct Form;

    RGBController* controller;
    Form*          ui;
};
