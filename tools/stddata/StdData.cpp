/*
 * Turns a folder of CSV and text sources into four XML documents and packs them into one zip
 * archive. build reads the sources, then fills a Model in dependency order: vitamins before
 * products, meals and menu types before the types of eaters that name them, cards before the plan.
 * Findings go to one shared problem list instead of stopping at the first, so a single run reports
 * many of them. The XML writers run only when that list is empty, which is why several of their
 * lookups are dereferenced without a test. writeZip is a separate step that needs just the
 * finished Package and replaces its target by a rename at the end.
 */
#include "StdData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <zip.h>

namespace stddata {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Reading

struct Problems {
    // Belongs to the caller of build and must outlive this object. The methods are const because
    // they change the list pointed to, not the pointer. Text already in the list on entry counts
    // as a problem, so build needs an empty list to succeed.
    std::vector<std::string>* out;
    void add(const std::string& text) const { out->push_back(text); }
    bool any() const { return !out->empty(); }
};

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    // Blank text has no first non-blank character; without this return, substr would get npos as
    // its start and throw.
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Cuts at each separator and trims the parts; empty parts in the middle are kept, so positions
// stay meaningful. Empty text gives no parts at all, not one empty part, which is why callers test
// for that before reading the first.
std::vector<std::string> split(const std::string& s, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, separator))
        parts.push_back(trim(part));
    // getline does not report an empty part after a final separator, so it is added here: "a|b|"
    // gives "a", "b" and an empty third part.
    if (!s.empty() && s.back() == separator)
        parts.emplace_back();
    return parts;
}

