#pragma once

#include <QWidget>

#include "waterfall/WaterfallColorTable.h"

// The two columns beside the waterfall image, as tall as it. Each draws with its Qt-free
// drawing function (waterfall/WaterfallScales.h) and repaints only when what it shows changes.

// Left of the image: the frequencies of the rows, as the painter gives them to the rows.
class WaterfallFrequencyScale final : public QWidget {
public:
    explicit WaterfallFrequencyScale(QWidget* parent = nullptr);

    void setRange(double startHz, double endHz);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double startHz_ = 0;
    double endHz_ = 0;
};

// Right of the image: what its colours or grey levels mean, from Min dB to Max dB.
class WaterfallLevelLegend final : public QWidget {
public:
    explicit WaterfallLevelLegend(QWidget* parent = nullptr);

    void setColorTable(const WaterfallColorTable& table);
    void setLevels(float minDB, float maxDB, bool color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WaterfallColorTable table_{};
    float minDB_ = 0;
    float maxDB_ = 0;
    bool color_ = false;
};
