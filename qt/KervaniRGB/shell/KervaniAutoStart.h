#pragma once

#include <string>

#include "AutoStart.h"
#include "KervaniWindowServices.h"

// Start at login on this system: the XDG autostart entry "<name>.desktop"
// (placed by XDG_CONFIG_HOME or HOME as they are at construction) starts the
// program minimised, its path in double quotes; the lighting service's start
// type goes through systemctl. `program` stands for the running program's path
// when not empty.
class KervaniAutoStart : public KervaniAutoStartInterface
{
public:
    explicit KervaniAutoStart(const std::string& name = "KervaniRGB", const std::string& program = std::string());

    std::string EntryText() override;
    bool        SetEnabled(bool enabled) override;
    std::string Command() override;
    std::string EntryFile() override;
    bool        ServiceInstalled() override;
    bool        ServiceAutoStart() override;
    bool        SetServiceAutoStart(bool automatic) override;

private:
    std::string Program();

    AutoStart   entry;
    std::string program_path;
};
