#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The path of the element that a place in a document's text belongs to, as the command that
// copies it gives it: the names as written from the root down, each with its position among the
// siblings of that name where the name repeats ("/r/a[2]/b", "/r/a[1]" before a second a). A
// place inside a start or end tag (an attribute value too) belongs to that tag's element; a
// place in text, a comment or a CDATA section to the element around it. Empty before the root
// element and after it.
//
// The text is read by a scanner of tags, not parsed: a document that is broken behind the place
// gives its path all the same, one broken before it the path its tags describe (an end tag
// closes the open element of its name; one that closes none counts for nothing).
//
// position: a UTF-8 byte offset (as Scintilla counts positions), or a UTF-16 index into a text.
QString ElementPathAt(QByteArrayView utf8, qsizetype position);
QString ElementPathAt(QStringView text, qsizetype position);
