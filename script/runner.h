// The script runner: the run state, Relecture (one run of the whole editor text, from its first line to its
// last) and the number text shown to the user. Every drawing calls Relecture; scriptOk says whether the
// model matches a successful run of the current text.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kLineCapacity = 255;  // characters read from an editor line
inline constexpr int kArgSlots = 129;      // Args 1..128

// Indexes of Variables, in the order the evaluator's name table finds them.
enum VariableIndex { kVarU, kVarV, kVarW, kVarR, kVarS, kVarT, kVarPI, kVarA, kVariableCount };

inline constexpr float kPiFloat = 3.1415927f;

struct RunState {
    // Scanner: the line being executed, cleaned and upper-cased, Windows-1252 codes.
    int CurrentLine;
    int StatementColumn;
    bool InBraceComment;
    char LineBuffer[kLineCapacity + 1];
    int lineLength;
    // For each character of the cleaned line, its index in the editor line (where the marker goes).
    int16_t lineOrigin[kLineCapacity + 1];
    int lineOriginCount;  // characters of the cleaned line, consumed ones included
    bool lineRewritten;   // the editor now holds the cleaned line
    int Cursor;
    uint8_t KeywordCode;
    float Args[kArgSlots];
    uint8_t ArgCount;

    // Where the error report put its marker: 0-based line and 1-based character column; -1 when none.
    int markedLine;
    int markedColumn;
    // The error belongs to the text being typed (a run started by typing): it shows in the hint lines only,
    // and the end of the run leaves them showing it.
    bool typingError;

    // The sizes of the run's texts, which the upper hint line shows at its end instead of the example.
    char textHint[kLineCapacity + 1];
    int textHintLength;

    bool GroupClosed;
    bool scriptOk;
    bool piecesUsed;

    // Variables live for one run, but U, which only Anim sets.
    float Variables[kVariableCount];

    // Animation state shared with the drawing window; survives from run to run.
    bool animUsed;
    float animFirst;
    float animLast;
    int animFrames;
    bool animSheetActive;
    int animFrame;
};

extern RunState gRun;

// Program start: everything zero, U 0, no animation.
void ResetRunStateAtStart();

void Relecture();

// x with at most two decimals, "." as separator, trailing zeros dropped ("1.5", "2", "0.33", "-0").
// Writes into buffer (at least 48 characters) and returns the text.
std::string_view NumberText(float x, char* buffer);
inline constexpr int kNumberTextCapacity = 48;
