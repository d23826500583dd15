#pragma once

#include <string>

// Writes text to a file whole or not at all (sonarith::WriteWholeFile); to standard output
// when the path is empty. False, with the reason in error, when it fails.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);
