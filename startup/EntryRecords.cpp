/*
 * Leaves traces of a start and of a crash in append-only files. The boot record is built with
 * ordinary strings and written at once. The crash side is prepared early: the installer settles
 * the file, the image base and a spare stack in shared variables before it registers the handler,
 * because a crashing process can no longer rely on the heap or on stdio. The handler then formats
 * one line in a local buffer, writes it and lets the signal end the process.
 */
#include "EntryRecords.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{

const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Room for the handler when the crash is a stack overflow.
constexpr size_t CRASH_STACK_BYTES = 64 * 1024;

int                crash_fd   = -1;
unsigned long long image_base = 0;
// Without a private directory the record is made in the current directory,
// and only by a crash: a start that does not crash leaves no file there.
bool               open_at_crash = false;

// Appended to, created private, links refused.
constexpr int RECORD_OPEN_FLAGS = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC;

// An empty directory gives a path relative to the current directory.
int OpenRecord(const std::filesystem::path& dir, const char* name)
{
    std::filesystem::path path = dir.empty() ? std::filesystem::path(name) : dir / name;
    return ::open(path.c_str(), RECORD_OPEN_FLAGS, 0600);
}

// A write may take only part of the data, so the loop moves on by what was taken. An interrupted
// write is repeated; a result of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const char* data, size_t size)
{
    while(size > 0)
    {
        ssize_t n = ::write(fd, data, size);
        if(n < 0 && errno == EINTR)
        {
            continue;
        }
        if(n <= 0)
        {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Load address of the executable: the first object the dynamic linker lists.
int FirstObject(struct dl_phdr_info* info, size_t, void* data)
{
    *static_cast<unsigned long long*>(data) = info->dlpi_addr;
    // A value other than 0 ends dl_iterate_phdr, so later libraries cannot overwrite the address.
    return 1;
}

// Like the other two append helpers, it returns the new end position and stops at CRASH_LINE_MAX -
// 1, which keeps one byte for the terminator.
unsigned int AppendText(char* out, unsigned int pos, const char* text)
{
    while(*text != '\0' && pos < CRASH_LINE_MAX - 1)
    {
        out[pos++] = *text++;
    }
    return pos;
}

unsigned int AppendDecimal(char* out, unsigned int pos, unsigned long long value)
{
    // 20 digits hold the largest 64-bit value, 18446744073709551615. Digits come out lowest first
    // and are copied backwards: 305 is stored as 5, 0, 3. The do loop makes 0 print as "0".
    char digits[20];
    int  count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while(value != 0);
    while(count > 0 && pos < CRASH_LINE_MAX - 1)
    {
        out[pos++] = digits[--count];
    }
    return pos;
}

unsigned int AppendHex(char* out, unsigned int pos, unsigned long long value, int width)
{
    static const char HEX[] = "0123456789ABCDEF";
    // Starts at the highest digit and keeps leading zeros: width 8 begins at shift 28, and the
    // value 11 gives "0000000B".
    for(int shift = (width - 1) * 4; shift >= 0 && pos < CRASH_LINE_MAX - 1; shift -= 4)
    {
        out[pos++] = HEX[(value >> shift) & 0xF];
    }
    return pos;
}

// Takes the program counter from the saved registers. si_addr is the fallback for other processors
// or a null context; for SIGSEGV it is the memory address that was touched, not the instruction.
unsigned long long CrashAddress(const siginfo_t* info, const void* context)
{
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if(uc != nullptr)
    {
        return static_cast<unsigned long long>(uc->uc_mcontext.gregs[REG_RIP]);
    }
#elif defined(__aarch64__)
    if(uc != nullptr)
    {
        return static_cast<unsigned long long>(uc->uc_mcontext.pc);
    }
#else
    (void)uc;
#endif
    return reinterpret_cast<unsigned long long>(info->si_addr);
}

// Runs inside the crashed thread, so it may call only async-signal-safe functions: no allocation,
// no logging, no stdio.
void CrashSignalHandler(int sig, siginfo_t* info, void* context)
{
    int saved_errno = errno;
    if(crash_fd < 0 && open_at_crash)
    {
        // open() is async-signal-safe.
        crash_fd = ::open(CRASH_RECORD_NAME, RECORD_OPEN_FLAGS, 0600);
    }
    if(crash_fd >= 0)
    {
        struct timespec now;
        ::clock_gettime(CLOCK_BOOTTIME, &now);
        // 12 s and 345678901 ns give 12345 ms.
        unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ULL
                              + static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL;
        char               line[CRASH_LINE_MAX];
        unsigned int       len = FormatCrashLine(line, ms, static_cast<unsigned long>(sig),
                                                 CrashAddress(info, context), image_base);
        WriteAll(crash_fd, line, len);
    }
    errno = saved_errno;

    // Default action again, then deliver the same signal: the process ends
    // as it would have without the recorder (core dump included).
    struct sigaction dfl = {};
    // The signal is blocked while its own handler runs, so the raised one stays pending and ends
    // the process when the handler returns. Without the default action it would enter this handler
    // again.
    dfl.sa_handler       = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void InstallAlternateStack()
{
    static bool installed = false;
    if(installed)
    {
        return;
    }
    // Lives as long as the process: the handler may run at any moment.
    alignas(16) static unsigned char crash_stack[CRASH_STACK_BYTES];
    stack_t stack  = {};
    stack.ss_sp    = crash_stack;
    stack.ss_size  = CRASH_STACK_BYTES;
    if(::sigaltstack(&stack, nullptr) == 0)
    {
        installed = true;
    }
}

}

std::string FormatBootRecord(const std::tm& t, int argc, const char* const argv[])
{
    char header[96];
    // std::tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 print as
    // 2000-01.
    std::snprintf(header, sizeof(header), "%04d-%02d-%02d %02d:%02d:%02d argc=%d\n", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, argc);
    std::string text = header;
    for(int i = 0; i < argc; i++)
    {
        // A null argument is written as an empty value, since appending a null pointer to a string
        // is undefined.
        text += "  argv[" + std::to_string(i) + "]=" + (argv[i] ? argv[i] : "") + "\n";
    }
    return text;
}

bool WriteBootRecord(const std::filesystem::path& dir, int argc, const char* const argv[])
{
    int fd = OpenRecord(dir, BOOT_RECORD_NAME);
    if(fd < 0)
    {
        return false;
    }
    std::time_t now = std::time(nullptr);
    std::tm     local{};
    ::localtime_r(&now, &local);
    std::string text = FormatBootRecord(local, argc, argv);
    bool        ok   = WriteAll(fd, text.data(), text.size());
    // close stands first so that the descriptor is released even when the write failed; an error
    // from either gives false.
    return ::close(fd) == 0 && ok;
}

// The longest line on a 64-bit system is 93 characters: 33 of labels with the line end, 20 for the
// time, 8 for the code and 16 for each address. It therefore fits CRASH_LINE_MAX uncut.
unsigned int FormatCrashLine(char* out, unsigned long long time_ms, unsigned long code,
                             unsigned long long address, unsigned long long base)
{
    const int POINTER_DIGITS = static_cast<int>(sizeof(void*) * 2);
    unsigned int pos = 0;
    pos = AppendText(out, pos, "time=");
    pos = AppendDecimal(out, pos, time_ms);
    pos = AppendText(out, pos, " code=0x");
    pos = AppendHex(out, pos, code, 8);
    pos = AppendText(out, pos, " address=0x");
    pos = AppendHex(out, pos, address, POINTER_DIGITS);
    pos = AppendText(out, pos, " base=0x");
    pos = AppendHex(out, pos, base, POINTER_DIGITS);
    pos = AppendText(out, pos, "\n");
    out[pos] = '\0';
    return pos;
}

bool InstallCrashHandler(const std::filesystem::path& dir)
{
    open_at_crash = dir.empty();
    // A repeated call keeps the descriptor that is already open.
    if(crash_fd < 0 && !open_at_crash)
    {
        crash_fd = OpenRecord(dir, CRASH_RECORD_NAME);
    }
    ::dl_iterate_phdr(FirstObject, &image_base);
    InstallAlternateStack();

    struct sigaction action = {};
    action.sa_sigaction     = CrashSignalHandler;
    // SA_SIGINFO selects the three-argument handler that receives the registers; SA_ONSTACK moves
    // it to the alternate stack, without which a stack overflow would leave it no room to run.
    action.sa_flags         = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for(int sig : CRASH_SIGNALS)
    {
        ::sigaction(sig, &action, nullptr);
    }
    return crash_fd >= 0 || open_at_crash;
}

// An ignored signal stays ignored across exec, so a program started later inherits this unless its
// spawn resets it.
void IgnoreFileSizeSignal()
{
    struct sigaction ignore = {};
    ignore.sa_handler       = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}
