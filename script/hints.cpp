// The hint lines above the editor.
#include "script/hints.h"

#include "host/host.h"

void SetHintLines(std::string_view upper, std::string_view lower) { TheHost().SetHintLines(upper, lower); }

void RestoreHintLines() { SetHintLines(kInitialUpperHint, kInitialLowerHint); }
