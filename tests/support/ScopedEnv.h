#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets or unsets environment variables for one test and puts the old values
// back when it goes out of scope (in reverse order).
class ScopedEnv
{
public:
    ScopedEnv() = default;
    ~ScopedEnv()
    {
        for(auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if(it->second)
            {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            }
            else
            {
                ::unsetenv(it->first.c_str());
            }
        }
    }
    ScopedEnv(const ScopedEnv&)            = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // A null value unsets the variable.
    void Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if(value)
        {
            ::setenv(name.c_str(), value, 1);
        }
        else
        {
            ::unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value) { Set(name, value.c_str()); }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
