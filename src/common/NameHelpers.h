// Names for worksheets and saved files made from captions and titles.
#pragma once

#include <QString>

// The name without the characters a worksheet name may not hold (/ \ ? : *), shortened so that
// name and suffix together keep within 31 characters, followed by the suffix.
QString SheetName(const QString& name, const QString& suffix = {});

// The text when it has fewer than 32 characters, else its first 31.
QString Cut31(const QString& text);

// Every character a file name may not hold (* | \ : " < > ? /) replaced by a blank; the length stays.
QString SafeFileName(const QString& name);
