#include "app/WindowTable.h"

#include <array>

#include "generator/SweepController.h"
#include "spectrum/SpectrumController.h"

namespace {

std::unique_ptr<ShellWindow> MakeSweepWindow(const ShellParts& parts)
{
    return std::make_unique<SweepController>(parts.services.preferences, parts.generator);
}

std::unique_ptr<ShellWindow> MakeSpectrumWindow(const ShellParts& parts)
{
    return std::make_unique<SpectrumController>(parts.services);
}

constexpr std::array kWindows = {
    WindowRow{"generator", "&Generator", "Ctrl+1", "WindowControl", nullptr},
    WindowRow{"sweep", "S&weep", "Ctrl+2", "SweepController", MakeSweepWindow},
    WindowRow{"spectrum", "S&pectrum", "Ctrl+3", "SpectrumController", MakeSpectrumWindow},
};

} // namespace

std::span<const WindowRow> WindowTable()
{
    return kWindows;
}

const WindowRow* FindWindowRow(std::string_view name)
{
    for (const WindowRow& row : kWindows)
        if (name == row.name)
            return &row;
    return nullptr;
}

std::string WindowNames()
{
    std::string names;
    for (const WindowRow& row : kWindows)
        names.append(names.empty() ? "" : ", ").append(row.name);
    return names;
}
