<?xml version="1.0" encoding="UTF-8"?>
<!-- Macht aus buecher.xml eine HTML-Seite: die Bücher nach Erscheinungsjahr als Tabelle. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <!-- Beträge mit Dezimalkomma, wie man sie hierzulande liest. -->
  <xsl:decimal-format name="de" decimal-separator="," grouping-separator="."/>
  <xsl:template match="/buecher">
    <html>
      <head>
        <title>Bücherliste</title>
      </head>
      <body>
        <h1>Bücherliste</h1>
        <table border="1" cellpadding="4">
          <tr>
            <th>Jahr</th>
            <th>Titel</th>
            <th>Autor</th>
            <th>Preis</th>
          </tr>
          <xsl:apply-templates select="buch">
            <xsl:sort select="jahr" data-type="number"/>
          </xsl:apply-templates>
        </table>
        <p>
          <xsl:value-of select="count(buch)"/>
          <xsl:text> Bücher, zusammen </xsl:text>
          <xsl:value-of select="format-number(sum(buch/preis), '#.##0,00', 'de')"/>
          <xsl:text> EUR.</xsl:text>
        </p>
      </body>
    </html>
  </xsl:template>
  <xsl:template match="buch">
    <tr>
      <td><xsl:value-of select="jahr"/></td>
      <td><xsl:value-of select="titel"/></td>
      <td><xsl:value-of select="autor"/></td>
      <td>
        <xsl:value-of select="format-number(preis, '#.##0,00', 'de')"/>
        <xsl:text> </xsl:text>
        <xsl:value-of select="preis/@waehrung"/>
      </td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
