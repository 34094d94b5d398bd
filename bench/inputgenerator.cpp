/*
 * Generates repeatable benchmark inputs: a German product catalogue in XML grown to about a
 * requested byte size, an XSD for it, a copy of that catalogue with a chosen number of spoilt
 * quantities, and a DocBook 5 book. CatalogueWriter builds the catalogue top-down (departments,
 * groups, articles) and sends every piece through put, which forwards it to the caller's sink and
 * counts the bytes. The loops stop once that count reaches the target and then close the open
 * elements, so the output stays well-formed. Each generator starts its own Random from the same
 * state, so repeated calls with the same size give the same text.
 */
#include "inputgenerator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A small fixed-seed generator (xorshift64*): identical output on every machine and run.
class Random
{
public:
    // Three xorshift steps scramble the state; the final multiply touches only the returned value,
    // never the stored state.
    std::uint64_t next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1DULL;
    }
    // Reduces a draw modulo bound, so below(3) yields 0, 1 or 2; bound must be positive, since a
    // modulo by zero is undefined.
    int below(int bound) { return int(next() % std::uint64_t(bound)); }

private:
    // The seed must be nonzero: xorshift maps zero to zero, so a zero state would return zero
    // forever.
    std::uint64_t m_state = 0x9E3779B97F4A7C15ULL;
};

// Words of the descriptions; some carry umlauts, sharp s, accents, the euro sign or
// typographic quotes, so the parser's UTF-8 decoding is exercised throughout.
constexpr std::array kWords = {
    "Größe", "Stuhl", "Tisch", "Küche", "Bad", "Öko", "Qualität", "geprüft", "schön", "Maß",
    "Straße", "Café", "naïve", "façade", "€", "Preis", "günstig", "Lieferung", "Übergröße", "Farbe",
    "Holz", "Metall", "„Premium“", "Zubehör", "für", "über", "Ersatzteil", "Montage", "Qualitätsstufe", "Æble",
    "Ångström", "Øre", "Ñandú", "Œuvre", "Lager", "Eiche", "Buche", "weiß", "grün", "blau",
};
// Picks use below(size) on these arrays, so adding or removing an entry changes which values
// appear but not how many draws an article takes.
constexpr std::array kColours = {"rot", "grün", "blau", "weiß", "schwarz", "gelb", "türkis"};
constexpr std::array kKeys = {"farbe", "material", "breite", "höhe", "tiefe", "gewicht"};
constexpr std::array kStates = {"aktiv", "auslaufend", "gesperrt"};
constexpr std::array kLanguages = {"de", "de-AT", "fr", "en"};

// A department holds up to 12 groups of up to 25 articles, fewer in the last one when the target
// is reached inside it.
constexpr int kArticlesPerGroup = 25;
constexpr int kGroupsPerDepartment = 12;

class CatalogueWriter
{
public:
    // Only a reference to the sink is kept, so the sink must outlive the writer.
    CatalogueWriter(qint64 target, const ByteSink &sink) : m_target(target), m_sink(sink) {}

    // The target is checked before each department, group and article, so a target of 0 still
    // yields the prolog, the root start tag and "</katalog>"; the output overshoots by at most one
    // article plus the closing tags.
    void write()
    {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- Generierter Katalog für Messungen: Maße, Preise und Lagerorte -->\n"
            "<katalog xmlns=\"urn:varerad:bench:katalog\" version=\"1.0\" erstellt=\"2024-05-17\">\n");
        int department = 0;
        while (m_written < m_target) {
            ++department;
            // The ampersand is written as an entity reference, keeping the attribute value
            // well-formed.
            put("  <abteilung id=\"A" + number(department) + "\" name=\"Abteilung " + number(department)
                + " – Küche &amp; Bad\">\n");
            for (int group = 1; group <= kGroupsPerDepartment && m_written < m_target; ++group) {
                put("    <gruppe id=\"A" + number(department) + "-G" + number(group) + "\" bezeichnung=\"Gruppe Nr. "
                    + number(group) + " für Möbel\">\n");
                put("      <!-- Gruppe " + number(group) + ": Artikel mit Lagerorten -->\n");
                for (int article = 0; article < kArticlesPerGroup && m_written < m_target; ++article)
                    writeArticle();
                put("    </gruppe>\n");
            }
            put("  </abteilung>\n");
        }
        put("</katalog>\n");
    }

