#include "script/rtf.h"
std::string WriteRtf(const RtfDocument&) { return {}; }
bool ReadRtfLines(std::string_view, std::vector<std::string>*) { return false; }
