// Small file helpers for the tests that write files: whole reads and writes, and a folder's entries.
#pragma once

#include <string>
#include <vector>

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The names in a folder, without "." and "..".
std::vector<std::string> Entries(const std::string& folder);
