// The number tweak of the editor (Alt+Haut, Alt+Bas): the number at the caret changes by one unit of its last
// digit, keeping its decimals, as OpenSCAD's editor does.
#pragma once

#include <QString>
#include <optional>

struct NumberTweak {
    int start;     // UTF-16 offset in the line of the number's first character (its sign included)
    int length;    // its length before the change
    QString text;  // the number after the change
};

// The number that holds the caret or ends right before it (caret: UTF-16 offset in the line); none when the
// caret is not on a number or the number is too long to count exactly.
std::optional<NumberTweak> TweakNumberAt(const QString& line, int caret, int step);