private:
    // Numbers articles consecutively across the whole catalogue, starting at 1, so every nr is a
    // positive integer.
    void writeArticle()
    {
        ++m_articles;
        const std::string nr = number(m_articles);
        put("      <artikel nr=\"" + nr + "\" status=\"" + kStates[m_random.below(int(kStates.size()))]
            + "\" waehrung=\"EUR\">\n");
        put(std::string("        <bezeichnung sprache=\"") + kLanguages[m_random.below(int(kLanguages.size()))] + "\">"
            + words(3) + " Nr. " + nr + "</bezeichnung>\n");
        // The fixed middle holds escaped markup and a numeric character reference, so the text
        // contains entity and character references as well as raw UTF-8.
        put("        <beschreibung>" + words(12 + m_random.below(30)) + " &lt;Hinweis&gt; Größe &amp; Maß &#8364; "
            + words(4 + m_random.below(10)) + "</beschreibung>\n");
        put("        <preis>" + number(1 + m_random.below(9999)) + "." + twoDigits(m_random.below(100)) + "</preis>\n");
        put("        <lager>\n");
        // The count of 1 to 3 places is drawn once, when the loop starts, and then counted down.
        for (int place = 1 + m_random.below(3); place > 0; --place) {
            put("          <ort regal=\"R" + number(1 + m_random.below(40)) + "\" fach=\"" + number(1 + m_random.below(9))
                + "\">\n");
            put("            <menge einheit=\"Stk\">" + number(m_random.below(500)) + "</menge>\n");
            // Days stop at 28 so every month yields a real date; hours run 0 to 23 and minutes 0
            // to 59.
            put("            <stand>2024-" + twoDigits(1 + m_random.below(12)) + "-" + twoDigits(1 + m_random.below(28))
                + "T" + twoDigits(m_random.below(24)) + ":" + twoDigits(m_random.below(60)) + ":00</stand>\n");
            put("          </ort>\n");
        }
        put("        </lager>\n");
        put("        <merkmale>\n");
        // Each article gets 1 to 4 features; keys may repeat within one article.
        for (int feature = 1 + m_random.below(4); feature > 0; --feature)
            put(std::string("          <merkmal schluessel=\"") + kKeys[m_random.below(int(kKeys.size()))] + "\"><wert>"
                + kColours[m_random.below(int(kColours.size()))] + "</wert></merkmal>\n");
        put("        </merkmale>\n");
        put("      </artikel>\n");
    }

    // Joins count random words with single spaces; a count of 0 gives an empty string.
    std::string words(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ' ';
            text += kWords[m_random.below(int(kWords.size()))];
        }
        return text;
    }

    static std::string number(int value) { return std::to_string(value); }
    // Keeps only the last two decimal digits, so 7 gives "07" and 123 gives "23".
    static std::string twoDigits(int value)
    {
        const char digits[] = {char('0' + value / 10 % 10), char('0' + value % 10)};
        return std::string(digits, 2);
    }

    // Counts UTF-8 bytes, not characters, so "Größe" adds 7 to m_written; the target is therefore
    // a byte size.
    void put(const std::string &text)
    {
        m_sink(QByteArrayView(text.data(), qsizetype(text.size())));
        m_written += qint64(text.size());
    }

    qint64 m_target;
    const ByteSink &m_sink;
    qint64 m_written = 0;
    int m_articles = 0;
    Random m_random;
};

} // namespace

// The writer is a temporary, so the sink reference stays valid for the whole call.
void GenerateCatalogue(qint64 targetBytes, const ByteSink &sink)
{
    CatalogueWriter(targetBytes, sink).write();
}

