// The main of the benchmarks that paint: images only, on Qt's offscreen platform (no display
// needed), with an application for the fonts, and the log silenced.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <string_view>

#include "base/Log.h"

int main(int argc, char** argv)
{
    sonarith::SetLogSink([](std::string_view) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
