#pragma once

#include <QString>

#include <regex>

// The grammar of the search's regular expressions: the standard library's ECMAScript grammar,
// the grammar of the editor's own regular-expression search, with letter case beyond ASCII.

// The expression compiled for matching UTF-8 text as code points. Throws std::regex_error.
std::wregex CompileRegex(const QString &expression, bool matchCase);

// Why a regular expression does not compile, in German, or empty when it compiles.
QString RegularExpressionError(const QString &expression, bool matchCase);
