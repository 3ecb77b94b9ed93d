// "Fenêtres côte à côte" (menu "Gestion", remembered): the main window on the left and the drawing window on
// the right of the screen's free area, neither covering the other, the picture scrolled where it does not
// fit; and the part of the picture that is then visible, which the fits of the drawing window fill.
#pragma once

#include <QSize>

class TForm1;
class TForm2;

// On a first start, the arrangement is taken on screens at least this wide.
inline constexpr int kSideBySideScreenWidth = 1800;
// The editor's least width beside the drawing window.
inline constexpr int kSideBySideEditorWidth = 480;

void PlaceSideBySide(TForm1& main, TForm2& drawing);
// The picture's area the drawing window shows now, within the bitmap.
QSize VisiblePictureArea(const TForm2& drawing);
