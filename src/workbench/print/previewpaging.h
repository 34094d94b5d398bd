#pragma once

// The print preview's zoom and paging steps.

// The zoom a preview of this height in pixels starts with: a twelfth of it, in percent.
int StartZoom(int previewHeight);
// A left click doubles the zoom, to at most 400 percent.
int ZoomedIn(int percent);
// A right or middle click halves it (remainder dropped), to at least 25 percent.
int ZoomedOut(int percent);
// The page after `page`, staying on the last one.
int NextPage(int page, int pageCount);
// The page before `page`, staying on the first one.
int PreviousPage(int page);
