// The started program of the desktop benchmarks and their main().
#include "app_bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/drawing_window.h"

BenchProgram::BenchProgram(const QString& example)
{
    host.UseScriptedAnswers(&scripted);
    windows = std::make_unique<SivekWindows>(&host, QStringList{QString(SIVEK_EXAMPLES_DIR "/") + example});
    // The drawing window comes up once the main window is on the screen.
    if (!QTest::qWaitFor([this] { return windows->form2->isVisible(); })) qFatal("the drawing window did not come up");
}

BenchProgram::~BenchProgram()
{
    windows.reset();
    host.UseScriptedAnswers(nullptr);
}

int RunAppBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The offscreen platform says at every raise of a window that it cannot: nothing to measure.
    QLoggingCategory::setFilterRules("default.warning=false");
    // The program notes its command-line file among the recent files: not in the user's own settings.
    const QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
