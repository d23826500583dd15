#pragma once

#include <QWidget>

#include "ui/ShellWindow.h"
#include "ui_SweepWindow.h"

class Preferences;
struct Generator;

// The sweep window: start and end frequency, rate, the two amplitudes, the switches and the
// one-shot button. Every control writes the generator's sweep settings at once, the three
// fields on every keystroke, so the sweep follows edits while it plays. Created on the first
// menu choice and never destroyed: closing the window hides it and the sweep plays on.
class SweepController final : public QWidget, public ShellWindow {
public:
    SweepController(Preferences& preferences, Generator& generator);

    void awakeFromNib();

    // The outlets, named as the window layout names them.
    Ui::SweepWindow ui;

    void doOneShot();
    void doEnabled();
    void doReverse();
    void doLogSweep();
    void doLeftEnabled();
    void doRightEnabled();
    void doStartFreq();
    void doEndFreq();
    void doRate();
    void doAmplitudeLeft();
    void doAmplitudeRight();
    void startFreqTextChanged();
    void endFreqTextChanged();
    void rateTextChanged();
    // ShellWindow.
    QWidget& window() override { return *this; }
    void applicationWillTerminate() override;

private:
    // The amplitude the sweep plays, beside its slider: percent and dBFS.
    static void ShowAmplitude(QLabel& percent, QLabel& dbfs, double amplitude);

    Preferences& preferences_;
    Generator& generator_;
};
