#include "render/history.h"
void ShowHistoryStep() {}
void HistoryBack() {}
void HistoryStart() {}
void HistoryForward() {}
