#pragma once

#include <span>
#include <string>

namespace sonarith::measure {

// Why a recording cannot be measured: "silent" when its peak is below silenceDbfs (a digital
// zero when silenceDbfs is -inf), "clips" when two samples in a row reach full scale (a
// 16-bit converter's largest code or beyond). Empty when neither.
std::string RecordingProblem(std::span<const double> samples, double silenceDbfs);

// The silence threshold of the analyses that need a signal to measure.
inline constexpr double kSilenceDbfs = -100.0;

} // namespace sonarith::measure
