#include "TerminalInput.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace orbika {

namespace {

termios savedTerminal;
volatile std::sig_atomic_t echoIsOff = 0;

void restoreEcho()
{
    if (echoIsOff) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        echoIsOff = 0;
    }
}

// Without this, Ctrl+C at the prompt would leave the shell typing blind.
extern "C" void restoreEchoAndDie(int signal)
{
    restoreEcho();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

bool stdinIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

QByteArray readHiddenLine(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);

    const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    if (tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        for (const int s : stopSignals)
            std::signal(s, restoreEchoAndDie);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL; // the Enter key still moves to the next line
        echoIsOff = 1;
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0)
            echoIsOff = 0;
    }

    // Reserved up front so that no reallocation leaves a copy of the password behind.
    QByteArray line;
    line.reserve(1024);
    char c = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        line.append(c);
        if (c == '\n')
            break;
    }
    c = 0;

    restoreEcho();
    for (const int s : stopSignals)
        std::signal(s, SIG_DFL);
    return line;
}

} // namespace orbika
