/*
 * Starts a thread already detached by its attributes and hands it a heap copy of the body.
 * Ownership moves only once the thread exists, so a failed start frees the body here.
 */
#include "DetachedThread.h"

#include <memory>
#include <system_error>

#include <pthread.h>

namespace
{
// Takes ownership of `arg`, which must be a std::function from new.
void* RunBody(void* arg)
{
    // The body and what it holds go before the thread ends.
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    return nullptr;
}

class DetachedAttributes
{
public:
    DetachedAttributes()
    {
        if(int error = pthread_attr_init(&attributes); error != 0)
        {
            throw std::system_error(error, std::generic_category(), "pthread_attr_init");
        }
        if(int error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED); error != 0)
        {
            // The destructor does not run when the constructor throws, so the attributes are
            // destroyed here.
            pthread_attr_destroy(&attributes);
            throw std::system_error(error, std::generic_category(), "pthread_attr_setdetachstate");
        }
    }
    ~DetachedAttributes() { pthread_attr_destroy(&attributes); }
    DetachedAttributes(const DetachedAttributes&)            = delete;
    DetachedAttributes& operator=(const DetachedAttributes&) = delete;

    const pthread_attr_t* get() const { return &attributes; }

private:
    pthread_attr_t attributes;
};
}

void StartDetachedThread(std::function<void()> body)
{
    // On the heap because the thread may run long after this call returns.
    auto               owned = std::make_unique<std::function<void()>>(std::move(body));
    DetachedAttributes attributes;
    pthread_t          thread;
    // pthread_create returns its error code instead of setting errno.
    if(int error = pthread_create(&thread, attributes.get(), RunBody, owned.get()); error != 0)
    {
        throw std::system_error(error, std::generic_category(), "pthread_create");
    }
    // The thread owns it now, and may have freed it already.
    owned.release();
}
