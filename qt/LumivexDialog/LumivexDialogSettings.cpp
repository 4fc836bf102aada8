#include "LumivexDialog.h"

#include <QApplication>
#include <QLocale>
#include <QTabBar>
#include <QTabWidget>

#include <nlohmann/json.hpp>

#include "AutoStart.h"
#include "LogManager.h"
#include "LumivexDialogForm.h"
#include "LumivexLogConsolePage.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TabLabel.h"

using json = nlohmann::json;

namespace
{
constexpr int GLYPH_LOG_CONSOLE = 0xF018;

struct LegacyAutoStartOption
{
    const char* flag_key;
    const char* argument;
    const char* value_key;
};

constexpr LegacyAutoStartOption LEGACY_AUTOSTART_OPTIONS[] = {
    {"setserver", "--server", nullptr},
    {"setserverhost", "--server-host", "host"},
    {"setserverport", "--server-port", "port"},
    {"setclient", "--client", "client"},
    {"setcustom", nullptr, "custom"},
};

bool IsTrue(const json& object, const char* key)
{
    return object.is_object() && object.contains(key) && object[key].is_boolean() && object[key].get<bool>();
}

// A text value, or a number written as text (old files kept the port as a number).
std::string TextOf(const json& object, const char* key)
{
    if(!object.is_object() || !object.contains(key))
    {
        return std::string();
    }
    const json& value = object[key];
    if(value.is_string())
    {
        return value.get<std::string>();
    }
    if(value.is_number_integer())
    {
        return std::to_string(value.get<long long>());
    }
    return std::string();
}

void AppendWord(std::string& text, const std::string& word)
{
    if(word.empty())
    {
        return;
    }
    if(!text.empty())
    {
        text += ' ';
    }
    text += word;
}

bool NamesProfile(const json& profiles, const char* key)
{
    return profiles.is_object() && profiles.contains(key) && profiles[key].is_object() &&
           !TextOf(profiles[key], "name").empty();
}

void SetAutomaticProfile(json& profiles, const char* key, bool enabled, const std::string& name)
{
    if(!profiles.is_object())
    {
        profiles = json::object();
    }
    if(!profiles.contains(key) || !profiles[key].is_object())
    {
        profiles[key] = json::object();
    }
    profiles[key]["enabled"] = enabled;
    profiles[key]["name"]    = name;
}
}

/*---------------------------------------------------------*\
| Legacy settings                                           |
\*---------------------------------------------------------*/
void LumivexDialog::MigrateLegacySettings()
{
    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
    json autostart      = settings->GetSettings("AutoStart");
    json user_interface = settings->GetSettings("UserInterface");
    json profiles       = settings->GetSettings("ProfileManager");

    bool autostart_migrated = false;
    bool ui_changed         = false;
    bool profiles_changed   = false;

    if(autostart.is_object() && autostart.contains("setminimized"))
    {
        const std::string profile = TextOf(autostart, "profile");
        std::string       custom;
        for(const LegacyAutoStartOption& option : LEGACY_AUTOSTART_OPTIONS)
        {
            if(IsTrue(autostart, option.flag_key))
            {
                std::string arg = option.argument ? option.argument : "";
                if(option.value_key != nullptr)
                {
                    AppendWord(arg, TextOf(autostart, option.value_key));
                }
                AppendWord(custom, arg);
            }
            autostart.erase(option.flag_key);
            if(option.value_key != nullptr)
            {
                autostart.erase(option.value_key);
            }
        }
        if(!autostart.contains("start_minimized"))
        {
            autostart["start_minimized"] = IsTrue(autostart, "setminimized");
        }
        if(!autostart.contains("custom_arguments"))
        {
            autostart["custom_arguments"] = custom;
        }
        if(IsTrue(autostart, "setprofile") && !profile.empty())
        {
            for(const char* key : {"open_profile", "service_startup_profile"})
            {
                if(!NamesProfile(profiles, key))
                {
                    SetAutomaticProfile(profiles, key, true, profile);
                    profiles_changed = true;
                }
            }
        }
        autostart.erase("setminimized");
        autostart.erase("setprofile");
        autostart.erase("profile");
        settings->SetSettings("AutoStart", autostart, false);
        autostart_migrated = true;
    }

    if(user_interface.is_object())
    {
        if(user_interface.contains("greyscale_tray_icon"))
        {
            if(!user_interface.contains("monochrome_tray_icon"))
            {
                user_interface["monochrome_tray_icon"] = IsTrue(user_interface, "greyscale_tray_icon");
            }
            user_interface.erase("greyscale_tray_icon");
            ui_changed = true;
        }
        if(user_interface.contains("autoload_profiles"))
        {
            const json& old = user_interface["autoload_profiles"];
            for(const char* key : {"exit_profile", "resume_profile", "suspend_profile"})
            {
                if(old.is_object() && old.contains(key) && !NamesProfile(profiles, key))
                {
                    SetAutomaticProfile(profiles, key, IsTrue(old[key], "enabled"), TextOf(old[key], "name"));
                    profiles_changed = true;
                }
            }
            user_interface.erase("autoload_profiles");
            ui_changed = true;
        }
    }

    if(ui_changed)
    {
        settings->SetSettings("UserInterface", user_interface, false);
    }
    if(profiles_changed)
    {
        settings->SetSettings("ProfileManager", profiles, false);
    }
    if(autostart_migrated || ui_changed)
    {
        settings->SaveSettings();
        LOG_INFO("[LumivexDialog] Migrated legacy AutoStart and profile settings");
    }
}

