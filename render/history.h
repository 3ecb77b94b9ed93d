// History navigation: one combination step at a time, its piece drawn, its shapes outlined with a thick pen,
// the group and piece on the "Historique" button and the step's line marked "<<<<" in the editor.
#pragma once

inline constexpr const char* kHistoryMark = "<<<<";

void ShowHistoryStep();
// The three buttons: back, "Historique" and forward; each then shows the step.
void HistoryBack();
void HistoryStart();
void HistoryForward();
