#pragma once

#include <cstdint>

// How the rows of a view H units high divide the frequency range between them: view row i,
// counted from the bottom, shows the band from RowEdgeHz(i) up to RowEdgeHz(i + 1). The
// painter takes its bins from these edges and the frequency scale puts its ticks by them, so
// a tick sits on the row that holds its frequency, to the last bit.

// The band of one row: (endHz - startHz) / H, with H rounded to a float first.
inline double RowHz(double startHz, double endHz, double height)
{
    return (endHz - startHz) / static_cast<float>(height);
}

// The frequency at the lower edge of row i, i formed as a float.
inline double RowEdgeHz(std::int32_t i, double rowHz, double startHz)
{
    return static_cast<float>(i) * rowHz + startHz;
}
