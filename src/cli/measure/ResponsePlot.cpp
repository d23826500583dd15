/*
 * Draws the response and its second and third harmonics over a logarithmic frequency axis and
 * saves the picture as a PNG. The decibel range is worked out first from the finite values of the
 * three curves, then fixed in an Axes, which the grid and the curves share to turn values into
 * pixels. The painting order matters: grid, then curves clipped to the plot, then the legend on
 * top. A Qt application object lives for the length of the call, because drawing text needs one.
 */
#include "cli/measure/ResponsePlot.h"

#include "cli/PngFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 1200, kHeight = 720;
// The margins leave a plot of 1090 by 610 pixels, with room for the labels at the left and below
// and the title above.
constexpr int kLeft = 80, kRight = 30, kTop = 50, kBottom = 60;
constexpr double kGridDb = 10;
// The axis never spans more than this, so that a deep notch does not flatten the rest.
constexpr double kDeepestSpanDb = 140;

struct Axes {
    double lowHz, highHz, bottomDb, topDb;
    QRectF plot;

    double X(double hz) const
    {
        // Equal ratios take equal widths: from 20 Hz to 20 kHz, 200 Hz is a third of the way, at
        // about x = 443. lowHz must be above 0 and differ from highHz.
        return plot.left() + plot.width() * std::log(hz / lowHz) / std::log(highHz / lowHz);
    }
    double Y(double db) const
    {
        // Pixels count downwards, so the distance is taken from topDb: with an axis from 10 down
        // to -130 dB, 0 dB lies at about y = 94.
        return plot.top() + plot.height() * (topDb - db) / (topDb - bottomDb);
    }
};

QString FrequencyLabel(double hz)
{
    return hz >= 1000 ? QString::number(hz / 1000) + " kHz" : QString::number(hz) + " Hz";
}

void DrawGrid(QPainter& painter, const Axes& axes)
{
    const QPen major(QColor(190, 190, 190), 1), minor(QColor(230, 230, 230), 1);
    painter.setPen(Qt::black);
    // Starts at the power of ten at or below the low end, so 20 Hz starts from 10 and the check
    // inside skips the 10 Hz line.
    for (double decade = std::pow(10.0, std::floor(std::log10(axes.lowHz))); decade <= axes.highHz; decade *= 10) {
        for (int step = 1; step <= 9; ++step) {
            const double hz = decade * step;
            if (hz < axes.lowHz || hz > axes.highHz)
                continue;
            const double x = axes.X(hz);
            painter.setPen(step == 1 ? major : minor);
            painter.drawLine(QPointF(x, axes.plot.top()), QPointF(x, axes.plot.bottom()));
            // Labels only at 1, 2 and 5 of a decade, as the lines above 5 are too close together
            // for text.
            if (step == 1 || step == 2 || step == 5) {
                painter.setPen(Qt::black);
                painter.drawText(QRectF(x - 40, axes.plot.bottom() + 6, 80, 20), Qt::AlignHCenter, FrequencyLabel(hz));
            }
        }
    }
    // topDb is a whole multiple of the step, so the values stay exact and the comparison with 0
    // finds the unity line, drawn darker.
    for (double db = axes.topDb; db >= axes.bottomDb; db -= kGridDb) {
        const double y = axes.Y(db);
        painter.setPen(db == 0 ? QPen(QColor(120, 120, 120), 1) : major);
        painter.drawLine(QPointF(axes.plot.left(), y), QPointF(axes.plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y - 10, kLeft - 8, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(db));
    }
    painter.setPen(Qt::black);
    painter.drawRect(axes.plot);
    painter.drawText(QRectF(axes.plot.left(), kHeight - 28, axes.plot.width(), 20), Qt::AlignHCenter, "frequency");
    // Turns the coordinate system to write upwards along the left edge; without the restore
    // everything drawn later would be turned too.
    painter.save();
    painter.translate(16, axes.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-150, -10, 300, 20), Qt::AlignHCenter, "dB (magnitude re unity, harmonics re it)");
    painter.restore();
}

