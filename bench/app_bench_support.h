// What the benchmarks of the desktop program share: the program started on an example with its dialogs
// answered, and a main() that runs the benchmarks on the offscreen platform with settings of their own.
#pragma once

#include <QString>
#include <memory>

#include "app/application.h"
#include "app/qt_host.h"

struct BenchProgram {
    QtHost host;
    ScriptedAnswers scripted;
    std::unique_ptr<SivekWindows> windows;

    // example: a file name in examples/.
    explicit BenchProgram(const QString& example);
    ~BenchProgram();
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;
};

int RunAppBenchmarks(int argc, char** argv);
