// The command-line front end: check, dump (and render) a script file headless.
#pragma once

int RunCli(int argc, char** argv);
