/*
 * Checks the JSON form of a print template in both directions: what serializeTemplate writes must
 * parse back to an equal template, and input that cannot be accepted must be refused, in the table
 * of cases with an exact message. sampleTemplate feeds the round trips. withBody puts the format
 * and version header around a fragment for the refusal cases, and fieldItems builds on it for
 * files with full bands. The tests share no state, so they can run in any order.
 */
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/templateformat.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak::Print;

namespace {

// Changes a bill template in many places before the round trips. A property left at its default
// can compare equal even when the writer drops it, so a property new to the format needs a value
// of its own here.
Template sampleTemplate()
{
    Template t = billTemplate(1);
    t.page.orientation = Orientation::Landscape;
    t.page.paper = QStringLiteral("A5");
    t.parameters.append(Parameter{QStringLiteral("公司"), QStringLiteral("华信建设")});
    Item summary;
    summary.kind = ItemKind::Summary;
    summary.field = QStringLiteral("famount");
    summary.function = SummaryFunction::Max;
    summary.scope = SummaryScope::Page;
    // The flags alternate, so a mix-up of two neighbouring sides shows in the comparison.
    summary.borders = Borders{true, false, true, false, 0.5};
    summary.wordWrap = true;
    summary.valign = VAlign::Bottom;
    t.ensureBand(BandKind::ReportFooter).items.append(summary);
    // Relies on billTemplate(1) having at least three columns, as the index is not checked here.
    t.table.columns[2].visible = false;
    return t;
}

TEST(TemplateFormat, RoundTripKeepsEveryProperty)
{
    const Template original = sampleTemplate();
    const Dovrak::Result<Template> parsed = parseTemplate(serializeTemplate(original));
    ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
    // Covers only what the template's equality compares; a member left out of that operator could
    // be lost unnoticed.
    EXPECT_EQ(parsed.value(), original);
}

TEST(TemplateFormat, ATableThatSpansThePageSaysSoAndOthersWriteAsBefore)
{
    Template spanning = sampleTemplate();
    spanning.table.fitToPage = true;
    const Dovrak::Result<Template> parsed = parseTemplate(serializeTemplate(spanning));
    ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
    EXPECT_TRUE(parsed.value().table.fitToPage);
    // The key is written only for a table that spans the page. The round trip above shows that its
    // absence reads back as the same value.
    EXPECT_FALSE(serializeTemplate(sampleTemplate()).contains("fitToPage"));
}

TEST(TemplateFormat, FileRoundTrip)
{
    QTemporaryDir dir;
    // The name is outside ASCII on purpose, so that writing and reading must both handle such a
    // path. The directory is removed when the test ends.
    const QString path = dir.filePath(QStringLiteral("模板.grf"));
    ASSERT_TRUE(writeTemplateFile(path, sampleTemplate()).ok());
    const Dovrak::Result<Template> read = readTemplateFile(path);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), sampleTemplate());
    EXPECT_FALSE(readTemplateFile(dir.filePath(QStringLiteral("missing.grf"))).ok());
}

TEST(TemplateFormat, FieldsThatItemsUseAreDeclared)
{
    // There is no "fields" list here: fQty is named only by an item and fName only by a table
    // column, yet both must end up declared. The lookups below use another case, so they also need
    // names matched without regard to case.
    const QByteArray bytes = R"({"format":"dovrak-print-template","version":1,
        "bands":[{"kind":"detail","height":6,"items":[{"type":"field","field":"fQty"}]}],
        "table":{"columns":[{"field":"fName","title":"名称"}]}})";
    const Dovrak::Result<Template> parsed = parseTemplate(bytes);
    ASSERT_TRUE(parsed.ok()) << parsed.error().toStdString();
    EXPECT_GE(parsed->fieldIndex(QStringLiteral("FQTY")), 0);
    EXPECT_GE(parsed->fieldIndex(QStringLiteral("fname")), 0);
}

// One refused input and the whole message expected for it. The name becomes part of the test's
// name, so it must be unique and hold only letters and digits.
struct Refusal
{
    const char *name;
    QByteArray bytes;
    QString message;
};

class TemplateRefusal : public ::testing::TestWithParam<Refusal>
{ };

TEST_P(TemplateRefusal, IsRefusedWithItsMessage)
{
    const Dovrak::Result<Template> parsed = parseTemplate(GetParam().bytes);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), GetParam().message) << parsed.error().toStdString();
}

// A damaged file's message: the refusal, then on a line of its own what is wrong, in words a user reads.
QString damagedBecause(const QString &what)
{
    return MsgTemplateDamaged + u'\n' + what;
}

// The body is the remaining members of the object without the outer braces. It is read as a C
// string, so it ends at its first zero byte.
QByteArray withBody(const char *body)
{
    return QByteArray(R"({"format":"dovrak-print-template","version":1,)") + body + "}";
}

