// Where the desktop program finds the files that come with it, the help Sivek.chm and the examples: beside the
// program in a build folder, or in the data folder of an installed tree, found from the program's own place so
// that the tree works under any installation prefix.
#pragma once

#include <QString>

// NAME beside the program, or in the installed data folder when only that holds it; beside the program when
// neither does, so that a message names the place a build folder uses.
QString ProgramFilePath(const QString& programFolder, const QString& name);
// The same for the running program.
QString ProgramFilePath(const QString& name);
