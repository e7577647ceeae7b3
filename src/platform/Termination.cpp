#include "platform/Termination.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

std::function<void()>& handlerSlot()
{
    static std::function<void()> handler;
    return handler;
}

void runHandler()
{
    if (const std::function<void()> h = handlerSlot())
        h();
}

#ifdef Q_OS_WIN

BOOL WINAPI consoleHandler(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_CLOSE_EVENT && type != CTRL_LOGOFF_EVENT && type != CTRL_SHUTDOWN_EVENT
        && type != CTRL_BREAK_EVENT)
        return FALSE;
    if (!handlerSlot())
        return FALSE;
    // This runs on a thread of the system's: the work is handed over.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &runHandler, Qt::QueuedConnection);
    return TRUE;
}

void install()
{
    static bool done = false;
    if (!done)
        done = SetConsoleCtrlHandler(consoleHandler, TRUE) != 0;
}

void uninstall()
{
    // consoleHandler passes the event on (FALSE) once there is no handler.
}

#else

// The signal handler only writes a byte; the notifier reads it in the event
// loop (the usual self-pipe: nothing else is safe inside a signal handler).
int g_fds[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    // Nothing can be done about a failed write inside a signal handler.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &c, 1);
}

void setSignals(void (*action)(int))
{
    struct sigaction sa { };
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

void install()
{
    static QPointer<QSocketNotifier> notifier;
    if (!notifier) {
        if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
            return;
        notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier.data(), &QSocketNotifier::activated, [] {
            char c;
            // The byte only says that a signal came; what it holds does not matter.
            [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &c, 1);
            runHandler();
        });
    }
    setSignals(onSignal);
}

// Without a handler the signals end the program as they normally do.
void uninstall()
{
    setSignals(SIG_DFL);
}

#endif

} // namespace

void onTerminationRequest(std::function<void()> handler)
{
    handlerSlot() = std::move(handler);
    if (handlerSlot())
        install();
    else
        uninstall();
}
