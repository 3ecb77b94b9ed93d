// The main window's menu bar: files and images, the about box and help, the editor commands, the spacer,
// and the five statement menus built from the template table.
#pragma once

class TForm1;

// The caption of the disabled item between the editor's menus and the statement menus.
inline constexpr int kSpacerBlanks = 13;

void BuildMainMenu(TForm1* form);
