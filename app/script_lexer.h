// The editor's lexer: it styles the script as the core's colouring says (each statement keyword bold in its
// menu group's colour through the next ";", error marks red, history marks purple, the rest black), over the
// whole text at each change, since a change far down can end a keyword's span that starts above.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <cstdint>
#include <vector>

inline constexpr int kPlainStyle = 0;
// The plain style and one bold style for each colour of the colouring.
inline constexpr int kLexerStyleCount = 7;

class ScriptLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit ScriptLexer(QObject* parent = nullptr);

    const char* language() const override { return "Sivek"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    // The colour (0x00BBGGRR) and weight a style shows.
    static uint32_t StyleColour(int style);
    static bool StyleBold(int style) { return style != kPlainStyle; }
    // The style of a colour of the colouring; the plain style for any other.
    static int StyleOf(uint32_t colour);

    // One font for every style, bold where the colouring is.
    void SetBaseFont(const QFont& font);
    QFont BaseFont() const { return baseFont_; }

private:
    QFont baseFont_;
    std::vector<unsigned char> styles_;  // one per byte of the text, reused from change to change
    std::vector<int> byteOf_;            // byte offset of each UTF-16 unit of the text
};
