#pragma once

#include "LumivexDialog.h"

class QAction;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

// The window's form: the widgets carry the object names the slots are connected by.
struct LumivexDialog::Form
{
    void Setup(QMainWindow* window);
    void Retranslate(QMainWindow* window);

    QAction*      ActionSaveProfile       = nullptr;
    QAction*      ActionSaveProfileAs     = nullptr;
    QWidget*      centralWidget           = nullptr;
    QTabWidget*   MainTabBar              = nullptr;
    QWidget*      TabDevices              = nullptr;
    QTabWidget*   DevicesTabBar           = nullptr;
    QWidget*      TabInformation          = nullptr;
    QTabWidget*   InformationTabBar       = nullptr;
    QWidget*      TabSettings             = nullptr;
    QTabWidget*   SettingsTabBar          = nullptr;
    QLabel*       DetectionProgressLabel  = nullptr;
    QProgressBar* DetectionProgressBar    = nullptr;
    QPushButton*  ButtonStopDetection     = nullptr;
    QFrame*       MainButtonsFrame        = nullptr;
    QPushButton*  ButtonToggleDeviceView  = nullptr;
    QPushButton*  ButtonRescan            = nullptr;
    QToolButton*  ButtonSaveProfile       = nullptr;
    QPushButton*  ButtonDeleteProfile     = nullptr;
    QLabel*       ActiveProfileLabel      = nullptr;
    QComboBox*    ProfileBox              = nullptr;
};
