#pragma once

#include "common/platform/result.h"
#include "common/print/printtemplate.h"

#include <QByteArray>

// The file format of print templates (".grf" files and the bytes stored in the database): UTF-8 JSON
// with a format marker and a version. See README.md beside this file.
namespace Dovrak::Print {

inline constexpr int TemplateFormatVersion = 1;
// Room for a template at every cap of the format (12,000 items of ordinary size) as this program
// writes it; what is read must fit again when it is written, so reading and saving accept the same.
inline constexpr qsizetype MaxTemplateBytes = 16 * 1024 * 1024;

inline const QString MsgNotATemplate = QStringLiteral("该文件不是本系统的打印模板文件，无法读取!");
inline const QString MsgTemplateTooLarge = QStringLiteral("打印模板文件过大，无法读取!");
inline const QString MsgTemplateTooNew = QStringLiteral("打印模板文件的版本(%1)高于本程序能读取的版本，无法读取!");
inline const QString MsgTemplateDamaged = QStringLiteral("打印模板文件已损坏，无法读取!");

QByteArray serializeTemplate(const Template &tmpl);

// Reads template bytes. A failure's text is one of the messages above, and for a damaged file it is
// followed by a line that names what is wrong. A template is only accepted when it can be stored
// again: its fields (those declared and those its items use) and its bytes as serializeTemplate
// writes them stay within the limits.
Result<Template> parseTemplate(const QByteArray &bytes);

Result<Template> readTemplateFile(const QString &path);
Status writeTemplateFile(const QString &path, const Template &tmpl);

} // namespace Dovrak::Print
