// Sleep notices from systemd-logind.
#include "platform/SuspendResumeListener.h"

#include "LogManager.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <mutex>

namespace
{
const char* const LOGIND_SERVICE   = "org.freedesktop.login1";
const char* const LOGIND_PATH      = "/org/freedesktop/login1";
const char* const LOGIND_INTERFACE = "org.freedesktop.login1.Manager";
// logind answers in milliseconds; never let a stuck bus block the GUI thread long.
constexpr int     LOGIND_CALL_TIMEOUT_MS = 2000;

// QObject comes first among the bases because moc requires it, and the slot depends on the
// meta-object that gives the class.
class LogindSleepNotifier : public QObject, public SleepNotifier
{
    Q_OBJECT

public:
    ~LogindSleepNotifier() override
    {
        if(connected)
        {
            QDBusConnection::systemBus().disconnect(LOGIND_SERVICE, LOGIND_PATH, LOGIND_INTERFACE, "PrepareForSleep",
                                                    this, SLOT(PrepareForSleep(bool)));
        }
    }

    bool Start(std::function<void(bool)> callback) override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if(!bus.isConnected())
        {
            // The flag is shared by all notifiers of the process, so a second one without a bus
            // stays silent.
            static std::once_flag logged;
            std::call_once(logged, [] {
                LOG_INFO("[SuspendResumeListener] No system bus; suspend and resume are not watched");
            });
            return false;
        }
        // The callback is stored before the signal is connected, so a notice can't find it empty.
        prepare   = std::move(callback);
        connected = bus.connect(LOGIND_SERVICE, LOGIND_PATH, LOGIND_INTERFACE, "PrepareForSleep", this,
                                SLOT(PrepareForSleep(bool)));
        if(!connected)
        {
            LOG_WARNING("[SuspendResumeListener] Cannot watch logind: %s",
                        bus.lastError().message().toStdString().c_str());
        }
        return connected;
    }

    void HoldSleep() override
    {
        // A lock already held is kept, which makes repeated calls harmless and takes no second
        // lock from logind.
        if(inhibitor.isValid())
        {
            return;
        }
        QDBusInterface manager(LOGIND_SERVICE, LOGIND_PATH, LOGIND_INTERFACE, QDBusConnection::systemBus());
        // The call below waits for its answer on the calling thread, so the limit has to be set
        // before it.
        manager.setTimeout(LOGIND_CALL_TIMEOUT_MS);
        QDBusReply<QDBusUnixFileDescriptor> reply = manager.call(
            "Inhibit", "sleep", "Lumivex", "Set the lighting before the system sleeps", "delay");
        // On failure the descriptor stays invalid, so the next HoldSleep asks again instead of
        // returning early.
        if(!reply.isValid())
        {
            LOG_WARNING("[SuspendResumeListener] No sleep delay lock: %s", reply.error().message().toStdString().c_str());
            return;
        }
        // The copy shares the descriptor with the reply, so it stays open when the reply goes out
        // of scope.
        inhibitor = reply.value();
    }

    void ReleaseSleep() override
    {
        // The descriptor is closed with its last copy, which lets the sleep go on.
        inhibitor = QDBusUnixFileDescriptor();
    }

private slots:
    // Start and the destructor name this slot in a string that is matched at run time. Renaming it
    // or changing its parameter still compiles, but the connection then fails.
    void PrepareForSleep(bool sleeping)
    {
        if(prepare)
        {
            prepare(sleeping);
        }
    }

private:
    std::function<void(bool)> prepare;
    QDBusUnixFileDescriptor   inhibitor;
    bool                      connected = false;
};
}

std::unique_ptr<SleepNotifier> MakeLogindSleepNotifier()
{
    return std::make_unique<LogindSleepNotifier>();
}

#include "SuspendResumeListener_Linux.moc"
