#pragma once

#include "ui_ScopeWindow.h"

class Preferences;

// The scope window's sliders and checkboxes as the preferences keep them (the input popup and
// the gain slider are the input panel's).

// Gives each slider the range in which the getters give its value meaning: range -2 … 0
// (gain 100 … 1), offsets -200 … 200 view units, trigger levels -32767 … 32767 sample units,
// sweep 1 … 4 (10000 … 10 samples per trace).
void SetUpScopeSliders(Ui::ScopeWindow& ui);

// Sets the controls from their keys, in this order: "SCOPE_range1Text", "SCOPE_range2Text",
// "SCOPE_trigger1Text", "SCOPE_trigger2Text", "SCOPE_offset1Text", "SCOPE_offset2Text",
// "SCOPE_sweepText", "SCOPE_polarity1Button", "SCOPE_polarity2Button", "SCOPE_invert1Button",
// "SCOPE_invert2Button". A stored range of 0 (or none) loads as 50000 and a stored sweep of 0
// as 600, which the sliders then limit; every slider holds a stored value as far as its range
// allows. A stored NaN loads as no value does.
void LoadScopeControls(const Preferences& preferences, Ui::ScopeWindow& ui);

// Writes the controls under their keys: the sliders' values as floats, the checkboxes as 0 or
// 1, in this order: ranges, triggers, offsets, polarities, sweep, inverts.
void SaveScopeControls(Preferences& preferences, const Ui::ScopeWindow& ui);
