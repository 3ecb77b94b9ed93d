// The shell's state that outlives a run: the current file and the form it is written in, whether the text
// changed since it was opened or saved, and the history position; with the reset that "Nouveau" and
// "Ouvrir..." make of a document.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_file.h"

struct ShellState {
    std::string currentFileName;
    // RTF for a new script; a plain-text file opened is saved as plain text again.
    ScriptFileForm fileForm;
    bool scriptModified;
    int historyGroup;  // 0: no position; else a group 1..GroupCount
    uint32_t historyColour;  // text colour of the "Historique" button, 0x00BBGGRR
    // A run started by typing ("Redessiner en tapant") leaves the line being typed as it stands (no cleaned
    // rewrite), and marks no line and opens no box for any error: the error shows in the hint lines only.
    bool typingRun;
    int typingLine;
};

extern ShellState gShell;

inline bool IsTypingLine(int line) { return gShell.typingRun && line == gShell.typingLine; }

// The per-document reset of the core's state: view angles 0, pan (500, 350), axes on, single uncut view,
// no history position, no animation sheet, scriptOk false. The shell adds the editor's lines and hints.
void ResetDocumentState();
