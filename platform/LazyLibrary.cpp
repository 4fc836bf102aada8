#include "platform/LazyLibrary.h"

#include <dlfcn.h>

#include <system_error>
#include <utility>

#include "LogManager.h"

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

std::vector<std::string> ProgramLibraryPaths(const char* file, const std::filesystem::path& program_dir)
{
    std::filesystem::path dir = program_dir;
    std::error_code       error;
    if(dir.empty())
    {
        dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    }
    if(error || dir.empty())
    {
        return {};
    }
    const std::filesystem::path candidates[] = {dir / file, dir.parent_path() / "lib" / "lumivex" / file};
    for(const std::filesystem::path& candidate : candidates)
    {
        if(std::filesystem::is_regular_file(candidate, error))
        {
            return {candidate.string()};
        }
    }
    return {candidates[0].string()};
}
