#pragma once

#include <string>

struct AutoStartInfo
{
    std::string path;        // program that the entry starts
    std::string args;        // its arguments, separated by white space ("..." groups)
    std::string desc;        // description text
    std::string icon;        // icon name for the desktop
    std::string category;    // desktop-entry categories, e.g. "Utility;"
    bool        quote_path = false; // the program path in double quotes even where it needs none
};

class AutoStartInterface
{
public:
    virtual bool        DisableAutoStart()                         = 0;
    virtual bool        EnableAutoStart(const AutoStartInfo& info) = 0;
    virtual bool        IsAutoStartEnabled()                       = 0;
    virtual std::string GetExePath()                               = 0;

protected:
    ~AutoStartInterface() = default;
};

// Start at login through an XDG autostart entry: the file
// $XDG_CONFIG_HOME/autostart/<name>.desktop (default ~/.config/autostart)
// exists while start at login is on.
class AutoStart : public AutoStartInterface
{
public:
    explicit AutoStart(const std::string& name);

    bool        DisableAutoStart() override;
    bool        EnableAutoStart(const AutoStartInfo& info) override;
    bool        IsAutoStartEnabled() override;
    std::string GetExePath() override;

    const std::string& GetAutoStartFile() const { return autostart_file; }

private:
    void InitAutoStart(const std::string& name);

    std::string autostart_file;
    std::string autostart_name;
};

// Desktop Entry quoting of one Exec argument (without the string-value
// escapes; `always`: in double quotes even where it needs none), and the
// whole Exec value as it is written to the file.
std::string DesktopExecQuoteArgument(const std::string& argument, bool always = false);
std::string DesktopExecLine(const std::string& program, const std::string& args, bool quote_program = false);
