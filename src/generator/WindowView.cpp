/*
 * Builds one row of controls per channel from the generator's bank and carries each later change
 * back to the generator. Switch, waveform, frequency and phase go to the generator's rows, while
 * the level sliders write straight to its bank. Values opened from a settings file take the same
 * path through the controls' own signals, except the levels, whose signals are blocked because the
 * bank already holds them. Painting reads the geometry of the laid-out grid, and the column of row
 * numbers asks the same grid, so that both show the same bands.
 */
#include "generator/WindowView.h"

#include "generator/ChannelSettings.h"
#include "generator/Generator.h"
#include "generator/WaveformType.h"
#include "base/Log.h"
#include "ui/ControlTag.h"
#include "ui/FieldValue.h"
#include "ui/LevelSlider.h"
#include "ui/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

// The grid's columns from left to right; every control has a fixed size and stands at the
// left of its cell, so that row i's controls stand at y = 40 + 30 × i, its labels 3 lower,
// the frames the rows have always had.
enum Column {
    kEnabledColumn,
    kTypeColumn,
    kFreqColumn,
    kPhaseColumn,
    kVolLSliderColumn,
    kVolLTextColumn,
    kVolRSliderColumn,
    kVolRTextColumn,
    kVolLDbfsColumn,
    kVolRDbfsColumn,
    kColumnCount,
};

// Together 866, which with the side margins of 14 and 10 makes the 890 of the view; a wider column
// needs the same amount taken elsewhere.
constexpr std::array<int, kColumnCount> kColumnWidths = {50, 136, 100, 100, 125, 45, 125, 50, 70, 65};

constexpr QSize kCheckboxSize(40, 20);
constexpr QSize kPopupSize(110, 25);
constexpr QSize kFieldSize(85, 20);
constexpr QSize kSliderSize(125, 25);
constexpr QSize kPercentSize(40, 20);
constexpr QSize kDbfsSize(65, 20);

constexpr int kLeftMargin = 14;
constexpr int kTopMargin = 20;    // the headings' line
constexpr int kRightMargin = 10;  // the view is 890 wide
constexpr int kBottomMargin = 8;  // and 435 tall
constexpr int kHeadingHeight = 17;
// Top margin 20, heading 17 and gap 3 put the first row at 40. Thirteen rows of 27, each with a
// gap of 3 above it, and the bottom margin of 8 add up to 435.
constexpr int kRowHeight = 27;
constexpr int kRowGap = 3; // a row's pitch is 30

constexpr int kHeadingRow = 0;
constexpr int kRowNumbersWidth = 30;
constexpr int kNumberRightMargin = 6;

// Tags of the rows' controls, as the log names them: the base plus the channel number.
constexpr int kEnabledTag = 100;
// The bases lie 100 apart, so a tag names one control as long as there are at most 100 channels:
// 512 is the left slider of channel 12.
constexpr int kTypeTag = 200;
constexpr int kFreqTag = 300;
constexpr int kPhaseTag = 400;
constexpr int kVolLTag = 500;
constexpr int kVolRTag = 600;

constexpr Qt::Alignment kControlAlignment = Qt::AlignLeft | Qt::AlignTop;
// The labels centre on their row, 3 below its controls' tops.
constexpr Qt::Alignment kLabelAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Grid row 0 holds the headings, so channel 0 stands in row 1.
int GridRow(int channel)
{
    return channel + 1;
}

QString PercentText(double level)
{
    return QString::number(LevelPercent(level));
}

// The popup item for a stored waveform: the nearest one, so a value beyond Off shows Off.
int WaveformItem(std::int64_t genType)
{
    // The clamp works on 64 bits, before the cast: a huge stored value cannot wrap round into some
    // other valid item.
    return int(std::clamp<std::int64_t>(genType, kWaveformSine, kWaveformOff));
}

