#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QInputDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "KervaniDashboard.h"
#include "KervaniLanguage.h"
#include "QtTestApp.h"
#include "ScopedEnv.h"
#include "tests/qt/KervaniRGB/KervaniTestDevice.h"

// What a dashboard test builds under: the application, the Chinese texts, no
// music panel switch and no UI grab. First base of a fixture holding a dashboard.
struct DashboardTestEnv : QtTestAppFirst
{
    DashboardTestEnv()
    {
        InstallDictionaryTranslator(QStringLiteral("zh"));
        env.Set("KERVANI_MUSIC_PANEL", nullptr);
        env.Set("KERVANI_UI_GRAB", nullptr);
    }

    ScopedEnv env;
};

// The first push button below `root` that reads `text`, or null.
inline QPushButton* ButtonWithText(QWidget* root, const QString& text)
{
    for(QPushButton* button : root->findChildren<QPushButton*>())
    {
        if(button->text() == text)
        {
            return button;
        }
    }
    return nullptr;
}

// Answers the next input dialog: accepted with the text, or cancelled when accept is false.
inline void AnswerInputDialog(const QString& text, bool accept = true)
{
    QTimer::singleShot(50, [text, accept]() {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if(dialog == nullptr)
        {
            return;
        }
        dialog->setTextValue(text);
        accept ? dialog->accept() : dialog->reject();
    });
}

// A test device with the identity the group text stores.
struct DeviceSpec
{
    std::string name;
    uint32_t    type     = DEVICE_TYPE_LEDSTRIP;
    std::string vendor   = "Test";
    std::string location = "";
    bool        static_mode = false; // a Static mode before the Direct one
};

class DashboardDevices
{
public:
    std::vector<RGBController*> Add(const std::vector<DeviceSpec>& specs)
    {
        std::vector<RGBController*> added;
        for(const DeviceSpec& spec : specs)
        {
            std::vector<TestMode> modes;
            if(spec.static_mode)
            {
                modes.push_back({ "Static" });
            }
            modes.push_back(DirectMode());
            auto device      = std::make_unique<RecordingDevice>(spec.name, spec.type, modes, 4, spec.vendor);
            device->location = spec.location;
            added.push_back(device.get());
            owned.push_back(std::move(device));
        }
        return added;
    }

private:
    std::vector<std::unique_ptr<RecordingDevice>> owned;
};

// The model in one line: "id:name*[device,device] id:name[]" (* marks the default group).
inline std::string ModelSummary(const std::vector<DeviceGroupNode>& model)
{
    QStringList groups;
    for(const DeviceGroupNode& node : model)
    {
        QStringList devices;
        for(const DeviceGroupNode& child : node.children)
        {
            devices.append(child.controller != nullptr ? QString::fromStdString(child.controller->GetName()) : "?");
        }
        groups.append(QStringLiteral("%1:%2%3[%4]")
                          .arg(node.id)
                          .arg(node.type == NODE_TYPE_GROUP ? node.name : QStringLiteral("<device>"))
                          .arg(node.is_default ? "*" : "")
                          .arg(devices.join(',')));
    }
    return groups.join(' ').toStdString();
}
