#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The model of a print template: what a printed bill or report looks like, apart from any device.
// Every length is in millimetres; positions of items are relative to the top left of their band.
// The template is data only: nothing in it is ever run.
namespace Dovrak::Print {

enum class BandKind { ReportHeader, PageHeader, ColumnHeader, Detail, PageFooter, ReportFooter };
inline constexpr int BandKindCount = 6;

enum class ItemKind { Text, Field, Parameter, PageNumber, PageCount, PrintDate, Summary, Line, Box };

enum class SummaryFunction { Sum, Count, Avg, Min, Max };
enum class SummaryScope { Page, Report };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

enum class Orientation { Portrait, Landscape };

struct FontSpec
{
    QString family = QStringLiteral("宋体");
    double pointSize = 10.5;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

struct Borders
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;
    bool any() const { return left || top || right || bottom; }
    friend bool operator==(const Borders &, const Borders &) = default;
};

// One control of a band. What it shows depends on its kind:
//   Text        its text
//   Field       its text, then the field's value of the current record, formatted
//   Parameter   its text, then the named parameter's value ("Title" is the report's title)
//   PageNumber  its text with {page} and {pages} replaced; without them, its text and the page number
//   PageCount   its text, then the number of pages
//   PrintDate   its text, then today's date in its format (default yyyy-MM-dd)
//   Summary     its text, then the function of the field over the page's or the report's records
//   Line        a line from the top left to the bottom right of its rectangle (height 0: horizontal)
//   Box         a rectangle
struct Item
{
    ItemKind kind = ItemKind::Text;
    double x = 0;
    double y = 0;
    double width = 30;
    double height = 6;
    QString text;
    QString field;
    QString parameter;
    QString format;
    SummaryFunction function = SummaryFunction::Sum;
    SummaryScope scope = SummaryScope::Report;
    FontSpec font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wordWrap = false;
    Borders borders;
    double lineWidth = 0.3;
    friend bool operator==(const Item &, const Item &) = default;
};

struct Band
{
    BandKind kind = BandKind::Detail;
    double height = 0;
    QList<Item> items;
    friend bool operator==(const Band &, const Band &) = default;
};

// A column of the detail table: its title is printed in the column header band on every page, its
// cell in the detail band once per record. Hidden columns take no room. Every member after the title
// has its default, so that {field, title, width} leaves the rest as it is.
struct Column
{
    QString field;
    QString title;
    double width = 20;
    HAlign align = HAlign::Left;
    QString format{};
    bool visible = true;
    bool sum = false; // summed in the total row
    friend bool operator==(const Column &, const Column &) = default;
};

struct Table
{
    QList<Column> columns;
    bool gridLines = true;
    double lineWidth = 0.2;
    FontSpec titleFont{QStringLiteral("宋体"), 10.5, true};
    FontSpec contentFont;
    // A row after the last record with the sums of the summed columns and the caption in the first
    // visible column.
    bool totalRow = false;
    QString totalCaption = QStringLiteral("合计");
    // The table spans the printable width: its columns are widened in proportion, each first to its
    // widest text, until they fill it (the result windows' prints). Otherwise it keeps its designed
    // width. Either way a figure is never cut short.
    bool fitToPage = false;
    friend bool operator==(const Table &, const Table &) = default;
};

// A field of the template's record set. The type code is the one the windows pass and read back
// (the feeds convert values by it); the renderer formats whatever value a record holds.
struct FieldDef
{
    QString name;
    int type = 1;
    friend bool operator==(const FieldDef &, const FieldDef &) = default;
};

struct Parameter
{
    QString name;
    QString value;
    friend bool operator==(const Parameter &, const Parameter &) = default;
};

struct PageSetup
{
    QString paper = QStringLiteral("A4"); // A3, A4, A5, B5, Letter or Custom
    double width = 210;                   // of the paper in portrait, mm
    double height = 297;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 15;
    double marginTop = 12;
    double marginRight = 15;
    double marginBottom = 12;

    double pageWidth() const { return orientation == Orientation::Portrait ? width : height; }
    double pageHeight() const { return orientation == Orientation::Portrait ? height : width; }
    double contentWidth() const { return pageWidth() - marginLeft - marginRight; }
    double contentHeight() const { return pageHeight() - marginTop - marginBottom; }
    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

// The portrait size of a named paper, or nothing for an unknown name.
std::optional<std::pair<double, double>> paperSize(const QString &paper);
QStringList paperNames();

inline const QString TitleParameter = QStringLiteral("Title");

struct Template
{
    PageSetup page;
    QString title;
    QList<Parameter> parameters;
    QList<FieldDef> fields;
    Table table;
    QList<Band> bands; // at most one of each kind, in BandKind order

    // The band of a kind, or null when the template has none.
    const Band *band(BandKind kind) const;
    Band *band(BandKind kind);
    // The band of a kind, added (with height 0) when missing.
    Band &ensureBand(BandKind kind);
    double bandHeight(BandKind kind) const;

    // The field definition of a name, compared without regard to case; -1 when none.
    int fieldIndex(const QString &name) const;
    // Adds a text field for every field name that an item or a column uses but no definition has.
    void declareReferencedFields();
    // Gives the format to every column, field item and summary item (but a count) of the field,
    // named without regard to case: the format the window that prints shows the field in.
    void setFieldFormat(const QString &field, const QString &format);

    QString parameterValue(const QString &name) const;
    void setParameter(const QString &name, const QString &value);

    friend bool operator==(const Template &, const Template &) = default;
};

QString bandCaption(BandKind kind);

} // namespace Dovrak::Print
