#pragma once

#include <string>

// A loop's calibration, as REW and APx give it: the output's RMS voltage for a full-scale
// sine (0 dBFS), and the input's RMS voltage that reads as a full-scale sine; 0 where the
// device is not calibrated.
struct Calibration {
    double outputVolts = 0;
    double inputVolts = 0;
};

// 0 dBu is the voltage that dissipates 1 mW in 600 Ω: √0.6 V.
inline constexpr double kDbuReferenceVolts = 0.7745966692414834;

// A level in dBFS as " (… dBV, … dBu)" at the full-scale voltage, or nothing without one.
std::string VoltageLevels(double dbfs, double fullScaleVolts);
