/*
 * Rebuilds the sheet of the item class straight from the account set's tables. The constructor
 * reads the field list, the id-to-name maps and the opening sums into members, and forEachRow then
 * runs one query over the entries, lays each out as a row of cells and hands it to a visitor.
 * Headings, decimals and stored blanks are parallel lists with one place per sheet column, whereas
 * the field list lacks the four columns added by hand. If any of the reads fails, forEachRow
 * returns false without visiting a row.
 */
#include "bench/plainitemsheet.h"

#include "bench/plainreading.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace Dovrak::Bench::Plain {

namespace {

// The item class's id, the class whose entries carry opening stock.
constexpr sqlite3_int64 ItemClass = 3;
// The tblSystemInfo row of the carry-forward's base year.
constexpr sqlite3_int64 CarryForwardYearInfo = 46;
// What a date field left blank is stored as; the sheet leaves its cell empty.
constexpr std::string_view StoredBlankDate = "1900-01-01";

// Whether the field name `name` is `fixed`, without regard to case and blanks around it.
bool sheetFieldIs(std::string_view name, std::string_view fixed)
{
    // Blanks go before the lengths are compared, so " fname " still equals "fName"; tabs are not
    // trimmed.
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    // The length test must come first: std::equal reads as many characters of `fixed` as `name`
    // has.
    return name.size() == fixed.size() && std::equal(name.begin(), name.end(), fixed.begin(), [](char a, char b) {
               // The casts matter because std::tolower is undefined for a negative char, which a
               // byte of a non-ASCII name can be.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// `name` as an SQL identifier in double quotes.
std::string quotedName(std::string_view name)
{
    // Table and column names cannot be bound as parameters, so they go into the statement's text;
    // an inner quote is doubled to keep it from ending the identifier, a"b becoming "a""b".
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

// The name of the entry whose id the column `column` of `row` holds in `names`; empty for none.
Cell namedEntry(const Statement &row, int column, const std::unordered_map<sqlite3_int64, std::string> &names)
{
    if (sqlite3_column_type(row.handle(), column) == SQLITE_NULL)
        return {};
    // An id without a name gives an empty cell, not a failure, so a dangling reference does not
    // stop the reading.
    const auto found = names.find(row.integer(column));
    return found == names.end() ? Cell() : textCell(found->second);
}

} // namespace

ItemSheetReading::ItemSheetReading(sqlite3 *db) : m_db(db)
{
    // The reads stop at the first that fails, and m_ok keeps the outcome for forEachRow.
    m_ok = readClass() && readNames() && readOpenings();
    if (!m_ok)
        failed(db, "the plain reading of the item class");
}

bool ItemSheetReading::readClass()
{
    Statement table(m_db, "SELECT fItemTable FROM tblItemClass WHERE fitemclassid = ?");
    if (!table.bind(1, ItemClass) || !table.next())
        return false;
    m_table = std::string(table.text(0));

    Statement fields(m_db,
                     "SELECT fname, fFieldName, fNumberDec, fItemType, fFieldType FROM tblTableInfo"
                     " WHERE fitemclassid = ? AND fisvisible = 1 ORDER BY finterid");
    if (!fields.bind(1, ItemClass))
        return false;
    while (fields.next()) {
        const std::string_view kind = fields.text(3);
        // 0 takes the cell's text from the tblItem names, 1 from the tblSubType names, and -1
        // leaves the stored value as it is.
        const int valuedFrom = kind == "0" ? 0 : kind == "1" ? 1 : -1;
        // Field types 0: a date, 12 and 13: numbers (the first three fields live in tblItem).
        const sqlite3_int64 type = fields.integer(4);
        m_fields.push_back({std::string(fields.text(1)), valuedFrom, valuedFrom < 0 && type == 0});
        m_headings.push_back(textCell(fields.text(0)));
        m_decimals.push_back(std::max(2, int(fields.integer(2))));
        m_storedBlanks.emplace_back();
        // The size already counts the field just added, so this begins with the fourth; its place
        // in the blanks then holds 0.0 instead of an empty cell.
        if (m_fields.size() > 3 && valuedFrom < 0 && (type == 12 || type == 13))
            m_storedBlanks.back() = 0.0;
        // True just once, after the second field: the two category columns take places 2 and 3,
        // and the next heading makes the size 5. Every later field therefore stands two columns
        // right of its place in m_fields.
        if (m_headings.size() == 2) {
            m_headings.insert(m_headings.end(),
                              {textCell(std::string_view("是否为分类")), textCell(std::string_view("所属分类"))});
            m_decimals.insert(m_decimals.end(), {std::nullopt, std::nullopt});
            m_storedBlanks.insert(m_storedBlanks.end(), {Cell(), Cell()});
        }
    }
    m_headings.insert(m_headings.end(), {textCell(std::string_view("期初数量")), textCell(std::string_view("期初金额"))});
    m_decimals.insert(m_decimals.end(), {2, 2});
    m_storedBlanks.insert(m_storedBlanks.end(), {Cell(0.0), Cell(0.0)});
    // With fewer than two fields the category columns would not have been inserted, and the fixed
    // places forEachRow writes to would be wrong or out of range.
    return fields.finished() && m_fields.size() >= 3;
}

bool ItemSheetReading::readNames()
{
    Statement records(m_db, "SELECT fitemid, fname FROM tblItem");
    while (records.next())
        m_recordNames.emplace(records.integer(0), std::string(records.text(1)));
    Statement lists(m_db, "SELECT fitemid, fname FROM tblSubType");
    while (lists.next())
        m_listNames.emplace(lists.integer(0), std::string(lists.text(1)));
    return records.finished() && lists.finished();
}

bool ItemSheetReading::readOpenings()
{
    Statement base(m_db, "SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?");
    if (!base.bind(1, CarryForwardYearInfo))
        return false;
    while (base.next()) {
        // A missing row, or one of blanks alone, counts as no carry-forward; any other character
        // refuses the account set.
        if (base.text(0).find_first_not_of(' ') != std::string_view::npos) {
            std::fprintf(stderr, "the plain reading of the item class needs an account set without a carry-forward\n");
            return false;
        }
    }
    Statement rows(m_db, "SELECT fitemid, fqty, famount, ftypeid FROM tblStockbal");
    while (rows.next()) {
        // A row whose type is NULL counts as an opening row, as does any type but 1 and 2.
        const bool periodRow = sqlite3_column_type(rows.handle(), 3) != SQLITE_NULL
            && (rows.integer(3) == 1 || rows.integer(3) == 2);
        if (periodRow)
            continue;
        // An item's first row creates its pair at zero, and further rows add to it: quantities 5
        // and 3 give 8.
        std::pair<double, double> &sums = m_openings[rows.integer(0)];
        sums.first += rows.number(1);
        sums.second += rows.number(2);
    }
    return base.finished() && rows.finished();
}

bool ItemSheetReading::forEachRow(const std::function<void(const CellRow &)> &visit) const
{
    if (!m_ok)
        return false;
    // The entry's own columns, then each field's column: the codes and the name from tblItem, the
    // others from the class table.
    std::string sql = "SELECT a.fitemid, a.fisdetail, a.fname, a.fparentid";
    for (const Field &field : m_fields) {
        const bool inItems = sheetFieldIs(field.column, "fShortNumber") || sheetFieldIs(field.column, "fNumber")
            || sheetFieldIs(field.column, "fName");
        sql += (inItems ? ", a." : ", t.") + quotedName(field.column);
    }
    // The left join keeps entries that have no row in the class table, categories among them;
    // their columns from it come back NULL.
    sql += " FROM tblItem AS a LEFT JOIN " + quotedName(m_table)
        + " AS t ON t.fitemid = a.fitemid WHERE a.fitemclassid = ? AND a.fislock = 0 ORDER BY a.fNBNumber, a.fdepth";
    Statement entries(m_db, sql.c_str());
    if (!entries.bind(1, ItemClass))
        return false;
    const size_t fieldCount = m_fields.size();
    CellRow row;
    while (entries.next()) {
        // One buffer serves all rows, so it is emptied here lest a category show the previous
        // item's cells; a visitor that keeps a row must copy it.
        row.assign(m_headings.size(), Cell());
        row[3] = namedEntry(entries, 3, m_recordNames);
        // A category fills just its name, the flag and its parent; its number and opening cells
        // stay empty.
        if (entries.integer(1) != 1) {
            row[1] = storedCell(entries.handle(), 2);
            row[2] = textCell(std::string_view("是"));
        } else {
            for (size_t f = 0; f < fieldCount; ++f) {
                // The entry's own four columns come first in the query, so field f is result
                // column 4 + f.
                const int column = int(4 + f);
                const Field &field = m_fields[f];
                // A date field's blank date stays the empty cell the sheet shows it as.
                Cell &cell = row[f < 2 ? f : f + 2];
                if (field.valuedFrom == 0)
                    cell = namedEntry(entries, column, m_recordNames);
                else if (field.valuedFrom == 1)
                    cell = namedEntry(entries, column, m_listNames);
                else if (!field.date || !entries.text(column).starts_with(StoredBlankDate))
                    cell = storedCell(entries.handle(), column);
            }
            const auto opening = m_openings.find(entries.integer(0));
            // The openings follow the fields and the two category columns: with 5 fields they are
            // places 7 and 8 of 9. An item without opening rows shows 0, not an empty cell.
            row[fieldCount + 2] = opening == m_openings.end() ? 0.0 : opening->second.first;
            row[fieldCount + 3] = opening == m_openings.end() ? 0.0 : opening->second.second;
        }
        visit(row);
    }
    // The loop also ends on an error, so a false result can come after some rows have already been
    // visited.
    return entries.finished() || failed(m_db, "the item class's entries");
}

} // namespace Dovrak::Bench::Plain
