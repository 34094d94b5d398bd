#pragma once

#include "xmlengine/documentrole.h"
#include "xmlengine/parseerror.h"
#include "xmlengine/problemlist.h"

#include <QString>

#include <optional>

// The outcome of an engine service, as data: the verdict, the German report the user is
// shown, and for an error that stands at a place in one of the service's inputs, that place
// and that input. A caller that marks the place takes it from here, never from the report.
// A check also lists every problem it found (every violation, not only the first).
struct EngineResult
{
    bool ok = true;
    QString message; // the report, empty on success; an empty result of a transformation fails without one
    // line, linepos (column) and filepos, 1-based, and the reason on one line as the report
    // gives it; line 0 when the error has no place in an input.
    ParseError place;
    std::optional<DocumentRole> document; // the input the place is in
    ProblemList problems; // a check's problems, the first one first; empty on success

    EngineResult() = default;
    EngineResult(bool ok, QString message, ParseError place, std::optional<DocumentRole> document)
        : ok(ok), message(std::move(message)), place(std::move(place)), document(document) {}

    explicit operator bool() const { return ok; }
    bool hasPlace() const { return document.has_value() && place.line > 0; }

    static EngineResult success() { return {}; }
    static EngineResult failure(QString message) { return {false, std::move(message), {}, std::nullopt}; }
    // A failure at a place of the input `document`; a place without a line is none.
    static EngineResult failureAt(QString message, ParseError place, DocumentRole document)
    {
        return {false, std::move(message), std::move(place), document};
    }
    // A failure at a place the engine names together with its file: in the input `document`
    // when that is the input's own file (`inputUrl`) or none is named; in another file, one
    // the input includes or imports, the place is kept but is in no input.
    static EngineResult failureInFile(QString message, ParseError place, DocumentRole document, const QString &inputUrl)
    {
        const bool inInput = place.file.isEmpty() || place.file == inputUrl;
        return {false, std::move(message), std::move(place), inInput ? std::optional(document) : std::nullopt};
    }

    // A failed check lists at least its one error: a failure that listed nothing is a parse
    // error when it has a place (every validation and schema compilation lists its own), a
    // refusal of the check otherwise, listed in the input `refused` unless it names one.
    EngineResult &listed(DocumentRole refused = DocumentRole::Xml)
    {
        if (ok || !problems.isEmpty())
            return *this;
        if (hasPlace())
            problems.addParseError(place, ProblemKind::WellFormedness, *document);
        else
            problems.addMessage(ProblemKind::Refusal, document.value_or(refused), message);
        return *this;
    }
};
