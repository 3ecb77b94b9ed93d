// The statement menus' templates with their two hint texts and the separators between their families, and
// the insertion of a template after the statement in which the caret stands.
#pragma once

#include <string>
#include <string_view>

struct TemplateItem {
    std::string_view menu;
    std::string_view item;
    bool separatorBefore;  // the item starts a family of its menu
    std::string_view upperHint;
    std::string_view lowerHint;
    std::string_view text;
    int backOff;  // characters the caret moves back from the end of the inserted text
};

inline constexpr int kTemplateCount = 37;
extern const TemplateItem kTemplates[kTemplateCount];

struct TemplateInsertion {
    std::string line;  // the caret's line with the template in it (UTF-8)
    int caretColumn;   // 1-based character column of the caret afterwards
};

// line: the text of the caret's line (UTF-8); caretColumn: 1-based character column of the caret.
TemplateInsertion InsertTemplate(std::string_view line, int caretColumn, const TemplateItem& item);
