// The print preview's zoom and paging steps.
#include "workbench/print/previewpaging.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> ZoomSteps(bool zoomIn, int clicks)
{
    std::vector<int> taken;
    int zoom = StartZoom(492);
    for (int i = 0; i < clicks; ++i)
        taken.push_back(zoom = zoomIn ? ZoomedIn(zoom) : ZoomedOut(zoom));
    return taken;
}

TEST(PreviewPagingTest, ZoomStartsAtATwelfthOfTheHeight)
{
    EXPECT_EQ(StartZoom(492), 41);
}

TEST(PreviewPagingTest, LeftClicksDoubleUpTo400)
{
    EXPECT_EQ(ZoomSteps(true, 5), (std::vector<int>{82, 164, 328, 400, 400}));
}

TEST(PreviewPagingTest, RightClicksHalveDownTo25)
{
    EXPECT_EQ(ZoomSteps(false, 2), (std::vector<int>{25, 25}));
    EXPECT_EQ(ZoomedOut(101), 50);
}

TEST(PreviewPagingTest, PagingStaysWithinThePages)
{
    EXPECT_EQ(NextPage(1, 0), 1); // a document that counted no pages still shows page 1
    EXPECT_EQ(NextPage(1, 1), 1);
    EXPECT_EQ(NextPage(2, 3), 3);
    EXPECT_EQ(NextPage(3, 3), 3);
    EXPECT_EQ(PreviousPage(2), 1);
    EXPECT_EQ(PreviousPage(1), 1);
}

} // namespace
