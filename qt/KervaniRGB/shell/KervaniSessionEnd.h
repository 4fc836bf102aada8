#pragma once

#include <QObject>

class QSocketNotifier;

// Tells the window that the session or the process is ending: the session
// manager's commit request, or SIGTERM, SIGINT or SIGHUP. The signal handler only writes one
// byte to a pipe; the GUI thread reads it through a socket notifier.
class KervaniSessionEnd : public QObject
{
    Q_OBJECT
public:
    explicit KervaniSessionEnd(QObject* parent = nullptr);
    ~KervaniSessionEnd() override;

    // False when the pipe or the handler could not be installed (or another
    // watcher holds them); the commit request still arrives.
    bool IsSignalHandlerInstalled() const { return notifier != nullptr; }

signals:
    // The session manager asks to save: the session is about to end.
    void SessionEnding();
    // SIGTERM, SIGINT or SIGHUP: the process is asked to end now.
    void TerminateRequested();

private:
    void OnPipeReadable();

    QSocketNotifier* notifier = nullptr;
};
