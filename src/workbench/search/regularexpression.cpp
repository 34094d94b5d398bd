/*
 * Compiles the search's regular expressions as std::wregex and turns compile errors into German
 * messages. CompileRegex sets a locale that knows letter case beyond ASCII, then assigns the
 * expression with the grammar and case flags. RegularExpressionError compiles once and maps the
 * std::regex_error code to text. For error_paren it first counts the round brackets itself,
 * because the library also uses that code for other faults. When the brackets pair up, it names
 * either an unknown (?...) group or a repetition with nothing before it.
 */
#include "workbench/search/regularexpression.h"

#include <QRegularExpression>

#include <locale>
#include <stdexcept>

namespace {

// The German text of a standard library's error code.
QString RegexProblem(std::regex_constants::error_type code)
{
    using namespace std::regex_constants;
    // The space and stack errors share one text. Any code not listed falls back to an unknown
    // error.
    switch (code) {
    case error_collate:
        return QStringLiteral("ein unbekannter Name eines Sortierelements in [[. .]]");
    case error_ctype:
        return QStringLiteral("ein unbekannter Name einer Zeichenklasse in [[: :]]");
    case error_escape:
        return QStringLiteral("ein ungültiges Zeichen nach \\ oder ein \\ am Ende");
    case error_backref:
        return QStringLiteral("ein Rückverweis auf eine Gruppe, die es nicht gibt");
    case error_brack:
        return QStringLiteral("eine eckige Klammer [ ohne schließende ]");
    case error_paren:
        return QStringLiteral("eine runde Klammer ( oder ) ohne Gegenstück");
    case error_brace:
        return QStringLiteral("eine geschweifte Klammer { oder } ohne Gegenstück");
    case error_badbrace:
        return QStringLiteral("eine ungültige Anzahl in geschweiften Klammern {m,n}");
    case error_range:
        return QStringLiteral("ein ungültiger Bereich in eckigen Klammern, etwa [z-a]");
    case error_space:
    case error_stack:
        return QStringLiteral("nicht genug Speicher für den Ausdruck");
    case error_badrepeat:
        return QStringLiteral("ein Wiederholungszeichen (*, +, ? oder {) ohne etwas davor, das es wiederholen kann");
    case error_complexity:
        return QStringLiteral("der Ausdruck ist zu aufwendig");
    default:
        return QStringLiteral("ein unbekannter Fehler");
    }
}

std::regex_constants::syntax_option_type RegexFlags(bool matchCase)
{
    // The grammar is always ECMAScript. icase is added only when letter case does not matter.
    auto flags = std::regex_constants::ECMAScript;
    if (!matchCase)
        flags |= std::regex_constants::icase;
    return flags;
}

// Letter case beyond ASCII needs a locale that knows it; the plain C++ locale knows only ASCII.
std::locale UnicodeLocale()
{
    // The names are tried in order and the first one the system knows wins. If none is known, the
    // classic locale applies, with letter case for ASCII only.
    for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        try {
            return std::locale(name);
        } catch (const std::runtime_error &) {
        }
    }
    return std::locale::classic();
}

// True when the round brackets outside of character sets and escapes pair up.
bool BracketsPairUp(const QString &expression)
{
    int depth = 0;
    bool inSet = false;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression[i];
        // An escape skips the next character, so \( and \) are not counted as brackets.
        if (c == u'\\') {
            ++i;
        } else if (inSet) {
            // Inside a set only ] ends it, so round brackets there are not counted.
            inSet = c != u']';
        } else if (c == u'[') {
            inSet = true;
            // A ] directly after the opening [ is skipped and does not close the set.
            if (i + 1 < expression.size() && expression[i + 1] == u']')
                ++i;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

// The standard library reports some errors as unpaired brackets; the text says what is wrong.
QString RegexProblem(const QString &expression, std::regex_constants::error_type code)
{
    // Only error_paren with balanced brackets gets a closer look. Every other case uses the text
    // for its code.
    if (code != std::regex_constants::error_paren || !BracketsPairUp(expression))
        return RegexProblem(code);
    // Matches (? followed by anything other than :, = or !. For example, (?<n>a) is reported as an
    // unknown group.
    static const QRegularExpression unknownGroup(QStringLiteral("\\(\\?[^:=!]"));
    if (expression.contains(unknownGroup))
        return QStringLiteral("eine Gruppe der Form (?...), die es nicht gibt");
    // Balanced brackets and no such group lead to the text for a repetition with nothing before
    // it.
    return RegexProblem(std::regex_constants::error_badrepeat);
}

} // namespace

std::wregex CompileRegex(const QString &expression, bool matchCase)
{
    // The locale is looked up once and shared by every later compile.
    static const std::locale locale = UnicodeLocale();
    std::wregex regex;
    // imbue comes before assign because imbue leaves the regex empty. The pattern is compiled
    // under the locale set at that time.
    regex.imbue(locale);
    regex.assign(expression.toStdWString(), RegexFlags(matchCase));
    return regex;
}

QString RegularExpressionError(const QString &expression, bool matchCase)
{
    try {
        // Compiled only to see whether it throws; the compiled result is dropped.
        CompileRegex(expression, matchCase);
        return {};
    } catch (const std::regex_error &error) {
        return QStringLiteral("Der reguläre Ausdruck \"%1\" ist ungültig: %2.")
            .arg(expression, RegexProblem(expression, error.code()));
    }
}
