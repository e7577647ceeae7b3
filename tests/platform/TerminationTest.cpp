// A request to end the program (SIGTERM) reaches the handler through the
// event loop, not inside the signal handler.
#include "platform/Termination.h"

#include "support/TestApplication.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>

TEST(Termination, SigtermRunsTheHandlerFromTheEventLoop)
{
    testApplication();
    int calls = 0;
    onTerminationRequest([&calls] { ++calls; });
    for (int sig : {SIGTERM, SIGINT}) {
        const int before = calls;
        ::raise(sig);
        EXPECT_EQ(calls, before); // nothing ran inside the signal handler
        for (int i = 0; i < 1000 && calls == before; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        EXPECT_EQ(calls, before + 1) << sig;
    }
    onTerminationRequest(nullptr);
    struct sigaction now { };
    sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL); // ends the program again, as it normally would
}
#endif
