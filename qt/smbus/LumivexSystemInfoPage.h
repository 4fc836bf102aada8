#pragma once

#include <functional>

#include <QFrame>

class QEvent;
class i2c_smbus_interface;

namespace Ui
{
class LumivexSystemInfoPage;
}

// Hand-driven diagnostics of the registered SMBus/I2C buses: address scan,
// register dump and single commands.
class LumivexSystemInfoPage : public QFrame
{
    Q_OBJECT
public:
    explicit LumivexSystemInfoPage(QWidget* parent = nullptr);
    ~LumivexSystemInfoPage() override;

    // The write data text with C-style base prefixes; 0 when it is no number.
    static long long ParseWriteData(const QString& text);

public slots:
    void UpdateBusList();

private slots:
    void changeEvent(QEvent* event) override;
    void on_DetectButton_clicked();
    void on_DumpButton_clicked();
    void on_CommandButton_clicked();

private:
    static void OnResourceManagerUpdate(void* arg, unsigned int update_code);
    // Runs fn on the chosen bus while detection cannot free it; false when there is none.
    bool        WithChosenBus(const std::function<void(i2c_smbus_interface*)>& fn);

    Ui::LumivexSystemInfoPage* ui;
};
