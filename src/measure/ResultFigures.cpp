/*
 * Writes each measurement's results into a JSON object under fixed key names, one function per
 * kind of measurement. The functions add to an object the caller owns, so a caller can put its own
 * entries beside them. Units are part of the key names, and anyone reading the output depends on
 * those names.
 */
#include "measure/ResultFigures.h"

namespace sonarith::measure {

void AddToneFigures(JsonObject& figures, const ToneResult& tone)
{
    figures.Add("fundamental_hz", tone.fundamentalHz)
        .Add("level_dbfs", tone.levelDbfs)
        .Add("thd_db", tone.thdDb)
        .Add("thd_percent", tone.thdPercent)
        .Add("thd_n_db", tone.thdNDb)
        .Add("thd_n_percent", tone.thdNPercent)
        .Add("residual_dbfs", tone.residualDbfs)
        .Add("harmonics_db", tone.harmonicsDb)
        .Add("band_low_hz", kBandLowHz)
        .Add("band_high_hz", tone.bandHighHz);
}

void AddNoiseFigures(JsonObject& figures, const NoiseResult& noise)
{
    // For an all-zero record the three levels are minus infinity, and the flag tells that this was
    // measured.
    figures.Add("rms_dbfs", noise.rmsDbfs)
        .Add("rms_dbfs_a", noise.rmsDbfsA)
        .Add("peak_dbfs", noise.peakDbfs)
        .Add("band_low_hz", kBandLowHz)
        .Add("band_high_hz", noise.bandHighHz)
        .AddFlag("digital_silence", noise.digitalSilence);
}

void AddImdFigures(JsonObject& figures, ImdStandard standard, const ImdResult& imd)
{
    // Any standard other than Smpte is written as "ccif", so a further one would need its own
    // case.
    figures.Add("standard", standard == ImdStandard::Smpte ? "smpte" : "ccif")
        .Add("imd_db", imd.imdDb)
        .Add("imd_percent", imd.imdPercent);
}

void AddCrosstalkFigures(JsonObject& figures, const CrosstalkResult& crosstalk, const std::string& channel,
                         const std::string& driven)
{
    figures.Add("channel", channel)
        .Add("driven", driven)
        .Add("frequency_hz", crosstalk.frequencyHz)
        .Add("crosstalk_db", crosstalk.crosstalkDb)
        .AddFlag("digital_silence", crosstalk.digitalSilence);
}

void AddResponseSummary(JsonObject& summary, const SynchronizedSweep& sweep, double latencySamples,
                        std::optional<double> startUpSamples, const std::string& channel)
{
    const SweepSettings& settings = sweep.settings();
    // Given in samples and in seconds: 480 samples at 48000 Hz are 0.01 s.
    summary.Add("latency_samples", latencySamples).Add("latency_seconds", latencySamples / settings.sampleRate);
    // Without a value the key is left out altogether, so a reader has to allow for its absence.
    if (startUpSamples)
        summary.Add("start_up_samples", *startUpSamples);
    // The sweep's own length is written next to the length asked for in the settings, as two
    // separate figures.
    summary.Add("start_hz", settings.startHz)
        .Add("end_hz", settings.endHz)
        .Add("sweep_seconds", sweep.sweepSeconds())
        .Add("requested_seconds", settings.seconds)
        .Add("level_dbfs", settings.levelDbfs)
        .Add("sample_rate_hz", settings.sampleRate)
        .Add("channel", channel);
}

} // namespace sonarith::measure
