#pragma once

#include <core/HeapReuse.h>

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>

// Runs the registered benchmarks inside a widget application on the offscreen
// platform (unless another platform is asked for); `beforeExit` runs while the
// application still exists, for what must be taken down before it.
inline int RunOffscreenBenchmarks(int argc, char** argv,
                                  const std::function<void()>& beforeExit = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does at its start.
    HeapReuse::Configure();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}
