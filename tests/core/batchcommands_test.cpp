#include "app/console.h"

#include <QRegularExpression>

#include "testfiles.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeText, IsDateBlankTimeWithoutZone)
{
    const QString text = DateTimeText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\S.* \d\d:\d\d:\d\d$)")).match(text).hasMatch()) << text.toStdString();
}

// The record's date and time in the user's locale: short date with a four-digit year, time
// with seconds, no time zone and nothing left of the zone's brackets. The status bar shows the
// date with hours and minutes.
struct ClockCase
{
    const char *locale;
    const char16_t *record;
    const char16_t *panel;
};

void PrintTo(const ClockCase &c, std::ostream *os) { *os << c.locale; }

class ClockTextTest : public testing::TestWithParam<ClockCase> {};

const QDateTime kMoment(QDate(2007, 1, 21), QTime(17, 0, 4));

TEST_P(ClockTextTest, RecordTextHasFourDigitYearAndSeconds)
{
    EXPECT_EQ(DateTimeText(kMoment, QLocale(QString::fromLatin1(GetParam().locale))), QString::fromUtf16(GetParam().record));
}

TEST_P(ClockTextTest, PanelTextHasDateHoursAndMinutes)
{
    EXPECT_EQ(DateMinutesText(kMoment, QLocale(QString::fromLatin1(GetParam().locale))), QString::fromUtf16(GetParam().panel));
}

const ClockCase kClockCases[] = {
    {"de_DE", u"21.01.2007 17:00:04", u"21.01.2007 17:00"},
    {"es_ES", u"21/1/2007 17:00:04", u"21/1/2007 17:00"},
    {"ca_ES", u"21/1/2007 17:00:04", u"21/1/2007 17:00"},
    {"en_US", u"1/21/2007 5:00:04 PM", u"1/21/2007 5:00 PM"},
    {"en_GB", u"21/01/2007 17:00:04", u"21/01/2007 17:00"},
    {"zh_CN", u"2007/1/21 17:00:04", u"2007/1/21 17:00"},
    {"bg_BG", u"21.01.2007 \u0433. 17:00:04 \u0447.", u"21.01.2007 \u0433. 17:00 \u0447."},
    {"ja_JP", u"2007/01/21 17\u664200\u520604\u79D2", u"2007/01/21 17\u664200\u5206"},
    {"ko_KR", u"2007. 1. 21. \uC624\uD6C4 5\uC2DC 0\uBD84 4\uCD08", u"2007. 1. 21. \uC624\uD6C4 5\uC2DC 0\uBD84"},
    {"C", u"21 Jan 2007 17:00:04", u"21 Jan 2007 17:00"},
};

INSTANTIATE_TEST_SUITE_P(DateTimeText, ClockTextTest, testing::ValuesIn(kClockCases),
                         [](const testing::TestParamInfo<ClockCase> &info) { return std::string(info.param.locale); });

} // namespace