// Gives nothing only when the file cannot be opened; an empty file gives an empty string. Opening
// in binary mode leaves "\r\n" as it stands, so readCsv drops the "\r" and the key-value reader
// trims it.
std::optional<std::string> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A number written with a decimal point or a decimal comma; nothing for an empty or malformed text.
std::optional<double> number(const std::string& text)
{
    std::string s = trim(text);
    if (s.empty())
        return std::nullopt;
    // strtod takes its decimal sign from the C locale, which uses a point unless the program sets
    // another, so a comma is turned into a point first.
    std::replace(s.begin(), s.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // The whole text must have been used up, so "12 g" is refused, and so is "1,234.5", which has
    // become "1.234.5" and stops at its second point. The finiteness test refuses "inf", "nan" and
    // values too large for a double.
    if (end != s.c_str() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

using Row = std::map<std::string, std::string>;

// rows and lines run in parallel: entry i of one belongs to entry i of the other, so they must
// grow together. where relies on this to name the line of a faulty row.
struct Table {
    std::string name; // the file, for problems
    std::vector<Row> rows;
    std::vector<int> lines; // the line of each row in the file
};

// A CSV file: comma-separated, double quotes around fields that need them, "#" lines are comments,
// the first other line is the header.
std::optional<Table> readCsv(const fs::path& path, const std::string& shownName, const Problems& problems)
{
    const auto text = readFile(path);
    if (!text) {
        problems.add(shownName + ": cannot be read");
        return std::nullopt;
    }
    // The text is read one character at a time instead of line by line because a quoted field may
    // hold commas and line breaks. Three flags carry the state: inside quotes, at the start of a
    // record, and inside a comment line.
    std::vector<std::vector<std::string>> records;
    std::vector<int> recordLines;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    bool atRecordStart = true;
    bool comment = false;
    int line = 1;
    int recordLine = 1;
    for (size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        // The line number is kept from the first character of a record, because a quoted line
        // break can spread the record over several lines and problems should point at its start.
        // "#" marks a comment only as that very first character; after a space it is data.
        if (atRecordStart) {
            recordLine = line;
            comment = c == '#';
            atRecordStart = false;
        }
        if (comment) {
            if (c == '\n') {
                ++line;
                atRecordStart = true;
            }
            continue;
        }
        if (quoted) {
            // Two quotes in a row inside a quoted field stand for one quote, and the extra step of
            // i passes over the second. Thus "a ""b""" written with its outer quotes yields a "b".
            // This test must come before the one for a single quote, which ends the quoting.
            if (c == '"' && i + 1 < text->size() && (*text)[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Line breaks inside quotes still count, or the numbers of later records would
                // fall behind the file.
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote switches quoting on wherever it stands in a field, and the quote itself is not
        // stored: ab"c,d"e becomes the one field abc,de.
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\n') {
            ++line;
            fields.push_back(field);
            field.clear();
            // A blank line arrives as one blank field and is dropped instead of being reported as
            // a row with the wrong number of fields. A line of bare commas has several fields and
            // is kept.
            if (!(fields.size() == 1 && trim(fields[0]).empty())) {
                records.push_back(fields);
                recordLines.push_back(recordLine);
            }
            fields.clear();
            atRecordStart = true;
        } else if (c != '\r') {
            field += c;
        }
    }
    // Stores a last record that has no line break after it. When the file ends with a line break,
    // both field and fields are empty here and nothing is added twice.
    if (!field.empty() || !fields.empty()) {
        fields.push_back(field);
        records.push_back(fields);
        recordLines.push_back(recordLine);
    }
    if (records.empty()) {
        problems.add(shownName + ": no header");
        return std::nullopt;
    }
    Table table;
    table.name = shownName;
    const std::vector<std::string>& header = records.front();
    for (size_t r = 1; r < records.size(); ++r) {
        // Without equal counts, values could not be matched to column names. The row is reported
        // and skipped while reading goes on, so that further bad rows show up in the same run;
        // build stops later because of the report.
        if (records[r].size() != header.size()) {
            problems.add(shownName + ":" + std::to_string(recordLines[r]) + ": " + std::to_string(records[r].size())
                + " fields where the header has " + std::to_string(header.size()));
            continue;
        }
        // Cells are looked up by trimmed column name, so the order of the columns in a file does
        // not matter. If two columns share a name, the right-hand one wins.
        Row row;
        for (size_t f = 0; f < header.size(); ++f)
            row[trim(header[f])] = trim(records[r][f]);
        // The row and its line number are added together, which keeps the two vectors in step
        // after skipped rows.
        table.rows.push_back(std::move(row));
        table.lines.push_back(recordLines[r]);
    }
    return table;
}

// Names a row as "file:line" for a problem text. The index must be that of an existing row of this
// table.
std::string where(const Table& table, size_t index)
{
    return table.name + ":" + std::to_string(table.lines[index]);
}

// ---------------------------------------------------------------------------------------------
// The model

const char* const Hospital = "Больницы";
// Like Hospital, this text does double duty: the establishment column of eaters.csv is compared
// with it, and it becomes part of an output file name. Changing it therefore changes both the
// input that is accepted and the name in the package.
const char* const Sanatorium = "Санатории";

// Nutrients, energy and vitamins are per 100 g of net weight, which is why cardNutrients divides a
// line's net grams by 100. The name is the key by which cards, prices, norms, seasons and
// replacements refer to a product.
struct Product {
    std::string name;
    std::string group;
    std::string unit;
    double protein = 0, fat = 0, carbohydrate = 0, kcal = 0;
    std::map<std::string, double> vitamins; // by short name, in mg; a missing value is not zero
    // Waste share in percent, from 0 up to but not including 100. checkCards holds the waste
    // worked out from a card's gross and net weights against it.
    double inedible = 0;
    int storageDays = 0;
    double price = 0; // planned price of one unit of account
};

// shortName is the key of the vitamin maps in Product, Physiology and Nutrients. It also becomes
// an XML element name in the collection, so it has to be a valid one. The two column names say
// where the amounts stand in the product table and in the physiological table.
struct Vitamin {
    std::string name, shortName, productsColumn, physiologicalColumn;
    bool inUse = false;
    // What turns an amount of each source column into mg, the unit the program shows.
    double productsToMg = 1, physiologicalToMg = 1;
};

// build fills this struct, as well as Culinary, Category and MenuType, from a brace list, so the
// order of the members is part of the contract: swapping two numeric members would compile and mix
// up the values.
struct Unit {
    std::string name;
    // Grams in one unit. It turns norms given in pieces into grams and is written out as the
    // unit's coefficient.
    double grams = 0;
    int roundingRule = 0;
};

// The two percentages bound the meal's share of the day's energy. Equal values mean one fixed
// share, and normsFile then writes the status "false".
struct Meal {
    std::string name, time;
    double percentMin = 0, percentMax = 0;
};

// Losses in percent of the amount before processing. lossVitamins is not applied to the six
// minerals listed in cardNutrients.
struct Culinary {
    std::string name;
    double lossProtein = 0, lossFat = 0, lossCarbohydrate = 0, lossVitamins = 0;
};

// The energy bounds apply to the card's full yield, not to 100 g of it.
struct Category {
    std::string name;
    double kcalMin = 0, kcalMax = 0;
};

// status and season are passed on as read. diet holds only 0 or -1, because build reduces whatever
// number stands in the source to one of these.
struct MenuType {
    std::string name;
    int status = 0, season = 0, diet = 0;
};

// Ties the other tables together by name: portion selects card outputs and dish volumes, menuType
// selects diets and plan-menus, and normsOf and physiologyOf select the norm tables. Several types
// may share one norm table. An empty normsOf or physiologyOf means that the type has none.
struct Eater {
    std::string establishment, shortName, name, code, portion, menuType, normsOf, physiologyOf;
    int staff = 0, status = 0;
    std::vector<std::string> meals;
};

// Only Product and Nested lines count towards a dish's nutrients; a variant is an alternative to
// its main line and a comment has no weight. For a nested card, net equals gross.
struct Line {
    enum Kind { Product, Nested, Variant, Comment } kind = Product;
    std::string name; // product or nested card; the comment text for a comment line
    double gross = 0, net = 0;
    std::string main; // the product a variant or comment line belongs to
    std::string why;
};

// The order of lines matters: a variant or comment must stand after the line it belongs to. yield
// is the weight in grams of the dish that the lines' weights make together.
struct Card {
    std::string name, number, category, culinary, text, look;
    double yield = 0;
    std::vector<std::pair<std::string, double>> outputs; // portion column, grams
    std::vector<std::string> diets;
    std::vector<Line> lines;
    int line = 0; // where it starts in cards.txt
};

// Stored values are per 100 g of the finished dish. While cardNutrients is still adding up lines,
// the same struct briefly holds sums for the whole yield.
struct Nutrients {
    double protein = 0, fat = 0, carbohydrate = 0, kcal = 0;
    std::map<std::string, double> vitamins;
};

// One dish in one meal of one day. The fields are names, not pointers, so the plan can be read
// before anything is known about whether they exist; checkPlan resolves them.
struct PlanDish {
    std::string menu, day, meal, card;
};

// One product counted by one norm group. When a group maps to several products, each gets a row
// with the group's full norm, not a share of it.
struct NormRow {
    std::string group;
    std::string product;
    double grams = 0;
};

// A vitamin without a norm has no entry in the map, which is different from a norm of zero;
// normsFile leaves it out.
struct Physiology {
    double kcal = 0, protein = 0, fat = 0, carbohydrate = 0;
    std::map<std::string, double> vitamins;
};

// Filled once by build and only read by the writers. The name indexes hold positions instead of
// pointers, because the vectors move their elements as they grow.
struct Model {
    std::vector<Product> products;
    std::map<std::string, size_t> productIndex;
    std::vector<Vitamin> vitamins;
    std::vector<Unit> units;
    std::vector<Meal> meals;
    std::vector<Culinary> culinary;
    std::vector<Category> categories;
    std::vector<MenuType> menuTypes;
    std::vector<Eater> eaters;
    // Maps a portion column to its meals, each with the smallest and largest dish weight in grams.
    std::map<std::string, std::vector<std::pair<std::string, std::pair<double, double>>>> volumes; // portion
    std::map<std::string, std::vector<NormRow>> norms; // by norms_of
    std::map<std::string, Physiology> physiology;
    // substituteGrams is the weight of the substitute that stands in for 100 g of the product.
    struct Replacement {
        std::string product, substitute;
        double substituteGrams = 0;
    };
    std::vector<Replacement> replacements;
    // A period with its own waste percentage. Days run from 1 to 31 but months from 0 to 11, so
    // January is 0. The order of a product's periods matters, as build compares the first one with
    // the product's own waste share.
    struct Season {
        std::string product;
        int dayFrom = 0, monthFrom = 0, dayTo = 0, monthTo = 0;
        double percent = 0;
    };
    std::vector<Season> seasons;
    std::string title, collectionName, collectionShortName;
    std::vector<Card> cards;
    std::map<std::string, size_t> cardIndex;
    // Results of cardNutrients by card name. A card whose values could not be worked out has no
    // entry, and each such case has also been reported as a problem.
    std::map<std::string, Nutrients> cardNutrients;
    std::vector<PlanDish> plan;
};

// Searches from the front and returns the first match, or null. The pointer leads into the vector,
// so it must not be kept while items are still being added.
template <typename T> const T* findByName(const std::vector<T>& items, const std::string& name)
{
    for (const T& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// Returns null for an unknown name. The pointer holds only as long as m.products does not grow, so
// callers use it after both product files are read.
const Product* findProduct(const Model& m, const std::string& name)
{
    const auto it = m.productIndex.find(name);
    return it == m.productIndex.end() ? nullptr : &m.products[it->second];
}

// Depends on cardIndex, which checkCards fills. Before that step each name looks unknown, so the
// plan must be checked after the cards.
const Card* findCard(const Model& m, const std::string& name)
{
    const auto it = m.cardIndex.find(name);
    return it == m.cardIndex.end() ? nullptr : &m.cards[it->second];
}

// Returns 0 after reporting, so the caller can go on and find further problems; the 0 cannot reach
// the output because build stops on a report. A missing column is reported the same way instead of
// throwing, as Row::at would.
double requireNumber(const Table& t, size_t i, const std::string& column, const Problems& problems)
{
    const auto it = t.rows[i].find(column);
    const std::optional<double> value = it == t.rows[i].end() ? std::nullopt : number(it->second);
    if (!value) {
        problems.add(where(t, i) + ": \"" + column + "\" is not a number");
        return 0;
    }
    return *value;
}

// The factor that turns an amount of a source column into mg, read from the unit its name ends with;
// nothing when the name carries no unit, so that no amount reaches the program in a unit it does not show.
std::optional<double> toMilligrams(const std::string& column)
{
    // With these factors an amount of 250 from a column ending in "_ug" becomes 0.25 mg, and 2
    // from one ending in "_g" becomes 2000 mg. The order is free, because a name ending in "_mg"
    // does not end in "_g". A name that is nothing but a suffix does not match.
    static const std::pair<std::string, double> units[] = { { "_mg", 1.0 }, { "_ug", 0.001 }, { "_g", 1000.0 } };
    for (const auto& [suffix, factor] : units)
        if (column.size() > suffix.size() && column.compare(column.size() - suffix.size(), suffix.size(), suffix) == 0)
            return factor;
    return std::nullopt;
}

// Must run before readProducts, which goes through m.vitamins to find each product's vitamin
// columns and factors.
void readVitamins(Model& m, const Table& t, const Problems& problems)
{
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const Row& r = t.rows[i];
        Vitamin v { r.at("vname"), r.at("shname"), r.at("products_column"), r.at("physiological_column"),
            r.at("in_use") == "-1" };
        if (v.name.empty() || v.shortName.empty())
            problems.add(where(t, i) + ": a vitamin needs a name and a short name");
        // Sets the factor for one source column. An empty column name is allowed and leaves the
        // factor at 1; a name without a known unit is reported, since the amounts could not be
        // converted.
        auto factor = [&](const std::string& column, double* out) {
            if (column.empty())
                return;
            if (const auto f = toMilligrams(column))
                *out = *f;
            else
                problems.add(where(t, i) + ": vitamin \"" + v.name + "\": column \"" + column
                    + "\" names no unit (_mg, _ug, _g) to convert to mg from");
        };
        factor(v.productsColumn, &v.productsToMg);
        factor(v.physiologicalColumn, &v.physiologicalToMg);
        m.vitamins.push_back(v);
    }
}

// Called once for the facts and once for the authored extras, adding to the same model. Names must
// therefore be unique across the two files, and problems name the file the second occurrence
// stands in.
void readProducts(Model& m, const Table& t, const Problems& problems)
{
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const Row& r = t.rows[i];
        Product p;
        p.name = r.at("name_ru");
        p.group = r.at("group_ru");
        p.unit = r.at("unit");
        p.protein = requireNumber(t, i, "protein_g", problems);
        p.fat = requireNumber(t, i, "fat_g", problems);
        p.carbohydrate = requireNumber(t, i, "carbohydrate_g", problems);
        p.kcal = requireNumber(t, i, "kcal", problems);
        p.inedible = requireNumber(t, i, "inedible_pct", problems);
        p.storageDays = static_cast<int>(requireNumber(t, i, "storage_days", problems));
        for (const Vitamin& v : m.vitamins) {
            const auto cell = r.find(v.productsColumn);
            // A missing column is reported for the row, while a blank cell below is accepted: the
            // first is a fault of the table, the second just means that the amount is not known.
            if (cell == r.end()) {
                problems.add(where(t, i) + ": no column \"" + v.productsColumn + "\"");
                continue;
            }
            // A blank cell leaves no entry in the map, so the writers omit the vitamin instead of
            // claiming that the product contains none.
            if (const auto value = number(cell->second))
                p.vitamins[v.shortName] = *value * v.productsToMg;
        }
        // The first product with a name stays and a repeat is dropped, so productIndex never
        // points at two entries for one name.
        if (p.name.empty() || m.productIndex.count(p.name)) {
            problems.add(where(t, i) + ": product name empty or repeated: \"" + p.name + "\"");
            continue;
        }
        // The product is kept despite the report; otherwise each card line that uses it would be
        // reported as naming an unknown product as well.
        if (p.inedible < 0 || p.inedible >= 100)
            problems.add(where(t, i) + ": waste share out of range");
        // The size before push_back is the position the product is about to get. The index is
        // written first because the move empties p, its name included.
        m.productIndex[p.name] = m.products.size();
        m.products.push_back(std::move(p));
    }
}

// The lines of a small text source: "key: value", blank lines and "#" comments skipped.
void forEachKeyValue(const std::string& text, const std::string& file, const Problems& problems,
    const std::function<void(int, const std::string&, const std::string&)>& take)
{
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // The line is trimmed before this test, so an indented "#" also starts a comment here,
        // unlike in the CSV files.
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first colon separates, so a value may contain more of them: "text: Boil: 5 min"
        // gives the key "text" and the value "Boil: 5 min".
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            problems.add(file + ":" + std::to_string(lineNo) + ": expected \"key: value\"");
            continue;
        }
        take(lineNo, trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
}

// The cards file: a card starts at each "card:".
void readCards(Model& m, const std::string& text, const Problems& problems)
{
    // The card being filled, or null before the first "card:" line. The callback keeps it between
    // calls, so each key applies to the card most recently started.
    Card* card = nullptr;
    auto at = [&](int n) { return "cards.txt:" + std::to_string(n) + ": "; };
    forEachKeyValue(text, "cards.txt", problems, [&](int lineNo, const std::string& key, const std::string& value) {
        if (key == "card") {
            // Growing the vector may move the cards already in it, so the pointer is taken again
            // right after each new card is added.
            m.cards.emplace_back();
            card = &m.cards.back();
            card->name = value;
            card->line = lineNo;
            return;
        }
        if (!card) {
            problems.add(at(lineNo) + "\"" + key + "\" before the first card");
            return;
        }
        if (key == "number") {
            card->number = value;
        } else if (key == "category") {
            card->category = value;
        } else if (key == "culinary") {
            card->culinary = value;
        } else if (key == "text") {
            card->text = value;
        } else if (key == "look") {
            card->look = value;
        } else if (key == "yield") {
            const auto y = number(value);
            if (!y)
                problems.add(at(lineNo) + "yield is not a number");
            // A yield that cannot be read becomes 0. The checks refuse it once more, and
            // cardNutrients gives no result for it instead of dividing by zero.
            card->yield = y.value_or(0);
        } else if (key == "diets") {
            for (const std::string& d : split(value, ';'))
                if (!d.empty())
                    card->diets.push_back(d);
        } else if (key == "outputs") {
            // Each item is "column=grams", so "A=200; B=150" gives two outputs. A malformed item
            // is reported and skipped without losing its neighbours. A repeated "outputs:" key in
            // one card adds to the list instead of replacing it.
            for (const std::string& item : split(value, ';')) {
                const auto eq = item.find('=');
                const auto grams = eq == std::string::npos ? std::nullopt : number(item.substr(eq + 1));
                if (!grams) {
                    problems.add(at(lineNo) + "output \"" + item + "\" is not \"column=grams\"");
                    continue; // the next output
                }
                card->outputs.emplace_back(trim(item.substr(0, eq)), *grams);
            }
        } else if (key == "line" || key == "nested" || key == "variant" || key == "comment") {
            // Fields are separated by "|", so neither a name nor a comment text can contain that
            // character. split keeps empty parts, so an omitted weight is noticed as a bad number
            // instead of shifting the next field into its place.
            const std::vector<std::string> parts = split(value, '|');
            Line l;
            l.name = parts.empty() ? std::string() : parts[0];
            bool ok = true;
            // Reads one weight by position. A missing or unreadable one just clears ok, so the
            // single report below covers whatever is wrong with the line.
            auto weight = [&](size_t index, double* out) {
                const auto w = index < parts.size() ? number(parts[index]) : std::nullopt;
                if (!w)
                    ok = false;
                else
                    *out = *w;
            };
            // The form is name|gross|net with an optional fourth part. That part says why the
            // waste differs from the product's usual share, and checkCards accepts a larger
            // difference because of it.
            if (key == "line") {
                l.kind = Line::Product;
                weight(1, &l.gross);
                weight(2, &l.net);
                ok = ok && parts.size() <= 4;
                if (parts.size() == 4)
                    l.why = parts[3];
            } else if (key == "nested") {
                // The form is name|grams. A finished dish has no waste of its own at this point,
                // so the one weight serves as both gross and net, and the rest of the code needs
                // no special case.
                l.kind = Line::Nested;
                weight(1, &l.gross);
                l.net = l.gross;
                ok = ok && parts.size() == 2;
            } else if (key == "variant") {
                // The form is name|gross|net|main. The fourth part is required here and names the
                // line this product can replace; it is not a reason as in a plain line.
                l.kind = Line::Variant;
                weight(1, &l.gross);
                weight(2, &l.net);
                ok = ok && parts.size() == 4;
                if (parts.size() == 4)
                    l.main = parts[3];
            } else {
                // The form is text|main. ok is set from the count alone because there are no
                // weights to read; gross and net stay 0.
                l.kind = Line::Comment;
                ok = parts.size() == 2;
                if (ok)
                    l.main = parts[1];
            }
            if (!ok || l.name.empty()) {
                problems.add(at(lineNo) + "malformed " + key + " line");
                // Leaves only the callback for this line; reading goes on with the next one, and
                // the malformed line is not added to the card.
                return;
            }
            card->lines.push_back(l);
        } else {
            problems.add(at(lineNo) + "unknown key \"" + key + "\"");
        }
    });
}

// The plan-menus file: "menu:" and "day:" lines, then one line per meal.
void readPlan(Model& m, const std::string& text, const Problems& problems)
{
    // Both carry over from line to line, so a meal belongs to the last menu and day named above
    // it.
    std::string menu, day;
    forEachKeyValue(text, "plan.txt", problems, [&](int lineNo, const std::string& key, const std::string& value) {
        if (key == "menu") {
            menu = value;
            // A new menu forgets the day of the one before. Without this, meals written before the
            // new menu's first "day:" line would silently join the previous menu's last day.
            day.clear();
        } else if (key == "day") {
            day = value;
        } else if (menu.empty() || day.empty()) {
            problems.add("plan.txt:" + std::to_string(lineNo) + ": a meal outside a menu and day");
        } else {
            // Any key other than "menu" and "day" is taken as the name of a meal, and its value as
            // dishes separated by ";". Whether the meal and the dishes exist is left to checkPlan.
            for (const std::string& dish : split(value, ';'))
                if (!dish.empty())
                    m.plan.push_back({ menu, day, key, dish });
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Checks and derived values

// Nutrients per 100 g of a card's dish, after the losses of its kind of processing; nested cards
// bring their own values.
std::optional<Nutrients> cardNutrients(
    Model& m, const Card& card, std::set<std::string>& visiting, const Problems& problems)
{
    // A card nested in several others is worked out once. This test also keeps problems found in
    // its calculation from being repeated after a success.
    if (const auto it = m.cardNutrients.find(card.name); it != m.cardNutrients.end())
        return it->second;
    // visiting holds the cards on the path from the outermost card down to this one, not those
    // seen at some time. Meeting a name again therefore means a cycle, such as A in B in A, and
    // without this test the recursion would not end.
    if (visiting.count(card.name)) {
        problems.add("cards.txt:" + std::to_string(card.line) + ": \"" + card.name + "\" nests itself");
        return std::nullopt;
    }
    visiting.insert(card.name);
    // May be null for an unknown kind of processing. Product lines are then skipped, as checkCards
    // has already reported the name.
    const Culinary* culinary = findByName(m.culinary, card.culinary);
    Nutrients total;
    bool ok = true;
    for (const Line& l : card.lines) {
        if (l.kind == Line::Nested) {
            const Card* nested = findCard(m, l.name);
            if (!nested)
                continue; // reported by the card check
            // A failure inside marks this card as failed too, but the loop goes on so that
            // problems in later nested cards are found as well.
            const auto inner = cardNutrients(m, *nested, visiting, problems);
            if (!inner) {
                ok = false;
                continue;
            }
            // The inner values are per 100 g of the nested dish and already include its losses, so
            // they are scaled by weight only. With 12 g of protein per 100 g, a line of 50 g adds
            // 6 g. This card's own processing losses are not taken off again.
            const double k = l.net / 100;
            total.protein += inner->protein * k;
            total.fat += inner->fat * k;
            total.carbohydrate += inner->carbohydrate * k;
            total.kcal += inner->kcal * k;
            for (const auto& [name, value] : inner->vitamins)
                total.vitamins[name] += value * k;
        } else if (l.kind == Line::Product) {
            const Product* p = findProduct(m, l.name);
            if (!p || !culinary)
                continue;
            const double k = l.net / 100;
            // The part that remains after processing: a loss of 6 percent gives 0.94.
            const double lp = 1 - culinary->lossProtein / 100;
            const double lf = 1 - culinary->lossFat / 100;
            const double lc = 1 - culinary->lossCarbohydrate / 100;
            total.protein += p->protein * k * lp;
            total.fat += p->fat * k * lf;
            total.carbohydrate += p->carbohydrate * k * lc;
            // Energy follows the nutrients it comes from; a product whose energy is none of them
            // (vinegar) keeps it.
            const double energy = 4 * p->protein + 9 * p->fat + 4 * p->carbohydrate;
            // The product's stated energy is reduced in the proportion in which its nutrients'
            // energy shrinks, counting 4 kcal per gram of protein or carbohydrate and 9 per gram
            // of fat. With 10 g protein, 5 g fat and 20 g carbohydrate at losses of 6, 12 and 9
            // percent, 165 kcal becomes 150, so share is about 0.91. A zero sum would divide by
            // zero and gives 1 instead.
            const double share
                = energy > 0 ? (4 * p->protein * lp + 9 * p->fat * lf + 4 * p->carbohydrate * lc) / energy : 1;
            total.kcal += p->kcal * k * share;
            for (const auto& [name, value] : p->vitamins) {
                // These are short names as written in vitamins.csv, compared exactly. Minerals do
                // not break down in cooking as vitamins do, so their amounts are not reduced. A
                // mineral under another spelling would be treated as a vitamin.
                const bool mineral
                    = name == "Ca" || name == "Fe" || name == "Mg" || name == "P" || name == "K" || name == "Na";
                total.vitamins[name] += value * k * (mineral ? 1 : 1 - culinary->lossVitamins / 100);
            }
        }
    }
    // Taken off the path before either return below, so that another card, or a second line of the
    // same parent, can nest this one without being mistaken for a cycle.
    visiting.erase(card.name);
    if (!ok || card.yield <= 0)
        return std::nullopt;
    // Converts sums for the whole dish to 100 g of it: with a yield of 250 g the factor is 0.4, so
    // 20 g of protein becomes 8 g.
    const double per100 = 100 / card.yield;
    total.protein *= per100;
    total.fat *= per100;
    total.carbohydrate *= per100;
    total.kcal *= per100;
    for (auto& [name, value] : total.vitamins)
        value *= per100;
    // Only a complete result is stored, and only after scaling, so users of the cache can rely on
    // values per 100 g.
    m.cardNutrients[card.name] = total;
    return total;
}

// Does three things in a fixed order: indexes the card names, checks each card by itself, then
// works out nutrients and compares the energy with the category. The later calls to findCard and
// the nutrients in collectionFile depend on it having run.
void checkCards(Model& m, const Problems& problems)
{
    std::set<std::string> numbers;
    // The portion columns in use are those named by some type of eaters, so the eaters must be
    // loaded before the cards are checked.
    std::set<std::string> portions;
    for (const Eater& e : m.eaters)
        portions.insert(e.portion);
    // The whole index is built before the first card is checked, because a card may nest one that
    // stands further down in the file. emplace keeps the first of two cards with the same name.
    for (size_t c = 0; c < m.cards.size(); ++c) {
        if (!m.cardIndex.emplace(m.cards[c].name, c).second)
            problems.add("cards.txt:" + std::to_string(m.cards[c].line) + ": the card name \"" + m.cards[c].name
                + "\" is used twice");
    }
    for (const Card& card : m.cards) {
        const std::string at = "cards.txt:" + std::to_string(card.line) + ": card \"" + card.name + "\": ";
        // An empty number is caught by the first test and never enters the set, so several cards
        // without one are each reported for that.
        if (card.number.empty() || !numbers.insert(card.number).second)
            problems.add(at + "number missing or used twice");
        if (!findByName(m.categories, card.category))
            problems.add(at + "unknown category \"" + card.category + "\"");
        if (!findByName(m.culinary, card.culinary))
            problems.add(at + "unknown kind of processing \"" + card.culinary + "\"");
        if (card.yield <= 0)
            problems.add(at + "the yield must be positive");
        if (card.outputs.empty())
            problems.add(at + "no output");
        for (const auto& [portion, grams] : card.outputs) {
            if (!portions.count(portion))
                problems.add(at + "output for an unknown portion column \"" + portion + "\"");
            if (grams <= 0)
                problems.add(at + "the output for \"" + portion + "\" must be positive");
        }
        if (card.diets.empty())
            problems.add(at + "no diet");
        // One and the same type of eaters must satisfy both conditions. If one type only shares a
        // diet and another only shares a portion column, collectionFile would write no output
        // weight for the dish.
        const bool served = std::any_of(m.eaters.begin(), m.eaters.end(), [&](const Eater& e) {
            return std::find(card.diets.begin(), card.diets.end(), e.menuType) != card.diets.end()
                && std::any_of(card.outputs.begin(), card.outputs.end(),
                    [&](const auto& output) { return output.first == e.portion; });
        });
        if (!served)
            problems.add(at + "no type of eaters both eats from its diets and has an output");
        for (const std::string& diet : card.diets)
            if (!findByName(m.menuTypes, diet))
                problems.add(at + "unknown diet \"" + diet + "\"");
        if (card.text.empty() || card.look.empty())
            problems.add(at + "technology or look missing");
        if (card.lines.empty())
            problems.add(at + "no line");
        // Names of the lines seen so far in this card. Testing against it instead of the full list
        // is what enforces that a main line comes before its variants and comments.
        std::set<std::string> written;
        for (const Line& l : card.lines) {
            const std::string lineAt = at + "line \"" + l.name + "\": ";
            if (l.kind == Line::Comment) {
                if (!written.count(l.main))
                    problems.add(lineAt + "its main line \"" + l.main + "\" does not stand before it");
                continue;
            }
            if (l.gross <= 0 || l.net <= 0)
                problems.add(lineAt + "weights must be positive");
            if (l.net > l.gross)
                problems.add(lineAt + "net is more than gross");
            if (l.kind == Line::Nested) {
                if (!m.cardIndex.count(l.name))
                    problems.add(lineAt + "unknown nested card");
                if (l.name == card.name)
                    problems.add(lineAt + "a card cannot nest itself");
                // Nested cards count as main lines too, so a comment or variant may refer to one.
                written.insert(l.name);
                continue;
            }
            const Product* p = findProduct(m, l.name);
            if (!p) {
                problems.add(lineAt + "unknown product");
                continue;
            }
            if (l.kind == Line::Variant && !written.count(l.main))
                problems.add(lineAt + "its main line \"" + l.main + "\" does not stand before it");
            written.insert(l.name);
            // Skipped for weights already reported above, where the formula would divide by zero
            // or give a negative waste.
            if (l.gross > 0 && l.net <= l.gross) {
                const double waste = (1 - l.net / l.gross) * 100;
                // Up to 2 percentage points of difference pass as rounding. For a product with 25
                // percent waste, 133 g gross and 100 g net give 24.8 and pass; 150 g and 100 g
                // give 33.3 and need a reason. Only a plain line can carry one, so a variant
                // beyond the limit is reported in any case.
                if (std::fabs(waste - p->inedible) > 2 && l.why.empty()) {
                    char text[160];
                    std::snprintf(text, sizeof text, "waste %.1f %% where the product has %.1f %%", waste, p->inedible);
                    problems.add(lineAt + text + " and the line does not say why");
                }
            }
        }
    }
    // Runs after the index is complete, since nested cards are looked up by name. The set is
    // shared between the calls but empty at the start of each, as cardNutrients removes what it
    // adds.
    std::set<std::string> visiting;
    for (const Card& card : m.cards) {
        const auto n = cardNutrients(m, card, visiting, problems);
        const Category* category = findByName(m.categories, card.category);
        // Either case has already been reported, so nothing is added here.
        if (!n || !category)
            continue;
        // Goes back from 100 g to the full yield, because the category limits are for the whole
        // dish: 120 kcal per 100 g at a yield of 250 g is 300 kcal.
        const double portionKcal = n->kcal * card.yield / 100;
        if (portionKcal < category->kcalMin || portionKcal > category->kcalMax) {
            char text[200];
            std::snprintf(text, sizeof text, "%.0f kcal in %.0f g, outside %.0f-%.0f kcal of \"%s\"", portionKcal,
                card.yield, category->kcalMin, category->kcalMax, card.category.c_str());
            problems.add("cards.txt:" + std::to_string(card.line) + ": card \"" + card.name + "\": " + text);
        }
    }
}

void checkPlan(const Model& m, const Problems& problems)
{
    // The meals of a menu type: those of the types of eaters that eat from it.
    std::map<std::string, std::set<std::string>> mealsOfMenu;
    // The meals are joined over the types that share a menu: if one type has three meals and
    // another has the same three and two more, each planned day of that menu needs dishes for
    // five.
    for (const Eater& e : m.eaters)
        mealsOfMenu[e.menuType].insert(e.meals.begin(), e.meals.end());
    std::map<std::pair<std::string, std::string>, std::set<std::string>> served;
    for (const PlanDish& d : m.plan) {
        const std::string at = "plan.txt: " + d.menu + ", " + d.day + ", " + d.meal + ": ";
        if (!findByName(m.menuTypes, d.menu))
            problems.add(at + "unknown menu type");
        if (!findByName(m.meals, d.meal))
            problems.add(at + "unknown meal");
        const Card* card = findCard(m, d.card);
        if (!card)
            problems.add(at + "unknown card \"" + d.card + "\"");
        else if (std::find(card->diets.begin(), card->diets.end(), d.menu) == card->diets.end())
            problems.add(at + "card \"" + d.card + "\" is not a dish of this menu type");
        // The meal is noted even if its card or menu is unknown, so one wrong name does not also
        // cause a report that the meal has no dish.
        served[{ d.menu, d.day }].insert(d.meal);
    }
    // Only days that occur in the plan are examined; a day missing altogether is not noticed here.
    // For a menu that no type of eaters uses, the lookup gives an empty set and nothing is
    // required.
    for (const auto& [menuDay, meals] : served) {
        for (const std::string& meal : mealsOfMenu[menuDay.first])
            if (!meals.count(meal))
                problems.add("plan.txt: " + menuDay.first + ", " + menuDay.second + ": no dish for \"" + meal + "\"");
    }
    if (served.empty())
        problems.add("plan.txt: no plan-menu");
}

// The planned price of every product, per unit of account: each product has exactly one.
void readPrices(Model& m, const Table& t, const Problems& problems)
{
    std::set<std::string> priced;
    for (size_t i = 0; i < t.rows.size(); ++i) {
        const std::string& name = t.rows[i].at("product");
        const double price = requireNumber(t, i, "price", problems);
        const auto it = m.productIndex.find(name);
        // The order of these tests matters. The name enters priced before the price itself is
        // judged, so a product with a bad price is not reported again below as having none. Only a
        // row that passes each test sets the price.
        if (it == m.productIndex.end())
            problems.add(where(t, i) + ": unknown product \"" + name + "\"");
        else if (!priced.insert(name).second)
            problems.add(where(t, i) + ": \"" + name + "\" is priced twice");
        else if (price <= 0)
            problems.add(where(t, i) + ": the price of \"" + name + "\" must be positive");
        else
            m.products[it->second].price = price;
    }
    // Covers the products of both files, so adding one to products_extra.csv also calls for a row
    // in the price table.
    for (const Product& p : m.products)
        if (!priced.count(p.name))
            problems.add("product \"" + p.name + "\": no planned price in " + t.name);
}

// The norm groups README.md lists under the heading "Groups left out", one "- `group`" line each: a
// food set may give them a norm that no product of the package serves.
std::set<std::string> groupsLeftOut(const std::string& readme)
{
    std::set<std::string> groups;
    std::istringstream in(readme);
    std::string raw;
    bool inSection = false;
    while (std::getline(in, raw)) {
        const std::string line = trim(raw);
        // A heading of any level opens or closes the section, depending on its title alone. A
        // subheading inside "Groups left out" would therefore end the list.
        if (!line.empty() && line[0] == '#') {
            const auto title = line.find_first_not_of('#');
            inSection = title != std::string::npos && trim(line.substr(title)) == "Groups left out";
            continue;
        }
        // The search starts after the three characters of "- `", so it finds the closing backtick
        // and not the opening one. Text after it is ignored: "- `abc` because" gives abc. On a
        // shorter line find simply returns npos.
        const auto end = line.find('`', 3);
        if (inSection && line.rfind("- `", 0) == 0 && end != std::string::npos)
            groups.insert(line.substr(3, end - 3));
    }
    return groups;
}

// Daily food sets of the types of eaters: one row per product that a norm group counts. A set may stand
// in more than one facts file (a partial table repeated where it is to be completed); each group is
// taken once, and the files must agree on it.
void readFoodSets(Model& m, const std::vector<const Table*>& files,
    const std::map<std::string, std::string>& groupProducts, const std::set<std::string>& leftOut,
    const Problems& problems)
{
    for (const Eater& e : m.eaters) {
        // The entry is created a line further down, so a food set shared by several types of
        // eaters is read and checked just once.
        if (e.normsOf.empty() || m.norms.count(e.normsOf))
            continue;
        // Adding to rows is safe for the whole loop, since a std::map keeps its elements in place.
        std::vector<NormRow>& rows = m.norms[e.normsOf];
        std::map<std::string, std::pair<std::string, std::string>> given; // group: gross and net as written
        for (const Table* t : files) {
            for (size_t i = 0; i < t->rows.size(); ++i) {
                const Row& r = t->rows[i];
                if (r.at("type_of_eaters_ru") != e.normsOf)
                    continue;
                std::string group = r.at("product_group_ru");
                // Has to be read before the bracket is cut off below. The group name is stored
                // without its unit, so that it matches the names in norm_groups.csv and README.md.
                const bool pieces = group.find("[шт.") != std::string::npos;
                if (const auto bracket = group.find(" ["); bracket != std::string::npos)
                    group = trim(group.substr(0, bracket));
                // The weights are compared as written, not as numbers, so "10" and "10,0" count as
                // different and would be reported.
                const std::pair<std::string, std::string> weights { r.at("gross_g"), r.at("net_g") };
                // The first row of a group is the one used, and the files are searched in the
                // order build passes them. A matching repeat is passed over in silence; taking it
                // again would count its products twice.
                if (const auto [seen, added] = given.emplace(group, weights); !added) {
                    if (seen->second != weights)
                        problems.add(where(*t, i) + ": group \"" + group + "\" of the daily food set \"" + e.normsOf
                            + "\" is given otherwise in another facts file");
                    continue;
                }
                // The gross weight is preferred, and the net weight is used only where the gross
                // one is not a number.
                auto value = number(weights.first);
                if (!value)
                    value = number(weights.second);
                if (!value || *value <= 0)
                    continue; // not given, or not in this set
                const auto mapped = groupProducts.find(group);
                if (mapped == groupProducts.end()) {
                    problems.add(where(*t, i) + ": group \"" + group + "\" has no row in authored/norm_groups.csv");
                    continue;
                }
                std::vector<std::string> names;
                for (const std::string& name : split(mapped->second, ';'))
                    if (!name.empty())
                        names.push_back(name);
                // A norm without products needs to be declared: the empty cell in norm_groups.csv
                // is accepted only if README.md lists the group. This keeps a forgotten mapping
                // from looking like a decision.
                if (names.empty() && !leftOut.count(group))
                    problems.add(where(*t, i) + ": group \"" + group + "\" of the daily food set \"" + e.normsOf
                        + "\" has a norm and no product; map it in authored/norm_groups.csv or list it under"
                          " \"Groups left out\" in README.md");
                for (const std::string& name : names) {
                    const Product* p = findProduct(m, name);
                    if (!p) {
                        problems.add(
                            "authored/norm_groups.csv: group \"" + group + "\": unknown product \"" + name + "\"");
                        continue;
                    }
                    // Norms in pieces become grams of the product's unit.
                    const Unit* u = findByName(m.units, p->unit);
                    // For a product whose unit weighs 50 g, a norm of 2 pieces becomes 100 g.
                    // Other norms are already in grams and pass unchanged.
                    rows.push_back({ group, name, pieces && u ? *value * u->grams : *value });
                }
            }
        }
        if (given.empty())
            problems.add("type \"" + e.shortName + "\": no daily food set \"" + e.normsOf + "\" in the facts");
        // A product counted by two groups of one set would be moved between them by a norms update.
        std::set<std::string> counted;
        // The set starts empty for each food set, so the same product may well stand in different
        // sets.
        for (const NormRow& row : rows)
            if (!counted.insert(row.product).second)
                problems.add("daily food set \"" + e.normsOf + "\": \"" + row.product
                    + "\" is counted by two groups (authored/norm_groups.csv)");
    }
    // The reverse check: a group declared as left out must not have products mapped to it, so the
    // README and the table cannot drift apart.
    for (const std::string& group : leftOut) {
        const auto mapped = groupProducts.find(group);
        if (mapped != groupProducts.end() && !trim(mapped->second).empty())
            problems.add("README.md: group \"" + group
                + "\" is listed as left out, yet authored/norm_groups.csv "
                  "maps products to it");
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string decimal(double value, int places = 3)
{
    // Values that would round to zero are set to plain zero first, so that a tiny negative one is
    // not printed as "-0". With three places the limit is 0.0005.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -places))
        value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string s = text;
    // Zeros are stripped only behind a decimal sign. Without this test 100 printed with no places
    // would shrink to "1". With three places 12.5 goes from "12.500" to "12,5", and 3 from "3.000"
    // to "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    // The import reads the regional (Russian) number format: a decimal comma.
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

// Appends at the end, so the order of the calls is the order of the elements. Several blocks are
// read by position or by first match, so calls should not be reordered for looks. pugixml escapes
// special characters in the text when saving.
pugi::xml_node add(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node node = parent.append_child(name);
    node.text().set(text.c_str());
    return node;
}

pugi::xml_node newDocument(pugi::xml_document& doc)
{
    // The declaration is added first because XML allows it only at the very start. Since the
    // document has one, pugixml does not write its default declaration on saving.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    return doc.append_child("entities");
}

std::string save(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// Null for a unit that is not in the table. build reports that case before any file is written,
// but the callers still test the result.
const Unit* unitOf(const Model& m, const Product& p)
{
    return findByName(m.units, p.unit);
}

// Writes the shared lists first and then the products with their vitamins and seasons. It also
// records in counts how many of each were written.
std::string productsFile(const Model& m, Counts& counts)
{
    pugi::xml_document doc;
    pugi::xml_node root = newDocument(doc);
    pugi::xml_node vitamins = root.append_child("vitamins");
    for (const Vitamin& v : m.vitamins) {
        pugi::xml_node item = vitamins.append_child("vitamin");
        add(item, "vname", v.name);
        add(item, "shname", v.shortName);
        // The flag is written as "-1" or "0" here, the form readVitamins takes it in, but as
        // "true" or "false" in normsFile.
        add(item, "ispCard", v.inUse ? "-1" : "0");
    }
    pugi::xml_node units = root.append_child("ed_izmers");
    for (const Unit& u : m.units) {
        pugi::xml_node item = units.append_child("ed_izmer");
        add(item, "ename", u.name);
        add(item, "koef", decimal(u.grams));
    }
    pugi::xml_node meals = root.append_child("eatings");
    for (const Meal& meal : m.meals) {
        pugi::xml_node item = meals.append_child("eating");
        add(item, "ename", meal.name);
        add(item, "time", meal.time);
    }
    pugi::xml_node culinary = root.append_child("type_culinarys");
    for (const Culinary& c : m.culinary)
        add(culinary.append_child("type_culinary"), "cname", c.name);
    pugi::xml_node products = root.append_child("products");
    int vitaminRows = 0, seasonRows = 0;
    for (const Product& p : m.products) {
        pugi::xml_node item = products.append_child("product");
        // The product's own name must come before the group's, which is also "pname".
        add(item, "pname", p.name);
        add(item, "fat", decimal(p.fat));
        add(item, "protein", decimal(p.protein));
        add(item, "carbohyd", decimal(p.carbohydrate));
        add(item, "calories", decimal(p.kcal));
        add(item, "time_storage", std::to_string(p.storageDays));
        add(item, "time_period", "2"); // days
        add(item, "plpris", decimal(p.price, 2));
        if (const Unit* u = unitOf(m, p))
            add(item, "rule_okr", std::to_string(u->roundingRule));
        add(item, "procNe", decimal(p.inedible));
        add(item, "ename", p.unit);
        add(item.append_child("products_group"), "pname", p.group);
        pugi::xml_node quantities = item.append_child("vitamin_quantitys");
        // Goes through the model's list instead of the product's map, so the vitamins appear in
        // the order of vitamins.csv and not sorted by short name.
        for (const Vitamin& v : m.vitamins) {
            const auto it = p.vitamins.find(v.shortName);
            if (it == p.vitamins.end())
                continue;
            pugi::xml_node q = quantities.append_child("vitamin_quantity");
            add(q, "shname", v.shortName);
            // Four places keep a few micrograms of a vitamin given in mg.
            add(q, "quantity", decimal(it->second, 4));
            ++vitaminRows;
        }
        pugi::xml_node seasons = item.append_child("sezons");
        // The full list is searched for each product, which keeps a product's periods in their
        // file order; the first one stands for its usual waste share.
        for (const Model::Season& s : m.seasons) {
            if (s.product != p.name)
                continue;
            pugi::xml_node row = seasons.append_child("sezon");
            add(row, "day_n", std::to_string(s.dayFrom));
            add(row, "mes_n", std::to_string(s.monthFrom));
            add(row, "day_o", std::to_string(s.dayTo));
            add(row, "mes_o", std::to_string(s.monthTo));
            add(row, "proz", decimal(s.percent));
            ++seasonRows;
        }
    }
    counts["vitamins"] = static_cast<int>(m.vitamins.size());
    counts["units"] = static_cast<int>(m.units.size());
    counts["meals"] = static_cast<int>(m.meals.size());
    counts["kinds of processing"] = static_cast<int>(m.culinary.size());
    counts["products"] = static_cast<int>(m.products.size());
    // Product groups have no table of their own and appear only inside the products, so the number
    // is that of distinct names.
    std::set<std::string> groups;
    for (const Product& p : m.products)
        groups.insert(p.group);
    counts["product groups"] = static_cast<int>(groups.size());
    counts["product vitamins"] = vitaminRows;
    counts["seasonal losses"] = seasonRows;
    return save(doc);
}

void addTypeMenu(pugi::xml_node parent, const MenuType& t, bool withDiet)
{
    pugi::xml_node node = parent.append_child("type_menu");
    // By position: name, status, share of the day's energy, season.
    add(node, "tname", t.name);
    add(node, "status", std::to_string(t.status));
    add(node, "sumdolpotr", "100");
    add(node, "sezon", std::to_string(t.season));
    // Only the collection file carries this element; as the last child it does not disturb the
    // positions of those before it.
    if (withDiet)
        add(node, "status_diet", std::to_string(t.diet));
}

// The type's own short name, name and status come before its nested blocks, which hold elements of
// the same names.
pugi::xml_node addTypeHeader(pugi::xml_node root, const Model& m, const Eater& e, bool withDiet)
{
    pugi::xml_node node = root.append_child("type_eating");
    add(node, "shname", e.shortName);
    add(node, "ename", e.name);
    add(node, "status", std::to_string(e.status));
    add(node, "pes", std::to_string(e.staff));
    add(node, "kod", e.code);
    // The dereference relies on build having refused any type of eaters with an unknown menu type.
    addTypeMenu(node, *findByName(m.menuTypes, e.menuType), withDiet);
    return node;
}

// Called once per establishment. The types of eaters are filtered by it, while replacements,
// energy shares and vitamins in use are written in full each time.
std::string normsFile(const Model& m, const std::string& establishment, Counts& counts)
{
    pugi::xml_document doc;
    pugi::xml_node root = newDocument(doc);
    add(root, "sanpin", establishment);
    pugi::xml_node replaces = root.append_child("replaces");
    for (const Model::Replacement& r : m.replacements) {
        pugi::xml_node item = replaces.append_child("replace");
        add(item, "pname", r.product);
        add(item, "pname_replace", r.substitute);
        // The fixed base of 100 g to which Replacement::substituteGrams refers; the two must stay
        // in step.
        add(item, "pr_weight", "100");
        add(item, "repl_weight", decimal(r.substituteGrams, 1));
    }
    int types = 0, norms = 0, physiological = 0, vitaminNorms = 0, volumes = 0;
    for (const Eater& e : m.eaters) {
        if (e.establishment != establishment)
            continue;
        ++types;
        pugi::xml_node node = addTypeHeader(root, m, e, false);
        pugi::xml_node fnorms = node.append_child("fnorms");
        // A type without physiological norms is not found here and keeps an empty fnorms element.
        if (const auto it = m.physiology.find(e.physiologyOf); it != m.physiology.end()) {
            const Physiology& ph = it->second;
            pugi::xml_node record = fnorms.append_child("fnorm");
            add(record, "nfat", decimal(ph.fat, 2));
            add(record, "nprotein", decimal(ph.protein, 2));
            add(record, "ncarbohyd", decimal(ph.carbohydrate, 2));
            add(record, "ncalories", decimal(ph.kcal, 2));
            pugi::xml_node vits = record.append_child("fnorms_vits");
            for (const Vitamin& v : m.vitamins) {
                const auto value = ph.vitamins.find(v.shortName);
                if (value == ph.vitamins.end())
                    continue;
                pugi::xml_node vit = vits.append_child("fnorms_vit");
                add(vit, "kol", decimal(value->second, 4));
                add(vit, "shname", v.shortName);
                ++vitaminNorms;
            }
            ++physiological;
        }
        pugi::xml_node sob = node.append_child("sobbluds");
        if (const auto it = m.volumes.find(e.portion); it != m.volumes.end()) {
            for (const auto& [meal, range] : it->second) {
                // The volumes belong to the portion column, which types with different meals can
                // share. Only the meals this type really has are written.
                if (std::find(e.meals.begin(), e.meals.end(), meal) == e.meals.end())
                    continue;
                pugi::xml_node record = sob.append_child("sobblud");
                // Whole grams: the import reads these two in the regional number format.
                add(record, "objemmin", std::to_string(static_cast<int>(std::lround(range.first))));
                add(record, "objemmax", std::to_string(static_cast<int>(std::lround(range.second))));
                add(record, "ename", meal);
                ++volumes;
            }
        }
        pugi::xml_node normss = node.append_child("normss");
        if (const auto it = m.norms.find(e.normsOf); it != m.norms.end()) {
            for (const NormRow& n : it->second) {
                pugi::xml_node record = normss.append_child("norms");
                add(record, "norm", decimal(n.grams));
                add(record, "gname", n.group);
                add(record, "pname", n.product);
                ++norms;
            }
        }
    }
    pugi::xml_node calls = root.append_child("rasps_calls");
    for (const Meal& meal : m.meals) {
        pugi::xml_node item = calls.append_child("rasps_call");
        pugi::xml_node eating = item.append_child("eating");
        add(eating, "ename", meal.name);
        add(eating, "time", meal.time);
        // An exact comparison is enough, because equal texts in the source parse to equal numbers.
        const bool range = meal.percentMin != meal.percentMax;
        add(item, "status", range ? "true" : "false");
        add(item, "proz1", decimal(meal.percentMin, 0));
        add(item, "proz2", decimal(meal.percentMax, 0));
    }
    pugi::xml_node used = root.append_child("vitamins");
    for (const Vitamin& v : m.vitamins) {
        pugi::xml_node item = used.append_child("vitamin");
        add(item, "vname", v.name);
        add(item, "ispCard", v.inUse ? "true" : "false");
    }
    // The first five counts differ between the establishments and get its name in their key. The
    // other three do not depend on it, so the second call overwrites them with the same values.
    const std::string suffix = std::string(" ") + establishment;
    counts["types of eaters" + suffix] = types;
    counts["norms" + suffix] = norms;
    counts["physiological norms" + suffix] = physiological;
    counts["vitamin norms" + suffix] = vitaminNorms;
    counts["dish volumes" + suffix] = volumes;
    counts["replacements"] = static_cast<int>(m.replacements.size());
    counts["energy distribution"] = static_cast<int>(m.meals.size());
    counts["vitamins in use"] = static_cast<int>(
        std::count_if(m.vitamins.begin(), m.vitamins.end(), [](const Vitamin& v) { return v.inUse; }));
    return save(doc);
}

// Repeats the product's data inside the ingredient, so the collection carries what it needs about
// a product without the products file. Values added for a product in productsFile may need adding
// here as well.
void addProductData(pugi::xml_node ingredient, const Model& m, const Product& p)
{
    pugi::xml_node data = ingredient.append_child("product");
    pugi::xml_node unit = data.append_child("ed_izmer");
    add(unit, "ename", p.unit);
    const Unit* u = unitOf(m, p);
    add(unit, "koef", decimal(u ? u->grams : 0));
    add(data, "product_group", p.group);
    add(data, "fat", decimal(p.fat));
    add(data, "protein", decimal(p.protein));
    add(data, "carbohyd", decimal(p.carbohydrate));
    add(data, "calories", decimal(p.kcal));
    add(data, "time_storage", std::to_string(p.storageDays));
    add(data, "time_period", "2");
    add(data, "plpris", decimal(p.price, 2));
    if (u)
        add(data, "rule_okr", std::to_string(u->roundingRule));
    add(data, "procNe", decimal(p.inedible));
}

// Needs the results of checkCards and checkPlan: nutrients for each card, and names in lines and
// plan rows that can be resolved.
std::string collectionFile(const Model& m, Counts& counts)
{
    pugi::xml_document doc;
    pugi::xml_node root = newDocument(doc);
    add(root, "title", m.title);
    std::set<std::string> menus;
    for (const Eater& e : m.eaters) {
        addTypeHeader(root, m, e, true);
        menus.insert(e.menuType);
    }
    int lines = 0, nestedLines = 0, outputs = 0, cardVitamins = 0, dietLinks = 0;
    std::set<std::string> categories;
    for (const Card& card : m.cards) {
        pugi::xml_node recipe = root.append_child("recipe");
        add(recipe, "name", card.name);
        add(recipe, "number", card.number);
        add(recipe, "type", card.category);
        add(recipe, "sub-type", card.culinary);
        categories.insert(card.category);
        // The collection's short name is read as the third child.
        pugi::xml_node author = recipe.append_child("author");
        add(author, "id", "1");
        add(author, "namev", m.collectionName);
        add(author, "namesh", m.collectionShortName);
        add(recipe, "instructions", card.text);
        add(recipe, "orgocen", card.look);
        // at finds an entry for each card, because cardNutrients leaves one out only when a
        // problem has been reported, and build does not get here then.
        const Nutrients& n = m.cardNutrients.at(card.name);
        pugi::xml_node nutrition = recipe.append_child("nutrition");
        add(nutrition, "fat", decimal(n.fat, 2));
        add(nutrition, "protein", decimal(n.protein, 2));
        add(nutrition, "carbohyd", decimal(n.carbohydrate, 2));
        add(nutrition, "calories", decimal(n.kcal, 2));
        for (const Vitamin& v : m.vitamins) {
            const auto it = n.vitamins.find(v.shortName);
            if (it == n.vitamins.end())
                continue;
            // Here the short name itself is the element's name, unlike in the products file, where
            // it is the text of a "shname" element.
            add(nutrition, v.shortName.c_str(), decimal(it->second, 4));
            ++cardVitamins;
        }
        pugi::xml_node complect = recipe.append_child("complect");
        for (const std::string& diet : card.diets) {
            add(complect, "tname", diet);
            ++dietLinks;
        }
        // One output is written for each type of eaters that uses the portion column, so a single
        // "column=grams" item can yield several weight elements, or none.
        for (const auto& [portion, grams] : card.outputs) {
            for (const Eater& e : m.eaters) {
                // A type of eaters gets the dish only when its menu type is one of the dish's diets.
                if (e.portion != portion
                    || std::find(card.diets.begin(), card.diets.end(), e.menuType) == card.diets.end())
                    continue;
                pugi::xml_node weight = recipe.append_child("weight");
                add(weight, "type", e.shortName);
                add(weight, "output1", decimal(grams, 0));
                ++outputs;
            }
        }
        for (const Line& l : card.lines) {
            pugi::xml_node ing = recipe.append_child("ingredient");
            // Weights are written twice, per 100 g of the dish and as they stand in the card. With
            // a yield of 200 g, 50 g gross gives brutto 25 and brutto2 50. The division relies on
            // the checked positive yield.
            const double per100 = 100 / card.yield;
            // A comment line has no product, so its name element stays empty and its text goes
            // into the comment element below. For other lines that element holds the reason for an
            // unusual waste.
            add(ing, "name", l.kind == Line::Comment ? std::string() : l.name);
            add(ing, "isCard", l.kind == Line::Nested ? "1" : "0");
            add(ing, "isComment", l.kind == Line::Comment ? "1" : "0");
            add(ing, "isVariant", l.kind == Line::Variant ? "1" : "0");
            if (l.kind == Line::Variant || l.kind == Line::Comment)
                add(ing, "MainCard", l.main);
            if (l.kind == Line::Nested)
                add(ing, "Vloj_Number", findCard(m, l.name)->number);
            add(ing, "comment", l.kind == Line::Comment ? l.name : l.why);
            add(ing, "brutto", decimal(l.gross * per100));
            add(ing, "netto", decimal(l.net * per100));
            add(ing, "brutto2", decimal(l.gross));
            add(ing, "netto2", decimal(l.net));
            add(ing, "vih_kol", decimal(card.yield));
            // Nested cards and comments have no product to look up, so the dereference must stay
            // behind this test.
            if (l.kind == Line::Product || l.kind == Line::Variant)
                addProductData(ing, m, *findProduct(m, l.name));
            ++lines;
            if (l.kind == Line::Nested)
                ++nestedLines;
        }
    }
    pugi::xml_node plans = root.append_child("plans");
    std::set<std::pair<std::string, std::string>> days;
    for (const PlanDish& d : m.plan) {
        // Both dereferences rely on checkPlan having reported unknown cards and meals, which stops
        // build before this point.
        const Card& card = *findCard(m, d.card);
        const Meal& meal = *findByName(m.meals, d.meal);
        pugi::xml_node row = plans.append_child("planStr");
        add(row, "type_menu_Name", d.menu);
        add(row.append_child("day"), "dname", d.day);
        pugi::xml_node eating = row.append_child("eating");
        add(eating, "ename", meal.name);
        add(eating, "time", meal.time);
        add(row.append_child("type_meal"), "tname", card.category);
        pugi::xml_node cards = row.append_child("cards");
        add(cards, "cname", card.name);
        add(cards, "number", card.number);
        add(cards, "numrec", "");
        // A day counts once per menu, however many dishes it has, and the same day name under two
        // menus counts as two.
        days.insert({ d.menu, d.day });
    }
    counts["cards"] = static_cast<int>(m.cards.size());
    counts["lines"] = lines;
    counts["nested lines"] = nestedLines;
    // Set to zero first, so that both counts are present even when no card has such a line, and so
    // that a value left from before is not added to.
    counts["variant lines"] = 0;
    counts["comment lines"] = 0;
    for (const Card& card : m.cards)
        for (const Line& l : card.lines) {
            if (l.kind == Line::Variant)
                ++counts["variant lines"];
            if (l.kind == Line::Comment)
                ++counts["comment lines"];
        }
    counts["outputs"] = outputs;
    counts["card vitamins"] = cardVitamins;
    counts["diet links"] = dietLinks;
    counts["dish categories"] = static_cast<int>(categories.size());
    counts["menu types"] = static_cast<int>(menus.size());
    counts["types of eaters"] = static_cast<int>(m.eaters.size());
    counts["plan rows"] = static_cast<int>(m.plan.size());
    counts["plan days"] = static_cast<int>(days.size());
    return save(doc);
}

} // namespace

// Returns true only if no problem was found. On false the package is left as it was, since it is
// cleared just before the files are written.
bool build(const std::string& folderName, Package* package, std::vector<std::string>* problemList)
{
    const Problems problems { problemList };
    const fs::path folder(folderName);
    const fs::path facts = folder / "facts";
    const fs::path authored = folder / "authored";
    Model m;

    // Reads a table and names it by its folder and file, as in "facts/norms.csv", so a problem
    // shows which of the two folders to look in.
    auto csv = [&](const fs::path& dir, const char* name) {
        return readCsv(dir / name, std::string(dir.filename().string()) + "/" + name, problems);
    };
    const auto vitamins = csv(authored, "vitamins.csv");
    const auto units = csv(authored, "units.csv");
    const auto meals = csv(authored, "meals.csv");
    const auto mealEnergy = csv(facts, "meal_energy.csv");
    const auto culinary = csv(authored, "culinary.csv");
    const auto categories = csv(authored, "categories.csv");
    const auto menuTypes = csv(authored, "menu_types.csv");
    const auto eaters = csv(authored, "eaters.csv");
    const auto volumes = csv(authored, "volumes.csv");
    const auto normGroups = csv(authored, "norm_groups.csv");
    const auto norms = csv(facts, "norms.csv");
    const auto normsAdult = csv(facts, "norms-adult.csv");
    const auto physiological = csv(facts, "physiological.csv");
    const auto replacements = csv(authored, "replacements.csv");
    const auto seasons = csv(authored, "seasons.csv");
    const auto collection = csv(authored, "collection.csv");
    const auto products = csv(facts, "products.csv");
    const auto extra = csv(authored, "products_extra.csv");
    const auto prices = csv(authored, "prices.csv");
    const auto readme = readFile(folder / "README.md");
    const auto cardsText = readFile(authored / "cards.txt");
    const auto planText = readFile(authored / "plan.txt");
    if (!cardsText)
        problems.add("authored/cards.txt: cannot be read");
    if (!planText)
        problems.add("authored/plan.txt: cannot be read");
    if (!readme)
        problems.add("README.md: cannot be read");
    // Each table is tested here so that the code below can dereference it freely. The card and
    // plan texts are covered by problems.any(), as a failure to read either has just been
    // reported.
    if (problems.any() || !vitamins || !units || !meals || !mealEnergy || !culinary || !categories || !menuTypes
        || !eaters || !volumes || !normGroups || !norms || !physiological || !replacements || !seasons || !collection
        || !products || !extra || !normsAdult || !prices || !readme)
        return false;

    // Row::at throws out_of_range when a table lacks a column. That ends the filling of the model
    // at once, so problems in later tables appear only after the column has been added.
    try {
        // The vitamins come first because the product tables are read with their column names and
        // factors. The extras come second, so a name repeated there is reported against that file.
        readVitamins(m, *vitamins, problems);
        readProducts(m, *products, problems);
        readProducts(m, *extra, problems);

        for (size_t i = 0; i < units->rows.size(); ++i)
            m.units.push_back({ units->rows[i].at("ename"), requireNumber(*units, i, "koef", problems),
                static_cast<int>(requireNumber(*units, i, "rule_okr", problems)) });
        // This check has to wait until the units are loaded, which is after the products that name
        // them.
        for (const Product& p : m.products)
            if (!findByName(m.units, p.unit))
                problems.add("product \"" + p.name + "\": unknown unit \"" + p.unit + "\"");

        for (size_t i = 0; i < meals->rows.size(); ++i) {
            const Row& r = meals->rows[i];
            Meal meal { r.at("ename"), r.at("time"), 0, 0 };
            bool found = false;
            for (size_t j = 0; j < mealEnergy->rows.size(); ++j) {
                const Row& e = mealEnergy->rows[j];
                // The share of energy is found by two keys, the regime named in the meal's row and
                // the meal's own name, because the same meal can have different shares under
                // different regimes. If several rows match, the last one counts.
                if (e.at("regime_ru") == r.at("energy_regime") && e.at("meal_ru") == meal.name) {
                    meal.percentMin = requireNumber(*mealEnergy, j, "percent_min", problems);
                    meal.percentMax = requireNumber(*mealEnergy, j, "percent_max", problems);
                    found = true;
                }
            }
            if (!found)
                problems.add(where(*meals, i) + ": no share of energy for \"" + meal.name + "\"");
            m.meals.push_back(meal);
        }

        for (size_t i = 0; i < culinary->rows.size(); ++i)
            m.culinary.push_back({ culinary->rows[i].at("cname"), requireNumber(*culinary, i, "loss_protein", problems),
                requireNumber(*culinary, i, "loss_fat", problems),
                requireNumber(*culinary, i, "loss_carbohydrate", problems),
                requireNumber(*culinary, i, "loss_vitamins", problems) });
        for (size_t i = 0; i < categories->rows.size(); ++i)
            m.categories.push_back(
                { categories->rows[i].at("tname"), requireNumber(*categories, i, "kcal_min", problems),
                    requireNumber(*categories, i, "kcal_max", problems) });
        for (size_t i = 0; i < menuTypes->rows.size(); ++i)
            m.menuTypes.push_back(
                { menuTypes->rows[i].at("tname"), static_cast<int>(requireNumber(*menuTypes, i, "status", problems)),
                    static_cast<int>(requireNumber(*menuTypes, i, "sezon", problems)),
                    requireNumber(*menuTypes, i, "status_diet", problems) != 0 ? -1 : 0 });

        std::map<std::string, std::string> groupProducts;
        // A group that appears in two rows keeps the products of the later one.
        for (const Row& r : normGroups->rows)
            groupProducts[r.at("group")] = r.at("products");

        std::set<std::string> shortNames;
        for (size_t i = 0; i < eaters->rows.size(); ++i) {
            const Row& r = eaters->rows[i];
            Eater e;
            e.establishment = r.at("establishment");
            e.shortName = r.at("shname");
            e.name = r.at("ename");
            e.code = r.at("kod");
            e.staff = static_cast<int>(requireNumber(*eaters, i, "pes", problems));
            e.status = static_cast<int>(requireNumber(*eaters, i, "status", problems));
            e.menuType = r.at("menu_type");
            e.portion = r.at("portion");
            e.normsOf = r.at("norms_of");
            e.physiologyOf = r.at("physiology_of");
            for (const std::string& meal : split(r.at("meals"), ';'))
                if (!meal.empty())
                    e.meals.push_back(meal);
            const std::string at = where(*eaters, i) + ": ";
            if (e.establishment != Hospital && e.establishment != Sanatorium)
                problems.add(at + "establishment must be \"" + Hospital + "\" or \"" + Sanatorium + "\"");
            // The short name must be unique because the output weights in the collection refer to
            // a type of eaters by it alone. An insert that adds nothing means that it was used
            // before.
            if (!shortNames.insert(e.shortName).second || e.shortName.empty() || e.shortName.size() > 50)
                problems.add(at + "short name empty, too long or repeated");
            if (e.code.size() > 10)
                problems.add(at + "code longer than 10 characters");
            if (!findByName(m.menuTypes, e.menuType))
                problems.add(at + "unknown menu type \"" + e.menuType + "\"");
            if (e.meals.empty())
                problems.add(at + "no meal");
            for (const std::string& meal : e.meals)
                if (!findByName(m.meals, meal))
                    problems.add(at + "unknown meal \"" + meal + "\"");
            m.eaters.push_back(e);
        }

        for (size_t i = 0; i < volumes->rows.size(); ++i) {
            const Row& r = volumes->rows[i];
            const double lo = requireNumber(*volumes, i, "min", problems);
            const double hi = requireNumber(*volumes, i, "max", problems);
            if (lo <= 0 || hi < lo)
                problems.add(where(*volumes, i) + ": the volumes must be positive and min <= max");
            if (!findByName(m.meals, r.at("meal")))
                problems.add(where(*volumes, i) + ": unknown meal \"" + r.at("meal") + "\"");
            // The entry is stored even if it was just reported, which does no harm since no file
            // is written once there is a problem.
            m.volumes[r.at("portion")].push_back({ r.at("meal"), { lo, hi } });
        }

        // Prices need the products of both files. The food sets need the eaters, the units and the
        // products, so neither call can move further up.
        readPrices(m, *prices, problems);
        readFoodSets(m, { &*norms, &*normsAdult }, groupProducts, groupsLeftOut(*readme), problems);

        for (const Eater& e : m.eaters) {
            // A table shared by several types of eaters is read once, for the first type that
            // names it.
            if (e.physiologyOf.empty() || m.physiology.count(e.physiologyOf))
                continue;
            bool found = false;
            for (size_t i = 0; i < physiological->rows.size(); ++i) {
                const Row& r = physiological->rows[i];
                if (r.at("type_of_eaters_ru") != e.physiologyOf)
                    continue;
                found = true;
                Physiology ph;
                ph.kcal = requireNumber(*physiological, i, "kcal", problems);
                ph.protein = requireNumber(*physiological, i, "protein_g", problems);
                ph.fat = requireNumber(*physiological, i, "fat_g", problems);
                ph.carbohydrate = requireNumber(*physiological, i, "carbohydrate_g", problems);
                for (const Vitamin& v : m.vitamins) {
                    if (v.physiologicalColumn.empty())
                        continue;
                    const auto cell = r.find(v.physiologicalColumn);
                    if (cell == r.end()) {
                        problems.add(where(*physiological, i) + ": no column \"" + v.physiologicalColumn + "\"");
                        continue;
                    }
                    // As with products, a blank cell leaves no entry, so no norm of zero is
                    // written for the vitamin.
                    if (const auto value = number(cell->second))
                        ph.vitamins[v.shortName] = *value * v.physiologicalToMg;
                }
                m.physiology[e.physiologyOf] = ph;
            }
            if (!found)
                problems.add(
                    "type \"" + e.shortName + "\": no row \"" + e.physiologyOf + "\" in facts/physiological.csv");
        }

        for (size_t i = 0; i < replacements->rows.size(); ++i) {
            const Row& r = replacements->rows[i];
            const Product* p = findProduct(m, r.at("product"));
            const Product* s = findProduct(m, r.at("substitute"));
            const std::string basis = r.at("basis");
            if (!p || !s) {
                problems.add(where(*replacements, i) + ": unknown product");
                continue;
            }
            // Anything other than "protein" and "fat" falls through to carbohydrate here, so the
            // word itself is checked before this is called.
            auto amount = [&](const Product& x) {
                return basis == "protein" ? x.protein : basis == "fat" ? x.fat : x.carbohydrate;
            };
            if (basis != "protein" && basis != "fat" && basis != "carbohydrate") {
                problems.add(where(*replacements, i) + ": basis must be protein, fat or carbohydrate");
                continue;
            }
            // Without some of the chosen nutrient in the substitute, the division below would be
            // by zero; without any in the product, the result would be no substitute at all.
            if (amount(*p) <= 0 || amount(*s) <= 0) {
                problems.add(where(*replacements, i) + ": the products have no " + basis + " to keep");
                continue;
            }
            // The weight that brings the same amount of the chosen nutrient: 100 g of a product
            // with 20 g of protein is matched by 125 g of a substitute with 16 g.
            m.replacements.push_back({ p->name, s->name, 100 * amount(*p) / amount(*s) });
        }

        for (size_t i = 0; i < seasons->rows.size(); ++i) {
            const Row& r = seasons->rows[i];
            Model::Season s { r.at("product"), static_cast<int>(requireNumber(*seasons, i, "day_from", problems)),
                static_cast<int>(requireNumber(*seasons, i, "month_from", problems)),
                static_cast<int>(requireNumber(*seasons, i, "day_to", problems)),
                static_cast<int>(requireNumber(*seasons, i, "month_to", problems)),
                requireNumber(*seasons, i, "percent", problems) };
            if (!findProduct(m, s.product))
                problems.add(where(*seasons, i) + ": unknown product \"" + s.product + "\"");
            if (s.dayFrom < 1 || s.dayTo < 1 || s.dayFrom > 31 || s.dayTo > 31 || s.monthFrom < 0 || s.monthFrom > 11
                || s.monthTo < 0 || s.monthTo > 11)
                problems.add(where(*seasons, i) + ": a day or month out of range");
            m.seasons.push_back(s);
        }
        // The first period is the share the cards' gross weights are written for.
        std::set<std::string> seen;
        for (const Model::Season& s : m.seasons) {
            // insert succeeds only for a product's first period, so later periods are not
            // compared. The order of the rows in seasons.csv is therefore significant.
            if (!seen.insert(s.product).second)
                continue;
            const Product* p = findProduct(m, s.product);
            // Exact equality is intended: both numbers come from decimal text through the same
            // function, so the same figure gives the same value.
            if (p && p->inedible != s.percent)
                problems.add("authored/seasons.csv: \"" + s.product
                    + "\": the first period differs from the waste share of the product");
        }

        if (collection->rows.size() != 1) {
            problems.add("authored/collection.csv: exactly one row expected");
        } else {
            m.title = collection->rows[0].at("title");
            m.collectionName = collection->rows[0].at("namev");
            m.collectionShortName = collection->rows[0].at("namesh");
            if (m.title.empty() || m.collectionShortName.empty())
                problems.add("authored/collection.csv: title and short name are needed");
        }

        // The order is fixed: checkCards needs the cards and the eaters, and checkPlan needs the
        // card index that checkCards builds.
        readCards(m, *cardsText, problems);
        checkCards(m, problems);
        readPlan(m, *planText, problems);
        checkPlan(m, problems);
    } catch (const std::out_of_range&) {
        problems.add("a source file lacks a column the generator needs");
    }
    // The one gate before writing. The writers dereference lookups and divide by yields on the
    // strength of the checks above, so nothing may be written past a problem.
    if (problems.any())
        return false;

    package->files.clear();
    package->counts.clear();
    package->files.push_back({ "Продукты.xml", productsFile(m, package->counts) });
    package->files.push_back({ std::string("СанПиН ") + Hospital + ".xml", normsFile(m, Hospital, package->counts) });
    package->files.push_back(
        { std::string("СанПиН ") + Sanatorium + ".xml", normsFile(m, Sanatorium, package->counts) });
    package->files.push_back({ "Сборник Едокрон.xml", collectionFile(m, package->counts) });
    return true;
}

// Writes to a temporary file beside the target and renames it at the end, so a failed write leaves
// an earlier package at that path untouched. The message in error is set only when the result is
// false.
bool writeZip(const Package& package, const std::string& path, std::string* error)
{
    const fs::path target(path);
    std::error_code ec;
    // A failure here is not tested, because opening the archive in a folder that does not exist
    // fails next and is reported there. ec is passed so that the call does not throw.
    fs::create_directories(target.parent_path(), ec);
    const fs::path temporary = target.string() + ".tmp";
    fs::remove(temporary, ec);
    int code = 0;
    zip_t* archive = zip_open(temporary.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // There is no archive object to ask for the message, so it is built from the returned
        // code. The text belongs to ze and is copied before ze is finished.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = std::string("cannot create ") + temporary.string() + ": " + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    // 2026-01-01 00:00 UTC: one time for every entry keeps the package reproducible.
    const time_t fixedTime = 1767225600;
    for (const DataFile& file : package.files) {
        // The final 0 tells libzip not to free the text. It is read only when the archive is
        // closed, so the package must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, file.text.data(), file.text.size(), 0);
        const zip_int64_t index
            = source ? zip_file_add(archive, file.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A successful add hands the source over to the archive; after a failed one it still
            // belongs to this function and has to be freed here.
            if (source)
                zip_source_free(source);
            *error = std::string("cannot add ") + file.name + ": " + zip_strerror(archive);
            // Comes after the message is built, because the text from zip_strerror belongs to the
            // archive that this call destroys.
            zip_discard(archive);
            fs::remove(temporary, ec);
            return false;
        }
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), fixedTime, 0);
    }
    // The entries are compressed and written only here, so a full disk shows up at this point. A
    // failed close leaves the archive open, and it must be discarded to release it.
    if (zip_close(archive) != 0) {
        *error = std::string("cannot write ") + temporary.string() + ": " + zip_strerror(archive);
        zip_discard(archive);
        fs::remove(temporary, ec);
        return false;
    }
    // Source and target lie in the same folder, so this is a plain rename within one file system
    // and not a copy that could stop halfway.
    fs::rename(temporary, target, ec);
    if (ec) {
        *error = "cannot move the package into place: " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace stddata
