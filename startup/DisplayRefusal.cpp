/*
 * Turns a refused X connection, which Qt would end with an abort, into an orderly exit. The
 * message handler works in two steps: the refusal warning stores the display name and sets a flag,
 * and the next fatal message, if the flag is still up, prints the text, runs the hand-over and
 * exits. The handler has to be installed before Qt connects, and the flag has to be cleared once
 * Qt has gone on.
 */
#include "DisplayRefusal.h"

#include "LogManager.h"
#include "startup.h"

#include <QtGlobal>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <unistd.h>

namespace
{
// What the X platform plugin says when its connection fails; the display's
// name follows. The platform plugin's own lines come after it, then the fatal one.
constexpr const char* XCB_CATEGORY       = "qt.qpa.xcb";
constexpr const char* PLUGIN_CATEGORY    = "qt.qpa.plugin";
constexpr const char* XCB_REFUSED_PREFIX = "could not connect to display";

std::atomic<QtMessageHandler> previous_handler{nullptr};
std::mutex                    refused_mutex;
std::string                   refused_display;
std::atomic<bool>             refused{false};
std::function<void()>         refusal_hand_over;   // under refused_mutex

bool InCategory(const QMessageLogContext& context, const char* category)
{
    return context.category && std::strcmp(context.category, category) == 0;
}

[[noreturn]] void EndAsUnreachable()
{
    std::string           display;
    std::function<void()> hand_over;
    {
        // Both values are copied out so that the hand-over runs with the mutex free; it could
        // otherwise deadlock by setting a new one.
        std::lock_guard<std::mutex> lock(refused_mutex);
        display   = refused_display;
        hand_over = refusal_hand_over;
    }
    std::string text = UnreachableDisplayText(display, false);
    // Info: the terminal gets the message below, the log this line.
    LOG_INFO("[startup] The X server refused the window's connection to \"%s\"", display.c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if(hand_over)
    {
        hand_over();
    }
    LogManager::Get()->FlushToFile();
    // _exit skips the stdio clean-up of a normal exit, so buffered output has to be flushed here.
    std::fflush(nullptr);
    ::_exit(hand_over ? 0 : 1);
}

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if(type == QtWarningMsg && InCategory(context, XCB_CATEGORY) && text.startsWith(QLatin1String(XCB_REFUSED_PREFIX)))
    {
        const char* env_display = std::getenv("DISPLAY");
        // A text of "could not connect to display :5" leaves ":5". With no name after the prefix,
        // DISPLAY is used if it is set.
        std::string display     = text.mid(static_cast<int>(std::strlen(XCB_REFUSED_PREFIX))).trimmed().toStdString();
        {
            std::lock_guard<std::mutex> lock(refused_mutex);
            refused_display = display.empty() && env_display ? env_display : display;
        }
        refused = true;
        LOG_INFO("[startup] Qt: %s", text.toUtf8().constData());
        return;
    }
    // Without a refusal before it, a fatal message keeps its usual path through the previous
    // handler.
    if(refused && type == QtFatalMsg)
    {
        EndAsUnreachable();
    }
    if(refused && InCategory(context, PLUGIN_CATEGORY))
    {
        // "Could not load the Qt platform plugin": the refusal says it better.
        return;
    }
    if(QtMessageHandler next = previous_handler.load())
    {
        next(type, context, text);
    }
}
}

void SetDisplayRefusalHandOver(std::function<void()> hand_over)
{
    std::lock_guard<std::mutex> lock(refused_mutex);
    refusal_hand_over = std::move(hand_over);
}

void ClearDisplayRefusal()
{
    refused = false;
}

void InstallDisplayRefusalHandler()
{
    static std::once_flag installed;
    std::call_once(installed, [] { previous_handler.store(qInstallMessageHandler(OnQtMessage)); });
}
