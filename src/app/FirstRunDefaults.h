#pragma once

class Preferences;

// Writes the other windows' first-run settings, in their fixed order, and saves the store.
// The shell calls it when every one of the generator's channels in the store is blank, and the
// values replace whatever those keys held. Returns false when the store could not be saved.
bool WriteFirstRunDefaults(Preferences& preferences);
