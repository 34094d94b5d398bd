/*
 * Pure zoom and paging arithmetic for the print preview, each step clamped to fixed bounds.
 */
#include "workbench/print/previewpaging.h"

#include <algorithm>

namespace {

constexpr int MaximumZoom = 400;
constexpr int MinimumZoom = 25;

} // namespace

int StartZoom(int previewHeight)
{
    return previewHeight / 12;
}

int ZoomedIn(int percent)
{
    return std::min(MaximumZoom, percent * 2);
}

int ZoomedOut(int percent)
{
    return std::max(MinimumZoom, percent / 2);
}

int NextPage(int page, int pageCount)
{
    // With a count of 0 the upper bound is still 1, so page 1 stays 1; page 5 of 5 stays 5.
    return std::min(page + 1, std::max(1, pageCount));
}

int PreviousPage(int page)
{
    return std::max(1, page - 1);
}
