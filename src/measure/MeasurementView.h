#pragma once

#include <QImage>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "base/DrawingSink.h"
#include "measure/ResponseTable.h"

// The measurement window's plot: the current response (with its HD2 and HD3), the runs shown
// over it and the reference, each smoothed as the window asks; or a tone's harmonics as bars;
// or nothing. It redraws only when what it shows changes or the pointer moves.
class MeasurementView final : public QWidget {
    Q_OBJECT

public:
    explicit MeasurementView(QWidget* parent = nullptr);

    // A response and its frequency span; its rows as measured (unsmoothed).
    void showResponse(std::vector<ResponseRow> rows, double startHz, double endHz);
    void showHarmonics(std::vector<double> harmonicsDb);
    void showNothing();
    // Other saved responses drawn over the current one, by name.
    void setOverlays(std::vector<std::pair<std::string, std::vector<ResponseRow>>> overlays);
    // The reference: drawn as a second curve, its difference read at the cursor.
    void setReference(std::optional<std::pair<std::string, std::vector<ResponseRow>>> reference);
    // 0 (none) or N for 1/N octave.
    void setSmoothing(int fraction);

    bool showsResponse() const { return !current_.empty(); }
    // The curves drawn over the current one, by name, as given.
    const std::vector<std::pair<std::string, std::vector<ResponseRow>>>& overlays() const { return overlays_; }
    // The cursor's frequency, while the pointer is over the plot of a response.
    std::optional<double> cursorHz() const { return cursorHz_; }
    // The current, smoothed, and the reference's level at the cursor.
    std::optional<double> currentAt(double hz) const;
    std::optional<double> referenceAt(double hz) const;
    const std::optional<std::pair<std::string, std::vector<ResponseRow>>>& reference() const { return reference_; }

    void draw(sonarith::DrawingSink& sink) const;
    // What it shows, with its legend, at its size.
    QImage picture() const;

signals:
    void cursorReadingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Smooth();

    std::vector<ResponseRow> measured_;
    std::vector<ResponseRow> current_; // smoothed
    double startHz_ = 20;
    double endHz_ = 20000;
    std::vector<double> harmonicsDb_;
    std::vector<std::pair<std::string, std::vector<ResponseRow>>> overlays_; // as saved
    std::vector<std::vector<ResponseRow>> smoothedOverlays_;
    std::optional<std::pair<std::string, std::vector<ResponseRow>>> reference_;
    std::vector<ResponseRow> smoothedReference_;
    int smoothing_ = 0;
    std::optional<double> cursorHz_;
};
