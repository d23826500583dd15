/*
 * Two fixed-width columns keep the values they show and hand them, with their current size, to the
 * drawing functions at each paint. The setters store new values and ask for an update; the paint
 * handler reads them later, when Qt delivers the event.
 */
#include "waterfall/WaterfallScaleViews.h"

#include <QPainter>

#include "ui/PainterDrawingSink.h"
#include "waterfall/WaterfallImage.h"
#include "waterfall/WaterfallScales.h"

namespace {

constexpr int kScaleWidth = 52;
constexpr int kLegendWidth = 64;

void MakeColumn(QWidget& column, int width)
{
    column.setFixedWidth(width);
    column.setMaximumHeight(WaterfallImage::kHeight);
    column.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Qt leaves the background unerased, which works because both drawing functions first fill the
    // whole column with black.
    column.setAttribute(Qt::WA_OpaquePaintEvent);
}

} // namespace

WaterfallFrequencyScale::WaterfallFrequencyScale(QWidget* parent) : QWidget(parent)
{
    MakeColumn(*this, kScaleWidth);
}

void WaterfallFrequencyScale::setRange(double startHz, double endHz)
{
    // Unchanged bounds cost no repaint; the comparison is exact, so the smallest change counts.
    if (startHz == startHz_ && endHz == endHz_)
        return;
    startHz_ = startHz;
    endHz_ = endHz;
    update();
}

void WaterfallFrequencyScale::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterDrawingSink sink(painter, height());
    DrawFrequencyScale(sink, width(), height(), startHz_, endHz_);
}

WaterfallLevelLegend::WaterfallLevelLegend(QWidget* parent) : QWidget(parent)
{
    MakeColumn(*this, kLegendWidth);
}

void WaterfallLevelLegend::setColorTable(const WaterfallColorTable& table)
{
    table_ = table;
    update();
}

void WaterfallLevelLegend::setLevels(float minDB, float maxDB, bool color)
{
    if (minDB == minDB_ && maxDB == maxDB_ && color == color_)
        return;
    minDB_ = minDB;
    maxDB_ = maxDB;
    color_ = color;
    update();
}

void WaterfallLevelLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterDrawingSink sink(painter, height());
    DrawLevelLegend(sink, width(), height(), minDB_, maxDB_, color_, table_);
}
