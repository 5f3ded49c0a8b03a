// The characters an XML 1.0 document may hold: tab, line feed, carriage return and the characters
// from U+0020 on, less the surrogates and U+FFFE, U+FFFF. A text typed or pasted by a person may
// carry others (control characters), which would make a document part unreadable.
#pragma once

#include <QString>

namespace XmlText {

// Whether the character may stand in an XML 1.0 document.
bool allowed(char32_t c);

// The text without the characters XML 1.0 forbids (a lone surrogate is one of them).
QString withoutForbidden(const QString& text);

// Whether the text holds a character XML 1.0 forbids.
bool hasForbidden(const QString& text);

// A number as xs:decimal text, rounded to `decimals` places: a point, no exponent, no trailing zeros,
// never "-0".
QString decimal(double value, int decimals);

} // namespace XmlText
