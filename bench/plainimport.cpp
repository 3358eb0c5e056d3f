#include "bench/plainimport.h"

#include "bench/plainstockrule.h"

#include "bench/plainreading.h"
#include "bench/referencerounding.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace Dovrak::Bench::Plain {

namespace {

// The class the import writes: the item class.
constexpr int ImportedClass = 3;

// The sheet columns (from 1) that the layout fixes, and the field rows of the category flag and of the
// first further field.
constexpr int CategoryNameColumn = 2;
constexpr int ParentColumn = 4;
constexpr int CategoryFlagRow = 2;
constexpr int FirstFurtherRow = 4;

// What the flag column of a category row holds, and the captions of the item's opening figures.
const QString CategoryYes = QStringLiteral("是");
const QString OpeningQtyCaption = QStringLiteral("初始数量");
const QString OpeningAmountCaption = QStringLiteral("初始金额");

// The date a date field holds when it is left empty.
constexpr const char *BlankDate = "1900-01-01";

// The largest figure a stored row may hold, and the distance from zero within which a figure counts
// as zero whatever the decimals: an amount, held as stored, is no change within it.
constexpr double StoredNumberLimit = 1e12;
constexpr double ZeroTolerance = 1e-9;

bool storable(double number)
{
    return std::isfinite(number) && std::fabs(number) < StoredNumberLimit;
}

// Half a unit of the last of `decimals` decimals: a difference below it is no change.
double halfUnit(int decimals)
{
    double scale = 1;
    for (int i = 0; i < std::clamp(decimals, 0, 15); ++i)
        scale *= 10;
    return std::max(0.5 / scale, ZeroTolerance);
}

// A number typed as text: an optional sign, digits with an optional decimal point and an optional
// exponent, nothing else.
std::optional<double> plainDecimal(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || text.size() != bytes.size())
        return std::nullopt;
    for (const char c : bytes) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    char *end = nullptr;
    const double number = std::strtod(bytes.constData(), &end);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return number;
}

// The bytes of a code as the code column compares them: ASCII letters without regard to case.
std::string codeKey(std::string_view code)
{
    std::string key(code);
    for (char &c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// Texts as a JSON array of strings, for a statement that reads a list through json_each.
std::string jsonTexts(const std::vector<QByteArray> &texts)
{
    std::string json = "[";
    for (const QByteArray &text : texts) {
        if (json.size() > 1)
            json += ',';
        json += '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                json += escaped;
            } else {
                json += c;
            }
        }
        json += '"';
    }
    return json + ']';
}

// A cell's text as the import reads it: a whole number without decimals (a code typed as 1001 reads
// "1001"), other numbers with up to 15 significant digits, a date as YYYY-MM-DD.
QString sheetText(const QVariant &cell)
{
    if (!cell.isValid() || cell.isNull())
        return {};
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.15g", cell.toDouble());
        return QString::fromLatin1(digits);
    }
    case QMetaType::QDate:
        return cell.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return cell.toString();
    }
}

std::string_view bytes(const QByteArray &text)
{
    return {text.constData(), size_t(text.size())};
}

bool sameName(const QString &fieldName, const char *name)
{
    return fieldName.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

using ValueKind = ImportField::Kind;

// A field of the class table beyond code and name, and the sheet column it is read from.
struct FurtherField
{
    int fieldRow = 0;
    int sheetColumn = 0;
    ValueKind kind = ValueKind::Text;
    int valueClassId = 0;
    QString caption;
    QString column;
};

// A field's value of the row being imported, ready to bind.
struct Value
{
    enum class Type { Integer, Number, Text } type = Type::Text;
    sqlite3_int64 integer = 0;
    double number = 0;
    QByteArray text;
};

bool bindValue(Statement &statement, int place, const Value &value)
{
    switch (value.type) {
    case Value::Type::Integer:
        return statement.bind(place, value.integer);
    case Value::Type::Number:
        return statement.bindNumber(place, value.number);
    default:
        return statement.bind(place, bytes(value.text));
    }
}

// Where the sheet's fields are and the statements that write the class-table row, as the mapping
// gives them.
struct Layout
{
    int codeColumn = 0;
    int nameColumn = 0;
    int shortNumberColumn = 0; // 0: not mapped, the short code of an item left as it is
    int flagColumn = 0;
    std::vector<FurtherField> further;
    int qtyValue = -1; // the index in `further` of the opening quantity, -1 when the fields have none
    int amountValue = -1;
    int unitValue = -1;          // the index in `further` of the item's unit text (fUnit), -1 when the fields have none
    std::string insertRecordSql; // fitemid, code, name, the further values, the unit record where there is a unit
    std::string updateRecordSql; // code, name, the further values, the unit record where there is a unit, fitemid
};

void writeRecordStatements(const QString &table, Layout *layout)
{
    QStringList columns{QStringLiteral("fnumber"), QStringLiteral("fname")};
    for (const FurtherField &field : layout->further)
        columns.append(u'"' + field.column + u'"');
    if (layout->unitValue >= 0)
        columns.append(QStringLiteral("funitid"));
    const QString quoted = u'"' + table + u'"';
    layout->insertRecordSql = QStringLiteral("INSERT INTO %1 (fitemid, %2) VALUES (?%3)")
                                  .arg(quoted, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size()))
                                  .toStdString();
    layout->updateRecordSql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE fitemid = ?")
                                  .arg(quoted, columns.join(QStringLiteral(" = ?, ")))
                                  .toStdString();
}

// The layout of `import` on the class table `table`; false, printed, when a column a row needs has no
// sheet column.
bool readLayout(const ItemImport &import, const QString &table, Layout *layout)
{
    const auto column = [&](int row) { return int(import.mapping.value(row)); };
    int codeRow = -1;
    int nameRow = -1;
    int shortNumberRow = -1;
    for (int r = 0; r < import.fields.size(); ++r) {
        const ImportField &field = import.fields.at(r);
        if (field.role != ImportField::Role::Value)
            continue;
        if (sameName(field.name, "fNumber") && codeRow < 0)
            codeRow = r;
        else if (sameName(field.name, "fName") && nameRow < 0)
            nameRow = r;
        else if (sameName(field.name, "fShortNumber") && shortNumberRow < 0)
            shortNumberRow = r;
        else if (r >= FirstFurtherRow && !field.caption.trimmed().isEmpty())
            layout->further.push_back({r, column(r), field.kind, field.valueClassId, field.caption, field.name});
    }
    for (size_t k = 0; k < layout->further.size(); ++k) {
        const FurtherField &field = layout->further[k];
        if (field.caption == OpeningQtyCaption && sameName(field.column, "fQty"))
            layout->qtyValue = int(k);
        else if (field.caption == OpeningAmountCaption && sameName(field.column, "fAmount"))
            layout->amountValue = int(k);
        else if (sameName(field.column, "fUnit"))
            layout->unitValue = int(k);
    }
    layout->codeColumn = column(codeRow);
    layout->nameColumn = column(nameRow);
    layout->shortNumberColumn = shortNumberRow >= 0 ? column(shortNumberRow) : 0;
    layout->flagColumn = column(CategoryFlagRow);
    const bool mapped = std::all_of(layout->further.cbegin(), layout->further.cend(),
                                    [](const FurtherField &f) { return f.sheetColumn > 0; });
    if (layout->codeColumn <= 0 || layout->nameColumn <= 0 || layout->flagColumn <= 0 || !mapped) {
        std::fprintf(stderr, "plain import: a field the rows need has no column\n");
        return false;
    }
    writeRecordStatements(table, layout);
    return true;
}

