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

// The most bytes a file's name may take in UTF-8 on the file systems the forms are saved on.
constexpr qsizetype FileNameBytes = 255;

// `name` when it takes no more than `bytes` bytes in UTF-8; otherwise its start and its end joined by "…",
// the middle left out, cut between characters: a form's own words lead its file's name and its date or
// period ends it, while a long name of a store, a supplier or a product between them is what is shortened.
QString NameWithinBytes(const QString& name, qsizetype bytes);
