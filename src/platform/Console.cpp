/*
 * Reads a line from stdin with terminal echo turned off, and tells whether a stream is a terminal,
 * using console calls on Windows and termios elsewhere. readSecret prints the prompt first and
 * then creates a NoEcho guard. The guard's destructor restores the saved mode and ends the line on
 * stderr, since the newline the user typed was not echoed.
 */
#include "platform/Console.h"

#include <QTextStream>

#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace console {

bool isTerminal(FILE* stream)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

namespace {

// Turns echo off on stdin while alive, when stdin is a terminal.
class NoEcho {
public:
    NoEcho()
    {
        if (!isTerminal(stdin))
            return;
#ifdef Q_OS_WIN
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        if (GetConsoleMode(m_handle, &m_mode))
            m_active = SetConsoleMode(m_handle, m_mode & ~DWORD(ENABLE_ECHO_INPUT)) != 0;
#else
        if (tcgetattr(STDIN_FILENO, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH discards input that is still pending when the mode changes, so keys typed
            // before the prompt appeared are dropped rather than read.
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
#endif
    }
    ~NoEcho()
    {
        // When stdin is not a terminal or the mode could not be changed, there is nothing to
        // restore and no newline is written.
        if (!m_active)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(m_handle, m_mode);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
        std::fputc('\n', stderr);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    bool m_active = false;
#ifdef Q_OS_WIN
    HANDLE m_handle = nullptr;
    DWORD m_mode = 0;
#else
    termios m_saved {};
#endif
};

} // namespace

QString readSecret(const QString& prompt)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    NoEcho quiet;
    std::string line;
    int c;
    // Carriage returns are skipped so that a CRLF line gives the same text as an LF line.
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        if (c != '\r')
            line.push_back(char(c));
    // The result is null only when input ends before any character; a last line without a newline
    // still returns its text.
    if (c == EOF && line.empty())
        return QString();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

}
