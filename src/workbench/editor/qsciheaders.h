#pragma once

// QScintilla's headers use the bare signals/slots keywords that QT_NO_KEYWORDS turns off;
// every QScintilla header the program needs is included here, with the keywords lent to it.
#if defined(QT_NO_KEYWORDS) && !defined(signals)
#define signals Q_SIGNALS
#define slots Q_SLOTS
#define VARERAD_QSCI_KEYWORDS_DEFINED
#endif
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>
#ifdef VARERAD_QSCI_KEYWORDS_DEFINED
#undef signals
#undef slots
#undef VARERAD_QSCI_KEYWORDS_DEFINED
#endif