// The table of the item class, trimmed as the class definition reads it.
std::optional<QString> itemClassTable(sqlite3 *db)
{
    Statement table(db, "SELECT fItemTable FROM tblItemClass WHERE fitemclassid = ?");
    if (!table.ok() || !table.bind(1, sqlite3_int64(ImportedClass)) || !table.next()) {
        failed(db, "the item class");
        return std::nullopt;
    }
    const std::string_view name = table.text(0);
    return QString::fromUtf8(name.data(), qsizetype(name.size())).trimmed();
}

// A number cell as stored: a number as it is, an empty cell 0, a text read as a plain decimal; false
// for a text that is none and for a number no stored row may hold.
bool readNumber(const QVariant &cell, double *number)
{
    if (cell.typeId() == QMetaType::Double) {
        *number = cell.toDouble();
        return storable(*number);
    }
    const QString text = sheetText(cell).trimmed();
    const std::optional<double> read = text.isEmpty() ? 0.0 : plainDecimal(text);
    *number = read.value_or(0);
    return read && storable(*number);
}

// A date cell: its date, a null date for an empty cell (the empty date), none for a text that is no
// date (`text` is the cell's text).
std::optional<QDate> readDate(const QVariant &cell, const QString &text)
{
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate();
    if (cell.typeId() == QMetaType::QDateTime)
        return cell.toDateTime().date();
    if (text.isEmpty())
        return QDate();
    for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        if (const QDate date = QDate::fromString(text, format); date.isValid())
            return date;
    }
    return std::nullopt;
}

// Where an entry goes in the tree.
struct Parent
{
    sqlite3_int64 id = 0;
    std::string path = ".";
    sqlite3_int64 depth = 1;
};

std::string treePath(const Parent &parent, sqlite3_int64 id)
{
    return parent.path + std::to_string(id) + '.';
}

// A warehouse of current stock; an opening row written by the import has none (NULL), which groups as
// one warehouse of its own.
struct StockKey
{
    bool none = true;
    sqlite3_int64 id = 0;

    bool operator==(const StockKey &) const = default;
};

StockKey stockAt(const Statement &row, int column)
{
    return sqlite3_column_type(row.handle(), column) == SQLITE_NULL ? StockKey{} : StockKey{false, row.integer(column)};
}

// What an item's opening rows come to.
struct StockSums
{
    double qty = 0;
    double amount = 0;
};

// A figure that counts as zero wherever figures are compared with zero.
bool isZeroFigure(double figure)
{
    return std::fabs(figure) < ZeroTolerance;
}

// The digits of |figure| in scientific form (`precision` digits after the first, or its shortest form
// that reads back as the same double without one) and the power of ten of the first.
std::pair<std::string, int> scientificDigits(double figure, std::optional<int> precision = std::nullopt)
{
    char text[48];
    const double magnitude = std::fabs(figure);
    const char *end = precision
        ? std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, *precision).ptr
        : std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
    std::string digits;
    const char *at = text;
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.')
            digits += *at;
    }
    int exponent = 0;
    if (at != end)
        std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, exponent);
    return {digits, exponent};
}

double figureOfDigits(const std::string &digits, int exponent, double sign)
{
    const std::string decimal = digits.substr(0, 1) + '.' + digits.substr(1) + 'e' + std::to_string(exponent);
    return std::copysign(std::strtod(decimal.c_str(), nullptr), sign);
}

