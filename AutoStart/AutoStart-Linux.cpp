#include "AutoStart.h"

#include "AtomicFile.h"
#include "LogManager.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace
{

const char* PATH_ERROR = "[AutoStart] Could not establish correct autostart file path.";

// Longest executable path taken from /proc/self/exe.
constexpr size_t EXE_PATH_MAX = 4096;

std::filesystem::path AutostartDirectory()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if(config != nullptr && config[0] == '/')
    {
        return std::filesystem::path(config) / "autostart";
    }
    const char* home = std::getenv("HOME");
    if(home != nullptr && home[0] == '/')
    {
        return std::filesystem::path(home) / ".config" / "autostart";
    }
    return {};
}

// Characters that force an Exec argument into double quotes.
bool NeedsQuotes(char c)
{
    static const std::string RESERVED = " \t\n\"'\\><~|&;$*?#()`";
    return RESERVED.find(c) != std::string::npos;
}

// Escapes of a string value: backslash and the control characters the
// format names; a leading space is written as \s so it is not trimmed.
std::string EscapeValue(const std::string& text)
{
    std::string out;
    for(size_t i = 0; i < text.size(); i++)
    {
        char c = text[i];
        switch(c)
        {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ':  out += (i == 0) ? "\\s" : " "; break;
        default:   out += c; break;
        }
    }
    return out;
}

// Splits the argument text at white space; double quotes group words.
std::vector<std::string> SplitArguments(const std::string& args)
{
    std::vector<std::string> out;
    std::string              current;
    bool                     in_word  = false;
    bool                     in_quote = false;
    for(char c : args)
    {
        if(c == '"')
        {
            in_quote = !in_quote;
            in_word  = true;
        }
        else if(!in_quote && (c == ' ' || c == '\t' || c == '\n'))
        {
            if(in_word)
            {
                out.push_back(current);
                current.clear();
                in_word = false;
            }
        }
        else
        {
            current += c;
            in_word = true;
        }
    }
    if(in_word)
    {
        out.push_back(current);
    }
    return out;
}

std::string DesktopEntryText(const std::string& name, const AutoStartInfo& info)
{
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n";
    text += "Name=" + EscapeValue(name) + "\n";
    if(!info.desc.empty())
    {
        text += "Comment=" + EscapeValue(info.desc) + "\n";
    }
    if(!info.icon.empty())
    {
        text += "Icon=" + EscapeValue(info.icon) + "\n";
    }
    text += "Exec=" + DesktopExecLine(info.path, info.args, info.quote_path) + "\n";
    text += "Terminal=false\n";
    if(!info.category.empty())
    {
        text += "Categories=" + EscapeValue(info.category) + "\n";
    }
    return text;
}

}

std::string DesktopExecQuoteArgument(const std::string& argument, bool always)
{
    // A percent sign would start a field code, quoted or not.
    std::string plain;
    bool        quote = always || argument.empty();
    for(char c : argument)
    {
        plain += (c == '%') ? std::string("%%") : std::string(1, c);
        quote = quote || NeedsQuotes(c);
    }
    if(!quote)
    {
        return plain;
    }
    std::string out = "\"";
    for(char c : plain)
    {
        if(c == '"' || c == '`' || c == '$' || c == '\\')
        {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string DesktopExecLine(const std::string& program, const std::string& args, bool quote_program)
{
    std::string line = DesktopExecQuoteArgument(program, quote_program);
    for(const std::string& arg : SplitArguments(args))
    {
        line += " " + DesktopExecQuoteArgument(arg);
    }
    // The Exec value is a string value too: its backslashes are doubled again.
    std::string out;
    for(char c : line)
    {
        if(c == '\\')
        {
            out += "\\\\";
        }
        else if(c == '\n')
        {
            out += "\\n";
        }
        else if(c == '\t')
        {
            out += "\\t";
        }
        else if(c == '\r')
        {
            out += "\\r";
        }
        else
        {
            out += c;
        }
    }
    return out;
}

AutoStart::AutoStart(const std::string& name)
{
    InitAutoStart(name);
}

void AutoStart::InitAutoStart(const std::string& name)
{
    autostart_name = name;
    std::filesystem::path dir = AutostartDirectory();
    if(dir.empty() || name.empty() || name.find('/') != std::string::npos)
    {
        return;
    }
    std::error_code ec;
    if(!std::filesystem::is_directory(dir, ec))
    {
        std::filesystem::create_directories(dir, ec);
        if(ec)
        {
            return;
        }
    }
    autostart_file = (dir / (name + ".desktop")).string();
}

bool AutoStart::EnableAutoStart(const AutoStartInfo& info)
{
    if(autostart_file.empty())
    {
        LOG_ERROR("%s", PATH_ERROR);
        return false;
    }
    std::string error;
    if(!WriteFileAtomically(autostart_file, DesktopEntryText(autostart_name, info), error))
    {
        LOG_ERROR("[AutoStart] Could not write %s: %s", autostart_file.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool AutoStart::DisableAutoStart()
{
    if(autostart_file.empty())
    {
        LOG_ERROR("%s", PATH_ERROR);
        return false;
    }
    if(::unlink(autostart_file.c_str()) == 0 || errno == ENOENT)
    {
        return true;
    }
    LOG_ERROR("[AutoStart] An error occurred removing the auto start file.");
    return false;
}

bool AutoStart::IsAutoStartEnabled()
{
    if(autostart_file.empty())
    {
        return false;
    }
    struct stat st;
    return ::lstat(autostart_file.c_str(), &st) == 0;
}

std::string AutoStart::GetExePath()
{
    std::vector<char> buffer(EXE_PATH_MAX);
    ssize_t           n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if(n <= 0 || static_cast<size_t>(n) >= buffer.size())
    {
        return {};
    }
    return std::string(buffer.data(), static_cast<size_t>(n));
}
