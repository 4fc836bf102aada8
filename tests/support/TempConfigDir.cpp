/*
 * Creates a uniquely named directory for a test's files and removes it at the end, throwing when
 * the directory or a file cannot be written.
 */
#include "TempConfigDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

TempConfigDir::TempConfigDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lumivex-config-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if(::mkdtemp(pattern.data()) == nullptr)
    {
        throw std::runtime_error("cannot create a temporary configuration directory");
    }
    root = pattern;
}

TempConfigDir::~TempConfigDir()
{
    std::error_code ec;
    // The error_code form reports failure without throwing a filesystem error out of the
    // destructor.
    std::filesystem::remove_all(root, ec);
}

void TempConfigDir::WriteFile(const std::string& name, const std::string& text) const
{
    std::filesystem::path path = File(name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Text may still sit in the stream's buffer, so a failed write may show only at the flush.
    if(!out.flush())
    {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::optional<std::string> TempConfigDir::ReadFile(const std::string& name) const
{
    std::ifstream in(File(name), std::ios::binary);
    if(!in)
    {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempConfigDir::Exists(const std::string& name) const
{
    std::error_code ec;
    return std::filesystem::exists(File(name), ec);
}
