#pragma once

#include "system/desktopenvironment.h"

#include <QString>
#include <QStringList>

// File types on the freedesktop desktop. Giving a file extension to this program writes, in
// the user's own folders only: the program's icon under the user's icon theme, a desktop
// entry for the program that names the extension's MIME types, a MIME definition where the
// shared database has no type of its own for the extension (XML schemas), and the
// default-application entries of the user's mimeapps.list. Handing back gives those types to
// the default web browser where they still point to this program.

// The MIME types a file extension (".xml") stands for; empty for an extension of no document kind.
QStringList MimeTypesOfExtension(const QString &extension);

// The type this program defines for XML schema files: the shared database files them under
// application/xml, so without it a schema could only be given away together with XML.
QString SchemaMimeType();

// The desktop entry the registration writes for a program ("varerad-filetypes.desktop"): hidden
// from the menus, so it never stands in for the entry the program's package installs.
QString RegistrationDesktopId(const QString &programName);
// The entry the program's package installs ("varerad.desktop").
QString PackagedDesktopId(const QString &programName);

// The Exec value that opens one file with the program: the path, quoted and escaped where the
// desktop entry rules ask for it, then " %f".
QString DesktopEntryExec(const QString &programPath);

// The program of a desktop entry's Exec value (its first word, quotes and escapes removed).
QString ExecProgram(const QString &execValue);

// The desktop's default web browser.
struct DefaultBrowser
{
    QString desktopId;   // "firefox-esr.desktop"; empty when the desktop names none
    QString programPath; // the program its entry starts, without arguments
};
DefaultBrowser FindDefaultBrowser(const DesktopEnvironment &environment);

// The default web browser's program path, without arguments; empty when there is none.
QString GetDefaultBrowserPath(const DesktopEnvironment &environment);

// The name a question shows for a browser: its program's file name without extension, and
// "Internet Explorer" for any name containing "iexplore".
QString BrowserDisplayName(const QString &programPath);

// Registration and hand-back for one program, one extension at a time. A failure (missing
// data, a file that cannot be written, a read-only mimeapps.list) stops the work on that
// extension where it happened and is not reported; what was written before it stays.
class FileTypeRegistration
{
public:
    FileTypeRegistration(DesktopEnvironment environment, QString programName, QString programPath);

    // Makes this program the default for the extension's types. False when it stopped early.
    bool registerExtension(const QString &extension);
    // Gives the extension's types that still point to this program (its registration's entry or
    // its package's) to the browser, or to the next handler when no browser is known, and takes
    // them out of the registration's desktop entry.
    bool handBackExtension(const QString &extension, const DefaultBrowser &browser);
    // Lets the desktop see the changes: the desktop entry cache, and the MIME database when a
    // MIME definition was written.
    void refreshDesktopCaches();

    QString mimeAppsListPath() const;
    QString desktopEntryPath() const;
    QString iconPath() const;
    QString schemaDefinitionPath() const;

private:
    void registerOrThrow(const QString &extension);
    void handBackOrThrow(const QString &extension, const DefaultBrowser &browser);
    void writeIcon() const;
    void writeSchemaDefinition();
    void addToDesktopEntry(const QStringList &mimeTypes) const;
    void removeFromDesktopEntry(const QStringList &mimeTypes) const;

    DesktopEnvironment m_environment;
    QString m_programName;
    QString m_programPath;
    bool m_mimeDefinitionWritten = false;
};