QByteArray CatalogueBytes(qint64 targetBytes)
{
    QByteArray bytes;
    // The extra room covers the overshoot past the target; append still grows the array if more is
    // needed.
    bytes.reserve(targetBytes + 4096);
    GenerateCatalogue(targetBytes, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

QByteArray BenchSchema()
{
    // Matches the generator's vocabulary: Status lists the same three values as kStates, Waehrung
    // accepts "EUR", and menge is a nonNegativeInteger, which the inserted letters of
    // CatalogueWithViolations break.
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="urn:varerad:bench:katalog"
           targetNamespace="urn:varerad:bench:katalog" elementFormDefault="qualified">
  <xs:element name="katalog">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="abteilung" type="Abteilung" maxOccurs="unbounded"/>
      </xs:sequence>
      <xs:attribute name="version" type="xs:decimal" use="required"/>
      <xs:attribute name="erstellt" type="xs:date" use="required"/>
    </xs:complexType>
  </xs:element>
  <xs:complexType name="Abteilung">
    <xs:sequence>
      <xs:element name="gruppe" type="Gruppe" maxOccurs="unbounded"/>
    </xs:sequence>
    <xs:attribute name="id" type="xs:token" use="required"/>
    <xs:attribute name="name" type="xs:string"/>
  </xs:complexType>
  <xs:complexType name="Gruppe">
    <xs:sequence>
      <xs:element name="artikel" type="Artikel" maxOccurs="unbounded"/>
    </xs:sequence>
    <xs:attribute name="id" type="xs:token" use="required"/>
    <xs:attribute name="bezeichnung" type="xs:string"/>
  </xs:complexType>
  <xs:complexType name="Artikel">
    <xs:sequence>
      <xs:element name="bezeichnung">
        <xs:complexType>
          <xs:simpleContent>
            <xs:extension base="xs:string">
              <xs:attribute name="sprache" type="xs:language" use="required"/>
            </xs:extension>
          </xs:simpleContent>
        </xs:complexType>
      </xs:element>
      <xs:element name="beschreibung" type="xs:string"/>
      <xs:element name="preis" type="Betrag"/>
      <xs:element name="lager">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="ort" type="Ort" maxOccurs="unbounded"/>
          </xs:sequence>
        </xs:complexType>
      </xs:element>
      <xs:element name="merkmale">
        <xs:complexType>
          <xs:sequence>
            <xs:element name="merkmal" type="Merkmal" maxOccurs="unbounded"/>
          </xs:sequence>
        </xs:complexType>
      </xs:element>
    </xs:sequence>
    <xs:attribute name="nr" type="xs:positiveInteger" use="required"/>
    <xs:attribute name="status" type="Status" use="required"/>
    <xs:attribute name="waehrung" type="Waehrung" default="EUR"/>
  </xs:complexType>
  <xs:complexType name="Ort">
    <xs:sequence>
      <xs:element name="menge">
        <xs:complexType>
          <xs:simpleContent>
            <xs:extension base="xs:nonNegativeInteger">
              <xs:attribute name="einheit" type="xs:token" use="required"/>
            </xs:extension>
          </xs:simpleContent>
        </xs:complexType>
      </xs:element>
      <xs:element name="stand" type="xs:dateTime"/>
    </xs:sequence>
    <xs:attribute name="regal" type="xs:token" use="required"/>
    <xs:attribute name="fach" type="xs:positiveInteger" use="required"/>
  </xs:complexType>
  <xs:complexType name="Merkmal">
    <xs:sequence>
      <xs:element name="wert" type="xs:string"/>
    </xs:sequence>
    <xs:attribute name="schluessel" type="xs:NCName" use="required"/>
  </xs:complexType>
  <xs:simpleType name="Betrag">
    <xs:restriction base="xs:decimal">
      <xs:minInclusive value="0"/>
      <xs:fractionDigits value="2"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Status">
    <xs:restriction base="xs:string">
      <xs:enumeration value="aktiv"/>
      <xs:enumeration value="auslaufend"/>
      <xs:enumeration value="gesperrt"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="Waehrung">
    <xs:restriction base="xs:string">
      <xs:pattern value="[A-Z]{3}"/>
    </xs:restriction>
  </xs:simpleType>
</xs:schema>
)");
}

// Returns an empty array when violations is zero or negative, or when the catalogue has fewer
// menge elements than requested violations.
QByteArray CatalogueWithViolations(qint64 targetBytes, int violations)
{
    const QByteArray catalogue = CatalogueBytes(targetBytes);
    const QByteArray figure = "<menge einheit=\"Stk\">";
    std::vector<qsizetype> places;
    // Searches again from one past each hit, so every menge start tag is found once; the stored
    // place is just after its closing '>'.
    for (qsizetype at = catalogue.indexOf(figure); at >= 0; at = catalogue.indexOf(figure, at + 1))
        places.push_back(at + figure.size());
    if (violations <= 0 || places.size() < size_t(violations))
        return {};
    QByteArray spoilt;
    // Exactly one byte is added per violation.
    spoilt.reserve(catalogue.size() + violations);
    qsizetype copied = 0;
    for (int i = 0; i < violations; ++i) {
        // Spreads the picks evenly: 100 places and 4 violations take indices 0, 25, 50 and 75; the
        // 64-bit product avoids int overflow, and because violations never exceeds places.size()
        // the indices rise strictly, so the copied ranges never overlap.
        const qsizetype place = places[size_t(qint64(i) * qint64(places.size()) / violations)];
        spoilt.append(catalogue.constData() + copied, place - copied);
        // The 'x' precedes the digits, so "x123" is no longer a non-negative integer.
        spoilt.append('x');
        copied = place;
    }
    spoilt.append(catalogue.constData() + copied, catalogue.size() - copied);
    return spoilt;
}

// Builds the whole book in memory and checks the size only after each chapter, so the result can
// overshoot the target by up to one full chapter before "</book>" is appended.
QByteArray DocBookBook(qint64 targetBytes)
{
    Random random;
    const auto words = [&random](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ' ';
            const char *word = kWords[random.below(int(kWords.size()))];
            // The euro word is replaced by "Euro"; all other words keep their accented letters.
            text += std::string(word) == "€" ? "Euro" : word;
        }
        return text;
    };
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<book xmlns=\"http://docbook.org/ns/docbook\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                       "version=\"5.0\" xml:lang=\"de\">\n"
                       "  <info><title>Generiertes Handbuch</title><author><personname><firstname>Vera</firstname>"
                       "<surname>Rad</surname></personname></author></info>\n";
    for (int chapter = 1; qint64(book.size()) < targetBytes; ++chapter) {
        const std::string c = std::to_string(chapter);
        book += "  <chapter xml:id=\"k" + c + "\">\n    <title>Kapitel " + c + ": " + words(3) + "</title>\n";
        for (int section = 1; section <= 8; ++section) {
            // Section ids combine chapter and section, such as "a3-5", so they are unique across
            // the book.
            const std::string s = c + "-" + std::to_string(section);
            book += "    <section xml:id=\"a" + s + "\">\n      <title>" + words(4) + "</title>\n";
            book += "      <para>" + words(20) + " <emphasis>" + words(2) + "</emphasis> " + words(15)
                + " <link linkend=\"k" + c + "\">siehe Kapitel " + c + "</link>.</para>\n";
            book += "      <itemizedlist>\n";
            for (int item = 0; item < 3; ++item)
                book += "        <listitem><para>" + words(6) + " <code>wert_" + std::to_string(item) + "</code></para></listitem>\n";
            book += "      </itemizedlist>\n";
            book += "      <informaltable><tgroup cols=\"2\"><tbody>\n";
            for (int row = 0; row < 2; ++row)
                book += "        <row><entry>" + words(2) + "</entry><entry>" + words(3) + "</entry></row>\n";
            book += "      </tbody></tgroup></informaltable>\n";
            // The angle brackets are escaped, so the listing's content stays character data rather
            // than becoming child elements.
            book += "      <programlisting language=\"xml\">&lt;eintrag nr=\"" + s + "\"/&gt;</programlisting>\n";
            book += "      <para>" + words(30) + "</para>\n    </section>\n";
        }
        book += "  </chapter>\n";
    }
    book += "</book>\n";
    return QByteArray(book.data(), qsizetype(book.size()));
}
