#pragma once

#include <QRect>

// Where the generator window places its rows: row i sits at y = 43 + 30 × i of the rows'
// view, each control at a fixed frame, with the column headings at y = 20. The rows' numbers
// stand in a column of their own to the left of the view.
namespace rowlayout {

inline constexpr int kFirstRowY = 43;
inline constexpr int kRowPitch = 30;
inline constexpr int kHeadingY = 20;

inline constexpr int RowY(int channel)
{
    return kFirstRowY + kRowPitch * channel;
}

inline QRect EnabledFrame(int y) { return {14, y - 3, 40, 20}; }
inline QRect TypeFrame(int y) { return {64, y - 3, 110, 25}; }
inline QRect FreqFrame(int y) { return {200, y - 3, 85, 20}; }
inline QRect PhaseFrame(int y) { return {300, y - 3, 85, 20}; }
inline QRect VolLSliderFrame(int y) { return {400, y - 3, 125, 25}; }
inline QRect VolLTextFrame(int y) { return {525, y, 40, 20}; }
inline QRect VolRSliderFrame(int y) { return {570, y - 3, 125, 25}; }
inline QRect VolRTextFrame(int y) { return {695, y, 40, 20}; }
// Beyond the fixed frames: each level in dBFS, right-aligned in a column of its own.
inline QRect VolLDbfsFrame(int y) { return {745, y, 65, 20}; }
inline QRect VolRDbfsFrame(int y) { return {815, y, 65, 20}; }

inline constexpr int kEnabledX = 14;
inline constexpr int kTypeX = 64;
inline constexpr int kFreqX = 200;
inline constexpr int kPhaseX = 300;
inline constexpr int kLeftX = 400;
inline constexpr int kRightX = 570;

// The view is wide enough for the last label and tall enough for the last row.
inline constexpr int kViewWidth = 890;
inline constexpr int kViewHeight = kFirstRowY + kRowPitch * 12 + 32;

inline constexpr int kRowNumbersWidth = 30;

// Tags of the rows' controls: the base plus the channel number.
inline constexpr int kEnabledTag = 100;
inline constexpr int kTypeTag = 200;
inline constexpr int kFreqTag = 300;
inline constexpr int kPhaseTag = 400;
inline constexpr int kVolLTag = 500;
inline constexpr int kVolRTag = 600;

} // namespace rowlayout
