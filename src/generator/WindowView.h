#pragma once

#include <QWidget>

// The area of the generator window that holds the thirteen channel rows. Its coordinates
// start at the top left with y growing downward, the frames the rows are placed at. It
// paints a light band behind every other row so a row reads across the window.
class WindowView final : public QWidget {
public:
    explicit WindowView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The rows' numbers, 0 to 12, in a column beside the view that continues its bands.
class RowNumbers final : public QWidget {
public:
    explicit RowNumbers(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
