#pragma once

#include <string>

// Writes text to a file whole or not at all (sonarith::WriteWholeFile); to standard output
// when the path is empty, whose failure the command's end tells (FinishStandardOutput). False,
// with the reason in error, when the file cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);
