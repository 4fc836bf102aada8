#pragma once

#include <memory>
#include <mutex>
#include <utility>

// One process-wide back end that a test can swap for a double: Current() hands
// out the installed one, or the system's (made once by `make_system`) when none
// is installed; Set(nullptr) puts the system's back.
template<class Backend, std::shared_ptr<Backend> (*make_system)()>
class SwappableBackend
{
public:
    static std::shared_ptr<Backend> Current()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Installed() ? Installed() : System();
    }

    static void Set(std::shared_ptr<Backend> backend)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Installed() = std::move(backend);
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    static std::shared_ptr<Backend>& Installed()
    {
        static std::shared_ptr<Backend> installed;
        return installed;
    }

    static const std::shared_ptr<Backend>& System()
    {
        static const std::shared_ptr<Backend> system = make_system();
        return system;
    }
};
