/*
 * Declares the options of the spectrum picture and paints it into a PNG without a window. Parsing
 * fills a SpectrumPlotOptions, noting whether any view option was used, and WriteSpectrumPlot
 * later lays those values over the transform's settings and has DrawSpectrum paint through a sink
 * backed by an image. A Qt application object exists just for the duration of that call.
 */
#include "cli/SpectrumPlotOptions.h"

#include "cli/CommandOptions.h"
#include "cli/PngFile.h"

#include "spectrum/SpectrumDrawing.h"
#include "spectrum/SpectrumSettings.h"
#include "ui/PainterDrawingSink.h"

#include <QGuiApplication>
#include <QImage>

namespace {

// Larger than any screen; the largest image takes 256 MiB.
constexpr std::int32_t kLargestSide = 8192;

} // namespace

void AddSpectrumPlotOptions(CLI::App& command, SpectrumPlotOptions& plot)
{
    AddValue(command, "--plot", "FILE.png", plot.path, FileName(),
             "paint the last transform as the spectrum window's plot draws it,\n"
             "into a PNG image (with --out, or instead of the CSV)");
    // The options of the view need --plot: each one given says so.
    const auto view = [&plot](CLI::Option* option) {
        // Runs as a value is parsed, so the flag is set even when the value given equals the
        // default.
        return option->each([&plot](const std::string&) { plot.viewOptionGiven = true; });
    };
    view(AddValue(command, "--width", "W", plot.width, WholeNumber(1, kLargestSide),
                  "the plot's width in pixels, 1 ... 8192 (default 650)"));
    view(AddValue(command, "--height", "H", plot.height, WholeNumber(1, kLargestSide),
                  "its height in pixels, 1 ... 8192 (default 400)"));
    view(AddValue(command, "--start-hz", "F", plot.startHz, FiniteNumber("a finite number of hertz"),
                  "the first frequency of the plot's linear axis (default 0)"));
    view(AddValue(command, "--end-hz", "F", plot.endHz, FiniteNumber("a finite number of hertz"),
                  "its last frequency (default 20000)"));
    view(AddSwitch(command, "--log", plot.logAxis, "a logarithmic axis from 1 Hz to about 20 kHz instead"));
    view(AddSwitch(command, "--fill", plot.fill, "filled columns instead of a line"));
    // The grid is on by default and this option turns it off, so it needs a callback that stores
    // false instead of a switch that stores true.
    view(command.add_flag_callback("--no-grid", [&plot] { plot.grid = false; },
                                   "no frequency and level lines and no labels")
             ->trigger_on_parse());
    const ValueReader<float> grey{"a number from 0 (black) to 1 (white)",
                                  [](std::string_view text) -> std::optional<float> {
                                      const std::optional<double> value = ParseNumber(text);
                                      // Written as a negated range test so that a NaN, for which
                                      // both comparisons are false, is refused too.
                                      if (!value || !(*value >= 0 && *value <= 1))
                                          return std::nullopt;
                                      return float(*value);
                                  }};
    view(AddValue(command, "--label-grey", "G", plot.labelGrey, grey,
                  "the labels' grey from 0 (black) to 1 (white, the default)"));
}

// Takes settings by value: the view fields changed below stay in this copy, and the fields that
// describe the transform pass through as they were.
bool WriteSpectrumPlot(const SpectrumPlotOptions& plot, SpectrumSettings settings, std::span<const double> power,
                       std::string& error)
{
    // The labels' text needs Qt's GUI side: an application on the offscreen platform, which
    // needs no display.
    char name[] = "sonarith-cli", platformOption[] = "-platform", platform[] = "offscreen";
    // Qt keeps referring to the argument count and strings while the application exists, so they
    // are local variables declared before it, in writable arrays. The count of 3 leaves out the
    // closing null.
    char* arguments[] = {name, platformOption, platform, nullptr};
    int argumentCount = 3;
    // Must be constructed before any text is drawn and last until the painting is done. Qt allows
    // one application object at a time, so the caller must not have another.
    const QGuiApplication application(argumentCount, arguments);

    settings.startHz = plot.startHz;
    settings.endHz = plot.endHz;
    settings.logMode = plot.logAxis;
    settings.fillMode = plot.fill;
    settings.gridMode = plot.grid;
    settings.labelGrey = plot.labelGrey;
    // The view's size in points equals the image's size in pixels, so the drawing fills the image
    // without scaling.
    const QImage image = PaintedImage(plot.width, plot.height, [&](sonarith::DrawingSink& sink) {
        DrawSpectrum(sink, {double(plot.width), double(plot.height)}, settings, power);
    });
    return WritePngFile(image, plot.path, error);
}
