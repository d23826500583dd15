#pragma once

#include <cstdint>
#include <span>
#include <string>


#include <CLI/CLI.hpp>

struct SpectrumSettings;

// The spectrum command's picture: the spectrum window's plot of the last transform, in a view
// of width × height points painted one pixel per point. The defaults are the window's at its
// first opening after a first run.
struct SpectrumPlotOptions {
    std::string path; // --plot FILE.png; none: no picture
    std::int32_t width = 650;
    std::int32_t height = 400;
    double startHz = 0;
    double endHz = 20000;
    bool logAxis = false;
    bool fill = false;
    bool grid = true;
    float labelGrey = 1;
    bool viewOptionGiven = false; // any option but --plot: they need --plot
};

// Declares the picture options on the spectrum command; any but --plot sets viewOptionGiven.
void AddSpectrumPlotOptions(CLI::App& command, SpectrumPlotOptions& plot);

// Paints the plot of power (one transform's N bins), with the transform's settings and the
// plot's options, into the PNG file, whole; false, with the reason in error, when it cannot be written.
bool WriteSpectrumPlot(const SpectrumPlotOptions& plot, SpectrumSettings settings, std::span<const double> power,
                       std::string& error);
