/*
 * Declares a widget that tracks which devices are enabled, which one is shown in detail and how
 * many LEDs each zone is set to, with setters and getters through which an owner can load and save
 * that state. Devices are handled as raw RGBController pointers, while disabled devices and zone
 * sizes are kept by location string and so do not depend on those pointers. DisabledDevicesChanged
 * and ZoneSizesChanged carry no data, so a listener reads the new state back through
 * DisabledDeviceLocations and ZoneSizes.
 */
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QColor>
#include <QFrame>
#include <QStringList>
#include <QWidget>

#include "KervaniControllerPointer.h"

// Only pointers to these classes appear below, so forward declarations are enough here; code that
// calls into them needs the full headers.
class KervaniColorButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;

// Saved LED count of every zone, by device location.
using ZoneSizeMap = std::map<std::string, std::vector<int>>;

// Device page: one card per device with its power switch, and the selected
// device's effects, settings, zone LED counts and information.
class KervaniDevicePage : public QWidget
{
    Q_OBJECT
public:
    // `is_local_client`: the program is a client of the local lighting service
    // (saved zone sizes are then the service's business).
    explicit KervaniDevicePage(QWidget* parent = nullptr, std::function<bool()> is_local_client = {});

    void                        SetControllers(const std::vector<RGBController*>& controllers);
    std::vector<RGBController*> ActiveControllers() const;
    void                        SetDeviceEnabled(RGBController* device, bool enabled);
    void                        SetDevicesEnabled(const std::vector<RGBController*>& devices, bool enabled);
    void                        RebuildDeviceList();
    void                        UpdateStatusLabel();
    void                        ApplyCurrentEffect();

    void        SetDisabledDeviceLocations(const QStringList& locations);
    QStringList DisabledDeviceLocations() const;
    void        SetZoneSizes(const ZoneSizeMap& sizes);
    ZoneSizeMap ZoneSizes() const;
    void        RestoreSavedZoneSizes();
    void        SetZoneLedCount(int zone, int count);

    // The device shown in the detail column, and showing another.
    RGBController* CurrentDevice() const { return current; }
    void           SelectDevice(RGBController* device);
    void           SelectMode(int index, bool apply);

    // A zone's LED count clamped to its range (a maximum of 0 means 100).
    static int ClampZoneCount(int minimum, int maximum, int wanted);

    // Reports through plain std::function members instead of Qt signals, and therefore needs no
    // Q_OBJECT.
    class DeviceCard : public QFrame
    {
    public:
        DeviceCard(RGBController* device, QWidget* parent);

        RGBController*             device   = nullptr;
        QCheckBox*                 enable   = nullptr;
        // Calling an empty std::function throws std::bad_function_call, so both callbacks must be
        // set or tested before they are called.
        std::function<void()>      clicked;
        std::function<void(bool)>  enabledChanged;

    protected:
        void mousePressEvent(QMouseEvent* event) override;
    };

signals:
    void ActiveDevicesChanged();
    void DisabledDevicesChanged();
    void ZoneSizesChanged();
    void AboutToApplyEffect();
    void EffectApplied(RGBController* controller, QString effect, QColor color, int brightness, int speed);
    void StatusMessage(QString message);

private:
    void ChangeEnabled(RGBController* device, bool enabled);
    void RefreshActiveSet();
    void ShowEnabledOnCards();
    void RebuildDeviceDetail();
    void BuildDeviceDetail(RGBController* device);
    void AddEffectCard(int index, const QString& title, const QString& subtitle);
    void AddInfoLine(const QString& key, const QString& value);
    void ShowCurrentMode();

    // Empty when the constructor's default argument is used, so it has to be tested before it is
    // called.
    std::function<bool()>       is_local_client;
    std::vector<RGBController*> controllers;
    // Ordered by pointer value, so walking this set does not follow the order of the controllers
    // vector.
    std::set<RGBController*>    active;
    // As a set it holds each location once, even if the same one is inserted again.
    std::set<QString>           disabled_locations;
    ZoneSizeMap                 zone_size_map;
    // Null until a device is chosen, and CurrentDevice() passes that null on to its callers.
    RGBController*              current = nullptr;

    QVBoxLayout*             card_list_layout = nullptr;
    QLabel*                  list_title       = nullptr;
    std::vector<DeviceCard*> cards;

    QVBoxLayout* detail_layout  = nullptr;
    QScrollArea* detail_scroll  = nullptr;
    QWidget*     detail_content = nullptr;

    QButtonGroup*             card_group = nullptr;
    std::vector<QPushButton*> effect_cards;
    std::vector<int>          card_mode_indices;
    QGridLayout*              card_grid    = nullptr;
    int                       card_count   = 0;
    QVBoxLayout*              info_layout  = nullptr;
    QFrame*                   settings_frame = nullptr;
    QWidget*                  color_row      = nullptr;
    QWidget*                  brightness_row = nullptr;
    QWidget*                  speed_row      = nullptr;
    QWidget*                  direction_row  = nullptr;
    KervaniColorButton*       color_button   = nullptr;
    QSlider*                  brightness_slider = nullptr;
    QSlider*                  speed_slider      = nullptr;
    QComboBox*                direction_combo   = nullptr;
    QLabel*                   brightness_value  = nullptr;
    QLabel*                   speed_value       = nullptr;
    QLabel*                   current_mode_label = nullptr;

    // These starting values match those of the effects page: white, brightness 100, speed 50 and
    // direction 1.
    int    selected_mode = 0;
    QColor colour        = QColor(255, 255, 255);
    int    brightness    = 100;
    int    speed         = 50;
    int    direction     = 1;
    bool   updating      = false;
};
