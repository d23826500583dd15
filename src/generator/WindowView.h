#pragma once

#include <QWidget>

#include <array>

#include "generator/GeneratorConstants.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSlider;
struct ChannelSettings;
struct Generator;

// The channel grid: the area of the generator window that holds the thirteen channel rows
// under their column headings, in a QGridLayout. Every control writes its channel's row of
// the generator (the levels its bank) as it changes; each one's connection holds its channel.
// It paints a light band behind every other row so a row reads across the window.
class WindowView final : public QWidget {
    Q_OBJECT

public:
    // Builds the rows from the generator's bank, which holds the loaded channels.
    WindowView(Generator& generator, QWidget* parent);

    // Shows a channel opened from a settings file; the bank's levels are set by the caller.
    void ShowOpenedChannel(int channel, const ChannelSettings& settings);
    // The band behind a row, and the line its level labels stand on, in this widget's
    // coordinates; for the row numbers beside it.
    QRect RowBand(int channel) const;
    QRect RowTextLine(int channel) const;

    // The column headings.
    QLabel* labelEnabled = nullptr;
    QLabel* labelType = nullptr;
    QLabel* labelFreq = nullptr;
    QLabel* labelPhase = nullptr;
    QLabel* labelLeft = nullptr;
    QLabel* labelRight = nullptr;
    QLabel* labelLeftDbfs = nullptr;
    QLabel* labelRightDbfs = nullptr;

    // The rows, indexed by channel.
    std::array<QCheckBox*, kChannelCount> enabledButtons{};
    std::array<QComboBox*, kChannelCount> typePopups{};
    std::array<QLineEdit*, kChannelCount> freqFields{};
    std::array<QLineEdit*, kChannelCount> phaseFields{};
    std::array<QSlider*, kChannelCount> volLSliders{};
    std::array<QLabel*, kChannelCount> volLTexts{};
    std::array<QSlider*, kChannelCount> volRSliders{};
    std::array<QLabel*, kChannelCount> volRTexts{};
    // Each level in dBFS, beside the percentages.
    std::array<QLabel*, kChannelCount> volLDbfsTexts{};
    std::array<QLabel*, kChannelCount> volRDbfsTexts{};

signals:
    // A channel was switched on or off or given another waveform: what plays has changed.
    void playingChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Side { kLeft, kRight };

    void BuildHeadings();
    void BuildRow(int channel);
    void volSliderEvent(QSlider& sender, int channel, Side side);
    void ShowLevels(int channel, double left, double right);

    Generator& generator_;
    QGridLayout* grid_ = nullptr;
};

// The rows' numbers, 0 to 12, in a column beside the grid that continues its bands.
class RowNumbers final : public QWidget {
public:
    RowNumbers(const WindowView& rows, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const WindowView& rows_;
};
