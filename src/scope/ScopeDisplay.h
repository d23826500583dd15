#pragma once

#include <array>

#include "scope/ScopeTraces.h"

// What the scope's plot shows at each drawing: the traces the trigger search picks from the
// capture (live), or the traces of one drawing kept on the screen while the capture goes on
// (held). A single shot is armed live and holds by itself on the first drawing of a frame
// published after it was armed in which either channel's trigger fired.
class ScopeDisplay {
public:
    enum class Mode { Live, Armed, Held };

    // A new frame was published; the next drawing is of that frame.
    void FrameArrived() { frameArrived_ = true; }

    // The traces of this drawing: held, the ones kept; otherwise traced afresh (the trigger
    // search runs and logs its lines), and, when armed, held from here on if they qualify.
    const std::array<ScopeTrace, 2>& Draw(ScopeCapture& capture, const ScopeControls& controls);

    // Keeps the traces shown; releasing goes live again.
    void Hold();
    void Release();
    // Goes live until a frame published from now on fires a trigger.
    void ArmSingleShot();

    Mode mode() const { return mode_; }
    // The traces of the last drawing (none before the first).
    const std::array<ScopeTrace, 2>& shown() const { return shown_; }

private:
    Mode mode_ = Mode::Live;
    bool frameArrived_ = false;
    std::array<ScopeTrace, 2> shown_{};
};
