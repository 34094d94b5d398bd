#pragma once

#include "xmlengine/parseerror.h"

#include <QString>

// "<prefix> ParserFehler:", the source line and reason, then "Zeile:", ", Position:" and
// ", FilePos:" for the numbers that are known; the whole trimmed at both ends.
QString ParseErrorReport(const ParseError &error, const QString &prefix);

// "Validierungsfehler: " and the reason on one line, then the node path ("In: "), the source
// line and the numbers each on a line of their own.
QString SchemaViolationReport(const ParseError &error);

// The reason of an error on one line: trimmed, every CR and then every LF removed, as the
// schema violation report gives it.
QString OneLineReason(const QString &reason);

// The error as the place of a result: its numbers and file, and its reason on one line.
ParseError ReportedPlace(ParseError error);
