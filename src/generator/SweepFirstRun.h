#pragma once

// The sweep window's values written on a first run; the command-line tool's sweep starts from
// them too. Everything else of the sweep starts at 0: silent and off. A stored start, end,
// rate or amplitude that is NaN loads as its first-run value.
inline constexpr double kFirstRunSweepStartHz = 20.0;
inline constexpr double kFirstRunSweepEndHz = 20000.0;
inline constexpr double kFirstRunSweepRate = 90000.0;
inline constexpr double kFirstRunSweepAmplitude = 0.0;
