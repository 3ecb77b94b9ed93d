// Reading a script file into editor lines, for every front end: plain text (UTF-8 or Windows-1252).
#pragma once

#include <string>
#include <vector>

// False with a French error text when the file cannot be read (missing, a folder, no permission).
bool LoadScriptLines(const std::string& path, std::vector<std::string>* lines, std::string* error);
