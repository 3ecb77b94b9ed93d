// The invalid-profile display.
#include "model/profile.h"

void InvalidProfileDisplay(std::string_view, std::string_view) {}
void InvalidProfile(std::string_view) {}
