// The settings kept between runs: their key, and the rules that restore the window's place,
// its split and the dialogs' folders from what was stored.
#include "workbench/shell/windowsettings.h"

#include "testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// SettingsApplicationName upper-cases the program name it is given, so the settings key follows
// the program name rather than being fixed.
TEST(WindowSettingsTest, KeyIsNamedAfterTheProgram)
{
    EXPECT_EQ(SettingsApplicationName(QStringLiteral("varerad")), QStringLiteral("VARERAD"));
    EXPECT_EQ(SettingsApplicationName(QStringLiteral("zerkxml")), QStringLiteral("ZERKXML"));
}

// One stored upper height and the height RestoredUpperHeight should give back for it; name only
// labels the generated test.
struct HeightCase
{
    const char *name;
    int stored;
    int expected;
};

void PrintTo(const HeightCase &c, std::ostream *os) { *os << c.name; }

class UpperHeightTest : public testing::TestWithParam<HeightCase> {};

// With a total of 602, a missing stored value gives 301, half of 602, and so does any stored value
// the cases reject.
TEST_P(UpperHeightTest, KeepsTheStoredHeightWithinItsBounds)
{
    EXPECT_EQ(RestoredUpperHeight(GetParam().stored, 602), GetParam().expected);
    EXPECT_EQ(RestoredUpperHeight(std::nullopt, 602), 301);
}

// The cases sit on both edges of the accepted range: 100 and 432 are rejected and fall back to
// 301, while 101 and 431 are kept as stored.
const HeightCase kHeightCases[] = {
    {"HundredIsTooLow", 100, 301},
    {"HundredAndOneFits", 101, 101},
    {"FourHundredThirtyOneFits", 431, 431},
    {"FourHundredThirtyTwoIsTooHigh", 432, 301},
};

// Each case's name becomes the test's suffix, so names must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, UpperHeightTest, testing::ValuesIn(kHeightCases),
                         [](const testing::TestParamInfo<HeightCase> &info) { return info.param.name; });

// Size comes from width and height; a position exists only once both left and top are stored,
// otherwise the window is centred; state 2 is kept, 7 falls back to 0; upperHeight stays empty
// when none was stored.
TEST(WindowSettingsTest, PlacementRules)
{
    StoredSettings values;
    values.width = 1000;
    values.height = 700;
    values.top = 20;
    WindowPlacement placement = RestoredPlacement(values);
    EXPECT_EQ(placement.size, QSize(1000, 700));
    EXPECT_FALSE(placement.position); // Left missing: centred
    values.left = 30;
    EXPECT_EQ(RestoredPlacement(values).position, QPoint(30, 20));
    values.windowState = 2;
    placement = RestoredPlacement(values);
    EXPECT_EQ(placement.windowState, 2);
    EXPECT_FALSE(placement.upperHeight);
    values.windowState = 7;
    EXPECT_EQ(RestoredPlacement(values).windowState, 0);
}

// A stored folder that still exists is returned; a vanished subfolder, a blank string or no value
// returns the program folder. QTemporaryDir deletes its folder when the test ends.
TEST(WindowSettingsTest, FoldersFallBackToTheProgramFolder)
{
    QTemporaryDir folder;
    const QString program = QStringLiteral("/opt/varerad/");
    EXPECT_EQ(RestoredFolder(folder.path(), program), folder.path());
    EXPECT_EQ(RestoredFolder(folder.path() + QStringLiteral("/deleted"), program), program);
    EXPECT_EQ(RestoredFolder(QStringLiteral("   "), program), program);
    EXPECT_EQ(RestoredFolder(std::nullopt, program), program);
}

} // namespace
