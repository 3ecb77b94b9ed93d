// sivek-cli: the modeller without a display.
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) { return RunCli(argc, argv, std::cout, std::cerr); }
