#pragma once

#include <memory>
#include <mutex>

// A file descriptor that one thread may close while another is inside a read
// or write on it. Every call takes a Use, which keeps the descriptor open
// until the call returns; Close() forgets the descriptor at once, and the last
// Use closes it. The number is therefore never handed to another file while a
// call may still pass it to the kernel.
class SharedDescriptor
{
    struct Open;

public:
    // The descriptor for one call, or none (fd() is -1) when nothing is open.
    class Use
    {
    public:
        Use(Use&&) noexcept = default;
        Use& operator=(Use&&) = delete;
        ~Use();

        explicit operator bool() const { return number >= 0; }
        int      fd() const { return number; }

    private:
        friend class SharedDescriptor;
        explicit Use(const SharedDescriptor* from) : owner(from) {}

        const SharedDescriptor* owner;
        std::shared_ptr<Open>   keep;
        int                     number = -1;
    };

    SharedDescriptor() = default;
    ~SharedDescriptor();

    SharedDescriptor(const SharedDescriptor&)            = delete;
    SharedDescriptor& operator=(const SharedDescriptor&) = delete;

    // Takes ownership of fd (-1 for none); a descriptor held before is closed
    // as by Close(false).
    void Reset(int fd);
    Use  Acquire() const;
    // The number in use, for inspection only (-1 when none).
    int  Peek() const;

    // With `wake`, shutdown() first, so a thread blocked in a socket call on
    // it returns. The close() result when no call held the descriptor, 0 when
    // the last call closes it, -1 when nothing was open.
    int Close(bool wake);
    // Hands the descriptor to the caller, who closes it; -1 when nothing is
    // open. A descriptor a call still uses is not handed over: it is closed
    // by that call, and -1 returned.
    int Take();

private:
    // Every holder lets go under `mutex`, so a count read under it is exact
    // and the close that follows comes after every call's last use.
    mutable std::mutex    mutex;
    std::shared_ptr<Open> open;
};
