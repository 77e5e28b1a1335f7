// The calculator program: opens the window and runs until it is closed.
#include <iostream>

#ifndef _WIN32
#include <csignal>
#endif

#include "calculator_app.hpp"

int main() {
#ifndef _WIN32
    // A closed standard output or error must not end the program: the traces
    // and messages are best effort, and their failed writes are dropped.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return calc::ui::run_calculator(std::cout, std::cerr);
}
