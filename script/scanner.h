// The statement scanner: reads one editor line, cleans it (comments, accents, forbidden characters, blanks),
// writes the cleaned line back into the editor, cuts the next statement off it, finds its keyword in the
// keyword table and parses its argument list into Args.
#pragma once

#include <cstdint>
#include <string_view>

// Slots of four characters: a keyword's first four letters padded with "*".
inline constexpr std::string_view KeywordTable =
    "TX**TY**TZ**RX**RY**RZ**CYL*NS**BORGARBRPOLYELLICERCOBLOCONESPH*SOLEVUE*PT**ECHEPAR*ETIRDEBUFACECENTCAVA"
    "ROTAPIECANIMMANUATANSAUVFUSICOUPINTEETIXETIYETIZREVOPYRAREVXREVYREVZPYRXPYRYPYRZPLANCOUL****V***W***R***"
    "S***T******MA***IFU*SYMXSYMYSYMZEULE"
    "TEXT";

// Keyword codes: the 1-based slot numbers.
enum KeywordCodes : uint8_t {
    kTx = 1, kTy, kTz, kRx, kRy, kRz, kCyl, kNs, kBorgne, kArbre, kPoly, kEllipse, kCercle, kOblong, kCone, kSph,
    kSole, kVue, kPt, kEchelle, kPar, kEtir, kDebu, kFace, kCent, kCava, kRota, kPiece, kAnim, kManu, kAtan,
    kSauv, kFusion, kCoupe, kInter, kEtiX, kEtiY, kEtiZ, kRevo, kPyra, kRevX, kRevY, kRevZ, kPyrX, kPyrY, kPyrZ,
    kPlan, kCouleur, kEmpty, kAssignV, kAssignW, kAssignR, kAssignS, kAssignT, kFiller, kAssignA, kIfU, kSymXY,
    kSymYZ, kSymZX, kEuler,
    kTexte
};

inline constexpr int kKeywordCount = 62;

bool IsPrimitive(uint8_t code);
bool IsCombination(uint8_t code);
bool IsProfileStatement(uint8_t code);
bool IsListStatement(uint8_t code);
bool IsAssignment(uint8_t code);
// The slot's four characters.
std::string_view KeywordKey(uint8_t code);

// Reads editor line gRun.CurrentLine into gRun.LineBuffer (cleaned, upper-cased); may rewrite the line.
void ReadLine();
// Finds the keyword at the front of LineBuffer; false after reporting a syntax error.
bool CutKeyword();
// Parses the argument list after Cursor into Args; false after reporting "Paramètres invalides".
bool ParseArguments();
// Removes the statement just executed from the front of LineBuffer.
void ConsumeStatement();

// The argument list of Texte: up to four numbers, then the text between double quotes, kept as typed. Fills
// Args and ArgCount with the numbers, *text with the quoted characters (Windows-1252 codes; empty when the
// statement holds no quoted text or its quote is not closed) and *typed with the same characters as the
// editor holds them (UTF-8; valid until the next call on the host). Moves Cursor to the closing semicolon;
// false after reporting "Paramètres invalides".
bool ParseTextArguments(std::string_view* text, std::string_view* typed);