/*---------------------------------------------------------*\
| Applied settings                                          |
\*---------------------------------------------------------*/
void LumivexDialog::onSettingsUpdated()
{
    SettingsManager* settings       = ResourceManager::Get()->GetSettingsManager();
    const json       user_interface = settings->GetSettings("UserInterface");

    if(IsTrue(user_interface, "show_led_view"))
    {
        ShowLEDView();
    }

    compact_tabs = IsTrue(user_interface, "compact_tabs");
    UpdateTabLabels();

    const QTabWidget::TabPosition position = IsTrue(user_interface, "tabs_on_top") ? QTabWidget::North : QTabWidget::West;
    for(QTabWidget* tabs : {ui->DevicesTabBar, ui->InformationTabBar, ui->SettingsTabBar})
    {
        tabs->setTabPosition(position);
    }

    if(user_interface.is_object() && user_interface.contains("geometry") && IsTrue(user_interface["geometry"], "load_geometry"))
    {
        const json& geometry = user_interface["geometry"];
        QRect       rect(0, 0, 0, 0);
        auto        number = [&](const char* key) { return geometry[key].is_number() ? geometry[key].get<int>() : 0; };
        if(geometry.contains("x") && geometry.contains("y"))
        {
            rect.moveTo(number("x"), number("y"));
        }
        if(geometry.contains("width") && geometry.contains("height"))
        {
            rect.setSize(QSize(number("width"), number("height")));
        }
        setGeometry(rect);
    }

    SetTrayIcon(IsTrue(user_interface, "monochrome_tray_icon"));

    if(user_interface.is_object() && user_interface.contains("language") && user_interface["language"].is_string())
    {
        SetLanguage(user_interface["language"].get<std::string>());
    }

    ApplyLogConsoleSetting();
    ApplyAutoStartSetting();
}

void LumivexDialog::ApplyLogConsoleSetting()
{
    const json  log_settings = ResourceManager::Get()->GetSettingsManager()->GetSettings("LogManager");
    QTabWidget* tabs         = ui->InformationTabBar;
    const int   last         = tabs->count() - 1;
    const bool  console_last = last >= 0 && qobject_cast<LumivexLogConsolePage*>(tabs->widget(last)) != nullptr;

    if(IsTrue(log_settings, "log_console"))
    {
        // A plug-in tab after the console must not make every change add another one.
        if(log_console_page == nullptr && !console_last)
        {
            log_console_page = new LumivexLogConsolePage();
            const int index  = tabs->addTab(log_console_page, QString());
            TabLabel* label  = new TabLabel(GLYPH_LOG_CONSOLE, "Log Console", translation_context, true);
            label->SetCompact(compact_tabs);
            tabs->tabBar()->setTabButton(index, QTabBar::LeftSide, label);
        }
        return;
    }
    if(console_last)
    {
        QWidget* page = tabs->widget(last);
        tabs->removeTab(last);
        if(page == log_console_page)
        {
            log_console_page = nullptr;
        }
        delete page;
    }
}

void LumivexDialog::ApplyAutoStartSetting()
{
    const json  section   = ResourceManager::Get()->GetSettingsManager()->GetSettings("AutoStart");
    std::string args      = TextOf(section, "custom_arguments");
    const bool  enabled   = IsTrue(section, "enabled");
    const bool  minimized = IsTrue(section, "start_minimized");

    AutoStart autostart("Lumivex");
    if(minimized)
    {
        args = "--startminimized " + args;
    }
    if(enabled)
    {
        AutoStartInfo info;
        info.path     = autostart.GetExePath();
        info.args     = args;
        info.desc     = "Lumivex 3.0.3";
        info.icon     = "Lumivex";
        info.category = "Utility;";
        autostart.EnableAutoStart(info);
    }
    else
    {
        autostart.DisableAutoStart();
    }
}

void LumivexDialog::SetLanguage(const std::string& language)
{
    QCoreApplication::removeTranslator(&translator);
    const QString pattern = QStringLiteral(":/i18n/Lumivex_%1.qm");
    if(!translator.load(pattern.arg(QString::fromStdString(language))))
    {
        QLocale::setDefault(QLocale::system());
        if(!translator.load(pattern.arg(QLocale::system().name())))
        {
            return;
        }
    }
    QCoreApplication::installTranslator(&translator);
    LOG_DEBUG("[LumivexDialog] Changed Language to %s\n", language.c_str());
}
