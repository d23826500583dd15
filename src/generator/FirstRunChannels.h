#pragma once

struct Generator;

// The channels' first-run values: levels 1.0, Sine, 1000 + 100 × channel Hz, into the bank and
// the rows. Phase and on/off keep what the bank holds (0 in a fresh Generator: every channel
// off at phase 0).
void ApplyFirstRunChannels(Generator& generator);
