/*
 * Holds the fixed list of windows and answers lookups in it by name. Each row but the first points
 * to a small function that builds its controller from the parts it is handed, so the caller can
 * make a window without knowing its class.
 */
#include "app/WindowTable.h"

#include <array>

#include "generator/SweepController.h"
#include "measure/MeasurementController.h"
#include "scope/ScopeController.h"
#include "spectrum/SpectrumController.h"
#include "waterfall/WaterfallController.h"

namespace {

std::unique_ptr<ShellWindow> MakeSweepWindow(const ShellParts& parts)
{
    return std::make_unique<SweepController>(parts.services.preferences, parts.generator);
}

std::unique_ptr<ShellWindow> MakeSpectrumWindow(const ShellParts& parts)
{
    return std::make_unique<SpectrumController>(parts.services);
}

std::unique_ptr<ShellWindow> MakeWaterfallWindow(const ShellParts& parts)
{
    return std::make_unique<WaterfallController>(parts.services);
}

std::unique_ptr<ShellWindow> MakeScopeWindow(const ShellParts& parts)
{
    return std::make_unique<ScopeController>(parts.services);
}

std::unique_ptr<ShellWindow> MakeMeasurementWindow(const ShellParts& parts)
{
    return std::make_unique<MeasurementController>(parts.services, parts.playing);
}

// The order fixes more than the menu: a row's position is also its window's slot number in
// Application, and the main window must stay first. Names must hold no comma, because the stored
// and --show lists are split at commas.
constexpr std::array kWindows = {
    WindowRow{"generator", "&Generator", "Ctrl+1", "WindowControl", nullptr},
    WindowRow{"sweep", "S&weep", "Ctrl+2", "SweepController", MakeSweepWindow},
    WindowRow{"spectrum", "S&pectrum", "Ctrl+3", "SpectrumController", MakeSpectrumWindow},
    WindowRow{"waterfall", "Wa&terfall", "Ctrl+4", "WaterfallController", MakeWaterfallWindow},
    WindowRow{"scope", "Sc&ope", "Ctrl+5", "ScopeController", MakeScopeWindow},
    WindowRow{"measurement", "&Measurement", "Ctrl+6", "MeasurementController", MakeMeasurementWindow},
};

} // namespace

std::span<const WindowRow> WindowTable()
{
    return kWindows;
}

const WindowRow* FindWindowRow(std::string_view name)
{
    // Compares the text exactly, case included. The table is static, so the returned pointer stays
    // good for the whole run.
    for (const WindowRow& row : kWindows)
        if (name == row.name)
            return &row;
    return nullptr;
}

std::string WindowNames()
{
    std::string names;
    // The separator goes before each name except the first, which finds the string still empty.
    for (const WindowRow& row : kWindows)
        names.append(names.empty() ? "" : ", ").append(row.name);
    return names;
}
