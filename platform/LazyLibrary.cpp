#include "platform/LazyLibrary.h"

#include <dlfcn.h>

#include <cstring>

#include <system_error>
#include <utility>

#include "LogManager.h"
#include "platform/ProgramLibraryBuild.h"

LazyLibrary::LazyLibrary(std::vector<std::string> names) : names(std::move(names)) {}

void* LazyLibrary::Symbol(const char* symbol)
{
    std::call_once(opened, [this] {
        for(const std::string& name : names)
        {
            void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
            if(handle)
            {
                handles.push_back(handle);
            }
            else
            {
                const char* why = dlerror();
                LOG_WARNING("[LazyLibrary] Cannot load %s: %s", name.c_str(), why ? why : "unknown error");
            }
        }
    });
    for(void* handle : handles)
    {
        if(void* address = dlsym(handle, symbol))
        {
            return address;
        }
    }
    LOG_WARNING("[LazyLibrary] %s is in none of the loaded libraries", symbol);
    return nullptr;
}

namespace
{
// A build text is a version and a commit; anything longer is not one.
constexpr size_t MAX_BUILD_TEXT = 128;

std::filesystem::path ProgramDirectory(const std::filesystem::path& program_dir)
{
    if(!program_dir.empty())
    {
        return program_dir;
    }
    std::error_code error;
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    return error ? std::filesystem::path() : dir;
}
}

std::vector<std::string> ProgramLibraryPaths(const char* file, const std::filesystem::path& program_dir)
{
    std::filesystem::path dir = ProgramDirectory(program_dir);
    if(dir.empty())
    {
        return {};
    }
    const std::filesystem::path candidates[] = {dir / file, dir.parent_path() / "lib" / "lumivex" / file};
    std::error_code             error;
    for(const std::filesystem::path& candidate : candidates)
    {
        if(std::filesystem::is_regular_file(candidate, error))
        {
            return {candidate.string()};
        }
    }
    return {candidates[0].string()};
}

void* OpenProgramLibrary(const char* file, std::string& error, const std::filesystem::path& program_dir,
                         const DescriptorStatFunction& stat_function, const AccountDatabase& accounts)
{
    std::error_code       resolve_error;
    std::filesystem::path dir = ProgramDirectory(program_dir);
    if(!dir.empty())
    {
        // The walk follows no link: the folder is taken as the links lead.
        dir = std::filesystem::canonical(dir, resolve_error);
    }
    std::vector<std::string> paths = resolve_error ? std::vector<std::string>() : ProgramLibraryPaths(file, dir);
    if(paths.empty())
    {
        error = "the program's own folder is unknown";
        return nullptr;
    }
    const std::filesystem::path path = paths.front();
    std::error_code             exists_error;
    if(!std::filesystem::exists(path, exists_error))
    {
        error = path.string() + ": no such file";
        return nullptr;
    }
    // Beside the program its folder is the top; installed, the prefix above
    // it, and the program's own folder lies beside the library's way.
    const bool                  beside = path.parent_path() == dir;
    const std::filesystem::path top    = beside ? dir : dir.parent_path();
    std::vector<std::filesystem::path> folders;
    if(!beside)
    {
        folders.push_back(dir.lexically_relative(top));
    }
    CheckedCodeFile code;
    std::string     unsafe = OpenCodeFile(top, path.lexically_relative(top), folders, stat_function, accounts, code);
    if(!unsafe.empty())
    {
        error = path.string() + " is not loaded: " + unsafe;
        return nullptr;
    }
    // Through the checked descriptor: a name swapped since is not followed.
    void* handle = dlopen(code.LoadPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if(!handle)
    {
        const char* why = dlerror();
        error           = path.string() + ": " + (why ? why : "cannot be opened");
        return nullptr;
    }
    code.KeepOpen();
    const char* build = static_cast<const char*>(dlsym(handle, PROGRAM_LIBRARY_BUILD_SYMBOL));
    const std::string build_text = build ? std::string(build, strnlen(build, MAX_BUILD_TEXT)) : "no build text";
    if(!build || build_text != LUMIVEX_PROGRAM_LIBRARY_BUILD)
    {
        // Code of another build may not match this program's types: it stays
        // loaded (its constructors ran) but nothing of it is called.
        error = path.string() + " was not built with this program (" + build_text +
                ", the program is " LUMIVEX_PROGRAM_LIBRARY_BUILD ")";
        return nullptr;
    }
    return handle;
}
