#include "inputgenerator.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace {

// A small fixed-seed generator (xorshift64*): identical output on every machine and run.
class Random
{
public:
    std::uint64_t next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1DULL;
    }
    int below(int bound) { return int(next() % std::uint64_t(bound)); }

private:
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
constexpr std::array kColours = {"rot", "grün", "blau", "weiß", "schwarz", "gelb", "türkis"};
constexpr std::array kKeys = {"farbe", "material", "breite", "höhe", "tiefe", "gewicht"};
constexpr std::array kStates = {"aktiv", "auslaufend", "gesperrt"};
constexpr std::array kLanguages = {"de", "de-AT", "fr", "en"};

constexpr int kArticlesPerGroup = 25;
constexpr int kGroupsPerDepartment = 12;

class CatalogueWriter
{
public:
    CatalogueWriter(qint64 target, const ByteSink &sink) : m_target(target), m_sink(sink) {}

    void write()
    {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!-- Generierter Katalog für Messungen: Maße, Preise und Lagerorte -->\n"
            "<katalog xmlns=\"urn:varerad:bench:katalog\" version=\"1.0\" erstellt=\"2024-05-17\">\n");
        int department = 0;
        while (m_written < m_target) {
            ++department;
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
    void writeArticle()
    {
        ++m_articles;
        const std::string nr = number(m_articles);
        put("      <artikel nr=\"" + nr + "\" status=\"" + kStates[m_random.below(int(kStates.size()))]
            + "\" waehrung=\"EUR\">\n");
        put(std::string("        <bezeichnung sprache=\"") + kLanguages[m_random.below(int(kLanguages.size()))] + "\">"
            + words(3) + " Nr. " + nr + "</bezeichnung>\n");
        put("        <beschreibung>" + words(12 + m_random.below(30)) + " &lt;Hinweis&gt; Größe &amp; Maß &#8364; "
            + words(4 + m_random.below(10)) + "</beschreibung>\n");
        put("        <preis>" + number(1 + m_random.below(9999)) + "." + twoDigits(m_random.below(100)) + "</preis>\n");
        put("        <lager>\n");
        for (int place = 1 + m_random.below(3); place > 0; --place) {
            put("          <ort regal=\"R" + number(1 + m_random.below(40)) + "\" fach=\"" + number(1 + m_random.below(9))
                + "\">\n");
            put("            <menge einheit=\"Stk\">" + number(m_random.below(500)) + "</menge>\n");
            put("            <stand>2024-" + twoDigits(1 + m_random.below(12)) + "-" + twoDigits(1 + m_random.below(28))
                + "T" + twoDigits(m_random.below(24)) + ":" + twoDigits(m_random.below(60)) + ":00</stand>\n");
            put("          </ort>\n");
        }
        put("        </lager>\n");
        put("        <merkmale>\n");
        for (int feature = 1 + m_random.below(4); feature > 0; --feature)
            put(std::string("          <merkmal schluessel=\"") + kKeys[m_random.below(int(kKeys.size()))] + "\"><wert>"
                + kColours[m_random.below(int(kColours.size()))] + "</wert></merkmal>\n");
        put("        </merkmale>\n");
        put("      </artikel>\n");
    }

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
    static std::string twoDigits(int value)
    {
        const char digits[] = {char('0' + value / 10 % 10), char('0' + value % 10)};
        return std::string(digits, 2);
    }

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

void GenerateCatalogue(qint64 targetBytes, const ByteSink &sink)
{
    CatalogueWriter(targetBytes, sink).write();
}

QByteArray CatalogueBytes(qint64 targetBytes)
{
    QByteArray bytes;
    bytes.reserve(targetBytes + 4096);
    GenerateCatalogue(targetBytes, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

QByteArray BenchSchema()
{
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

// Fixed seed: the same size gives the same bytes.
QByteArray DocBookBookBytes(qint64 targetBytes)
{
    std::mt19937 random(20);
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    const char *words[] = {"Prüfung", "Schema", "Element", "Straße", "größer", "Attribut", "Wert", "Dokument",
                           "libxml2", "Über", "Knoten", "Zeichen", "Inhalt", "Fehler", "Regel", "Namensraum"};
    const auto sentence = [&](int length) {
        QByteArray text;
        for (int word = 0; word < length; ++word)
            text += QByteArray(words[pick(16)]) + ' ';
        return text;
    };
    QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<book xmlns=\"http://docbook.org/ns/docbook\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"5.0\">\n"
                      "<info><title>Handbuch</title></info>\n";
    for (int chapter = 1; book.size() < targetBytes; ++chapter) {
        book += "<chapter xml:id=\"c" + QByteArray::number(chapter) + "\">\n<title>Kapitel " + QByteArray::number(chapter)
            + "</title>\n<para>" + sentence(20) + "</para>\n";
        for (int section = 1; section <= 4; ++section) {
            book += "<section><title>" + sentence(3) + "</title>\n";
            for (int paragraph = 0; paragraph < 3; ++paragraph)
                book += "<para>" + sentence(12) + "<emphasis>" + sentence(2) + "</emphasis> " + sentence(8)
                    + "<link xlink:href=\"http://example.org/" + QByteArray::number(pick(1000)) + "\">" + sentence(2)
                    + "</link> <code>xmlReadMemory</code> " + sentence(6) + "</para>\n";
            book += "<itemizedlist>";
            for (int item = 0; item < 3; ++item)
                book += "<listitem><para>" + sentence(6) + "</para></listitem>";
            book += "</itemizedlist>\n<programlisting language=\"cpp\">int main() { return 0; }</programlisting>\n"
                    "<informaltable><tgroup cols=\"2\"><tbody><row><entry>" + sentence(2) + "</entry><entry>"
                + sentence(2) + "</entry></row></tbody></tgroup></informaltable>\n</section>\n";
        }
        book += "</chapter>\n";
    }
    return book + "</book>\n";
}
