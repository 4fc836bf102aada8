/*
 * Carries a termination signal from handler context into the Qt event loop. InstallHandler opens
 * the pipe before it swaps in OnTerminateSignal, the handler writes to the pipe, and
 * OnPipeReadable empties it and emits TerminateRequested. The pipe, the saved actions and
 * handler_owned are process-wide, so one object at a time holds them, and its destructor gives
 * them back. The commit request takes a separate path that does not need the handlers.
 */
#include "KervaniSessionEnd.h"

#include <atomic>
#include <cerrno>
#include <iterator>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "LogManager.h"

namespace
{

// The signals that end the window as its tray's quit does: stop requests,
// Ctrl-C in the terminal and the terminal going away.
const int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

int               pipe_fds[2] = {-1, -1};
struct sigaction  previous_actions[std::size(END_SIGNALS)];
std::atomic<bool> handler_owned{false};

void RestoreHandlers(std::size_t count)
{
    for(std::size_t i = 0; i < count; i++)
    {
        ::sigaction(END_SIGNALS[i], &previous_actions[i], nullptr);
    }
}

extern "C" void OnTerminateSignal(int)
{
    // Interrupted code may be about to check errno after its own call, so the value is put back.
    int   saved = errno;
    char  byte  = 1;
    ssize_t n   = ::write(pipe_fds[1], &byte, 1);
    (void)n;
    errno = saved;
}

bool InstallHandler()
{
    if(handler_owned.exchange(true))
    {
        return false;
    }
    if(::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        handler_owned = false;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    std::size_t installed = 0;
    while(installed < std::size(END_SIGNALS)
          && ::sigaction(END_SIGNALS[installed], &action, &previous_actions[installed]) == 0)
    {
        installed++;
    }
    if(installed < std::size(END_SIGNALS))
    {
        // All or nothing: if the third sigaction fails, installed is 2 and the first two signals
        // get their previous actions back.
        RestoreHandlers(installed);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        pipe_fds[0] = pipe_fds[1] = -1;
        handler_owned = false;
        return false;
    }
    return true;
}

void RemoveHandler()
{
    // Handlers go first; a signal arriving after the close would otherwise write to a closed or
    // reused descriptor.
    RestoreHandlers(std::size(END_SIGNALS));
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    pipe_fds[0] = pipe_fds[1] = -1;
    handler_owned = false;
}

} // namespace

KervaniSessionEnd::KervaniSessionEnd(QObject* parent) : QObject(parent)
{
    if(InstallHandler())
    {
        notifier = new QSocketNotifier(pipe_fds[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &KervaniSessionEnd::OnPipeReadable);
    }
    else
    {
        LOG_WARNING("[Kervani] termination signal handlers not installed; session end relies on the session manager");
    }
    if(auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { emit SessionEnding(); },
                Qt::DirectConnection);
    }
}

KervaniSessionEnd::~KervaniSessionEnd()
{
    if(notifier != nullptr)
    {
        // The notifier must stop watching the descriptor before RemoveHandler closes it.
        delete notifier;
        notifier = nullptr;
        RemoveHandler();
    }
}

void KervaniSessionEnd::OnPipeReadable()
{
    // Several signals that arrive before this runs are drained together and give one
    // TerminateRequested.
    char buffer[16];
    // Drain every pending byte; the pipe is non-blocking, so this ends.
    while(::read(pipe_fds[0], buffer, sizeof(buffer)) > 0)
    {
    }
    LOG_INFO("[Kervani] termination signal received; ending the process");
    emit TerminateRequested();
}