// The figure to 15 significant digits, halves away from zero, of the decimal it stands for: its
// shortest form that reads back as the same double where that has 15 digits or fewer; else the figure
// at 15 digits where that lies within 4 doubles of it (a quotient misses its decimal by a few units in
// the last place); else its shortest form, whose 16th digit decides (366.6581853582555 is a tie).
double fifteenDigits(double figure)
{
    if (isZeroFigure(figure) || !std::isfinite(figure))
        return isZeroFigure(figure) ? 0.0 : figure;
    auto [digits, exponent] = scientificDigits(figure);
    if (digits.size() <= 15)
        return figure;
    const auto [held, heldExponent] = scientificDigits(figure, 14);
    const double atFifteen = figureOfDigits(held, heldExponent, figure);
    const auto bits = [](double value) { return std::bit_cast<std::int64_t>(std::fabs(value)); };
    if (std::llabs(bits(atFifteen) - bits(figure)) <= 4)
        return atFifteen;
    const bool up = digits[15] >= '5';
    digits.resize(15);
    for (size_t k = digits.size(); up && k-- > 0;) {
        if (digits[k] != '9') {
            ++digits[k];
            break;
        }
        digits[k] = '0';
        if (k == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    return figureOfDigits(digits, exponent, figure);
}

// The price of an opening given by its quantity and amount, as the opening-balance window works it out
// when they are typed over a row listed at `listed`: that price where the amount is what it comes to
// (quantity × price, to cents, halves away from zero) or there is no quantity, else the amount over the
// quantity to 15 significant digits.
double givenPrice(double qty, double amount, double listed)
{
    if (isZeroFigure(qty))
        return listed;
    const double worked = roundedHeldFigure(qty * listed, 2, Halves::AwayFromZero).value_or(qty * listed);
    return isZeroFigure(amount - worked) ? listed : fifteenDigits(amount / qty);
}

// An opening row of an item: an opening-data row of tblStockbal, in the order they were written.
struct OpeningRow
{
    sqlite3_int64 rowId = 0;
    StockKey stock;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

// An entry of the item class found by its code: its id and whether it is a record (not a category).
struct Found
{
    sqlite3_int64 id = 0;
    sqlite3_int64 detail = 0; // fisdetail, -1 where it is empty
    std::string stored;       // the code as the entry keeps it
};

class PlainItemImport
{
public:
    PlainItemImport(sqlite3 *db, const ItemImport &import, const Layout &layout)
        : m_db(db), m_import(import), m_layout(layout), m_values(layout.further.size()),
          m_qtyBound(halfUnit(import.heldQuantityDecimals)), m_insertRecord(db, layout.insertRecordSql.c_str()),
          m_updateRecord(db, layout.updateRecordSql.c_str())
    { }

    bool ok() const;
    bool run(ImportTally *tally);

private:
    enum class Row { Skipped, Written, Failed, Broken };

    bool batch(qsizetype first, qsizetype end, ImportTally *tally);
    Row row(qsizetype r);
    Row categoryRow(qsizetype r);
    Row itemRow(qsizetype r);
    // `write` under a savepoint of its own: undone alone when it fails. Broken when the savepoint
    // itself fails, which leaves the batch in doubt.
    Row underSavepoint(const std::function<bool()> &write);

    bool readCounter();
    bool writeCounter();
    // The entries the codes of the rows from `first` to `end` name, and what the opening rows of those
    // that are records, and of every id after the counter, come to.
    bool readCodes(qsizetype first, qsizetype end);
    bool readOpenings();
    bool readValues(qsizetype r);
    bool readValue(const FurtherField &field, const QVariant &cell, Value *value);
    bool entryNamed(const FurtherField &field, const QByteArray &name, sqlite3_int64 *id);
    bool findParent(const QByteArray &name, Parent *parent);
    bool takeUnit(sqlite3_int64 existing);

    bool writeItem(sqlite3_int64 id, bool exists, const QByteArray &code, const QByteArray &name, const Parent &parent,
                   qsizetype r);
    bool writeRecord(sqlite3_int64 id, bool exists, const QByteArray &code, const QByteArray &name);
    bool bindRecord(Statement &statement, int first, const QByteArray &code, const QByteArray &name);
    bool writeOpeningStock(sqlite3_int64 id);
    bool readOpeningRows(sqlite3_int64 id, std::vector<OpeningRow> *rows);
    void spreadOpening(std::vector<OpeningRow> &rows, double qty, double price, double amount) const;
    bool writeOpeningRows(const std::vector<OpeningRow> &before, const std::vector<OpeningRow> &after);
    bool postOpeningChange(sqlite3_int64 id);
    bool postStock(sqlite3_int64 id, const StockKey &stock, double qty, double amount);
    bool removeEmptyStock();
    bool rebuildStock(sqlite3_int64 id);

    QVariant cell(qsizetype r, int column) const { return column < 1 ? QVariant() : m_import.sheet.at(r).value(column - 1); }

    sqlite3 *m_db;
    const ItemImport &m_import;
    const Layout &m_layout;
    std::vector<Value> m_values;    // of the row being imported, one per further field
    sqlite3_int64 m_unitRecord = 0; // the unit record of the row being imported
    double m_qtyBound;
    // The item counter: its last id handed out, and the value stored at the batch's start.
    sqlite3_int64 m_lastId = 0;
    sqlite3_int64 m_storedId = 0;
    // What the batch found: inside its transaction no other program changes them. The entries by the
    // key of their code (codeKey); what each item's opening rows come to.
    std::unordered_map<std::string, Found> m_codes;
    std::unordered_map<sqlite3_int64, StockSums> m_openings;
    std::unordered_map<std::string, Parent> m_categories;
    std::unordered_map<std::string, sqlite3_int64> m_entries; // by field row and name
    // The places of current stock the batch posted to, by item: where a posting left a row below half
    // a unit and half a cent, which may be a residue, the item's stock is summed afresh at the batch's end.
    std::unordered_map<sqlite3_int64, std::vector<StockKey>> m_posted;
    // What an opening change moves at each warehouse, and an item's stock summed afresh, each with
    // the figures it adds, by which a residue of them is told from a change (the references' rule).
    WarehouseSums<Plain::PlaceSums, StockKey> m_change;
    WarehouseSums<Plain::PlaceSums, StockKey> m_stock;

    Statement m_begin{m_db, "BEGIN IMMEDIATE"};
    Statement m_commit{m_db, "COMMIT"};
    Statement m_rollback{m_db, "ROLLBACK"};
    Statement m_savepoint{m_db, "SAVEPOINT importrow"};
    Statement m_rollbackTo{m_db, "ROLLBACK TO importrow"};
    Statement m_release{m_db, "RELEASE importrow"};
    Statement m_counter{m_db, "SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"};
    Statement m_storeCounter{m_db,
                             "INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES ('tblItem', ?) "
                             "ON CONFLICT (ftablename) DO UPDATE SET fmaxnum = excluded.fmaxnum"};
    Statement m_itemsByCode{m_db,
                            "SELECT fitemid, ifnull(fisdetail, -1), fnumber FROM tblItem WHERE fitemclassid = 3 "
                            "AND fnumber IN (SELECT value FROM json_each(?))"};
    Statement m_openingSums{m_db,
                            "SELECT fitemid, ifnull(sum(fqty), 0), ifnull(sum(famount), 0) FROM tblStockbal "
                            "WHERE fitemid IN (SELECT value FROM json_each(?)) AND ifnull(ftypeid, 0) NOT IN (1, 2) "
                            "GROUP BY fitemid UNION ALL "
                            "SELECT fitemid, ifnull(sum(fqty), 0), ifnull(sum(famount), 0) FROM tblStockbal "
                            "WHERE fitemid > ? AND ifnull(ftypeid, 0) NOT IN (1, 2) GROUP BY fitemid"};
    Statement m_categoryByName{m_db,
                               "SELECT fitemid, fNBNumber, fdepth FROM tblItem WHERE fitemclassid = 3 AND fisdetail = 0 "
                               "AND fname = ? ORDER BY fitemid LIMIT 1"};
    Statement m_categoryUnder{m_db,
                              "SELECT 1 FROM tblItem WHERE fitemclassid = 3 AND fisdetail = 0 AND fparentid = ? "
                              "AND fname = ? LIMIT 1"};
    Statement m_treeEntry{m_db,
                          "SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fname = ? "
                          "ORDER BY fisdetail DESC, fitemid LIMIT 1"};
    Statement m_listEntry{m_db, "SELECT fitemid FROM tblSubType WHERE fitemclassid = ? AND fname = ? ORDER BY fitemid LIMIT 1"};
    Statement m_insertItem{m_db,
                           "INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, "
                           "fisdetail, fdepth, fislock, fNBNumber) VALUES (?, ?, ?, ?, 3, ?, 1, ?, 0, ?)"};
    Statement m_insertCategory{m_db,
                               "INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, "
                               "fisdetail, fdepth, fislock, fNBNumber) VALUES (?, '', '', ?, 3, ?, 0, ?, 0, ?)"};
    Statement m_updateItem{m_db,
                           "UPDATE tblItem SET fnumber = ?, fname = ?, fparentid = ?, fdepth = ?, fNBNumber = ? "
                           "WHERE fitemid = ?"};
    Statement m_updateItemWithShortNumber{m_db,
                                          "UPDATE tblItem SET fnumber = ?, fname = ?, fparentid = ?, fdepth = ?, "
                                          "fNBNumber = ?, fshortnumber = ? WHERE fitemid = ?"};
    Statement m_insertRecord;
    Statement m_updateRecord;
    // The unit the item keeps (its record's name where the record has one, else its text; none for a
    // new item) and the record the row's text names: the item's own where it has that name, else the
    // first of that name by id. One statement a row.
    Statement m_unitChange{
        m_db,
        "SELECT i.fitemid IS NOT NULL, coalesce(nullif(own.fname, ''), i.funit, ''), ifnull(i.funitid, 0), "
        "own.fitemid IS NOT NULL, ifnull(own.fxs, 0), named.fitemid, named.fname, ifnull(named.fxs, 0) "
        "FROM (SELECT ?1 AS typed, ?2 AS item) AS q LEFT JOIN icitem AS i ON i.fitemid = q.item "
        "LEFT JOIN tblMeasureUnit AS own ON own.fitemid = i.funitid "
        "LEFT JOIN tblMeasureUnit AS named ON q.typed <> '' AND named.fitemid = CASE WHEN own.fname = q.typed THEN "
        "own.fitemid ELSE (SELECT min(u.fitemid) FROM tblMeasureUnit AS u WHERE u.fname = q.typed) END"};
    // Lines, period rows, opening rows that hold a quantity or an amount (beyond ZeroTolerance), stock.
    Statement m_itemHistory{m_db,
                            "SELECT 1 WHERE EXISTS (SELECT 1 FROM icstockbillentry WHERE fitemid = ?1) "
                            "OR EXISTS (SELECT 1 FROM tblStockbal WHERE fitemid = ?1 AND (ifnull(ftypeid, 0) IN (1, 2) "
                            "OR abs(ifnull(fqty, 0)) >= 1e-9 OR abs(ifnull(famount, 0)) >= 1e-9)) "
                            "OR EXISTS (SELECT 1 FROM tblTimeStock WHERE fitemid = ?1)"};
    Statement m_openingInsert{m_db, "INSERT INTO tblStockbal (fitemid, fqty, fprice, famount, fmemory) VALUES (?, ?, ?, ?, '')"};
    Statement m_openingRowsInOrder{m_db,
                                   "SELECT rowid, fstockid, ifnull(fqty, 0), ifnull(fprice, 0), ifnull(famount, 0) "
                                   "FROM tblStockbal WHERE fitemid = ? AND ifnull(ftypeid, 0) NOT IN (1, 2) ORDER BY rowid"};
    Statement m_firstRowUpdate{m_db, "UPDATE tblStockbal SET fqty = ?, fprice = ?, famount = ? WHERE rowid = ?"};
    Statement m_rowUpdate{m_db, "UPDATE tblStockbal SET fqty = ?, famount = ? WHERE rowid = ?"};
    Statement m_rowDelete{m_db, "DELETE FROM tblStockbal WHERE rowid = ?"};
    Statement m_stockDelete{m_db, "DELETE FROM tblTimeStock WHERE fitemid = ?"};
    Statement m_openingRows{m_db,
                            "SELECT fstockid, fqty, famount FROM tblStockbal WHERE fitemid = ? "
                            "AND ifnull(ftypeid, 0) NOT IN (1, 2)"};
    Statement m_movements{m_db,
                          "SELECT a.ftrantype, a.fstockid1, a.fstockid2, b.fqty, b.famount "
                          "FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid "
                          "WHERE b.fitemid = ? AND ifnull(a.fcancellation, 0) = 0"};
    Statement m_stockInsert{m_db, "INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)"};
    Statement m_stockUpdate{m_db,
                            "UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + ?, famount = ifnull(famount, 0) + ? "
                            "WHERE fitemid = ? AND fstockid IS ?"};
    // The rows that hold nothing (through the partial index of rows below half a unit and half a cent),
    // and the rows left there, which may hold a residue of their figures.
    Statement m_emptyDelete{m_db,
                            "DELETE FROM tblTimeStock WHERE abs(ifnull(fqty, 0)) < 0.5 AND abs(ifnull(famount, 0)) < 0.005 "
                            "AND abs(ifnull(fqty, 0)) < ? AND abs(ifnull(famount, 0)) < ?"};
    Statement m_emptied{m_db,
                        "SELECT fitemid, fstockid FROM tblTimeStock WHERE abs(ifnull(fqty, 0)) < 0.5 "
                        "AND abs(ifnull(famount, 0)) < 0.005 ORDER BY fitemid"};
};

bool PlainItemImport::ok() const
{
    for (const Statement *statement :
         {&m_begin,          &m_commit,       &m_rollback,    &m_savepoint,      &m_rollbackTo,     &m_release,
          &m_counter,        &m_storeCounter, &m_itemsByCode, &m_openingSums,    &m_categoryByName, &m_categoryUnder,
          &m_treeEntry,      &m_listEntry,    &m_insertItem,  &m_insertCategory, &m_updateItem,     &m_updateItemWithShortNumber,
          &m_insertRecord,   &m_updateRecord, &m_unitChange,  &m_itemHistory,    &m_openingInsert,  &m_openingRowsInOrder,
          &m_firstRowUpdate, &m_rowUpdate,    &m_rowDelete,   &m_stockDelete,    &m_openingRows,    &m_movements,
          &m_stockInsert,    &m_stockUpdate,  &m_emptyDelete, &m_emptied}) {
        if (!statement->ok())
            return false;
    }
    return true;
}

bool PlainItemImport::run(ImportTally *tally)
{
    const qsizetype rows = qMax(1, m_import.batchRows);
    for (qsizetype first = 1; first < m_import.sheet.size(); first += rows) {
        if (!batch(first, qMin(m_import.sheet.size(), first + rows), tally))
            return false;
    }
    return true;
}

bool PlainItemImport::batch(qsizetype first, qsizetype end, ImportTally *tally)
{
    m_categories.clear();
    m_entries.clear();
    m_posted.clear();
    if (!m_begin.run())
        return false;
    ImportTally pending;
    bool ok = readCounter() && readCodes(first, end) && readOpenings();
    for (qsizetype r = first; ok && r < end; ++r) {
        const Row done = row(r);
        ok = done != Row::Broken;
        pending.written += done == Row::Written ? 1 : 0;
        pending.failed += done == Row::Failed ? 1 : 0;
    }
    if (ok && !m_posted.empty())
        ok = removeEmptyStock();
    if (!ok || !writeCounter() || !m_commit.run()) {
        m_rollback.run();
        return false;
    }
    tally->written += pending.written;
    tally->failed += pending.failed;
    ++tally->batches;
    return true;
}

bool PlainItemImport::readCounter()
{
    if (!m_counter.reset())
        return false;
    const bool stored = m_counter.next();
    if (!stored && !m_counter.finished())
        return failed(m_db, "the item counter");
    m_lastId = stored ? m_counter.integer(0) : 0;
    m_storedId = m_lastId;
    return m_counter.reset();
}

// The counter written back once, where the batch took ids.
bool PlainItemImport::writeCounter()
{
    return m_lastId == m_storedId || (m_storeCounter.bind(1, m_lastId) && m_storeCounter.run());
}

// Of several entries of one code, the first by fisdetail and id: a category before a record.
bool PlainItemImport::readCodes(qsizetype first, qsizetype end)
{
    m_codes.clear();
    std::vector<QByteArray> codes;
    for (qsizetype r = first; r < end; ++r) {
        QByteArray code = sheetText(cell(r, m_layout.codeColumn)).trimmed().toUtf8();
        if (!code.isEmpty())
            codes.push_back(std::move(code));
    }
    if (!m_itemsByCode.reset() || !m_itemsByCode.bind(1, jsonTexts(codes)))
        return false;
    while (m_itemsByCode.next()) {
        Found found{m_itemsByCode.integer(0), m_itemsByCode.integer(1), std::string(m_itemsByCode.text(2))};
        const auto [place, added] = m_codes.try_emplace(codeKey(found.stored), found);
        if (!added && std::pair(found.detail, found.id) < std::pair(place->second.detail, place->second.id))
            place->second = std::move(found);
    }
    return m_itemsByCode.finished() || failed(m_db, "the entries of the codes");
}

bool PlainItemImport::readOpenings()
{
    m_openings.clear();
    std::string ids = "[";
    for (const auto &[key, found] : m_codes) {
        if (found.detail != 1)
            continue;
        if (ids.size() > 1)
            ids += ',';
        ids += std::to_string(found.id);
    }
    ids += ']';
    if (!m_openingSums.reset() || !m_openingSums.bind(1, ids) || !m_openingSums.bind(2, m_lastId))
        return false;
    while (m_openingSums.next())
        m_openings[m_openingSums.integer(0)] = {m_openingSums.number(1), m_openingSums.number(2)};
    return m_openingSums.finished() || failed(m_db, "the opening figures");
}

PlainItemImport::Row PlainItemImport::row(qsizetype r)
{
    if (sheetText(cell(r, m_layout.flagColumn)).trimmed() == CategoryYes)
        return categoryRow(r);
    return itemRow(r);
}

PlainItemImport::Row PlainItemImport::underSavepoint(const std::function<bool()> &write)
{
    if (!m_savepoint.run())
        return Row::Broken;
    const bool written = write();
    if (!written && !m_rollbackTo.run())
        return Row::Broken;
    if (!m_release.run())
        return Row::Broken;
    return written ? Row::Written : Row::Failed;
}

// A category is found by its name under its parent or added there; one that is found needs no write.
PlainItemImport::Row PlainItemImport::categoryRow(qsizetype r)
{
    const QByteArray name = sheetText(cell(r, CategoryNameColumn)).trimmed().toUtf8();
    if (name.isEmpty())
        return Row::Skipped;
    Parent parent;
    if (!findParent(sheetText(cell(r, ParentColumn)).toUtf8(), &parent))
        return Row::Failed;
    if (!m_categoryUnder.reset() || !m_categoryUnder.bind(1, parent.id) || !m_categoryUnder.bind(2, bytes(name)))
        return Row::Failed;
    const bool found = m_categoryUnder.next();
    if (!m_categoryUnder.finished() && !found)
        return Row::Failed;
    if (found)
        return Row::Written;
    const sqlite3_int64 id = m_lastId + 1;
    const Row done = underSavepoint([&] {
        return m_insertCategory.bind(1, id) && m_insertCategory.bind(2, bytes(name)) && m_insertCategory.bind(3, parent.id)
            && m_insertCategory.bind(4, parent.depth) && m_insertCategory.bind(5, treePath(parent, id)) && m_insertCategory.run();
    });
    if (done == Row::Written)
        m_lastId = id;
    return done;
}

// A record row: its values read and its item and category found first, then its writes under a
// savepoint. A code that a category has fails the row.
PlainItemImport::Row PlainItemImport::itemRow(qsizetype r)
{
    const QByteArray code = sheetText(cell(r, m_layout.codeColumn)).trimmed().toUtf8();
    const QByteArray name = sheetText(cell(r, m_layout.nameColumn)).trimmed().toUtf8();
    if (code.isEmpty() || name.isEmpty())
        return Row::Skipped;
    Parent parent;
    if (!readValues(r) || !findParent(sheetText(cell(r, ParentColumn)).trimmed().toUtf8(), &parent))
        return Row::Failed;
    const std::string key = codeKey(bytes(code));
    const auto existing = m_codes.find(key);
    if (existing != m_codes.end() && existing->second.detail != 1)
        return Row::Failed;
    const bool exists = existing != m_codes.end();
    if (!takeUnit(exists ? existing->second.id : 0))
        return Row::Failed;
    const sqlite3_int64 id = exists ? existing->second.id : m_lastId + 1;
    const Row done = underSavepoint([&] {
        return writeItem(id, exists, code, name, parent, r) && writeRecord(id, exists, code, name) && writeOpeningStock(id);
    });
    if (done != Row::Written)
        return done;
    if (!exists)
        m_lastId = id;
    m_codes[key] = Found{id, 1, code.toStdString()};
    return done;
}

bool PlainItemImport::readValues(qsizetype r)
{
    for (size_t k = 0; k < m_layout.further.size(); ++k) {
        const FurtherField &field = m_layout.further[k];
        if (!readValue(field, cell(r, field.sheetColumn), &m_values[k]))
            return false;
    }
    return true;
}

// A cell as the value of its field; false for one the field refuses. A text field's empty cell is ''
// (text columns keep '' for no text), a number field's 0 and a date field's the empty date; a field
// valued from entries takes the entry's id (0 for an empty cell).
bool PlainItemImport::readValue(const FurtherField &field, const QVariant &cell, Value *value)
{
    if (field.kind == ValueKind::Number) {
        value->type = Value::Type::Number;
        return readNumber(cell, &value->number);
    }
    const QString text = sheetText(cell).trimmed();
    if (field.kind == ValueKind::TreeEntry || field.kind == ValueKind::ListEntry) {
        value->type = Value::Type::Integer;
        value->integer = 0;
        return text.isEmpty() || entryNamed(field, text.toUtf8(), &value->integer);
    }
    value->type = Value::Type::Text;
    if (field.kind == ValueKind::Text) {
        value->text = text.toUtf8();
        return true;
    }
    const std::optional<QDate> date = readDate(cell, text);
    value->text = !date ? QByteArray() : date->isValid() ? date->toString(Qt::ISODate).toUtf8() : QByteArray(BlankDate);
    return date.has_value();
}

// The entry of the field's class or list named `name`, found once a batch; those of the item class
// itself are looked up every time, as the import adds to them.
bool PlainItemImport::entryNamed(const FurtherField &field, const QByteArray &name, sqlite3_int64 *id)
{
    const bool ownClass = field.kind == ValueKind::TreeEntry && field.valueClassId == ImportedClass;
    std::string key = std::to_string(field.fieldRow) + '\n' + name.toStdString();
    if (const auto known = m_entries.find(key); !ownClass && known != m_entries.end()) {
        *id = known->second;
        return *id != 0;
    }
    Statement &entry = field.kind == ValueKind::ListEntry ? m_listEntry : m_treeEntry;
    if (!entry.reset() || !entry.bind(1, sqlite3_int64(field.valueClassId)) || !entry.bind(2, bytes(name)))
        return false;
    *id = entry.next() ? entry.integer(0) : 0;
    if (!entry.finished() && *id == 0)
        return false;
    if (!ownClass)
        m_entries.emplace(std::move(key), *id);
    return *id != 0;
}

// The category named `name`, the first by id, found once a batch; the root for an empty name. False
// when there is none.
bool PlainItemImport::findParent(const QByteArray &name, Parent *parent)
{
    if (name.isEmpty())
        return true;
    std::string key = name.toStdString();
    if (const auto known = m_categories.find(key); known != m_categories.end()) {
        *parent = known->second;
        return true;
    }
    if (!m_categoryByName.reset() || !m_categoryByName.bind(1, bytes(name)) || !m_categoryByName.next())
        return false;
    parent->id = m_categoryByName.integer(0);
    parent->path = m_categoryByName.text(1).empty() ? std::string(".") : std::string(m_categoryByName.text(1));
    parent->depth = m_categoryByName.integer(2) + 1;
    m_categories.emplace(std::move(key), *parent);
    return true;
}

// The row's unit text named as its record names it, the record kept in m_unitRecord: the item's own
// record where the text names it, else the first of that name by id, else none. False where the item
// `existing` (0: a new item) has lines, opening rows or stock and the unit would read its quantities
// otherwise: another record of another factor, or, where either has no record, another text. An item
// without a unit (no text, no record) may take any: its quantities were stored in none.
bool PlainItemImport::takeUnit(sqlite3_int64 existing)
{
    m_unitRecord = 0;
    if (m_layout.unitValue < 0)
        return true;
    QByteArray &text = m_values[size_t(m_layout.unitValue)].text;
    if (!m_unitChange.reset() || !m_unitChange.bind(1, bytes(text)) || !m_unitChange.bind(2, existing) || !m_unitChange.next())
        return false;
    const bool stored = m_unitChange.integer(0) != 0;
    const QByteArray storedText = QByteArray(m_unitChange.text(1).data(), qsizetype(m_unitChange.text(1).size())).trimmed();
    const sqlite3_int64 storedRecord = m_unitChange.integer(2);
    const bool storedMeasured = m_unitChange.integer(3) != 0; // the item's unit has a record, with its factor
    const double storedFactor = m_unitChange.number(4);
    const bool measured = sqlite3_column_type(m_unitChange.handle(), 5) != SQLITE_NULL;
    const double factor = m_unitChange.number(7);
    if (measured) {
        m_unitRecord = m_unitChange.integer(5);
        text = QByteArray(m_unitChange.text(6).data(), qsizetype(m_unitChange.text(6).size()));
    }
    if (!m_unitChange.reset() || !stored || (storedText.isEmpty() && !storedMeasured))
        return true;
    const bool alike = storedMeasured && measured
        ? storedRecord == m_unitRecord || storedFactor == factor
        : QString::fromUtf8(storedText).compare(QString::fromUtf8(text), Qt::CaseInsensitive) == 0;
    if (alike)
        return true;
    if (!m_itemHistory.reset() || !m_itemHistory.bind(1, existing))
        return false;
    return !m_itemHistory.next() && m_itemHistory.finished();
}

// The item's tblItem row: added, or updated in place (its status, lock and the columns the sheet does
// not give stay).
bool PlainItemImport::writeItem(sqlite3_int64 id, bool exists, const QByteArray &code, const QByteArray &name,
                                const Parent &parent, qsizetype r)
{
    const QByteArray shortNumber = m_layout.shortNumberColumn > 0
        ? sheetText(cell(r, m_layout.shortNumberColumn)).trimmed().toUtf8()
        : QByteArray();
    const std::string path = treePath(parent, id);
    if (!exists) {
        return m_insertItem.bind(1, id) && m_insertItem.bind(2, bytes(shortNumber)) && m_insertItem.bind(3, bytes(code))
            && m_insertItem.bind(4, bytes(name)) && m_insertItem.bind(5, parent.id) && m_insertItem.bind(6, parent.depth)
            && m_insertItem.bind(7, path) && m_insertItem.run();
    }
    const bool withShortNumber = m_layout.shortNumberColumn > 0;
    Statement &update = withShortNumber ? m_updateItemWithShortNumber : m_updateItem;
    return update.bind(1, bytes(code)) && update.bind(2, bytes(name)) && update.bind(3, parent.id) && update.bind(4, parent.depth)
        && update.bind(5, path) && (!withShortNumber || update.bind(6, bytes(shortNumber)))
        && update.bind(withShortNumber ? 7 : 6, id) && update.run();
}

// Code, name, the further values and the unit record (where there is a unit) bound from parameter `first` on.
bool PlainItemImport::bindRecord(Statement &statement, int first, const QByteArray &code, const QByteArray &name)
{
    bool bound = statement.bind(first, bytes(code)) && statement.bind(first + 1, bytes(name));
    for (size_t k = 0; bound && k < m_values.size(); ++k)
        bound = bindValue(statement, first + 2 + int(k), m_values[k]);
    if (bound && m_layout.unitValue >= 0)
        bound = statement.bind(first + 2 + int(m_values.size()), m_unitRecord);
    return bound;
}

// The class-table row: updated in place, or added where the record has none.
bool PlainItemImport::writeRecord(sqlite3_int64 id, bool exists, const QByteArray &code, const QByteArray &name)
{
    if (exists) {
        const int idPlace = int(m_values.size()) + (m_layout.unitValue >= 0 ? 4 : 3);
        if (!bindRecord(m_updateRecord, 1, code, name) || !m_updateRecord.bind(idPlace, id) || !m_updateRecord.run())
            return false;
        if (sqlite3_changes(m_db) > 0)
            return true;
    }
    return m_insertRecord.bind(1, id) && bindRecord(m_insertRecord, 2, code, name) && m_insertRecord.run();
}

// Where the sheet's opening figures differ from what the item's opening rows come to (by half a unit
// of the held decimals or more, or an amount beyond ZeroTolerance), the rows change where they stand,
// as the opening-balance window changes them for the same quantity and amount typed: a single row
// takes the figures, of several rows an increase goes to the first and a decrease is taken from the
// last up, none giving more than it holds. An item without rows gets one without warehouse, unless
// both figures are zero. What each row's change moves is added to current stock at its warehouse.
bool PlainItemImport::writeOpeningStock(sqlite3_int64 id)
{
    if (m_layout.qtyValue < 0 || m_layout.amountValue < 0)
        return true;
    const double qty = m_values[size_t(m_layout.qtyValue)].number;
    const double amount = m_values[size_t(m_layout.amountValue)].number;
    const auto known = m_openings.find(id);
    m_change.clear();
    if (known == m_openings.end()) {
        if (isZeroFigure(qty) && isZeroFigure(amount))
            return true;
        const double price = givenPrice(qty, amount, 0);
        if (!m_openingInsert.bind(1, id) || !m_openingInsert.bindNumber(2, qty) || !m_openingInsert.bindNumber(3, price)
            || !m_openingInsert.bindNumber(4, amount) || !m_openingInsert.run())
            return false;
        m_change.at(StockKey{}).add(1, qty, amount);
    } else {
        const StockSums now = known->second;
        if (std::fabs(now.qty - qty) < m_qtyBound && std::fabs(now.amount - amount) < ZeroTolerance)
            return true;
        std::vector<OpeningRow> rows;
        if (!readOpeningRows(id, &rows))
            return false;
        double sumQty = 0;
        double sumAmount = 0;
        for (const OpeningRow &row : rows) {
            sumQty += row.qty;
            sumAmount += row.amount;
        }
        const double listed = rows.size() > 1 && !isZeroFigure(sumQty) ? sumAmount / sumQty : rows.front().price;
        std::vector<OpeningRow> after = rows;
        spreadOpening(after, qty, givenPrice(qty, amount, listed), amount);
        if (!writeOpeningRows(rows, after))
            return false;
    }
    if (!postOpeningChange(id))
        return false;
    // The last write of its row: from here on the row is written.
    m_openings[id] = {qty, amount};
    return true;
}

// The item's opening rows; never none for an item whose rows were summed.
bool PlainItemImport::readOpeningRows(sqlite3_int64 id, std::vector<OpeningRow> *rows)
{
    if (!m_openingRowsInOrder.reset() || !m_openingRowsInOrder.bind(1, id))
        return false;
    while (m_openingRowsInOrder.next()) {
        rows->push_back({m_openingRowsInOrder.integer(0), stockAt(m_openingRowsInOrder, 1), m_openingRowsInOrder.number(2),
                         m_openingRowsInOrder.number(3), m_openingRowsInOrder.number(4)});
    }
    return m_openingRowsInOrder.finished() && !rows->empty();
}

// The rows changed to come to `qty` and `amount`, the first taking `price` where it takes one.
void PlainItemImport::spreadOpening(std::vector<OpeningRow> &rows, double qty, double price, double amount) const
{
    double sumQty = 0;
    double sumAmount = 0;
    for (const OpeningRow &row : rows) {
        sumQty += row.qty;
        sumAmount += row.amount;
    }
    const double qtyChange = qty - sumQty;
    const double amountChange = amount - sumAmount;
    const bool same = std::fabs(qtyChange) < m_qtyBound && std::fabs(amountChange) < ZeroTolerance;
    if (rows.size() == 1) {
        if (!same) {
            rows.front().qty = qty;
            rows.front().price = price;
            rows.front().amount = amount;
        } else if (std::fabs(qty) < m_qtyBound) {
            rows.front().price = price;
        }
        return;
    }
    if (same)
        return;
    // A decrease taken from the last row up, each row giving no more than it holds, at its own price.
    double takenQty = 0;
    double takenAmount = 0;
    if (qtyChange < 0 && std::fabs(qtyChange) >= m_qtyBound) {
        const double wanted = -qtyChange;
        for (size_t k = rows.size(); k-- > 0 && std::fabs(wanted - takenQty) >= m_qtyBound;) {
            OpeningRow &row = rows[k];
            if (std::fabs(row.qty) < m_qtyBound || row.qty < 0)
                continue;
            const double taken = std::min(wanted - takenQty, row.qty);
            const double share = taken == row.qty ? row.amount : row.amount * taken / row.qty;
            row.qty -= taken;
            row.amount -= share;
            takenQty += taken;
            takenAmount += share;
        }
    }
    OpeningRow &first = rows.front();
    first.qty = first.qty + qtyChange + takenQty;
    first.amount = first.amount + amountChange + takenAmount;
    first.qty = isZeroFigure(first.qty) ? 0.0 : first.qty;
    first.amount = isZeroFigure(first.amount) ? 0.0 : first.amount;
    first.price = std::fabs(first.qty) < m_qtyBound ? price : first.amount / first.qty;
}

// Each row written as it changed: the first with its price, also where only the price changed; a
// further row only where its figures changed, and deleted where it is left holding nothing. What each
// changed row moves is gathered at its warehouse.
bool PlainItemImport::writeOpeningRows(const std::vector<OpeningRow> &before, const std::vector<OpeningRow> &after)
{
    for (size_t k = 0; k < after.size(); ++k) {
        const OpeningRow &row = after[k];
        const double qtyChange = row.qty - before[k].qty;
        const double amountChange = row.amount - before[k].amount;
        const bool moved = qtyChange != 0 || amountChange != 0;
        bool written = true;
        if (k == 0 && (moved || row.price != before[k].price)) {
            written = m_firstRowUpdate.bindNumber(1, row.qty) && m_firstRowUpdate.bindNumber(2, row.price)
                && m_firstRowUpdate.bindNumber(3, row.amount) && m_firstRowUpdate.bind(4, row.rowId) && m_firstRowUpdate.run();
        } else if (k > 0 && moved && isZeroFigure(row.qty) && isZeroFigure(row.amount)) {
            written = m_rowDelete.bind(1, row.rowId) && m_rowDelete.run();
        } else if (k > 0 && moved) {
            written = m_rowUpdate.bindNumber(1, row.qty) && m_rowUpdate.bindNumber(2, row.amount)
                && m_rowUpdate.bind(3, row.rowId) && m_rowUpdate.run();
        }
        if (!written)
            return false;
        if (moved)
            m_change.at(row.stock).add(1, qtyChange, amountChange);
    }
    return true;
}

// Each warehouse's change posted; a change that is only a residue of its terms moves nothing.
bool PlainItemImport::postOpeningChange(sqlite3_int64 id)
{
    for (const auto &[stock, change] : m_change) {
        const double qtyChange = change.qty.isResidue() ? 0 : change.qty.value();
        const double amountChange = change.amount.isResidue() ? 0 : change.amount.value();
        if ((qtyChange != 0 || amountChange != 0) && !postStock(id, stock, qtyChange, amountChange))
            return false;
    }
    return true;
}

// Adds to the item's current-stock row at `stock`, or adds the row where there is none.
bool PlainItemImport::postStock(sqlite3_int64 id, const StockKey &stock, double qty, double amount)
{
    const auto bindStock = [&stock](Statement &statement, int place) {
        return stock.none ? sqlite3_bind_null(statement.handle(), place) == SQLITE_OK : statement.bind(place, stock.id);
    };
    if (!m_stockUpdate.bindNumber(1, qty) || !m_stockUpdate.bindNumber(2, amount) || !m_stockUpdate.bind(3, id)
        || !bindStock(m_stockUpdate, 4) || !m_stockUpdate.run())
        return false;
    m_posted[id].push_back(stock);
    if (sqlite3_changes(m_db) > 0)
        return true;
    return m_stockInsert.bind(1, id) && bindStock(m_stockInsert, 2) && m_stockInsert.bindNumber(3, qty)
        && m_stockInsert.bindNumber(4, amount) && m_stockInsert.run();
}

// The current-stock rows that hold nothing removed: a quantity none at the held decimals and an amount
// within the tolerance of zero. A row the batch posted to that is left below half a unit and half a cent
// may be a residue of its sums, stock held finer or an amount a cost run left: its item's stock is
// summed afresh from its opening rows and bills.
bool PlainItemImport::removeEmptyStock()
{
    if (!m_emptyDelete.bindNumber(1, m_qtyBound) || !m_emptyDelete.bindNumber(2, ZeroTolerance) || !m_emptyDelete.run())
        return false;
    if (!m_emptied.reset())
        return false;
    std::vector<sqlite3_int64> emptied;
    while (m_emptied.next()) {
        const sqlite3_int64 id = m_emptied.integer(0);
        const auto posted = m_posted.find(id);
        if ((emptied.empty() || emptied.back() != id) && posted != m_posted.end()
            && std::find(posted->second.cbegin(), posted->second.cend(), stockAt(m_emptied, 1)) != posted->second.cend())
            emptied.push_back(id);
    }
    if (!m_emptied.finished())
        return false;
    for (const sqlite3_int64 id : emptied) {
        if (!rebuildStock(id))
            return false;
    }
    return true;
}

// The item's current stock: its opening rows and its bill lines that count, signed by their bill
// types, summed by warehouse; warehouses that hold nothing get no row.
bool PlainItemImport::rebuildStock(sqlite3_int64 id)
{
    if (!m_stockDelete.bind(1, id) || !m_stockDelete.run())
        return false;
    m_stock.clear();
    if (!m_openingRows.reset() || !m_openingRows.bind(1, id))
        return false;
    while (m_openingRows.next())
        m_stock.at(stockAt(m_openingRows, 0)).add(1, m_openingRows.number(1), m_openingRows.number(2));
    if (!m_openingRows.finished() || !m_movements.reset() || !m_movements.bind(1, id))
        return false;
    while (m_movements.next()) {
        const StockSigns signs = stockSigns(int(m_movements.integer(0)));
        if (signs.stock1 != 0)
            m_stock.at(stockAt(m_movements, 1)).add(signs.stock1, m_movements.number(3), m_movements.number(4));
        if (signs.stock2 != 0)
            m_stock.at(stockAt(m_movements, 2)).add(signs.stock2, m_movements.number(3), m_movements.number(4));
    }
    if (!m_movements.finished())
        return false;
    for (const auto &[stock, sums] : m_stock) {
        const std::optional<Plain::HeldStock> row = Plain::heldStock(sums, m_qtyBound);
        if (!row)
            continue;
        const bool bound = m_stockInsert.bind(1, id)
            && (stock.none ? sqlite3_bind_null(m_stockInsert.handle(), 2) == SQLITE_OK : m_stockInsert.bind(2, stock.id));
        if (!bound || !m_stockInsert.bindNumber(3, row->qty) || !m_stockInsert.bindNumber(4, row->amount) || !m_stockInsert.run())
            return false;
    }
    return true;
}

// FNV-1a, 64 bits: a row's values folded into one number.
struct Fnv
{
    std::uint64_t value = 14695981039346656037ULL;

    void add(const void *data, size_t size)
    {
        const auto *byte = static_cast<const unsigned char *>(data);
        for (size_t k = 0; k < size; ++k)
            value = (value ^ byte[k]) * 1099511628211ULL;
    }
};

bool digestTable(sqlite3 *db, const QString &table, TableDigest *digest)
{
    digest->table = table.toStdString();
    Statement rows(db, ("SELECT * FROM \"" + digest->table + '"').c_str());
    std::vector<std::uint64_t> hashes;
    while (rows.next()) {
        Fnv row;
        for (int c = 0; c < sqlite3_column_count(rows.handle()); ++c) {
            const int type = sqlite3_column_type(rows.handle(), c);
            row.add(&type, sizeof type);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                const sqlite3_int64 integer = rows.integer(c);
                const double number = rows.number(c);
                row.add(type == SQLITE_INTEGER ? static_cast<const void *>(&integer) : &number, 8);
            } else if (type != SQLITE_NULL) {
                const int size = sqlite3_column_bytes(rows.handle(), c);
                row.add(&size, sizeof size);
                row.add(sqlite3_column_blob(rows.handle(), c), size_t(size));
            }
        }
        hashes.push_back(row.value);
    }
    if (!rows.finished())
        return failed(db, digest->table.c_str());
    std::sort(hashes.begin(), hashes.end());
    Fnv all;
    all.add(hashes.data(), hashes.size() * sizeof(std::uint64_t));
    digest->rows = static_cast<long long>(hashes.size());
    digest->digest = all.value;
    return true;
}

} // namespace

bool importItems(sqlite3 *db, const ItemImport &import, ImportTally *tally)
{
    const std::optional<QString> table = itemClassTable(db);
    Layout layout;
    if (!table || !readLayout(import, *table, &layout))
        return false;
    // A row's savepoint keeps the pages it changes in SQLite's sub-journal, which past 64 KiB goes to a
    // temporary file, one write a page; kept in memory, it costs no system call.
    if (sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(db, "temp_store");
    PlainItemImport importer(db, import, layout);
    return importer.ok() && importer.run(tally);
}

std::vector<TableDigest> writtenTables(sqlite3 *db)
{
    const std::optional<QString> classTable = itemClassTable(db);
    if (!classTable)
        return {};
    std::vector<TableDigest> digests;
    for (const QString &table : {QStringLiteral("tblItem"), *classTable, QStringLiteral("tblStockbal"),
                                 QStringLiteral("tblTimeStock"), QStringLiteral("tblMaxNum")}) {
        if (!digestTable(db, table, &digests.emplace_back()))
            return {};
    }
    return digests;
}

} // namespace Dovrak::Bench::Plain
