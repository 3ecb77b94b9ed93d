// Tests of the statement menus' table (menus, hint texts, templates and caret back-offs) and of the insertion
// of a template after the statement in which the caret stands.
#include "script/templates.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "script/encoding.h"

namespace {

const TemplateItem& Item(std::string_view name)
{
    for (const TemplateItem& item : kTemplates)
        if (item.item == name) return item;
    ADD_FAILURE() << "no menu item " << name;
    return kTemplates[0];
}

TEST(TemplatesTest, EachMenuHoldsItsItemsInOrder)
{
    struct Menu {
        std::string_view name;
        std::string_view items;
    };
    const Menu menus[] = {
        {"&Contour", "Point Cercle Oblong Ellipse Polygone "},
        {"&Primitive", "EtiX EtiY EtiZ RevX RevY RevZ PyrX PyrY PyrZ Cyl Cone Par Sphere Arbre Borgne Texte "},
        {"&Déplacement", "Tx Ty Tz Rx Ry Rz SymXY SymYZ SymZX Euler "},
        {"Opération Topologique", "Fusion Coupe Inter "},
        {"&Gestion", "NS Piece Couleur "},
    };
    int row = 0;
    for (const Menu& menu : menus) {
        std::string items;
        for (; row < kTemplateCount && kTemplates[row].menu == menu.name; ++row)
            items.append(kTemplates[row].item).push_back(' ');
        EXPECT_EQ(items, menu.items) << menu.name;
    }
    EXPECT_EQ(row, kTemplateCount);
}

TEST(TemplatesTest, EveryTemplateLeavesTheCaretOnItsFirstArgument)
{
    for (const TemplateItem& item : kTemplates) {
        const std::string_view text = item.text;
        ASSERT_TRUE(text.ends_with(";")) << item.item;
        ASSERT_GE(item.backOff, 0) << item.item;
        ASSERT_LE(static_cast<size_t>(item.backOff), text.size()) << item.item;
        const std::string_view before = text.substr(0, text.size() - static_cast<size_t>(item.backOff));
        const size_t open = text.find('(');
        if (open != std::string_view::npos)
            EXPECT_EQ(before.size(), open + 1) << item.item;  // right after "("
        else if (text == "NS:=;")
            EXPECT_EQ(before, "NS:=");
        else
            EXPECT_EQ(before, text) << item.item;  // a statement without arguments: after its ";"
        // The hints are Windows-1252 text, as the labels show them.
        for (const std::string_view hint : {item.upperHint, item.lowerHint}) {
            char codes[256];
            const int n = Utf8ToWindows1252(hint, codes, 256);
            EXPECT_EQ(std::string_view(codes, static_cast<size_t>(n)).find(static_cast<char>(kNoWindows1252Code)),
                      std::string_view::npos)
                << hint;
        }
    }
}

TEST(TemplatesTest, HintTextsAreExact)
{
    // Rows whose texts carry accents, leading or repeated blanks and empty lower lines.
    struct Row {
        std::string_view item, upper, lower, text;
        int backOff;
    };
    const Row rows[] = {
        {"Point",
         "Pt(Abscisse,Ordonnée); (2 arguments). Suivant la primitive choisie : travail dans le plan : OXY,OYZ ou OZX",
         " EtiZ & RevY : Pt(X,Y); EtiX & RevZ : Pt(Y,Z), EtiY & RevX : Pt(Z,X)", "Pt(,);", 3},
        {"Ellipse", "Ellipse(Rayon1,Rayon2); Rayon1 et Rayon2 >0", "", "Ellipse(,);", 3},
        {"Polygone", "Poly(Rayon,Nombre);   Rayon > 0, Nombre > 2", "Polygone régulier à Nombre cotés", "Poly(,);", 3},
        {"Par", "Par(Profondeur,largeur,Hauteur); Profondeur,largeur,Hauteur >O",
         " parallélépipède placé dans le premier quadrant", "Par(,,);", 4},
        {"Sphere", "Sph(Rayon1,Rayon2); Rayon1 et Rayon2 > 0", "Ellipsoïde centré en 0", "Sph(,);", 3},
        {"Arbre",
         "Arbre(Rayon,Hauteur,Chanfrein1,Angle1,Chanfrein2,Aangle2); Rayon,Hauteur>0, Chanfrein>=0, Angle en degrés "
         "(1 en bas)",
         "Cylindre avec deux chanfreins d'axe Z, posé en O", "Arbre(,,,,,);", 7},
        {"Borgne", "Borgne(Rayon,Hauteur); Rayon, Hauteur>0, hauteur du cylindre seul",
         "Cylindre terminé par un cône à 120° d'axe Z posé en O", "Borgne(,);", 3},
        {"Rx", "RX(valeur); ou RX(valeur,numéro de pièce)", "Rotation autour de X", "Rx();", 2},
        {"SymZX", "Symétrie par rapport au plan OZX", "", "SymZX;", 0},
        {"Euler", "Euler(Psi,Theta,Phi{,numéro_de_pièce});", "Paramétrage d'Euler", "Euler(,,);", 4},
        {"Inter", "Intersection avec les formes précédentes appartenant à la même pièce",
         "ATTENTION : cette forme doit être CONVEXE", "Inter;", 0},
        {"NS", "8 <= Ns <= 32", "Nombre de segments discrétisant un cercle", "NS:=;", 1},
        {"Piece", "Piéce(Numéro,Couleur);", "Couleur de 1 à 7", "Piece(,);", 3},
        {"Couleur", "Couleur(C);", "Rouge=1,Vert=2,Jaune=3,Bleu=4,Magenta=5,Cyan=6,Gris=7", "Couleur();", 2},
    };
    for (const Row& row : rows) {
        const TemplateItem& item = Item(row.item);
        EXPECT_EQ(item.upperHint, row.upper);
        EXPECT_EQ(item.lowerHint, row.lower);
        EXPECT_EQ(item.text, row.text);
        EXPECT_EQ(item.backOff, row.backOff) << row.item;
    }
}

TEST(TemplatesTest, InsertionGoesAfterTheStatementOfTheCaret)
{
    struct Case {
        std::string_view line;
        int caretColumn;
        std::string_view item;
        std::string_view expected;
        int expectedColumn;
    };
    const Case cases[] = {
        // inside a statement: after its ";"
        {"Tx(5);Ty(3);", 3, "Point", "Tx(5);Pt(,);Ty(3);", 10},
        // right before a ";": after it
        {"Tx(5);Ty(3);", 6, "Tz", "Tx(5);Tz();Ty(3);", 10},
        // right after a ";": the next statement is skipped too
        {"Tx(5);Ty(3);", 7, "Tz", "Tx(5);Ty(3);Tz();", 16},
        // column 1: in front of the line
        {"Tx(5);", 1, "Cyl", "Cyl(,);Tx(5);", 5},
        // no ";" after the caret: at the end of the line, caret after a statement without arguments
        {"Cyl(2,3)", 5, "Fusion", "Cyl(2,3)Fusion;", 16},
        // at the end of the line and on an empty line: at the caret
        {"Tx(5);", 7, "Ry", "Tx(5);Ry();", 10},
        {"", 1, "Cercle", "Cercle(,,,,,);", 8},
        {"", 1, "NS", "NS:=;", 5},
        // columns count characters, not bytes
        {"Piéce(1,2);Tx(1);", 3, "Euler", "Piéce(1,2);Euler(,,);Tx(1);", 18},
        {"é€", 2, "Fusion", "é€Fusion;", 10},
        // a caret beyond the line or before it counts as its end or its start
        {"Tx(5);", 99, "Fusion", "Tx(5);Fusion;", 14},
        {"Tx(5);", -4, "Fusion", "Fusion;Tx(5);", 8},
    };
    for (const Case& c : cases) {
        const TemplateInsertion inserted = InsertTemplate(c.line, c.caretColumn, Item(c.item));
        EXPECT_EQ(inserted.line, c.expected) << c.line << " column " << c.caretColumn;
        EXPECT_EQ(inserted.caretColumn, c.expectedColumn) << c.line << " column " << c.caretColumn;
    }
}

}  // namespace
