#include "script/templates.h"
const TemplateItem kTemplates[kTemplateCount] = {};
TemplateInsertion InsertTemplate(std::string_view line, int caretColumn, const TemplateItem&) { return {std::string(line), caretColumn}; }
