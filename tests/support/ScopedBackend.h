#pragma once

#include <memory>

// Installs a fresh `Double` as the process-wide `Backend` for the life of the
// object (Backend::SetCurrent); the destructor puts the system's back.
template<class Backend, class Double>
class ScopedBackend
{
public:
    ScopedBackend() : installed(std::make_shared<Double>()) { Backend::SetCurrent(installed); }
    ~ScopedBackend() { Backend::SetCurrent(nullptr); }
    ScopedBackend(const ScopedBackend&)            = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

    Double* operator->() const { return installed.get(); }
    Double& operator*() const { return *installed; }

    const std::shared_ptr<Double> installed;
};
