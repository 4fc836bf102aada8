#include "platform/LazyLibrary.h"

#include <dlfcn.h>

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