// The cases pin which message wins. Blanks one byte over the limit give the size message, so size
// is judged before content. Whole versions above the known one, 7 and even 1e300, are too new,
// while 0, 1.5, a negative or a quoted "1" mean no template at all. Only past that header do
// faults count as damage. The foreign binary passes its length of 8, because its leading zero byte
// would otherwise end it at once.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TemplateRefusal,
    ::testing::Values(
        Refusal{"Empty", QByteArray(), MsgNotATemplate},
        Refusal{"ForeignBinary", QByteArray("\x00\x01GRPT5\xff", 8), MsgNotATemplate},
        Refusal{"ForeignXml", QByteArray("<?xml version=\"1.0\"?><Report/>"), MsgNotATemplate},
        Refusal{"JsonWithoutMarker", QByteArray(R"({"version":1,"bands":[]})"), MsgNotATemplate},
        Refusal{"JsonArray", QByteArray("[1,2]"), MsgNotATemplate},
        Refusal{"VersionZero", QByteArray(R"({"format":"dovrak-print-template","version":0})"), MsgNotATemplate},
        Refusal{"VersionText", QByteArray(R"({"format":"dovrak-print-template","version":"1"})"), MsgNotATemplate},
        Refusal{"NewerVersion", QByteArray(R"({"format":"dovrak-print-template","version":7})"), MsgTemplateTooNew.arg(7)},
        Refusal{"VersionBeyondAnyInteger", QByteArray(R"({"format":"dovrak-print-template","version":1e300})"),
                MsgTemplateTooNew.arg(QStringLiteral("1e+300"))},
        Refusal{"VersionFraction", QByteArray(R"({"format":"dovrak-print-template","version":1.5})"), MsgNotATemplate},
        Refusal{"VersionNegativeHuge", QByteArray(R"({"format":"dovrak-print-template","version":-1e300})"), MsgNotATemplate},
        Refusal{"TooLarge", QByteArray(MaxTemplateBytes + 1, ' '), MsgTemplateTooLarge},
        Refusal{"UnknownBand", withBody(R"("bands":[{"kind":"script","height":5}])"),
                damagedBecause(QStringLiteral("kind 的值 \"script\" 无法识别"))},
        Refusal{"DuplicateBand", withBody(R"("bands":[{"kind":"detail"},{"kind":"detail"}])"),
                damagedBecause(QStringLiteral("区段 detail 出现了两次"))},
        Refusal{"UnknownItem", withBody(R"("bands":[{"kind":"detail","items":[{"type":"macro"}]}])"),
                damagedBecause(QStringLiteral("type 的值 \"macro\" 无法识别"))},
        Refusal{"NegativeWidth", withBody(R"("bands":[{"kind":"detail","items":[{"type":"text","w":-3}]}])"),
                damagedBecause(QStringLiteral("w 不是 0 到 2000 之间的数"))},
        Refusal{"HugeFont", withBody(R"("bands":[{"kind":"detail","items":[{"type":"text","font":{"size":100000}}]}])"),
                damagedBecause(QStringLiteral("size 不是 1 到 200 之间的数"))},
        // Its second line in the words of every page set-up without room, as every message is.
        Refusal{"MarginsFillPage", withBody(R"("page":{"width":100,"height":100,"margins":{"left":60,"right":60}})"),
                damagedBecause(MsgNoRoomOnPaper)},
        Refusal{"BandsNotAList", withBody(R"("bands":{"kind":"detail"})"), damagedBecause(QStringLiteral("bands 不是列表"))},
        Refusal{"TitleNotText", withBody(R"("title":42)"), damagedBecause(QStringLiteral("title 不是文字"))},
        Refusal{"FractionalType", withBody(R"("fields":[{"name":"f1","type":1.5}])"),
                damagedBecause(QStringLiteral("type 不是整数"))}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// Six bands of `perBand` field items, each on a field of its own, written compactly as another
// program might.
QByteArray fieldItems(int perBand, int textLength = 0)
{
    // Each kind appears once, as a repeated band is refused.
    const char *kinds[] = {"reportHeader", "pageHeader", "columnHeader", "detail", "pageFooter", "reportFooter"};
    const QByteArray text(textLength, 'x');
    QByteArray bands;
    // Counts on across the bands, so no field name repeats: 2000 items a band give f1 to f12000.
    int field = 0;
    for (const char *kind : kinds) {
        QByteArray items;
        for (int i = 0; i < perBand; ++i) {
            items += QByteArray(i ? "," : "") + R"({"type":"field","field":"f)" + QByteArray::number(++field) + '"'
                + (textLength ? R"(,"text":")" + text + '"' : QByteArray()) + '}';
        }
        bands += QByteArray(bands.isEmpty() ? "" : ",") + R"({"kind":")" + kind + R"(","height":8,"items":[)" + items + "]}";
    }
    return withBody(QByteArray(R"("bands":[)" + bands + "]").constData());
}

TEST(TemplateFormat, WhatIsReadCanBeWrittenAndReadAgain)
{
    // Every band at its cap: 12,000 field items, each declaring its field.
    const QByteArray full = fieldItems(2000);
    // Keeps the input within the size limit, so that a failure to parse cannot be blamed on its
    // length.
    ASSERT_LE(full.size(), MaxTemplateBytes);
    const Dovrak::Result<Template> read = parseTemplate(full);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read->fields.size(), 12000);
    const QByteArray written = serializeTemplate(read.value());
    EXPECT_GT(written.size(), full.size()) << "the written form spells every property out";
    const Dovrak::Result<Template> again = parseTemplate(written);
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    EXPECT_EQ(again.value(), read.value());

    // Long texts on every item: the file fits, its written form would not; refused when read, as it
    // would be when saved.
    const QByteArray wordy = fieldItems(2000, 1200);
    // The texts alone come to 12,000 × 1,200 = 14,400,000 bytes, still within the limit, so the
    // refusal below must come from the size of the written form.
    ASSERT_LE(wordy.size(), MaxTemplateBytes);
    const Dovrak::Result<Template> refused = parseTemplate(wordy);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), MsgTemplateTooLarge);
}

// One item more than the 2000 a band that the test above reads without complaint; together the two
// fix the cap from both sides.
TEST(TemplateFormat, TooManyItemsAreRefused)
{
    QByteArray items = "[";
    for (int i = 0; i < 2001; ++i)
        items += QByteArray(i ? "," : "") + R"({"type":"text"})";
    items += "]";
    const QByteArray bytes = withBody(QByteArray(R"("bands":[{"kind":"detail","items":)" + items + "}]").constData());
    EXPECT_FALSE(parseTemplate(bytes).ok());
}

} // namespace
