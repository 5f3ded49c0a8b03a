// Names of products, dishes and types of eaters are single-line: lists, combos and printed
// forms show them in one line.
#pragma once

class Database;

// Replaces every carriage-return + line-feed pair by one blank in products.pname,
// card_recipes.cname, type_eating.ename and type_eating.shname. A lone CR or LF stays, null names
// are skipped, and rows without such a pair are not written. All or nothing; false on failure (logged).
[[nodiscard]] bool StripNameLineBreaks(Database& db);
