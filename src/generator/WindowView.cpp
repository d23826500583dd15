/*
 * Paints the background of the channel rows: alternating bands in the row area, and the same bands
 * with the channel numbers in a strip beside it. Both widgets share PaintRowBands and one fixed
 * height, so their bands line up when they are placed side by side at the same top.
 */
#include "generator/WindowView.h"

#include "generator/GeneratorConstants.h"
#include "generator/GeneratorRowLayout.h"

#include <QPainter>
#include <QPalette>

namespace {

constexpr int kBandAboveRow = 6;
constexpr int kNumberRightMargin = 6;

void PaintRowBands(QWidget& widget, QPainter& painter)
{
    painter.fillRect(widget.rect(), widget.palette().color(QPalette::Window));
    const QColor band = widget.palette().color(QPalette::AlternateBase);
    // Bands lie under channels 0, 2, 4 and so on. Each starts a little above its row and is one
    // pitch high, so the odd rows keep the window colour.
    for (int channel = 0; channel < kChannelCount; channel += 2) {
        const int top = rowlayout::RowY(channel) - kBandAboveRow;
        painter.fillRect(QRect(0, top, widget.width(), rowlayout::kRowPitch), band);
    }
}

} // namespace

WindowView::WindowView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(rowlayout::kViewWidth, rowlayout::kViewHeight);
}

void WindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRowBands(*this, painter);
}

RowNumbers::RowNumbers(QWidget* parent) : QWidget(parent)
{
    setFixedSize(rowlayout::kRowNumbersWidth, rowlayout::kViewHeight);
}

void RowNumbers::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRowBands(*this, painter);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // On the line of the row's level labels.
        QRect line = rowlayout::VolLTextFrame(rowlayout::RowY(channel));
        line.setLeft(0);
        line.setRight(width() - kNumberRightMargin);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::number(channel));
    }
}