// The parent owns the control; the arrays of the view hold plain pointers to it.
template <typename Control>
Control* MakeControl(QWidget* parent, QSize size)
{
    auto* control = new Control(parent);
    control->setFixedSize(size);
    return control;
}

// Takes only the top and height of each band from the grid and stretches it over the widget's full
// width. The heights are in the grid's coordinates, so another widget painted with them must have
// its top level with the grid's.
void PaintRowBands(QWidget& widget, QPainter& painter, const WindowView& rows)
{
    painter.fillRect(widget.rect(), widget.palette().color(QPalette::Window));
    const QColor band = widget.palette().color(QPalette::AlternateBase);
    for (int channel = 0; channel < kChannelCount; channel += 2) {
        QRect area = rows.RowBand(channel);
        area.setLeft(0);
        // QRect's right edge is inclusive, hence the 1 less.
        area.setRight(widget.width() - 1);
        painter.fillRect(area, band);
    }
}

} // namespace

// The generator is kept by reference, also in the controls' connections, so it must outlive the
// view. The bank must hold the loaded channels before this runs, as the rows are filled from it
// here.
WindowView::WindowView(Generator& generator, QWidget* parent) : QWidget(parent), generator_(generator)
{
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(kLeftMargin, kTopMargin, kRightMargin, kBottomMargin);
    // No spacing between columns, so the column widths alone decide where each control stands.
    grid_->setHorizontalSpacing(0);
    grid_->setVerticalSpacing(kRowGap);
    for (int column = 0; column < kColumnCount; ++column)
        grid_->setColumnMinimumWidth(column, kColumnWidths[column]);
    grid_->setRowMinimumHeight(kHeadingRow, kHeadingHeight);
    BuildHeadings();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        grid_->setRowMinimumHeight(GridRow(channel), kRowHeight);
        BuildRow(channel);
    }
}

