#pragma once

#include <QString>

// Name, edition, kernel build and word width of the operating system,
// e.g. "Debian GNU/Linux 12 (bookworm) Build: 6.1.0-18-amd64 64-Bit".
QString OperatingSystemName();

// Processor model as the system reports it, runs of blanks reduced to one; "undefiniert" when unknown.
QString ProcessorName();

// Reduces every run of blanks to one blank; an empty (or blank) name becomes "undefiniert".
QString NormaliseProcessorName(const QString &reported);

// True when the computer runs on a battery that reports a charge.
bool IsNotebook();

// True for a battery charge that marks a notebook: 1 to 100 percent.
bool IsNotebookCharge(int percent);

// Program, copyright, system and computer lines, each ended by CR LF.
QString SystemInfoText();
