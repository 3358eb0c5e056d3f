#pragma once

// How a refused read reads to the user: a Chinese text of its own that names no file, with what is
// wrong as the details for a technician.

#include <QString>

#include <gtest/gtest.h>

namespace ReadRefusals {

// Neither the text nor the details name the file read.
template<typename Read> void expectNoPath(const Read &read, const QString &path)
{
    EXPECT_FALSE(read.error().contains(path)) << read.error().toStdString();
    EXPECT_FALSE(read.details().contains(path)) << read.details().toStdString();
}

// The refusal of a damaged or hostile file: "文件格式不正确", and why in the details.
template<typename Read> void expectBadFormat(const Read &read, const QString &path)
{
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), QStringLiteral("文件格式不正确"))
        << read.error().toStdString() << " / " << read.details().toStdString();
    EXPECT_FALSE(read.details().isEmpty());
    expectNoPath(read, path);
}

// The refusal of a file that holds more than a read may, naming the bound passed.
template<typename Read> void expectTooLarge(const Read &read, const QString &path)
{
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().startsWith(QStringLiteral("电子表格太大, 不能读取 ("))) << read.error().toStdString();
    expectNoPath(read, path);
}

} // namespace ReadRefusals
