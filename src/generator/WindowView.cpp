#include "generator/WindowView.h"

#include "generator/GeneratorConstants.h"
#include "generator/GeneratorRowLayout.h"

#include <QPainter>
#include <QPalette>

WindowView::WindowView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(rowlayout::kViewWidth, rowlayout::kViewHeight);
}

void WindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QColor band = palette().color(QPalette::AlternateBase);
    for (int channel = 0; channel < kChannelCount; channel += 2) {
        const int top = rowlayout::RowY(channel) - 6;
        painter.fillRect(QRect(0, top, width(), rowlayout::kRowPitch), band);
    }
}
