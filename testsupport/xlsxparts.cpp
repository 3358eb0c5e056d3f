/*
 * Reads parts of a written .xlsx straight from its zip archive and takes the column widths from
 * the first sheet's XML. A missing file or part gives empty bytes, which end the XML loop at once
 * and give an empty map.
 */
#include "testsupport/xlsxparts.h"

#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace Dovrak::Testing {

QByteArray xlsxPart(const QString &path, const char *name)
{
    QByteArray bytes;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (zip && unzLocateFile(zip, name, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int read = 0;
        // A result of 0 marks the end of the part and a negative one an error.
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    if (zip)
        unzClose(zip);
    return bytes;
}

QMap<int, double> xlsxColumnWidths(const QString &path)
{
    QMap<int, double> widths;
    QXmlStreamReader sheet(xlsxPart(path, "xl/worksheets/sheet1.xml"));
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement() || sheet.name() != QLatin1String("col"))
            continue;
        // One element may cover a range: min 2 and max 4 fill keys 1, 2 and 3.
        const QXmlStreamAttributes attributes = sheet.attributes();
        const double width = attributes.value(QLatin1String("width")).toDouble();
        // "min" and "max" count columns from 1.
        for (int column = attributes.value(QLatin1String("min")).toInt();
             column <= attributes.value(QLatin1String("max")).toInt(); ++column)
            widths.insert(column - 1, width);
    }
    return widths;
}

} // namespace Dovrak::Testing
