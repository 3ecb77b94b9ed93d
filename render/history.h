// History navigation: one combination step at a time, its piece drawn, its shapes outlined with a thick pen,
// the group and piece on the "Historique" button and the step's line marked "<<<<" in the editor.
#pragma once

#include <string_view>

inline constexpr std::string_view kHistoryMark = "<<<<";

void ShowHistoryStep();
// The three buttons: back, "Historique" and forward; each then shows the step.
void HistoryBack();
void HistoryStart();
void HistoryForward();
// "Nouveau" and "Ouvrir...": the button says "Historique" again, in black.
void ResetHistoryButton();