// The curve of one column (an empty value, or one below the axis, breaks it).
void DrawCurve(QPainter& painter, const Axes& axes, const std::vector<ResponseRow>& rows,
               std::optional<double> (*value)(const ResponseRow&), const QColor& colour)
{
    QPainterPath path;
    bool drawing = false;
    for (const ResponseRow& row : rows) {
        const std::optional<double> db = value(row);
        if (!db || !std::isfinite(*db) || *db < axes.bottomDb) {
            drawing = false;
            continue;
        }
        const QPointF point(axes.X(row.hz), axes.Y(*db));
        // The first point after a gap starts a new piece instead of being joined across it. A
        // point with gaps on both sides therefore draws no line.
        drawing ? path.lineTo(point) : path.moveTo(point);
        drawing = true;
    }
    painter.setPen(QPen(colour, 2));
    painter.drawPath(path);
}

} // namespace

bool WriteResponsePlot(const std::string& path, const std::vector<ResponseRow>& rows, double startHz, double endHz,
                       const std::string& title, std::string& error)
{
    // One row gives no line to draw.
    if (rows.size() < 2) {
        error = "too few points to plot";
        return false;
    }
    // Text needs Qt's GUI side: an application on the offscreen platform, which needs no display.
    char name[] = "sonarith-cli", platformOption[] = "-platform", platform[] = "offscreen";
    // Qt keeps referring to the argument count and array, so they are locals that outlive the
    // application object.
    char* arguments[] = {name, platformOption, platform, nullptr};
    int argumentCount = 3;
    const QGuiApplication application(argumentCount, arguments);

    double top = -1e300, bottom = 1e300;
    for (const ResponseRow& row : rows) {
        // Only the columns that are drawn set the range: the magnitude, HD2 and HD3. The magnitude
        // is wrapped in an optional to share the list with the harmonics, which may be empty.
        for (const std::optional<double> db : {std::optional(row.magnitudeDb), row.harmonicDb[0], row.harmonicDb[1]}) {
            if (db && std::isfinite(*db)) {
                top = std::max(top, *db);
                bottom = std::min(bottom, *db);
            }
        }
    }
    // Rounds outwards to whole grid steps, the 0.01 keeping a value that falls on a step off the
    // frame. A top of 0 dB gives 10, a bottom of -62 gives -70; with that top the bottom goes no
    // lower than -130.
    const double topDb = kGridDb * std::ceil(top / kGridDb + 0.01);
    const double bottomDb = std::max(topDb - kDeepestSpanDb, kGridDb * std::floor(bottom / kGridDb - 0.01));
    const Axes axes{startHz, endHz, bottomDb, topDb,
                    QRectF(kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom)};

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(kLeft, 10, kWidth - kLeft - kRight, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(title));
    DrawGrid(painter, axes);
    // Confines the curves to the frame; it is lifted again before the legend.
    painter.setClipRect(axes.plot);
    // The lambdas capture nothing, so they convert to the plain function pointers that DrawCurve
    // takes.
    const struct {
        const char* label;
        std::optional<double> (*value)(const ResponseRow&);
        QColor colour;
    } curves[] = {
        {"magnitude", [](const ResponseRow& row) { return std::optional(row.magnitudeDb); }, QColor(20, 70, 200)},
        {"HD2", [](const ResponseRow& row) { return row.harmonicDb[0]; }, QColor(210, 60, 30)},
        {"HD3", [](const ResponseRow& row) { return row.harmonicDb[1]; }, QColor(30, 150, 60)},
    };
    for (const auto& curve : curves)
        DrawCurve(painter, axes, rows, curve.value, curve.colour);
    painter.setClipping(false);
    // The legend, in the plot's top right corner.
    const QRectF legend(axes.plot.right() - 150, axes.plot.top() + 10, 140, 24.0 * std::size(curves) + 8);
    painter.setPen(Qt::black);
    // Nearly opaque, so that the labels stay readable where a curve runs behind them.
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(legend);
    for (std::size_t i = 0; i < std::size(curves); ++i) {
        const double y = legend.top() + 16 + 24.0 * double(i);
        painter.setPen(QPen(curves[i].colour, 2));
        painter.drawLine(QPointF(legend.left() + 10, y), QPointF(legend.left() + 40, y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(legend.left() + 50, y - 10, 90, 20), Qt::AlignLeft | Qt::AlignVCenter, curves[i].label);
    }
    // The painter must let go of the image before it is written.
    painter.end();

    return WritePngFile(image, path, error);
}
