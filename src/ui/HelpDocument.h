#pragma once

#include <QString>

// The help document's file name, as it is installed under share/sonarith.
inline constexpr const char* kHelpDocumentName = "Sonarith Docs.pdf";

// The help document beside an installed application (share/sonarith next to its bin folder),
// else the one the build tree rendered; an empty string when neither exists.
QString FindHelpDocument();

// Opens the help document in the user's viewer; does nothing when it is missing.
void ShowHelpDocument();
