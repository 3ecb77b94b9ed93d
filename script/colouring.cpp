#include "script/colouring.h"
const HighlightKeyword HighlightKeywords[kHighlightKeywordCount] = {};
void ColourSpans(std::u16string_view, std::vector<ColourSpan>* spans) { spans->clear(); }
