#include "KervaniAutoStart.h"

#include <QCoreApplication>

#include "AtomicFile.h"
#include "LightingService.h"

namespace
{

const char* START_MINIMIZED_ARGUMENT = "--startminimized";
// A desktop entry is a few lines; anything larger is not ours.
const std::uintmax_t MAX_ENTRY_BYTES = 64 * 1024;

} // namespace

KervaniAutoStart::KervaniAutoStart(const std::string& name, const std::string& program)
    : entry(name), program_path(program)
{
}

std::string KervaniAutoStart::Program()
{
    std::string path = program_path.empty() ? entry.GetExePath() : program_path;
    if(path.empty() && QCoreApplication::instance() != nullptr)
    {
        path = QCoreApplication::applicationFilePath().toStdString();
    }
    return path;
}

std::string KervaniAutoStart::Command()
{
    return DesktopExecLine(Program(), START_MINIMIZED_ARGUMENT, true);
}

std::string KervaniAutoStart::EntryFile()
{
    return entry.GetAutoStartFile();
}

std::string KervaniAutoStart::EntryText()
{
    if(!entry.IsAutoStartEnabled())
    {
        return {};
    }
    std::string text;
    std::string error;
    if(ReadRegularFile(entry.GetAutoStartFile(), MAX_ENTRY_BYTES, text, error) != FileRead::Read)
    {
        return {};
    }
    // The Exec value of the entry: the command the desktop runs at login.
    std::size_t pos = 0;
    while(pos < text.size())
    {
        std::size_t end  = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if(!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if(line.rfind("Exec=", 0) == 0)
        {
            return line.substr(5);
        }
        if(end == std::string::npos)
        {
            break;
        }
        pos = end + 1;
    }
    return {};
}

bool KervaniAutoStart::SetEnabled(bool enabled)
{
    if(!enabled)
    {
        return entry.DisableAutoStart();
    }
    AutoStartInfo info;
    info.path       = Program();
    info.args       = START_MINIMIZED_ARGUMENT;
    info.desc       = "KervaniRGB lighting control";
    info.category   = "Utility;";
    info.quote_path = true;
    return !info.path.empty() && entry.EnableAutoStart(info);
}

bool KervaniAutoStart::ServiceInstalled()
{
    return IsLightingServiceInstalled();
}

bool KervaniAutoStart::ServiceAutoStart()
{
    return IsLightingServiceAutoStart();
}

bool KervaniAutoStart::SetServiceAutoStart(bool automatic)
{
    return SetLightingServiceAutoStart(automatic);
}
