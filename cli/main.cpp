// sivek-cli: the modeller without a display.
#include <iostream>
#include <new>

#include "cli/cli.h"

int main(int argc, char** argv)
{
    try {
        return RunCli(argc, argv, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "sivek-cli: mémoire insuffisante\n";
        return 2;
    }
}
