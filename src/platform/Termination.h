#pragma once
// A request from outside to end the program: SIGTERM (or SIGINT, SIGHUP) on
// Linux; on Windows a console's close or a log-off or shutdown when the
// program has a console (a GUI program gets its windows closed by Qt).
//
// The handler runs on the thread that installed it, from its event loop,
// never inside the signal handler.

#include <functional>

// Installs the handler (replacing the previous one). Needs a Qt application
// object; the handler is removed with nullptr.
void onTerminationRequest(std::function<void()> handler);
