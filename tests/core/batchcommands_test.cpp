#include "console.h"

#include <QRegularExpression>

#include "testfiles.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeText, IsDateBlankTimeWithoutZone)
{
    const QString text = DateTimeText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\S.* \d\d:\d\d:\d\d$)")).match(text).hasMatch()) << text.toStdString();
}

} // namespace
