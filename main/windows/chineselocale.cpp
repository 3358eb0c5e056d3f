#include "main/windows/chineselocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Dovrak {

namespace {

// This Qt asks for the file dialog's type names ("Folder", "Drive", "%1 File") under the file icon
// provider, while its Chinese translations still hold them under the file dialog: they are looked up
// there.
class FileTypeNames : public QTranslator
{
public:
    FileTypeNames(const QTranslator *qtTexts, QObject *parent) : QTranslator(parent), m_qtTexts(qtTexts) { }

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return m_qtTexts->translate("QFileDialog", sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    const QTranslator *m_qtTexts;
};

} // namespace

void installChineseLocale(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // The translators live as long as the application; without the translations Qt's texts stay English.
    auto *qtTexts = new QTranslator(&app);
    if (!qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return;
    }
    QCoreApplication::installTranslator(qtTexts);
    QCoreApplication::installTranslator(new FileTypeNames(qtTexts, &app));
}

} // namespace Dovrak
