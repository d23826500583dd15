/*
 * Turns the generator's state into the text of a status line and tells whether anything is
 * audible. The text is put together from translated parts: muting, what plays and on which device,
 * a finished one-shot sweep, and the recording. SweepWatch supplies the sweep's activity by
 * comparing successive looks at the generator, so its answer depends on the looks before.
 */
#include "generator/StatusLine.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("StatusLine", text);
}

bool SweepPlays(SweepActivity sweep)
{
    return sweep == SweepActivity::Playing || sweep == SweepActivity::OneShotPlaying;
}

QString WhatPlays(int channels, SweepActivity sweep)
{
    const bool sweepPlays = SweepPlays(sweep);
    if (channels == 0 && !sweepPlays)
        return Tr("Nothing playing");
    const QString sweepName = sweep == SweepActivity::OneShotPlaying ? Tr("a one-shot sweep") : Tr("the sweep");
    if (channels == 0) {
        // The name is worded for mid-sentence; standing first it needs a capital, as in "The sweep
        // playing".
        QString alone = sweepName;
        alone[0] = alone[0].toUpper();
        return Tr("%1 playing").arg(alone);
    }
    const QString channelCount = channels == 1 ? Tr("1 channel") : Tr("%1 channels").arg(channels);
    return sweepPlays ? Tr("%1 and %2 playing").arg(channelCount, sweepName) : Tr("%1 playing").arg(channelCount);
}

// m:ss, or h:mm:ss from an hour on.
QString Duration(std::uint64_t seconds)
{
    // Pads to two digits, so 65 seconds read 1:05 and 3725 seconds read 1:02:05.
    const auto twoDigits = [](std::uint64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const std::uint64_t hours = seconds / 3600;
    const std::uint64_t minutes = seconds / 60 % 60;
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(twoDigits(seconds % 60));
    return QStringLiteral("%1:%2:%3").arg(hours).arg(twoDigits(minutes), twoDigits(seconds % 60));
}

} // namespace

bool Sounds(const GeneratorStatus& status)
{
    return !status.muted && (status.channelsPlaying > 0 || SweepPlays(status.sweep));
}

QString StatusLineText(const GeneratorStatus& status)
{
    QStringList parts;
    if (status.muted)
        parts << Tr("Output muted");
    const QString what = WhatPlays(status.channelsPlaying, status.sweep);
    // Both texts go into one arg call, so a "%1" inside a device name is not taken for a
    // placeholder.
    parts << (status.device.isEmpty() ? Tr("%1 (no output device)").arg(what) : Tr("%1 on %2").arg(what, status.device));
    if (status.sweep == SweepActivity::OneShotEnded)
        parts << Tr("One-shot sweep finished");
    if (!status.recordingFile.isEmpty())
        parts << Tr("Recording “%1”: %2").arg(status.recordingFile, Duration(status.recordedSeconds));
    return parts.join(QStringLiteral(" · "));
}

// Follows a one-shot through Asked, Running and Ended. With the sweep off, a request whose pass is
// never seen gives OneShotPlaying on the first look and OneShotEnded on the next.
SweepActivity SweepWatch::Look(std::uint64_t oneShotRequests, bool oneShotUnderWay, bool sweepEnabled)
{
    if (oneShotRequests != requestsSeen_) {
        requestsSeen_ = oneShotRequests;
        oneShot_ = OneShot::Asked;
    }
    if (oneShotUnderWay) {
        oneShot_ = OneShot::Running;
        return SweepActivity::OneShotPlaying;
    }
    if (oneShot_ == OneShot::Asked) {
        // Asked for and seen neither waiting nor running: either its pass ran between two
        // looks, or the render thread is between taking the request and starting the pass.
        // One more look tells them apart.
        oneShot_ = OneShot::Running;
        return SweepActivity::OneShotPlaying;
    }
    // Forgets any earlier one-shot, so turning the sweep off later gives Off, not OneShotEnded.
    if (sweepEnabled) {
        oneShot_ = OneShot::None;
        return SweepActivity::Playing;
    }
    // Ended then persists from look to look until a new request, a running pass or an enabled
    // sweep replaces it.
    if (oneShot_ == OneShot::Running)
        oneShot_ = OneShot::Ended;
    return oneShot_ == OneShot::Ended ? SweepActivity::OneShotEnded : SweepActivity::Off;
}