void WindowView::BuildHeadings()
{
    const auto heading = [this](const QString& text, int column, int width = 0) {
        auto* label = new QLabel(text, this);
        label->setFixedHeight(kHeadingHeight);
        if (width > 0) {
            // Over their columns, right-aligned as the numbers are.
            label->setFixedWidth(width);
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        } else {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        grid_->addWidget(label, kHeadingRow, column, kControlAlignment);
        return label;
    };
    labelEnabled = heading(tr("On"), kEnabledColumn);
    labelType = heading(tr("Waveform"), kTypeColumn);
    labelFreq = heading(tr("Frequency (Hz)"), kFreqColumn);
    labelPhase = heading(tr("Phase (°)"), kPhaseColumn);
    labelLeft = heading(tr("Left level (%)"), kVolLSliderColumn);
    labelRight = heading(tr("Right level (%)"), kVolRSliderColumn);
    labelLeftDbfs = heading(tr("Left dBFS"), kVolLDbfsColumn, kDbfsSize.width());
    labelRightDbfs = heading(tr("Right dBFS"), kVolRDbfsColumn, kDbfsSize.width());
}

// Switch, waveform and the two number fields are connected before they get their first value, the
// sliders after it, so that building a row never writes a level back to the bank.
void WindowView::BuildRow(int channel)
{
    GeneratorBank& bank = generator_.bank;
    ChannelRows& rows = generator_.rows;
    const int row = GridRow(channel);
    const auto place = [this, row](QWidget* control, int column, Qt::Alignment alignment = kControlAlignment) {
        grid_->addWidget(control, row, column, alignment);
    };

    // From here on every change of a control reaches its row; the row also gets the value the
    // control starts with.
    auto* enabled = MakeControl<QCheckBox>(this, kCheckboxSize);
    place(enabled, kEnabledColumn);
    SetTag(*enabled, kEnabledTag + channel);
    connect(enabled, &QCheckBox::stateChanged, this, [this, &rows, channel](int state) {
        // Each store is atomic by itself; the relaxed order does not promise a reader that two
        // fields changed together arrive together.
        rows.enabledState[channel].store(state == Qt::Checked ? 1 : 0, std::memory_order_relaxed);
        emit playingChanged();
    });
    enabled->setChecked(bank.enabled[channel].load() > 0);
    // Stored explicitly, because a new box is unchecked already and setting it to unchecked emits
    // no signal.
    rows.enabledState[channel].store(enabled->isChecked() ? 1 : 0, std::memory_order_relaxed);
    enabledButtons[channel] = enabled;

    auto* type = MakeControl<QComboBox>(this, kPopupSize);
    place(type, kTypeColumn);
    SetTag(*type, kTypeTag + channel);
    // An item's index is used as the waveform's number, so the titles must stand in the order of
    // those numbers. They are added before the connection, since a combo box selects its first
    // item as it arrives and would report that as a change.
    for (const char* title : kWaveformTitles)
        type->addItem(tr(title));
    connect(type, &QComboBox::currentIndexChanged, this, [this, &rows, channel](int index) {
        rows.typeIndex[channel].store(index, std::memory_order_relaxed);
        emit playingChanged();
    });
    type->setCurrentIndex(WaveformItem(bank.genType[channel].load()));
    // Needed for a channel with the first waveform: index 0 is current already, so setting it
    // emits nothing.
    rows.typeIndex[channel].store(type->currentIndex(), std::memory_order_relaxed);
    typePopups[channel] = type;

    auto* freq = MakeControl<QLineEdit>(this, kFieldSize);
    place(freq, kFreqColumn);
    SetTag(*freq, kFreqTag + channel);
    MakeNumberField(*freq);
    // textChanged reports texts set by the program as well as typed ones, which is how the first
    // value below and an opened channel reach the row. While the user types, each keystroke stores
    // the value read from the unfinished text.
    connect(freq, &QLineEdit::textChanged, this, [&rows, channel](const QString& text) {
        rows.freqValue[channel].store(FieldDoubleValue(text), std::memory_order_relaxed);
    });
    freq->setText(ShortestExactText(bank.freq[channel].load()));
    freqFields[channel] = freq;

    auto* phase = MakeControl<QLineEdit>(this, kFieldSize);
    place(phase, kPhaseColumn);
    SetTag(*phase, kPhaseTag + channel);
    MakeNumberField(*phase);
    connect(phase, &QLineEdit::textChanged, this, [&rows, channel](const QString& text) {
        rows.phaseValue[channel].store(FieldDoubleValue(text), std::memory_order_relaxed);
    });
    phase->setText(ShortestExactText(bank.phase[channel].load()));
    phaseFields[channel] = phase;

    // Makes one side's slider and its two labels, and leaves them in the view's arrays through the
    // reference parameters.
    const auto makeLevel = [&](Side side, int sliderColumn, int textColumn, int dbfsColumn, int tag, double level,
                               QSlider*& slider, QLabel*& text, QLabel*& dbfs) {
        slider = MakeControl<QSlider>(this, kSliderSize);
        MakeLevelSlider(*slider);
        place(slider, sliderColumn);
        SetTag(*slider, tag);
        // Set before the connection: the slider has whole-number positions only, and reporting
        // this one would replace the bank's level with the rounded one.
        SetSliderLevel(*slider, level);
        connect(slider, &QSlider::valueChanged, this,
                [this, slider, channel, side] { volSliderEvent(*slider, channel, side); });
        text = MakeControl<QLabel>(this, kPercentSize);
        place(text, textColumn, kLabelAlignment);
        dbfs = MakeControl<QLabel>(this, kDbfsSize);
        place(dbfs, dbfsColumn, kLabelAlignment);
        dbfs->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    makeLevel(Side::kLeft, kVolLSliderColumn, kVolLTextColumn, kVolLDbfsColumn, kVolLTag + channel,
              bank.volL[channel].load(), volLSliders[channel], volLTexts[channel], volLDbfsTexts[channel]);
    makeLevel(Side::kRight, kVolRSliderColumn, kVolRTextColumn, kVolRDbfsColumn, kVolRTag + channel,
              bank.volR[channel].load(), volRSliders[channel], volRTexts[channel], volRDbfsTexts[channel]);
    // Only now do the labels of both sides exist, and ShowLevels writes all four.
    ShowLevels(channel, bank.volL[channel].load(), bank.volR[channel].load());
}

// Runs when a slider reports a new position. The level goes to the bank first, and the labels are
// then filled from the bank, so they tell what is stored there.
void WindowView::volSliderEvent(QSlider& sender, int channel, Side side)
{
    sonarith::Log("volSliderEvent %d", Tag(sender));
    GeneratorBank& bank = generator_.bank;
    (side == Side::kLeft ? bank.volL : bank.volR)[channel].store(SliderLevel(sender));
    ShowLevels(channel, bank.volL[channel].load(), bank.volR[channel].load());
}

// Takes the levels themselves and not the sliders' positions, so a level between two positions is
// not rounded to one before it is turned into text.
void WindowView::ShowLevels(int channel, double left, double right)
{
    volLTexts[channel]->setText(PercentText(left));
    volLDbfsTexts[channel]->setText(LevelDbfsText(left));
    volRTexts[channel]->setText(PercentText(right));
    volRDbfsTexts[channel]->setText(LevelDbfsText(right));
}

// Fills the row from opened settings; the signals of the fields, the popup and the box store the
// values in the generator's rows. It does not write the levels to the bank, which is left to the
// caller.
void WindowView::ShowOpenedChannel(int channel, const ChannelSettings& settings)
{
    // The names bind by position and must follow the order of the members of ChannelSettings.
    const auto& [freq, phase, volL, volR, genType, enabled] = settings;
    freqFields[channel]->setText(ShortestExactText(freq));
    phaseFields[channel]->setText(ShortestExactText(phase));
    {
        // The bank takes the opened levels as they are; the sliders only show them.
        const QSignalBlocker blockLeft(volLSliders[channel]);
        const QSignalBlocker blockRight(volRSliders[channel]);
        // With their signals on, the sliders would run volSliderEvent, which stores the rounded
        // position over the exact level in the bank.
        SetSliderLevel(*volLSliders[channel], volL);
        SetSliderLevel(*volRSliders[channel], volR);
    }
    // The popup and the box each emit playingChanged only if their state changes: twice for a
    // channel that differs in both, not at all for one that differs in neither.
    typePopups[channel]->setCurrentIndex(WaveformItem(genType));
    enabledButtons[channel]->setChecked(enabled > 0);
    // The blocked sliders did not update the labels, so this does.
    ShowLevels(channel, volL, volR);
}

// With the gap a band is 30 high, the rows' pitch, so neighbouring bands meet without a seam. The
// cell is known only once the layout has placed it.
QRect WindowView::RowBand(int channel) const
{
    // The row's cell and the gap above it.
    return grid_->cellRect(GridRow(channel), kEnabledColumn).adjusted(0, -kRowGap, 0, 0);
}

// The left percentage label stands for the whole row, as all level labels of a row share one
// height and alignment.
QRect WindowView::RowTextLine(int channel) const
{
    return volLTexts[channel]->geometry();
}

void WindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRowBands(*this, painter, *this);
}

// Keeps a reference to the grid, which must exist whenever this widget paints.
RowNumbers::RowNumbers(const WindowView& rows, QWidget* parent) : QWidget(parent), rows_(rows)
{
    setFixedWidth(kRowNumbersWidth);
}

void RowNumbers::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintRowBands(*this, painter, rows_);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    for (int channel = 0; channel < kChannelCount; ++channel) {
        // On the line of the row's level labels.
        QRect line = rows_.RowTextLine(channel);
        line.setLeft(0);
        // The right edge is the same for each number, so 7 and 12 line up on their last digit.
        line.setRight(width() - kNumberRightMargin);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QString::number(channel));
    }
}
