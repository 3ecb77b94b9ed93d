// sivek-cli: the modeller without a display.
#include <csignal>
#include <iostream>
#include <new>

#include "cli/cli.h"

int main(int argc, char** argv)
{
    // Under a file-size limit a write then fails with EFBIG and is reported like any other write error,
    // instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return RunCli(argc, argv, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "sivek-cli: mémoire insuffisante\n";
        return 2;
    }
}
