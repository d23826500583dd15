#pragma once

#include <vector>

#include "measure/ResponseTable.h"

// The magnitude smoothed over a fraction of an octave (1/fraction; 0 leaves it as it is), as
// REW does it: each row's magnitude becomes the mean power of the rows within half the
// fraction on either side of it (a log-frequency window, the rows being log-spaced). The
// harmonics are left as they are.
std::vector<ResponseRow> SmoothedResponse(const std::vector<ResponseRow>& rows, int fraction);

// The magnitude at hz, linear in log frequency between rows; none outside them.
std::optional<double> MagnitudeAt(const std::vector<ResponseRow>& rows, double hz);
