#include "cli/Commands.h"

#include <cstdio>

int RunWaterfallCommand(const CommandArguments&)
{
    std::fprintf(stderr, "sonarith-cli: this command is not built yet\n");
    return 1;
}
