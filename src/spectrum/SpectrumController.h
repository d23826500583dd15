#pragma once

#include <QWidget>

#include <memory>

#include "spectrum/SpectrumEngine.h"
#include "ui/ShellWindow.h"
#include "ui/WindowServices.h"
#include "ui_SpectrumWindow.h"

// The analyser the window runs, made before the window's widgets and destroyed after them,
// so that the input stream (in the input panel, a child widget) stops before it goes.
struct SpectrumEngineOwner {
    std::unique_ptr<SpectrumEngine> engine = std::make_unique<SpectrumEngine>();
};

// The spectrum analyser's window: the plot, the input panel, the transform settings and the
// axis and display settings, with the cursor and peak readouts and the two exports. Every
// control writes the analyser's settings at once, the three fields on every keystroke; the
// plot shows them at its next repaint, which the next transform asks for. Created on the
// first menu choice and never destroyed: closing the window hides it and the analysis goes on.
class SpectrumController final : private SpectrumEngineOwner, public QWidget, public ShellWindow {
public:
    explicit SpectrumController(const WindowServices& services);

    void awakeFromNib();

    // The outlets, named as the window layout names them; the input popup, the gain slider and
    // the level indicator are the input panel's.
    Ui::SpectrumWindow ui;

    void doFFTSize();
    void doWindow();
    // The Channel popup: the analyser takes the chosen channels from the next buffer on.
    void doChannel();
    void doFillMode();
    void doLogMode();
    void doGridMode();
    void doDbfsScale();
    void doInputGain();
    void startFreqTextChanged();
    void endFreqTextChanged();
    void numAvgTextChanged();
    // The meter timer's tick: the label grey follows its slider.
    void updateBargraph();
    void doExportSpectrum();
    void doSavePicture();

    SpectrumEngine& analyser() { return *engine; }

    // ShellWindow.
    QWidget& window() override { return *this; }
    void applicationWillTerminate() override;

private:
    void showPeakReadout();
    void showCursorReadout();

    Preferences& preferences_;
    UserDialogs& dialogs_;
    float loadedGridBrightness_ = 0; // saved back as loaded while the slider stays where it was put
};
