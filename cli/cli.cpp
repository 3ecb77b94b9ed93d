#include "cli/cli.h"
int RunCli(int, char**) { return 0; }
