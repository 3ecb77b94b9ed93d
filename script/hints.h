// The two hint lines above the editor: their texts at rest (an example line and the menus' headings).
#pragma once

#include <string_view>

inline constexpr std::string_view kInitialUpperHint =
    "Exemple de ligne de commande : Pt(0,20);Pt(0,0);Cercle(10,10,10,-90,90,0);   EtiZ(-5,8,1);  Tx(20);    "
    "            Fusion;";
inline constexpr std::string_view kInitialLowerHint =
    "                                                     Eventuellement Contour                             "
    "  Primitive        Déplacement     Opération topologique";

// Both hint lines in black, with the given texts (an empty text blanks the line).
void SetHintLines(std::string_view upper, std::string_view lower);
void RestoreHintLines();
