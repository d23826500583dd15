#pragma once

#include <QWidget>

#include <memory>

#include "scope/ScopeCapture.h"
#include "scope/ScopeControls.h"
#include "ui/ShellWindow.h"
#include "ui/WindowServices.h"
#include "ui_ScopeWindow.h"

// The oscilloscope window: two triggered traces of the input's two channels, with per channel
// range, offset, trigger level, polarity and inversion, the sweep, hold and single shot, the
// cursor readout and the exports. Its controls have no actions of their own: the capture and
// the plot read them through the getters whenever they need a value. Created on the first menu
// choice and never destroyed: closing the window hides it and the capture goes on.
class ScopeController final : public QWidget, public ShellWindow, public ScopeControls {
    Q_OBJECT

public:
    explicit ScopeController(const WindowServices& services);
    ~ScopeController() override;

    // Wires the plot to the capture, lists the inputs, loads the controls and starts the stream.
    void awakeFromNib();

    // The outlets, named as the window layout names them; the input popup and the gain slider
    // are ui.inputPanel's.
    Ui::ScopeWindow ui;

    // The getters the capture and the plot read; channel 0 is trace 1 (the left input).
    double getSweep() const override;
    double getRange(int channel) const override;
    double getOffset(int channel) const override;
    double getTrigger(int channel) const override;
    std::uint8_t getTriggerPolarity(int channel) const override;
    std::uint8_t getInvert(int channel) const override;

    void doHold();
    void doSingleShot();
    void doExportTraces();
    void doSavePicture();

    // ShellWindow.
    QWidget& window() override { return *this; }
    void applicationWillTerminate() override;

private:
    void ShowValues();
    void ShowCursorReading();
    void ShowSingleShotTaken();

    const WindowServices services_;
    std::unique_ptr<Scope> scope_; // the capture's record, half a megabyte
};
