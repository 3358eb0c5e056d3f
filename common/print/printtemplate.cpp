/*
 * Answers questions about a print template and edits it: paper sizes, bands, fields, formats and
 * parameters. Names are compared without regard to case and the first match wins, so two entries
 * differing only in case act as one. A failed lookup gives an empty result, a null pointer or -1
 * instead of an error, and callers have to test for it.
 */
#include "common/print/printtemplate.h"

#include <algorithm>

namespace Dovrak::Print {

namespace {

struct PaperEntry
{
    const char16_t *name;
    double width;
    double height;
};

// Width and height in millimetres, upright; B5 is the ISO size.
constexpr PaperEntry Papers[] = {
    {u"A3", 297, 420}, {u"A4", 210, 297}, {u"A5", 148, 210}, {u"B5", 176, 250}, {u"Letter", 215.9, 279.4},
};

} // namespace

std::optional<std::pair<double, double>> paperSize(const QString &paper)
{
    for (const PaperEntry &entry : Papers) {
        if (paper.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0)
            return std::make_pair(entry.width, entry.height);
    }
    return std::nullopt;
}

// "Custom" is offered as a choice but has no entry in the table, so paperSize returns nullopt for
// it.
QStringList paperNames()
{
    QStringList names;
    for (const PaperEntry &entry : Papers)
        names.append(QString::fromUtf16(entry.name));
    names.append(QStringLiteral("Custom"));
    return names;
}

const Band *Template::band(BandKind kind) const
{
    for (const Band &b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

Band *Template::band(BandKind kind)
{
    // Non-const iteration detaches the shared list, so that a change reaches no copy of the template.
    for (Band &b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

// A missing band is inserted before the first one of a higher kind, which keeps a sorted list
// sorted: kind 3 goes between 2 and 4. The reference points into the list and may dangle once
// bands are added or removed.
Band &Template::ensureBand(BandKind kind)
{
    if (Band *existing = band(kind))
        return *existing;
    const auto position = std::find_if(bands.begin(), bands.end(), [kind](const Band &b) { return int(b.kind) > int(kind); });
    return *bands.insert(position, Band{kind, 0, {}});
}

double Template::bandHeight(BandKind kind) const
{
    const Band *b = band(kind);
    return b ? b->height : 0;
}

int Template::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Table columns are declared first, then band items. Since declare looks the name up each time,
// "Amount" in a column and "AMOUNT" in a summary add a single field, spelt as in the column.
void Template::declareReferencedFields()
{
    auto declare = [this](const QString &name) {
        if (!name.isEmpty() && fieldIndex(name) < 0)
            fields.append(FieldDef{name, 1});
    };
    for (const Column &column : std::as_const(table.columns))
        declare(column.field);
    for (const Band &b : std::as_const(bands)) {
        for (const Item &item : b.items) {
            if (item.kind == ItemKind::Field || item.kind == ItemKind::Summary)
                declare(item.field);
        }
    }
}

void Template::setFieldFormat(const QString &field, const QString &format)
{
    const auto named = [&field](const QString &name) { return name.compare(field, Qt::CaseInsensitive) == 0; };
    for (Column &column : table.columns) {
        if (named(column.field))
            column.format = format;
    }
    for (Band &b : bands) {
        for (Item &item : b.items) {
            // A count is a number of records, not a value of the field, so it keeps its own
            // format.
            const bool valueOfField = item.kind == ItemKind::Field
                || (item.kind == ItemKind::Summary && item.function != SummaryFunction::Count);
            if (valueOfField && named(item.field))
                item.format = format;
        }
    }
}

QString Template::parameterValue(const QString &name) const
{
    // The title is answered from its own member, ahead of the parameter list.
    if (name.compare(TitleParameter, Qt::CaseInsensitive) == 0)
        return title;
    for (const Parameter &p : parameters) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return {};
}

// An existing parameter keeps the spelling of its name and its place; only the value is replaced.
void Template::setParameter(const QString &name, const QString &value)
{
    for (Parameter &p : parameters) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    parameters.append(Parameter{name, value});
}

QString bandCaption(BandKind kind)
{
    // Having no default case lets a compiler that checks switches point out a kind added without a
    // caption.
    switch (kind) {
    case BandKind::ReportHeader:
        return QStringLiteral("报表头");
    case BandKind::PageHeader:
        return QStringLiteral("页眉");
    case BandKind::ColumnHeader:
        return QStringLiteral("列标题");
    case BandKind::Detail:
        return QStringLiteral("明细");
    case BandKind::PageFooter:
        return QStringLiteral("页脚");
    case BandKind::ReportFooter:
        return QStringLiteral("报表尾");
    }
    return {};
}

} // namespace Dovrak::Print
