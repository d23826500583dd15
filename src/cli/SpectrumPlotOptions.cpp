/*
 * Turns the picture options into a SpectrumPlotOptions and paints one transform from it into a PNG
 * image. TakeSpectrumPlotOption is called for one argument at a time: it sets flags itself, sends
 * options with a value through ParsePlotValue, and reports an argument it doesn't know as not its
 * own. WriteSpectrumPlot then lays the collected view over the transform's settings and draws
 * offscreen. The plot struct is the only state that passes between the two steps.
 */
#include "cli/SpectrumPlotOptions.h"

#include "spectrum/SpectrumDrawing.h"
#include "spectrum/SpectrumSettings.h"
#include "ui/PainterDrawingSink.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

namespace {

// Larger than any screen; the largest image takes 256 MiB.
constexpr std::int32_t kLargestSide = 8192;

// The picture options that take a value, and what each value must be.
bool ParsePlotValue(const std::string& option, const std::string& value, SpectrumPlotOptions& plot,
                    std::string& error)
{
    // Returns false so that it can stand after || as the failing branch: error is written only
    // when the parse before it failed.
    const auto need = [&](const std::string& what) {
        error = option + " takes " + what + ", not \"" + value + "\"";
        return false;
    };
    const std::string side = "a whole number from 1 to " + std::to_string(kLargestSide);
    // The assignment yields the path, so an empty value is refused in the same expression.
    // Returning here keeps --plot from counting as a view option.
    if (option == "--plot")
        return !(plot.path = value).empty() || need("the name of a PNG file");
    plot.viewOptionGiven = true;
    if (option == "--width")
        return ParseInteger(value, 1, kLargestSide, plot.width) || need(side);
    if (option == "--height")
        return ParseInteger(value, 1, kLargestSide, plot.height) || need(side);
    if (option == "--start-hz")
        return ParseFiniteNumber(value, plot.startHz) || need("a finite number of hertz");
    if (option == "--end-hz")
        return ParseFiniteNumber(value, plot.endHz) || need("a finite number of hertz");
    if (option == "--label-grey") {
        double grey = 0;
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!ParseNumber(value, grey) || !(grey >= 0 && grey <= 1))
            return need("a number from 0 (black) to 1 (white)");
        plot.labelGrey = float(grey);
        return true;
    }
    return false;
}

// Has to name the same options as ParsePlotValue: one listed only here would end as bad usage with
// no message, and one listed only there would never be reached.
bool TakesValue(const std::string& option)
{
    for (const char* name : {"--plot", "--width", "--height", "--start-hz", "--end-hz", "--label-grey"})
        if (option == name)
            return true;
    return false;
}

} // namespace

// The limits and defaults are written out as text, so they must be changed together with
// kLargestSide and the defaults in SpectrumPlotOptions.
const char* const kSpectrumPlotUsage =
    "  --plot FILE.png       paint the last transform as the spectrum window's plot draws it,\n"
    "                        into a PNG image (with --out, or instead of the CSV)\n"
    "  --width W             the plot's width in pixels, 1 ... 8192 (default 650)\n"
    "  --height H            its height in pixels, 1 ... 8192 (default 400)\n"
    "  --start-hz F          the first frequency of the plot's linear axis (default 0)\n"
    "  --end-hz F            its last frequency (default 20000)\n"
    "  --log                 a logarithmic axis from 1 Hz to about 20 kHz instead\n"
    "  --fill                filled columns instead of a line\n"
    "  --no-grid             no frequency and level lines and no labels\n"
    "  --label-grey G        the labels' grey from 0 (black) to 1 (white, the default)\n";

OptionMatch TakeSpectrumPlotOption(const CommandArguments& arguments, std::size_t& index, SpectrumPlotOptions& plot,
                                   std::string& error)
{
    const std::string& option = arguments[index];
    if (option == "--log" || option == "--fill" || option == "--no-grid") {
        if (option == "--log")
            plot.logAxis = true;
        else if (option == "--fill")
            plot.fill = true;
        else
            plot.grid = false;
        plot.viewOptionGiven = true;
        return OptionMatch::kTaken;
    }
    // Leaves index, plot and error untouched, so the caller can still try the argument as
    // something else.
    if (!TakesValue(option))
        return OptionMatch::kNotMine;
    std::string value;
    if (!TakeOptionValue(arguments, index, value, error) || !ParsePlotValue(option, value, plot, error))
        return OptionMatch::kBadUsage;
    return OptionMatch::kTaken;
}

bool WriteSpectrumPlot(const SpectrumPlotOptions& plot, SpectrumSettings settings, std::span<const double> power,
                       std::string& error)
{
    // The labels' text needs Qt's GUI side: an application on the offscreen platform, which
    // needs no display.
    char name[] = "sonarith-cli", platformOption[] = "-platform", platform[] = "offscreen";
    // Laid out like main's argv, with a closing null that the count of 3 leaves out.
    // QGuiApplication keeps referring to the count and the array, so both are declared before it
    // and outlive it.
    char* arguments[] = {name, platformOption, platform, nullptr};
    int argumentCount = 3;
    const QGuiApplication application(argumentCount, arguments);

    // settings is this function's own copy: the view fields are overwritten here, while the others
    // still describe the transform.
    settings.startHz = plot.startHz;
    settings.endHz = plot.endHz;
    settings.logMode = plot.logAxis;
    settings.fillMode = plot.fill;
    settings.gridMode = plot.grid;
    settings.labelGrey = plot.labelGrey;
    const QImage image = PaintedImage(plot.width, plot.height, [&](sonarith::DrawingSink& sink) {
        DrawSpectrum(sink, {double(plot.width), double(plot.height)}, settings, power);
    });
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing picture as it was.
    QSaveFile file(QFile::decodeName(plot.path.c_str()));
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
        return true;
    error = file.errorString().toStdString();
    return false;
}
