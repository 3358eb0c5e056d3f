#pragma once

#include <QString>

namespace Dovrak::Product {

// What the program says about itself: the banner of the main window, the login window, the about box.
inline const QString Title = QStringLiteral("Velno工程仓库管理软件");
inline const QString Version = QStringLiteral("V5.0");
inline const QString FrameTitle = QStringLiteral("Velno软件");
inline const QString MakerName = QStringLiteral("Velno软件");
inline const QString MakerNameSpaced = QStringLiteral("V e l n o 软 件");
inline const QString LoginSubtitle = QStringLiteral(" 工程仓库管理软件");
inline const QString CompanyName = QStringLiteral("Velno软件有限公司");
inline const QString Telephone = QStringLiteral("400-000-0000");
inline const QString Fax = QStringLiteral("400-000-0001");
inline const QString Address = QStringLiteral("中国");
inline const QString Mail = QStringLiteral("service@velno.example.com");
inline const QString WebAddress = QStringLiteral("www.velno.example.com");
inline const QString WebPage = QStringLiteral("https://www.velno.example.com/");
inline const QString HelpFile = QStringLiteral("Dovrak.chm");

} // namespace Dovrak::Product
