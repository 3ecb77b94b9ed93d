// The lexer: the core's colour spans over the whole text, turned from UTF-16 offsets into the editor's UTF-8
// bytes and laid out as style runs.
#include "app/script_lexer.h"

#include <Qsci/qsciscintilla.h>

#include "app/design_scale.h"
#include "app/qt_host.h"
#include "script/colouring.h"

namespace {
// The colours of the colouring, in the order of their styles 1..6.
constexpr uint32_t kStyleColours[kLexerStyleCount] = {
    0x000000,            // plain
    0x800000,            // the combinations (navy)
    0xFF0000,            // the primitives (blue)
    0x008000,            // the profile statements (green)
    0x000080,            // the placements (maroon)
    kErrorMarkColour,    // ">"
    kHistoryMarkColour,  // "<"
};
const char* const kStyleNames[kLexerStyleCount] = {
    "Texte", "Opération topologique", "Primitive", "Contour", "Déplacement", "Marque d'erreur", "Marque d'historique"};
}  // namespace

ScriptLexer::ScriptLexer(QObject* parent) : QsciLexerCustom(parent)
{
    setDefaultPaper(QColor(255, 251, 240));  // cream, 0xF0FBFF
    setDefaultColor(Qt::black);
    for (int style = 0; style < kLexerStyleCount; ++style) {
        setColor(ColourFromRef(StyleColour(style)), style);
        setPaper(QColor(255, 251, 240), style);
    }
}

QString ScriptLexer::description(int style) const
{
    return style >= 0 && style < kLexerStyleCount ? QString::fromUtf8(kStyleNames[style]) : QString();
}

uint32_t ScriptLexer::StyleColour(int style)
{
    return style >= 0 && style < kLexerStyleCount ? kStyleColours[style] : 0;
}

int ScriptLexer::StyleOf(uint32_t colour)
{
    for (int style = 1; style < kLexerStyleCount; ++style)
        if (kStyleColours[style] == colour) return style;
    return kPlainStyle;
}

void ScriptLexer::SetBaseFont(const QFont& chosen)
{
    // Scintilla sizes its fonts in points: a font sized in pixels (the design's) is given its size in points.
    QFont font = chosen;
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / ScreenDpiY());
    baseFont_ = font;
    QFont bold = font;
    bold.setBold(true);
    setDefaultFont(font);
    for (int style = 0; style < kLexerStyleCount; ++style) setFont(StyleBold(style) ? bold : font, style);
}

void ScriptLexer::styleText(int, int)
{
    QsciScintilla* scintilla = editor();
    if (scintilla == nullptr) return;
    const int length = static_cast<int>(scintilla->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QByteArray bytes(length, Qt::Uninitialized);
    if (length > 0)
        scintilla->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1), bytes.data());
    const QString text = QString::fromUtf8(bytes);

    // Where each UTF-16 unit starts among the bytes.
    byteOf_.assign(static_cast<size_t>(text.size()) + 1, length);
    for (int unit = 0, byte = 0; unit < text.size() && byte <= length; ++unit) {
        byteOf_[static_cast<size_t>(unit)] = byte;
        if (text.at(unit).isHighSurrogate()) continue;  // its low half starts the same character's next bytes
        const char32_t c = text.at(unit).isLowSurrogate() ? 0x10000 : text.at(unit).unicode();
        byte += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }

    std::vector<ColourSpan> spans;
    ColourSpans(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())),
                &spans);
    styles_.assign(static_cast<size_t>(length), kPlainStyle);
    for (const ColourSpan& span : spans) {
        if (span.start < 0 || span.length <= 0 || span.start + span.length > text.size()) continue;
        const int from = byteOf_[static_cast<size_t>(span.start)];
        const int to = byteOf_[static_cast<size_t>(span.start + span.length)];
        std::fill(styles_.begin() + from, styles_.begin() + to, static_cast<unsigned char>(StyleOf(span.colour)));
    }
    startStyling(0);
    for (int at = 0; at < length;) {
        int end = at + 1;
        while (end < length && styles_[static_cast<size_t>(end)] == styles_[static_cast<size_t>(at)]) ++end;
        setStyling(end - at, styles_[static_cast<size_t>(at)]);
        at = end;
    }
}
