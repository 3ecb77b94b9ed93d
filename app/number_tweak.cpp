// The number tweak: the number is found around the caret, counted as an integer of its last digit's unit,
// changed, and written back with as many decimals as it had.
#include "app/number_tweak.h"

namespace {
constexpr int kMostDigits = 18;  // a 64-bit integer holds them exactly

bool IsNumberCharacter(QChar c) { return c.isDigit() || c == QChar('.'); }

// A "-" is the number's sign where it cannot be a subtraction: at the start, after "(", ",", "=" or another
// operator.
bool IsSign(const QString& line, int at)
{
    if (at < 0 || line.at(at) != QChar('-')) return false;
    if (at == 0) return true;
    const QChar before = line.at(at - 1);
    return !before.isLetterOrNumber() && before != QChar(')') && before != QChar('.') && before != QChar('_');
}
}  // namespace

std::optional<NumberTweak> TweakNumberAt(const QString& line, int caret, int step)
{
    if (caret < 0 || caret > line.size()) return std::nullopt;
    int start = caret;
    while (start > 0 && IsNumberCharacter(line.at(start - 1))) --start;
    int end = caret;
    while (end < line.size() && IsNumberCharacter(line.at(end))) ++end;
    // A number is not part of a name (Rz2, EtiX) either.
    if (start > 0 && (line.at(start - 1).isLetter() || line.at(start - 1) == QChar('_'))) return std::nullopt;
    const QString number = line.mid(start, end - start);
    if (number.count(QChar('.')) > 1) return std::nullopt;
    const int point = static_cast<int>(number.indexOf(QChar('.')));
    const int decimals = point < 0 ? 0 : static_cast<int>(number.size()) - point - 1;
    QString digits = number;
    digits.remove(QChar('.'));
    if (digits.isEmpty() || digits.size() > kMostDigits) return std::nullopt;

    const bool negative = IsSign(line, start - 1);
    if (negative) --start;
    long long units = digits.toLongLong();
    if (negative) units = -units;
    units += step;

    QString changed = QString::number(units < 0 ? -units : units);
    if (decimals > 0) {
        if (changed.size() <= decimals) changed = QString(decimals + 1 - changed.size(), QChar('0')) + changed;
        changed.insert(changed.size() - decimals, QChar('.'));
    } else if (point >= 0) {
        changed += QChar('.');  // "5." stays written so
    }
    if (units < 0) changed.prepend(QChar('-'));
    return NumberTweak{start, end - start, changed};
}
