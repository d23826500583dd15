/*
 * Turns a digital level into analogue voltage levels for display.
 */
#include "measure/Calibration.h"

#include <cmath>
#include <cstdio>

std::string VoltageLevels(double dbfs, double fullScaleVolts)
{
    if (!(fullScaleVolts > 0) || !std::isfinite(dbfs))
        return {};
    // At 2 V full scale, -6 dBFS gives 0.02 dBV and 2.24 dBu.
    const double dbv = dbfs + 20 * std::log10(fullScaleVolts);
    const double dbu = dbv - 20 * std::log10(kDbuReferenceVolts);
    char text[64];
    std::snprintf(text, sizeof text, " (%.2f dBV, %.2f dBu)", dbv, dbu);
    return text;
}
