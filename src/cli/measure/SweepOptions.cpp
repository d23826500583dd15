/*
 * Binds four command-line options straight to the caller's settings: parsing writes into them, and
 * the values they hold at this call become the defaults shown in the help. The settings must
 * therefore outlive the parse.
 */
#include "cli/measure/SweepOptions.h"

#include <CLI/CLI.hpp>

void DeclareSweepOptions(CLI::App& app, sonarith::measure::SweepSettings& settings)
{
    app.add_option("--start-hz", settings.startHz, "the sweep's start frequency (Hz, at least 1)")->capture_default_str();
    app.add_option("--end-hz", settings.endHz, "the sweep's end frequency (Hz, at most half the rate)")
        ->capture_default_str();
    app.add_option("--seconds", settings.seconds,
                   "the sweep's length before its rounding, which makes every harmonic arrive in phase")
        ->capture_default_str();
    app.add_option("--level-dbfs", settings.levelDbfs, "the sweep's peak re full scale (dBFS)")->capture_default_str();
}
