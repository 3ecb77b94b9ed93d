// The items of the statement menus, each with its two hint lines and its template, and the insertion of a
// template after the statement in which the caret stands. The main window's menu handlers use them.
#include "script/templates.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "script/encoding.h"

namespace {
// Longer lines are handled as if they ended here, which keeps every column sum within an int.
constexpr size_t kMaxColumn = INT_MAX / 4;
}  // namespace

// clang-format off
const TemplateItem kTemplates[kTemplateCount] = {
    // {menu, item, separator above the item,  upper hint (Label1),  lower hint (Label2),  template,
    //  caret back-off}
    {"&Contour",              "Point",     false,
     "Pt(Abscisse,Ordonnée); (2 arguments). Suivant la primitive choisie : travail dans le plan : OXY,OYZ ou OZX",
     " EtiZ & RevY : Pt(X,Y); EtiX & RevZ : Pt(Y,Z), EtiY & RevX : Pt(Z,X)",
     "Pt(,);", 3},
    {"&Contour",              "Cercle",    false,
     "Cercle(R,abscisse,ordonnée,Arc_debut,Arc_fin,Tri=0/1);",
     "Suivant la primitive choisie : EtiZ,RevY: Plan XOY, EtiX,RevZ: Plan YOZ, EtiY,RevX: Plan ZOX",
     "Cercle(,,,,,);", 7},
    {"&Contour",              "Oblong",    false,
     "Oblong(Rayon,Longueur); Rayon et Longueur > 0. Longueur entre centres",
     "Suivant la primitive choisie : EtiX : L sur Z, EtiY : L sur X, EtiZ : L sur Y",
     "Oblong(,);", 3},
    {"&Contour",              "Ellipse",   false,
     "Ellipse(Rayon1,Rayon2); Rayon1 et Rayon2 >0",
     "",
     "Ellipse(,);", 3},
    {"&Contour",              "Polygone",  false,
     "Poly(Rayon,Nombre);   Rayon > 0, Nombre > 2",
     "Polygone régulier à Nombre cotés",
     "Poly(,);", 3},
    {"&Primitive",            "EtiX",      false,
     "EtiX(Xmini,XMaxi,0 ou 1);",
     "Etirage suivant X d'un contour de YOZ",
     "EtiX(,,1);", 5},
    {"&Primitive",            "EtiY",      false,
     "EtiY(Ymini,YMaxi,0 ou 1);",
     "Etirage suivant Y d'un contour de ZOX",
     "EtiY(,,1);", 5},
    {"&Primitive",            "EtiZ",      false,
     "EtiZ(Zmini,ZMaxi,0 ou 1);",
     "Etirage suivant Z d'un contour de XOY",
     "EtiZ(,,1);", 5},
    {"&Primitive",            "RevX",      true,
     "Révolution / X d'un contour de ZOX",
     "Rayon sur Z",
     "RevX;", 0},
    {"&Primitive",            "RevY",      false,
     "Révolution / Y d'un contour de XOY",
     "Rayon sur X",
     "RevY;", 0},
    {"&Primitive",            "RevZ",      false,
     "Révolution / Z d'un contour de YOZ",
     "Rayon sur Y",
     "RevZ;", 0},
    {"&Primitive",            "PyrX",      true,
     "PyrX(Ys,Zs,Xs,0/1);",
     "Pyramide de sommet Ys,Zs,Xs, base dans YOZ",
     "PyrX(,,,1);", 6},
    {"&Primitive",            "PyrY",      false,
     "PyrY(Zs,Xs,Ys,0/1);",
     "Pyramide de sommet Zs,Xs,Ys, base dans ZOX",
     "PyrY(,,,1);", 6},
    {"&Primitive",            "PyrZ",      false,
     "PyrZ(Xs,Ys,Zs,0/1);",
     "Pyramide de sommet Xs,Ys,Zs, base dans XOY",
     "PyrZ(,,,1);", 6},
    {"&Primitive",            "Cyl",       true,
     "Cyl(Rayon,Hauteur); Rayon et Hauteur > 0",
     "Axe Z, posé en O",
     "Cyl(,);", 3},
    {"&Primitive",            "Cone",      false,
     "Cone(Rayonbas,Rayonhaut,Hauteur); Rayonbas et Rayonhaut >= 0, Hauteur > 0",
     "Axe Z, posé en O, Les deux rayons ne peuvent pas être nuls en même temps",
     "Cone(,,);", 4},
    {"&Primitive",            "Par",       false,
     "Par(Profondeur,largeur,Hauteur); Profondeur,largeur,Hauteur >O",
     " parallélépipède placé dans le premier quadrant",
     "Par(,,);", 4},
    {"&Primitive",            "Sphere",    false,
     "Sph(Rayon1,Rayon2); Rayon1 et Rayon2 > 0",
     "Ellipsoïde centré en 0",
     "Sph(,);", 3},
    {"&Primitive",            "Arbre",     false,
     "Arbre(Rayon,Hauteur,Chanfrein1,Angle1,Chanfrein2,Aangle2); Rayon,Hauteur>0, Chanfrein>=0, Angle en "
     "degrés (1 en bas)",
     "Cylindre avec deux chanfreins d'axe Z, posé en O",
     "Arbre(,,,,,);", 7},
    {"&Primitive",            "Borgne",    false,
     "Borgne(Rayon,Hauteur); Rayon, Hauteur>0, hauteur du cylindre seul",
     "Cylindre terminé par un cône à 120° d'axe Z posé en O",
     "Borgne(,);", 3},
    {"&Primitive",            "Texte",     true,
     "Texte(Hauteur,Epaisseur[,Centré 0 ou 1[,Trait]],\"texte\"); Hauteur des majuscules, Trait = Hauteur/8 si absent",
     "Lettres dans le plan XOY sur l'axe X, depuis O ou centrées sur O (Centré = 1), de z = 0 à Epaisseur",
     "Texte(,,1,\"\");", 8},
    {"&Déplacement",          "Tx",        false,
     "TX(valeur); ou TX(valeur,numéro de pièce);",
     "Translation suivant X",
     "Tx();", 2},
    {"&Déplacement",          "Ty",        false,
     "TY(valeur); ou TY(valeur,numéro de pièce);",
     "Translation suivant Y",
     "Ty();", 2},
    {"&Déplacement",          "Tz",        false,
     "TZ(valeur); ou TZ(valeur,numéro de pièce);",
     "Translation suivant Z",
     "Tz();", 2},
    {"&Déplacement",          "Rx",        true,
     "RX(valeur); ou RX(valeur,numéro de pièce)",
     "Rotation autour de X",
     "Rx();", 2},
    {"&Déplacement",          "Ry",        false,
     "RY(valeur); ou RY(valeur,numéro de pièce)",
     "Rotation autour de Y",
     "Ry();", 2},
    {"&Déplacement",          "Rz",        false,
     "RZ(valeur); ou RZ(valeur,numéro de pièce)",
     "Rotation autour de Z",
     "Rz();", 2},
    {"&Déplacement",          "SymXY",     true,
     "Symétrie par rapport au plan OXY",
     "",
     "SymXY;", 0},
    {"&Déplacement",          "SymYZ",     false,
     "Symétrie par rapport au plan OYZ",
     "",
     "SymYZ;", 0},
    {"&Déplacement",          "SymZX",     false,
     "Symétrie par rapport au plan OZX",
     "",
     "SymZX;", 0},
    {"&Déplacement",          "Euler",     true,
     "Euler(Psi,Theta,Phi{,numéro_de_pièce});",
     "Paramétrage d'Euler",
     "Euler(,,);", 4},
    {"Opération Topologique", "Fusion",    false,
     "Fusion avec les formes précédentes appartenant à la même pièce",
     "",
     "Fusion;", 0},
    {"Opération Topologique", "Coupe",     false,
     "Coupe des formes précédentes appartenant à la même pièce",
     "",
     "Coupe;", 0},
    {"Opération Topologique", "Inter",     false,
     "Intersection avec les formes précédentes appartenant à la même pièce",
     "ATTENTION : cette forme doit être CONVEXE",
     "Inter;", 0},
    {"&Gestion",              "NS",        false,
     "8 <= Ns <= 32",
     "Nombre de segments discrétisant un cercle",
     "NS:=;", 1},
    {"&Gestion",              "Piece",     false,
     "Piéce(Numéro,Couleur);",
     "Couleur de 1 à 7",
     "Piece(,);", 3},
    {"&Gestion",              "Couleur",   false,
     "Couleur(C);",
     "Rouge=1,Vert=2,Jaune=3,Bleu=4,Magenta=5,Cyan=6,Gris=7",
     "Couleur();", 2},
};
// clang-format on

TemplateInsertion InsertTemplate(std::string_view line, int caretColumn, const TemplateItem& item)
{
    const int length = static_cast<int>(std::min<size_t>(CharacterCount(line), kMaxColumn));
    const int caret = std::clamp(caretColumn, 1, length + 1) - 1;  // characters before the caret
    // A caret inside a statement moves past its ";" (or to the end of the line) so that a template never
    // splits a statement; at the start of a line the template goes in front of it.
    int skip = 0;
    if (caret > 0 && caret < length) {
        const size_t from = Utf8OffsetOfCharacter(line, caret);
        const size_t semicolon = line.find(';', from);
        skip = semicolon == std::string_view::npos
                   ? length - caret
                   : static_cast<int>(CharacterCount(line.substr(from, semicolon + 1 - from)));
    }
    const int at = caret + skip;
    const size_t offset = Utf8OffsetOfCharacter(line, at);
    std::string result;
    result.reserve(line.size() + item.text.size());
    result.append(line.substr(0, offset)).append(item.text).append(line.substr(offset));
    const int inserted = static_cast<int>(CharacterCount(item.text));
    return {std::move(result), at + std::max(inserted - std::max(item.backOff, 0), 0) + 1};
}
