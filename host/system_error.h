// The text of a system error (an errno value) in French, as the program's messages are: the common file
// errors have their French text here, the others keep the system's own.
#pragma once

#include <string_view>

std::string_view SystemErrorText(int code);
