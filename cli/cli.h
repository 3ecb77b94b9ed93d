// The command-line front end: runs a script file headless and prints its summary (check) or its model
// (dump), draws its picture (render) or writes its solid (export). Exit codes: 0 success, 1 script error, 2 bad use or file.
#pragma once

#include <ostream>

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
