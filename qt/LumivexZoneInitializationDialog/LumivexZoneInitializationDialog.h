#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <QWidget>

class QCheckBox;
class QEvent;
class QLabel;
class QPushButton;
class QTableWidget;
class RGBController;

// One zone whose LED count the user may set but never has: (zone, device).
using ZoneInitializationList = std::vector<std::pair<uint32_t, RGBController*>>;

// Asks for the LED count of every zone that may be sized and is not yet;
// shown inside a modal container dialog by RunZoneChecks.
class LumivexZoneInitializationDialog : public QWidget
{
    Q_OBJECT
public:
    // The list is borrowed; it outlives the container dialog.
    LumivexZoneInitializationDialog(QWidget* parent, ZoneInitializationList* zones);
    ~LumivexZoneInitializationDialog() override;

    // The whole check after a detection pass: shows the dialog only when a
    // zone needs a size, and returns when it has closed.
    static void RunZoneChecks(QWidget* parent);

    // The zones a check lists from `devices`, in device and zone order.
    static ZoneInitializationList UnconfiguredZones(const std::vector<RGBController*>& devices);

signals:
    void CloseRequest();

private slots:
    void changeEvent(QEvent* event) override;
    void on_save_button_clicked();
    void on_ignore_button_clicked();

private:
    void Retranslate();
    void StoreSetting();

    ZoneInitializationList* zones;
    QLabel*                 help_label;
    QTableWidget*           zones_table;
    QPushButton*            ignore_button;
    QPushButton*            save_button;
    QCheckBox*              do_not_show_again_checkbox;
};
