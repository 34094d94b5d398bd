// The raw-data resources are compiled in by qt_add_resources; this unit only gives the
// library a body.
