#pragma once
// The few console services the command-line tools need.

#include <QString>

#include <cstdio>

namespace console {

// Whether the stream is an interactive terminal.
bool isTerminal(FILE* stream);

// Shows the prompt on stderr and reads one line from stdin without echoing
// it when stdin is a terminal. Returns a null string at end of input.
QString readSecret(const QString& prompt);

}
