#pragma once

#include <QColor>
#include <QFrame>

#include <string>
#include <utility>
#include <vector>

#include "RGBControllerTypes.h"

class QEvent;
class RGBController;
class SettingsManager;

// Controls one device by hand: zone and segment, mode with its speed,
// brightness, direction and colour mode, the LEDs or mode colours a colour
// goes to, the LED view and the colour picker. Every edit reaches the device
// at once, except in modes whose device stores every change by itself.
class LumivexDevicePage : public QFrame
{
    Q_OBJECT
public:
    explicit LumivexDevicePage(RGBController* dev, QWidget* parent = nullptr);
    ~LumivexDevicePage() override;

    RGBController* GetController() const;

    void ShowDeviceView();
    void HideDeviceView();
    void SetCustomMode(unsigned char red, unsigned char green, unsigned char blue);

    // Tool-tip text of a mode's raw name; empty for a name it does not know.
    static QString GetModeDescription(const std::string& name);

signals:
    void RefreshList();
    void SetAllDevices(unsigned char red, unsigned char green, unsigned char blue);

public slots:
    void UpdateInterface(unsigned int update_reason);

private slots:
    void changeEvent(QEvent* event) override;
    void on_ApplyColorsButton_clicked();
    void on_BlueSpinBox_valueChanged(int value);
    void on_BrightnessSlider_valueChanged(int value);
    void on_ColorWheelBox_colorChanged(QColor value);
    void on_DeviceSaveButton_clicked();
    void on_DeviceViewBox_selectionChanged(int selected_zone, int selected_segment, std::vector<unsigned int> leds);
    void on_DirectionBox_currentIndexChanged(int index);
    void on_EditButton_clicked();
    void on_GreenSpinBox_valueChanged(int value);
    void on_HexLineEdit_textChanged(QString text);
    void on_HueSpinBox_valueChanged(int value);
    void on_LEDBox_currentIndexChanged(int index);
    void on_ModeBox_currentIndexChanged(int index);
    void on_ModeSpecificCheck_clicked();
    void on_PerLEDCheck_clicked();
    void on_RandomCheck_clicked();
    void on_RedSpinBox_valueChanged(int value);
    void on_SatSpinBox_valueChanged(int value);
    void on_SelectAllLEDsButton_clicked();
    void on_SetAllButton_clicked();
    void on_SettingsUpdated();
    void on_SpeedSlider_valueChanged(int value);
    void on_SpinBoxModeColors_valueChanged(int value);
    void on_SwatchBox_swatchChanged(QColor value);
    void on_ValSpinBox_valueChanged(int value);
    void on_ZoneBox_currentIndexChanged(int index);

private:
    struct Form;

    // The values of the selected mode that the controls show and write.
    struct ModeValues
    {
        bool        valid      = false;
        bool        zone_mode  = false;
        int         zone       = -1;
        int         mode       = -1;
        uint32_t    flags      = 0;
        uint32_t    color_mode = 0;
        uint32_t    speed = 0, speed_min = 0, speed_max = 0;
        uint32_t    brightness = 0, brightness_min = 0, brightness_max = 0;
        uint32_t    direction   = 0;
        uint32_t    colors_min  = 0, colors_max = 0;
        std::size_t colors_count = 0;
        std::string name;
    };

    static void DeviceCallback(void* arg, uint32_t update_reason, RGBController* device);
    static void SettingsCallback(void* arg, unsigned int update_code);

    void ConnectForm();
    void Retranslate();

    void SelectedZone(int& zone, int& segment) const;
    std::pair<bool, int> GetSelectedMode() const;
    ModeValues SelectedModeValues() const;
    rgb_color  SelectedModeColor(const ModeValues& values, uint32_t index) const;
    void       SelectZoneBoxEntry(int zone, int segment);

    void UpdateZoneList();
    void UpdateModeList();
    void UpdateModeUi();
    void UpdateLEDList();
    void UpdateLEDSelection();
    void UpdateMode();
    void UpdateColorUi();
    bool AutoApplyAllowed() const;
    void EditColor(const QColor& edited);
    void OnColorEdited();
    void ApplyColorToSelection();
    void ClearProfile();
    void RemoveMultipleEntry();

    Form*          ui;
    RGBController*   controller;
    // The store the settings callback is registered with, until the destructor.
    SettingsManager* settings;
    QColor           color;
    bool           DeviceViewShowing  = false;
    bool           HexFormatRGB       = true;
    bool           InvertedBrightness = false;
    bool           InvertedSpeed      = false;
    bool           UpdatingMode       = false;
    bool           MultipleSelected   = false;
    bool           UpdateHex          = true;
    bool           ColorUpdatePending = false;
};
