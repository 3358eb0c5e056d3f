#pragma once

// Builds .xlsx archives part by part, so that the reader's tests can hand it what no spreadsheet
// program writes.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <utility>

namespace XlsxParts {

// Each part's name in the archive and its bytes.
using Parts = QList<std::pair<QByteArray, QByteArray>>;

// A workbook of one sheet, "Sheet1", whose part holds `sheetData` (the <sheetData> element's
// content), as any program could write it; `more` adds parts such as shared strings or styles.
inline Parts oneSheet(const QByteArray &sheetData, const Parts &more = {})
{
    return Parts{
               {"xl/workbook.xml",
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
               {"xl/worksheets/sheet1.xml",
                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData
                    + "</sheetData></worksheet>"},
           }
    + more;
}

// Writes the parts as a zip archive, compressed at the highest level.
inline bool write(const QString &path, const Parts &parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &[name, bytes] : parts) {
        ok = ok
            && zipOpenNewFileInZip64(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) == ZIP_OK
            && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Tests that write workbooks part by part into a folder of their own.
class Workbooks : public ::testing::Test
{
protected:
    // Writes `parts` as a new workbook and gives its path.
    QString write(const Parts &parts)
    {
        const QString path = m_dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_files));
        EXPECT_TRUE(XlsxParts::write(path, parts));
        return path;
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace XlsxParts
