/*
 * Finds and classifies the encoding that an XML declaration at the start of a text names.
 * ClassifyDeclaration, used for both reading and saving, checks for a UTF-16 mention, then a UTF-8
 * one, and otherwise reports Other or Absent depending on whether DeclaredEncoding's expression
 * finds an encoding attribute.
 */
#include "documents/encodingdeclaration.h"

#include <QRegularExpression>

bool DeclaresUtf8(QStringView text)
{
    // Matches anywhere in the given text, not only within an attribute, ignoring case.
    return text.contains(u"utf-8", Qt::CaseInsensitive);
}

bool DeclaresUtf16(QStringView text)
{
    return text.contains(u"utf-16", Qt::CaseInsensitive);
}

QString DeclaredEncoding(QStringView head, qsizetype *attributeStart)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\x{FEFF}?<\?xml\s(?:[^>]*?\s)?(encoding)\s*=\s*(["'])([A-Za-z][A-Za-z0-9._-]*)\2)"));
    const QRegularExpressionMatch match = declaration.match(head);
    if (attributeStart != nullptr)
        *attributeStart = match.hasMatch() ? match.capturedStart(1) : -1;
    return match.hasMatch() ? match.captured(3) : QString();
}

QStringView XmlDeclarationOf(QStringView text)
{
    if (text.startsWith(QChar(kByteOrderMark)))
        text = text.sliced(1);
    // A blank must follow "<?xml", so "<?xml-stylesheet" is not taken for a declaration.
    if (!text.startsWith(u"<?xml") || text.size() < 6 || !IsXmlBlank(text[5].unicode()))
        return {};
    const qsizetype end = text.indexOf(u"?>");
    return end < 0 ? QStringView() : text.first(end + 2);
}

QString DeclarationWindowOf(QByteArrayView utf8)
{
    // A character takes at most four bytes.
    return QString::fromUtf8(utf8.first(std::min<qsizetype>(utf8.size(), 4 * kDeclarationWindow))).left(kDeclarationWindow);
}

EncodingDeclaration ClassifyDeclaration(QStringView declarationWindow)
{
    // UTF-16 is checked first, so a window mentioning both counts as UTF-16.
    if (DeclaresUtf16(declarationWindow))
        return EncodingDeclaration::Utf16;
    if (DeclaresUtf8(declarationWindow))
        return EncodingDeclaration::Utf8;
    return DeclaredEncoding(declarationWindow).isEmpty() ? EncodingDeclaration::Absent : EncodingDeclaration::Other;
}
