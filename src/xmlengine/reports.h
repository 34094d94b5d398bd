#pragma once

#include "xmlengine/parseerror.h"

#include <QString>

// "<prefix> ParserFehler:", the source line and reason, then "Zeile:", ", Position:" and
// ", FilePos:" for the numbers that are known; the whole trimmed at both ends.
QString ParseErrorReport(const ParseError &error, const QString &prefix);

// "Validierungsfehler: " and the reason on one line, then the node path ("In: "), the source
// line and the numbers each on a line of their own.
QString SchemaViolationReport(const ParseError &error);
