#pragma once

#include <string>

#include <QDialog>

#include <nlohmann/json.hpp>

namespace Ui
{
class LumivexSettingsPage;
}

// Every registered settings section as a group of editors; each edit is
// merged into its section and saved at once.
class LumivexSettingsPage : public QDialog
{
    Q_OBJECT
public:
    explicit LumivexSettingsPage(QWidget* parent = nullptr);
    ~LumivexSettingsPage() override;

private:
    void        UpdateWidgets();
    static void OnSettingsManagerUpdate(void* arg, unsigned int update_code);
    static void OnSettingChanged(void* arg, std::string key, nlohmann::json values);

    Ui::LumivexSettingsPage* ui;
};
