#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "base/ViewRedraw.h"
#include "spectrum/SpectrumDrawing.h"
#include "spectrum/SpectrumEngine.h"

// The spectrum window's plot. It paints DrawSpectrum's picture at every repaint from the
// analyser's settings and power: the trace anew, the grid from a layer it keeps until the
// size or a setting the grid shows changes (the grid's upright lines and labels cost more to
// draw than the whole trace). The engine asks for a repaint after every transform; the
// requests between two repaints give one repaint. Everything here runs on the main thread,
// the engine's too.
class SpectrumView final : public QWidget, public sonarith::ViewRedraw {
    Q_OBJECT

public:
    explicit SpectrumView(QWidget* parent = nullptr);

    // The analyser it shows; until then it paints black.
    void attach(const SpectrumEngine& engine);

    // A repaint at the next pass of the event loop.
    void setNeedsDisplay() override;

    sonarith::ViewSize viewSize() const;
    // The column of the view under the pointer, counted from the left edge; none while the
    // pointer is elsewhere.
    std::optional<std::int64_t> pointerColumn() const { return pointerColumn_; }

    QSize sizeHint() const override;

signals:
    // After each repaint: what the picture shows changed.
    void drawn();
    // The pointer moved over the view or left it.
    void pointerMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // What the grid's layer shows.
    struct GridKey {
        QSize size;
        qreal pixelRatio = 1;
        double startHz = 0;
        double endHz = 0;
        std::int32_t logMode = 0;
        float labelGrey = 0;
        // What places the dBFS lines.
        std::int32_t dbfsScale = 0;
        WindowType windowType = kWindowRectangular;
        double fftSize = 0;
        double fullScale = 0;

        friend bool operator==(const GridKey&, const GridKey&) = default;
    };

    // The grid over a clear background (premultiplied, at the screen's resolution), drawn again
    // when its key changed.
    const QImage& gridLayer();

    const SpectrumEngine* engine_ = nullptr;
    std::optional<std::int64_t> pointerColumn_;
    QImage gridLayer_;
    std::optional<GridKey> gridKey_;
};
