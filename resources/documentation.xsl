<?xml version="1.0" encoding="UTF-8"?>
<!--
  VareRAD schema documentation stylesheet.

  Renders one W3C XML Schema document as one XHTML 1.0 Strict page. XSLT 1.0,
  no extension functions.

  Parameters (booleans accept true()/false() as well as the strings 'true' and
  'false', which is what command-line processors pass):
    title                  page title; "XML Schema Documentation" when empty
    sortByComponent        true: components grouped by kind, sorted by name;
                           false: in the order of the schema document
    useJavaScript          true: collapsible boxes, documentation pop-ups and the
                           last-modified date; false: a page without any script
    printAllSuperTypes     true: every ancestor in the type hierarchy box;
                           false: the direct base type only
    printAllSubTypes       true: every descendant in the type hierarchy box;
                           false: the direct sub-types only
    printGlossary          glossary section, property names link to its terms
    printLegend            legend section explaining the notation
    printNSPrefixes        namespace prefixes on names in the instance boxes
    searchIncludedSchemas  look up references that this schema does not define
                           in the schemas it includes or redefines
    searchImportedSchemas  look up references to other namespaces in the
                           schemas it imports
    linksFile              links file (below); required by both search options.
                           A relative name is taken relative to the schema.
    baseURL                put in front of every relative address read from the
                           links file; end it with a slash
    externalCSSURL         address of a style sheet used instead of the
                           built-in styles

  Links file: tells where the documentation pages of other schema documents
  are, so that components found there can be linked.

    <links>
      <schema location="common.xsd" documentation="common.html"/>
      <schema location="other-ns.xsd" documentation="http://example.org/doc/other.html"/>
    </links>

  "location" is compared with the schemaLocation attribute of xs:include,
  xs:redefine and xs:import exactly as written in the schema; "documentation"
  is the address of the page this stylesheet made for that schema. Components
  there are linked as documentation#id with the ids below.

  Ids on the page (all valid XML names, none repeated):
    element_N, type_N, attribute_N, attributeGroup_N, group_N, notation_N
        global components named N (simple and complex types share "type_");
    constraint_N
        identity constraint N (key, unique, keyref);
    dup.G.K_N, bad.G
        a second definition of the same name, a name that is no XML name
        (G is generated, K the kind);
    instance.I, hierarchy.I, model.I, attributes.I, facets.I, constraints.I,
    usedby.I, doc.I
        the boxes of the component with id I;
    term.W
        glossary terms;
    top, properties, contents, components, legend, glossary
        the fixed parts of the page.

  Errors found in the schema are shown on the page as bold red text beginning
  "ERROR: "; errors that make the page impossible stop the transformation with
  a message beginning "XS3P ERROR: ".
-->
<xsl:stylesheet version="1.0"
                xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xs="http://www.w3.org/2001/XMLSchema"
                xmlns="http://www.w3.org/1999/xhtml"
                exclude-result-prefixes="xs">

  <xsl:output method="xml" version="1.0" encoding="ISO-8859-1" standalone="yes"
              indent="yes"
              doctype-public="-//W3C//DTD XHTML 1.0 Strict//EN"
              doctype-system="http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"/>

  <xsl:strip-space elements="*"/>
  <xsl:preserve-space elements="xs:documentation"/>

  <!-- ===================================================================
       Parameters
       =================================================================== -->

  <xsl:param name="title" select="''"/>
  <xsl:param name="sortByComponent" select="true()"/>
  <xsl:param name="useJavaScript" select="true()"/>
  <xsl:param name="printAllSuperTypes" select="true()"/>
  <xsl:param name="printAllSubTypes" select="true()"/>
  <xsl:param name="printGlossary" select="false()"/>
  <xsl:param name="printLegend" select="true()"/>
  <xsl:param name="printNSPrefixes" select="true()"/>
  <xsl:param name="searchIncludedSchemas" select="false()"/>
  <xsl:param name="searchImportedSchemas" select="false()"/>
  <xsl:param name="linksFile" select="''"/>
  <xsl:param name="baseURL" select="''"/>
  <xsl:param name="externalCSSURL" select="''"/>

  <!-- The boolean parameters as booleans, whichever way they were passed. -->
  <xsl:variable name="SORT" select="string($sortByComponent) = 'true' or string($sortByComponent) = '1'"/>
  <xsl:variable name="JS" select="string($useJavaScript) = 'true' or string($useJavaScript) = '1'"/>
  <xsl:variable name="ALL_SUPER" select="string($printAllSuperTypes) = 'true' or string($printAllSuperTypes) = '1'"/>
  <xsl:variable name="ALL_SUB" select="string($printAllSubTypes) = 'true' or string($printAllSubTypes) = '1'"/>
  <xsl:variable name="GLOSSARY" select="string($printGlossary) = 'true' or string($printGlossary) = '1'"/>
  <xsl:variable name="LEGEND" select="string($printLegend) = 'true' or string($printLegend) = '1'"/>
  <xsl:variable name="PREFIXES" select="string($printNSPrefixes) = 'true' or string($printNSPrefixes) = '1'"/>
  <xsl:variable name="INCLUDED" select="string($searchIncludedSchemas) = 'true' or string($searchIncludedSchemas) = '1'"/>
  <xsl:variable name="IMPORTED" select="string($searchImportedSchemas) = 'true' or string($searchImportedSchemas) = '1'"/>
  <xsl:variable name="LINKS" select="string($linksFile)"/>

  <!-- ===================================================================
       Global values
       =================================================================== -->

  <xsl:variable name="XSD_NS" select="'http://www.w3.org/2001/XMLSchema'"/>
  <xsl:variable name="XML_NS" select="'http://www.w3.org/XML/1998/namespace'"/>
  <xsl:variable name="NL" select="'&#10;'"/>
  <xsl:variable name="ROOT" select="/"/>
  <xsl:variable name="SCHEMA" select="/xs:schema"/>
  <xsl:variable name="TNS" select="string(/xs:schema/@targetNamespace)"/>
  <!-- Prefix the schema binds to its target namespace; empty when it has none. -->
  <xsl:variable name="TNS_PREFIX"
                select="name(/xs:schema/namespace::*[. = $TNS][name() != ''][name() != 'xml'][1])"/>
  <!-- Limits that keep pathological schemas from making huge pages: base
       types listed or written out in full, and levels of nested lists. -->
  <xsl:variable name="MAX_LEVELS" select="25"/>
  <xsl:variable name="MAX_NESTING" select="8"/>
  <xsl:variable name="HAS_INCLUDES"
                select="boolean(/xs:schema/xs:include | /xs:schema/xs:redefine)"/>

  <!-- Characters that no XML name contains; a component named with one of
       them gets a generated id. -->
  <xsl:variable name="NOT_IN_NAMES"
                select="concat(' !&quot;#$%&amp;()*+,/;&lt;=&gt;?@[\]^`{|}~', &quot;'&quot;, '&#9;&#10;&#13;:')"/>

  <xsl:variable name="PAGE_TITLE">
    <xsl:choose>
      <xsl:when test="string($title) != ''">
        <xsl:value-of select="$title"/>
      </xsl:when>
      <xsl:otherwise>XML Schema Documentation</xsl:otherwise>
    </xsl:choose>
  </xsl:variable>

  <!-- Top-level components by kind. -->
  <xsl:variable name="ELEMENTS" select="/xs:schema/xs:element[@name]"/>
  <xsl:variable name="COMPLEX_TYPES"
                select="/xs:schema/xs:complexType[@name] | /xs:schema/xs:redefine/xs:complexType[@name]"/>
  <xsl:variable name="SIMPLE_TYPES"
                select="/xs:schema/xs:simpleType[@name] | /xs:schema/xs:redefine/xs:simpleType[@name]"/>
  <xsl:variable name="ATTRIBUTES" select="/xs:schema/xs:attribute[@name]"/>
  <xsl:variable name="ATTRIBUTE_GROUPS"
                select="/xs:schema/xs:attributeGroup[@name] | /xs:schema/xs:redefine/xs:attributeGroup[@name]"/>
  <xsl:variable name="GROUPS"
                select="/xs:schema/xs:group[@name] | /xs:schema/xs:redefine/xs:group[@name]"/>
  <xsl:variable name="NOTATIONS" select="/xs:schema/xs:notation[@name]"/>
  <xsl:variable name="COMPONENTS"
                select="$ELEMENTS | $COMPLEX_TYPES | $SIMPLE_TYPES | $ATTRIBUTES | $ATTRIBUTE_GROUPS | $GROUPS | $NOTATIONS"/>

  <!-- ===================================================================
       Keys: global components by name, and references by the local part of
       the name they refer to. The namespace of a reference is checked where
       it is used.
       =================================================================== -->

  <xsl:key name="element" match="/xs:schema/xs:element" use="@name"/>
  <xsl:key name="type"
           match="/xs:schema/xs:complexType | /xs:schema/xs:simpleType | /xs:schema/xs:redefine/xs:complexType | /xs:schema/xs:redefine/xs:simpleType"
           use="@name"/>
  <xsl:key name="attribute" match="/xs:schema/xs:attribute" use="@name"/>
  <xsl:key name="attributeGroup"
           match="/xs:schema/xs:attributeGroup | /xs:schema/xs:redefine/xs:attributeGroup" use="@name"/>
  <xsl:key name="group" match="/xs:schema/xs:group | /xs:schema/xs:redefine/xs:group" use="@name"/>
  <xsl:key name="notation" match="/xs:schema/xs:notation" use="@name"/>
  <xsl:key name="constraint" match="xs:key | xs:unique | xs:keyref" use="@name"/>

  <!-- Top-level annotations after the first global component document the component the
       schema puts them next to: the one that follows them, or the last one when none follows.
       Those before the first component document the schema. -->
  <xsl:key name="annotationBefore"
           match="/xs:schema/xs:annotation[preceding-sibling::*[not(self::xs:annotation or self::xs:include or self::xs:import or self::xs:redefine)]][following-sibling::*[not(self::xs:annotation)]]"
           use="generate-id(following-sibling::*[not(self::xs:annotation)][1])"/>
  <xsl:key name="annotationAfter"
           match="/xs:schema/xs:annotation[preceding-sibling::*[not(self::xs:annotation or self::xs:include or self::xs:import or self::xs:redefine)]][not(following-sibling::*[not(self::xs:annotation)])]"
           use="generate-id(preceding-sibling::*[not(self::xs:annotation)][1])"/>

  <xsl:key name="byType" match="xs:element[@type] | xs:attribute[@type]"
           use="substring(normalize-space(@type), string-length(substring-before(normalize-space(@type), ':')) + 1 + number(contains(@type, ':')))"/>
  <xsl:key name="byBase" match="xs:restriction[@base] | xs:extension[@base]"
           use="substring(normalize-space(@base), string-length(substring-before(normalize-space(@base), ':')) + 1 + number(contains(@base, ':')))"/>
  <xsl:key name="byItemType" match="xs:list[@itemType]"
           use="substring(normalize-space(@itemType), string-length(substring-before(normalize-space(@itemType), ':')) + 1 + number(contains(@itemType, ':')))"/>
  <xsl:key name="byRef" match="xs:element[@ref] | xs:attribute[@ref] | xs:attributeGroup[@ref] | xs:group[@ref]"
           use="concat(local-name(), ' ', substring(normalize-space(@ref), string-length(substring-before(normalize-space(@ref), ':')) + 1 + number(contains(@ref, ':'))))"/>
  <xsl:key name="bySubstitutionGroup" match="xs:element[@substitutionGroup]"
           use="substring(normalize-space(@substitutionGroup), string-length(substring-before(normalize-space(@substitutionGroup), ':')) + 1 + number(contains(@substitutionGroup, ':')))"/>
  <xsl:key name="byEnumeration" match="xs:enumeration[contains(@value, ':')]"
           use="substring-after(normalize-space(@value), ':')"/>
  <xsl:key name="unions" match="xs:union[@memberTypes]" use="'all'"/>
  <xsl:key name="byRefer" match="xs:keyref[@refer]"
           use="substring(normalize-space(@refer), string-length(substring-before(normalize-space(@refer), ':')) + 1 + number(contains(@refer, ':')))"/>

  <!-- The XHTML DTD gives these attributes defaults; the page is standalone,
       so they are written out. -->
  <xsl:attribute-set name="cell">
    <xsl:attribute name="rowspan">1</xsl:attribute>
    <xsl:attribute name="colspan">1</xsl:attribute>
  </xsl:attribute-set>
  <xsl:attribute-set name="link">
    <xsl:attribute name="shape">rect</xsl:attribute>
  </xsl:attribute-set>

  <!-- ===================================================================
       Page
       =================================================================== -->

  <xsl:template match="/">
    <xsl:if test="($INCLUDED or $IMPORTED) and $LINKS = ''">
      <xsl:message terminate="yes">XS3P ERROR: searchIncludedSchemas or searchImportedSchemas is true, but no linksFile was given.</xsl:message>
    </xsl:if>
    <xsl:if test="($INCLUDED or $IMPORTED) and not(document($LINKS, $ROOT)/links)">
      <xsl:message terminate="yes">XS3P ERROR: the links file '<xsl:value-of select="$LINKS"/>' cannot be read or has no links element.</xsl:message>
    </xsl:if>
    <html xml:lang="en" lang="en">
      <!-- The page says standalone="yes", and a standalone document must not
           have white space in elements whose DTD declaration allows only
           elements (html, head, body, table, tr, ul and so on). The
           serializer indents only elements without text among their
           children; this comment, written as raw text, is such text, so the
           page comes out without white space added by indentation. Line
           breaks are put where white space is allowed. -->
      <xsl:text disable-output-escaping="yes">&lt;!-- Schema documentation generated by VareRAD --&gt;</xsl:text>
      <head>
        <meta http-equiv="Content-Type" content="text/xml; charset=iso-8859-1"/>
        <title>
          <xsl:value-of select="$PAGE_TITLE"/>
        </title>
        <xsl:call-template name="styles"/>
        <xsl:if test="$JS">
          <xsl:call-template name="scripts"/>
        </xsl:if>
      </head>
      <body>
        <div id="top" class="header">
          <h1>
            <xsl:value-of select="$PAGE_TITLE"/>
          <xsl:value-of select="$NL"/></h1>
          <xsl:call-template name="navigation"/>
        <xsl:value-of select="$NL"/></div>
        <xsl:choose>
          <xsl:when test="$SCHEMA">
            <xsl:call-template name="schema-properties"/>
            <xsl:call-template name="contents"/>
            <xsl:call-template name="components"/>
          </xsl:when>
          <xsl:otherwise>
            <p>
              <xsl:call-template name="error">
                <xsl:with-param name="text">
                  <xsl:text>the document element is {</xsl:text>
                  <xsl:value-of select="namespace-uri(/*)"/>
                  <xsl:text>}</xsl:text>
                  <xsl:value-of select="local-name(/*)"/>
                  <xsl:text>, not xs:schema of the namespace </xsl:text>
                  <xsl:value-of select="$XSD_NS"/>
                  <xsl:text>; this is no XML Schema document.</xsl:text>
                </xsl:with-param>
              </xsl:call-template>
            <xsl:value-of select="$NL"/></p>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:if test="$LEGEND">
          <xsl:call-template name="legend"/>
        </xsl:if>
        <xsl:if test="$GLOSSARY">
          <xsl:call-template name="glossary"/>
        </xsl:if>
        <p class="footer">
          <xsl:text>Generated by VareRAD</xsl:text>
          <xsl:text>.</xsl:text>
          <xsl:if test="$JS">
            <xsl:text> Last modified: </xsl:text>
            <script type="text/javascript" xml:space="preserve">
(function () {
  var scripts = document.getElementsByTagName('script');
  var self = scripts[scripts.length - 1];
  self.parentNode.insertBefore(document.createTextNode(document.lastModified), self);
})();
</script>
          </xsl:if>
        </p>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="navigation">
    <p class="navigation">
      <xsl:if test="$SCHEMA">
        <a href="#properties" xsl:use-attribute-sets="link">Schema properties</a>
        <xsl:text> | </xsl:text>
        <a href="#contents" xsl:use-attribute-sets="link">Contents</a>
        <xsl:text> | </xsl:text>
        <a href="#components" xsl:use-attribute-sets="link">Components</a>
      </xsl:if>
      <xsl:if test="$LEGEND">
        <xsl:if test="$SCHEMA">
          <xsl:text> | </xsl:text>
        </xsl:if>
        <a href="#legend" xsl:use-attribute-sets="link">Legend</a>
      </xsl:if>
      <xsl:if test="$GLOSSARY">
        <xsl:if test="$SCHEMA or $LEGEND">
          <xsl:text> | </xsl:text>
        </xsl:if>
        <a href="#glossary" xsl:use-attribute-sets="link">Glossary</a>
      </xsl:if>
    <xsl:value-of select="$NL"/></p>
  </xsl:template>

  <!-- Built-in styles, or a link to the external style sheet. No '<', '>' or
       '&' in them, so they read the same as XML and as HTML. -->
  <xsl:template name="styles">
    <xsl:choose>
      <xsl:when test="string($externalCSSURL) != ''">
        <link rel="stylesheet" type="text/css" href="{$externalCSSURL}"/>
      </xsl:when>
      <xsl:otherwise>
        <style type="text/css" xml:space="preserve">
body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #1a1a1a; background: #ffffff; margin: 1em 2em; }
h1 { font-size: 18pt; color: #1f3a60; border-bottom: 2px solid #1f3a60; padding-bottom: 0.2em; }
h2 { font-size: 14pt; color: #1f3a60; border-bottom: 1px solid #9fb3cc; margin-top: 2em; }
h3 { font-size: 12pt; color: #1f3a60; margin: 0 0 0.5em 0; }
h4 { font-size: 10pt; margin: 0; padding: 0.2em 0.5em; background: #e3eaf3; color: #1f3a60; }
a { color: #1f4f8f; text-decoration: none; }
a:hover { text-decoration: underline; }
table { border-collapse: collapse; margin: 0.3em 0 0.8em 0; }
th, td { border: 1px solid #c5d1e0; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
th { background: #eef2f7; font-weight: bold; }
code, .instance, .source { font-family: "Courier New", Courier, monospace; }
.navigation { font-size: 9pt; }
.component { border: 1px solid #c5d1e0; margin: 1.5em 0; padding: 0.8em; background: #fbfcfe; }
.kind { color: #5a6b80; font-weight: normal; }
.toplink { float: right; font-size: 8pt; }
.documentation { margin: 0.3em 0 0.8em 0; }
.documentation p { margin: 0.3em 0; }
.box { border: 1px solid #c5d1e0; margin: 0.6em 0; }
.box-body { padding: 0.4em 0.6em; }
.line { margin: 0; }
.indent { margin-left: 1.5em; }
.tag { color: #0b5394; }
.model { color: #7b3f00; font-style: italic; }
.occurs { color: #6a6a6a; }
.comment { color: #3c7a3c; }
.builtin { color: #4a4a4a; }
.external { color: #4a4a4a; font-style: italic; }
.hierarchy ul, ul.hierarchy { list-style: none; margin: 0 0 0 1.2em; padding: 0; }
ul.hierarchy { margin-left: 0; }
.current { font-weight: bold; }
.error { color: red; font-weight: bold; }
.toggle, .popup-button { font-size: 8pt; margin-left: 0.5em; cursor: pointer; }
.popup { position: fixed; top: 1em; right: 1em; width: 30em; max-height: 60%; overflow: auto; border: 1px solid #1f3a60; background: #fffff0; padding: 0.5em; box-shadow: 2px 2px 6px #888888; }
.contents ul { margin-top: 0.2em; }
.legend dt { font-weight: bold; margin-top: 0.4em; }
.glossary dt { font-weight: bold; margin-top: 0.4em; }
.footer { margin-top: 3em; border-top: 1px solid #9fb3cc; padding-top: 0.3em; font-size: 8pt; color: #5a6b80; }
</style>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Scripts for collapsible boxes and pop-ups. Written without '<', '>'
       and '&' so that they need no escaping in XHTML. -->
  <xsl:template name="scripts">
    <script type="text/javascript" xml:space="preserve">
function vrToggle(id) {
  var box = document.getElementById(id);
  if (box) {
    box.style.display = box.style.display === 'none' ? '' : 'none';
  }
  return false;
}
function vrPopup(id) {
  var source = document.getElementById(id);
  var popup = document.getElementById('vr-popup');
  if (!popup) {
    popup = document.createElement('div');
    popup.id = 'vr-popup';
    popup.className = 'popup';
    popup.title = 'Click to close';
    popup.onclick = function () { popup.style.display = 'none'; };
    document.body.appendChild(popup);
  }
  popup.innerHTML = source ? source.innerHTML : '';
  popup.style.display = 'block';
  return false;
}
</script>
  </xsl:template>

  <!-- ===================================================================
       Schema properties
       =================================================================== -->

  <xsl:template name="schema-properties">
    <div id="properties" class="section">
      <h2>Schema document properties<xsl:value-of select="$NL"/></h2>
      <table class="properties">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Target namespace</xsl:with-param>
          <xsl:with-param name="term">TargetNamespace</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:choose>
              <xsl:when test="$TNS != ''">
                <code><xsl:value-of select="$TNS"/></code>
              </xsl:when>
              <xsl:otherwise>None</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Version</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:choose>
              <xsl:when test="$SCHEMA/@version">
                <xsl:value-of select="$SCHEMA/@version"/>
              </xsl:when>
              <xsl:otherwise>Not given</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:if test="$SCHEMA/@xml:lang">
          <xsl:call-template name="property-row">
            <xsl:with-param name="label">Language</xsl:with-param>
            <xsl:with-param name="value" select="string($SCHEMA/@xml:lang)"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Element form default</xsl:with-param>
          <xsl:with-param name="term">FormDefault</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:call-template name="value-or-default">
              <xsl:with-param name="value" select="$SCHEMA/@elementFormDefault"/>
              <xsl:with-param name="default">unqualified</xsl:with-param>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Attribute form default</xsl:with-param>
          <xsl:with-param name="term">FormDefault</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:call-template name="value-or-default">
              <xsl:with-param name="value" select="$SCHEMA/@attributeFormDefault"/>
              <xsl:with-param name="default">unqualified</xsl:with-param>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Block default</xsl:with-param>
          <xsl:with-param name="term">Block</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:call-template name="value-or-default">
              <xsl:with-param name="value" select="$SCHEMA/@blockDefault"/>
              <xsl:with-param name="default">none</xsl:with-param>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Final default</xsl:with-param>
          <xsl:with-param name="term">Final</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:call-template name="value-or-default">
              <xsl:with-param name="value" select="$SCHEMA/@finalDefault"/>
              <xsl:with-param name="default">none</xsl:with-param>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
      </table>

      <xsl:call-template name="documentation">
        <xsl:with-param name="node" select="$SCHEMA"/>
      </xsl:call-template>

      <xsl:if test="$SCHEMA/namespace::*[name() != 'xml']">
        <h3>Declared namespaces<xsl:value-of select="$NL"/></h3>
        <table class="namespaces">
          <tr>
            <th xsl:use-attribute-sets="cell">Prefix<xsl:value-of select="$NL"/></th>
            <th xsl:use-attribute-sets="cell">Namespace<xsl:value-of select="$NL"/></th>
          </tr>
          <xsl:for-each select="$SCHEMA/namespace::*[name() != 'xml']">
            <xsl:sort select="name()"/>
            <tr>
              <td xsl:use-attribute-sets="cell">
                <xsl:choose>
                  <xsl:when test="name() = ''">(default)</xsl:when>
                  <xsl:otherwise><code><xsl:value-of select="name()"/></code></xsl:otherwise>
                </xsl:choose>
              <xsl:value-of select="$NL"/></td>
              <td xsl:use-attribute-sets="cell"><code><xsl:value-of select="."/></code><xsl:value-of select="$NL"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:if>

      <xsl:if test="$SCHEMA/xs:include | $SCHEMA/xs:import | $SCHEMA/xs:redefine">
        <h3>Schema composition<xsl:value-of select="$NL"/></h3>
        <table class="composition">
          <tr>
            <th xsl:use-attribute-sets="cell">Kind<xsl:value-of select="$NL"/></th>
            <th xsl:use-attribute-sets="cell">Namespace<xsl:value-of select="$NL"/></th>
            <th xsl:use-attribute-sets="cell">Schema location<xsl:value-of select="$NL"/></th>
          </tr>
          <xsl:for-each select="$SCHEMA/xs:include | $SCHEMA/xs:import | $SCHEMA/xs:redefine">
            <tr>
              <td xsl:use-attribute-sets="cell"><xsl:value-of select="local-name()"/><xsl:value-of select="$NL"/></td>
              <td xsl:use-attribute-sets="cell">
                <xsl:choose>
                  <xsl:when test="self::xs:import and @namespace">
                    <code><xsl:value-of select="@namespace"/></code>
                  </xsl:when>
                  <xsl:when test="self::xs:import">None</xsl:when>
                  <xsl:otherwise>
                    <xsl:text>Target namespace of this schema</xsl:text>
                  </xsl:otherwise>
                </xsl:choose>
              <xsl:value-of select="$NL"/></td>
              <td xsl:use-attribute-sets="cell">
                <xsl:call-template name="schema-location"/>
              <xsl:value-of select="$NL"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:if>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <!-- The schemaLocation of an include, import or redefine, linked to its
       documentation when the links file names it. -->
  <xsl:template name="schema-location">
    <xsl:variable name="url">
      <xsl:call-template name="documentation-url">
        <xsl:with-param name="location" select="string(@schemaLocation)"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="not(@schemaLocation)">Not given</xsl:when>
      <xsl:when test="$url != ''">
        <a href="{$url}" xsl:use-attribute-sets="link"><code><xsl:value-of select="@schemaLocation"/></code></a>
      </xsl:when>
      <xsl:otherwise>
        <code><xsl:value-of select="@schemaLocation"/></code>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="value-or-default">
    <xsl:param name="value"/>
    <xsl:param name="default"/>
    <xsl:choose>
      <xsl:when test="$value">
        <xsl:value-of select="$value"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$default"/>
        <xsl:text> (default)</xsl:text>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One row of a property table; the label links to the glossary term when
       there is a glossary. -->
  <xsl:template name="property-row">
    <xsl:param name="label"/>
    <xsl:param name="term" select="''"/>
    <xsl:param name="value"/>
    <tr>
      <th xsl:use-attribute-sets="cell">
        <xsl:call-template name="term">
          <xsl:with-param name="label" select="$label"/>
          <xsl:with-param name="term" select="$term"/>
        </xsl:call-template>
      <xsl:value-of select="$NL"/></th>
      <td xsl:use-attribute-sets="cell">
        <xsl:copy-of select="$value"/>
      <xsl:value-of select="$NL"/></td>
    </tr>
  </xsl:template>

  <xsl:template name="term">
    <xsl:param name="label"/>
    <xsl:param name="term" select="''"/>
    <xsl:choose>
      <xsl:when test="$GLOSSARY and $term != ''">
        <a href="#term.{$term}" class="term" title="Look up in the glossary" xsl:use-attribute-sets="link">
          <xsl:value-of select="$label"/>
        </a>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$label"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===================================================================
       Table of contents
       =================================================================== -->

  <xsl:template name="contents">
    <div id="contents" class="section contents">
      <h2>Contents<xsl:value-of select="$NL"/></h2>
      <xsl:choose>
        <xsl:when test="not($COMPONENTS)">
          <p>The schema defines no global components.<xsl:value-of select="$NL"/></p>
        </xsl:when>
        <xsl:when test="$SORT">
          <xsl:call-template name="contents-group">
            <xsl:with-param name="heading">Global elements</xsl:with-param>
            <xsl:with-param name="nodes" select="$ELEMENTS"/>
          </xsl:call-template>
          <xsl:call-template name="contents-group">
            <xsl:with-param name="heading">Complex types</xsl:with-param>
            <xsl:with-param name="nodes" select="$COMPLEX_TYPES"/>
          </xsl:call-template>
          <xsl:call-template name="contents-group">
            <xsl:with-param name="heading">Simple types</xsl:with-param>
            <xsl:with-param name="nodes" select="$SIMPLE_TYPES"/>
          </xsl:call-template>
          <xsl:call-template name="contents-group">
            <xsl:with-param name="heading">Global attributes</xsl:with-param>
            <xsl:with-param name="nodes" select="$ATTRIBUTES"/>
          </xsl:call-template>
          <xsl:call-template name="contents-group">
            <xsl:with-param name="heading">Attribute groups</xsl:with-param>
            <xsl:with-param name="nodes" select="$ATTRIBUTE_GROUPS"/>
          </xsl:call-template>
          <xsl:call-template name="contents-group">
            <xsl:with-param name="heading">Model groups</xsl:with-param>
            <xsl:with-param name="nodes" select="$GROUPS"/>
          </xsl:call-template>
          <xsl:call-template name="contents-group">
            <xsl:with-param name="heading">Notations</xsl:with-param>
            <xsl:with-param name="nodes" select="$NOTATIONS"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <ul>
            <xsl:for-each select="$COMPONENTS">
              <li>
                <span class="kind">
                  <xsl:call-template name="kind-label"/>
                  <xsl:text>: </xsl:text>
                </span>
                <xsl:call-template name="component-link"/>
              <xsl:value-of select="$NL"/></li>
            </xsl:for-each>
          </ul>
        </xsl:otherwise>
      </xsl:choose>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template name="contents-group">
    <xsl:param name="heading"/>
    <xsl:param name="nodes"/>
    <xsl:if test="$nodes">
      <h3><xsl:value-of select="$heading"/><xsl:value-of select="$NL"/></h3>
      <ul>
        <xsl:for-each select="$nodes">
          <xsl:sort select="@name"/>
          <li>
            <xsl:call-template name="component-link"/>
          <xsl:value-of select="$NL"/></li>
        </xsl:for-each>
      </ul>
    </xsl:if>
  </xsl:template>

  <!-- A link to the section of the global component that is the context. -->
  <xsl:template name="component-link">
    <xsl:variable name="id">
      <xsl:call-template name="id"/>
    </xsl:variable>
    <a href="#{$id}" xsl:use-attribute-sets="link">
      <xsl:value-of select="@name"/>
    </a>
  </xsl:template>

  <!-- ===================================================================
       Components
       =================================================================== -->

  <xsl:template name="components">
    <div id="components" class="section">
      <h2>Components<xsl:value-of select="$NL"/></h2>
      <xsl:choose>
        <xsl:when test="not($COMPONENTS)">
          <p>None.<xsl:value-of select="$NL"/></p>
        </xsl:when>
        <xsl:when test="$SORT">
          <xsl:call-template name="component-group">
            <xsl:with-param name="heading">Global elements</xsl:with-param>
            <xsl:with-param name="nodes" select="$ELEMENTS"/>
          </xsl:call-template>
          <xsl:call-template name="component-group">
            <xsl:with-param name="heading">Complex types</xsl:with-param>
            <xsl:with-param name="nodes" select="$COMPLEX_TYPES"/>
          </xsl:call-template>
          <xsl:call-template name="component-group">
            <xsl:with-param name="heading">Simple types</xsl:with-param>
            <xsl:with-param name="nodes" select="$SIMPLE_TYPES"/>
          </xsl:call-template>
          <xsl:call-template name="component-group">
            <xsl:with-param name="heading">Global attributes</xsl:with-param>
            <xsl:with-param name="nodes" select="$ATTRIBUTES"/>
          </xsl:call-template>
          <xsl:call-template name="component-group">
            <xsl:with-param name="heading">Attribute groups</xsl:with-param>
            <xsl:with-param name="nodes" select="$ATTRIBUTE_GROUPS"/>
          </xsl:call-template>
          <xsl:call-template name="component-group">
            <xsl:with-param name="heading">Model groups</xsl:with-param>
            <xsl:with-param name="nodes" select="$GROUPS"/>
          </xsl:call-template>
          <xsl:call-template name="component-group">
            <xsl:with-param name="heading">Notations</xsl:with-param>
            <xsl:with-param name="nodes" select="$NOTATIONS"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:apply-templates select="$COMPONENTS" mode="section"/>
        </xsl:otherwise>
      </xsl:choose>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template name="component-group">
    <xsl:param name="heading"/>
    <xsl:param name="nodes"/>
    <xsl:if test="$nodes">
      <h2><xsl:value-of select="$heading"/><xsl:value-of select="$NL"/></h2>
      <xsl:apply-templates select="$nodes" mode="section">
        <xsl:sort select="@name"/>
      </xsl:apply-templates>
    </xsl:if>
  </xsl:template>

  <!-- Frame of every component section: heading, errors about the
       definition itself, documentation, then the kind's own boxes. -->
  <xsl:template match="*" mode="section">
    <xsl:variable name="id">
      <xsl:call-template name="id"/>
    </xsl:variable>
    <div class="component" id="{$id}">
      <p class="toplink"><a href="#top" xsl:use-attribute-sets="link">Top</a><xsl:value-of select="$NL"/></p>
      <h3>
        <span class="kind">
          <xsl:call-template name="kind-label"/>
          <xsl:text>: </xsl:text>
        </span>
        <xsl:value-of select="@name"/>
      <xsl:value-of select="$NL"/></h3>
      <xsl:call-template name="definition-errors"/>
      <xsl:call-template name="documentation">
        <xsl:with-param name="id" select="concat('doc.', $id)"/>
      </xsl:call-template>
      <xsl:apply-templates select="." mode="body">
        <xsl:with-param name="id" select="$id"/>
      </xsl:apply-templates>
      <xsl:call-template name="used-by">
        <xsl:with-param name="id" select="$id"/>
      </xsl:call-template>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template name="definition-errors">
    <xsl:variable name="kind">
      <xsl:call-template name="kind"/>
    </xsl:variable>
    <xsl:if test="count(key($kind, @name)) &gt; 1">
      <p>
        <xsl:call-template name="error">
          <xsl:with-param name="text">
            <xsl:text>the schema defines more than one </xsl:text>
            <xsl:call-template name="kind-label"/>
            <xsl:text> named '</xsl:text>
            <xsl:value-of select="@name"/>
            <xsl:text>'.</xsl:text>
          </xsl:with-param>
        </xsl:call-template>
      <xsl:value-of select="$NL"/></p>
    </xsl:if>
  </xsl:template>

  <!-- ===== Element ===== -->

  <xsl:template match="xs:element" mode="body">
    <xsl:param name="id"/>
    <table class="properties">
      <xsl:call-template name="namespace-row"/>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Type</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:call-template name="element-type"/>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="element-property-rows"/>
      <xsl:if test="@substitutionGroup">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Substitution group head</xsl:with-param>
          <xsl:with-param name="term">SubstitutionGroup</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:call-template name="ref">
              <xsl:with-param name="qname" select="@substitutionGroup"/>
              <xsl:with-param name="kind">element</xsl:with-param>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:if>
      <xsl:variable name="members">
        <xsl:call-template name="substitution-members">
          <xsl:with-param name="head" select="."/>
          <xsl:with-param name="visited" select="concat('|', @name, '|')"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:if test="string($members) != ''">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Substitution group members</xsl:with-param>
          <xsl:with-param name="term">SubstitutionGroup</xsl:with-param>
          <xsl:with-param name="value" select="$members"/>
        </xsl:call-template>
      </xsl:if>
    </table>
    <xsl:call-template name="box">
      <xsl:with-param name="kind">instance</xsl:with-param>
      <xsl:with-param name="owner" select="$id"/>
      <xsl:with-param name="title">XML instance representation</xsl:with-param>
      <xsl:with-param name="body">
        <div class="instance">
          <xsl:call-template name="element-instance">
            <xsl:with-param name="expand" select="true()"/>
          </xsl:call-template>
        <xsl:value-of select="$NL"/></div>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:if test="xs:complexType">
      <xsl:call-template name="attributes-box">
        <xsl:with-param name="type" select="xs:complexType"/>
        <xsl:with-param name="id" select="$id"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="xs:simpleType">
      <xsl:call-template name="facets-box">
        <xsl:with-param name="type" select="xs:simpleType"/>
        <xsl:with-param name="id" select="$id"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="constraints-box">
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Abstract, nillable, default, fixed, block and final of an element. -->
  <xsl:template name="element-property-rows">
    <xsl:if test="@abstract = 'true' or @abstract = '1'">
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Abstract</xsl:with-param>
        <xsl:with-param name="term">Abstract</xsl:with-param>
        <xsl:with-param name="value">yes: only members of its substitution group appear in documents</xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="@nillable = 'true' or @nillable = '1'">
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Nillable</xsl:with-param>
        <xsl:with-param name="term">Nillable</xsl:with-param>
        <xsl:with-param name="value">yes: xsi:nil="true" may stand for the content</xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="@default">
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Default value</xsl:with-param>
        <xsl:with-param name="value"><code><xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@default"/></xsl:call-template></code></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="@fixed">
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Fixed value</xsl:with-param>
        <xsl:with-param name="value"><code><xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@fixed"/></xsl:call-template></code></xsl:with-param>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="block-final-rows"/>
  </xsl:template>

  <xsl:template name="block-final-rows">
    <xsl:if test="@block">
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Block</xsl:with-param>
        <xsl:with-param name="term">Block</xsl:with-param>
        <xsl:with-param name="value" select="string(@block)"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:if test="@final">
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Final</xsl:with-param>
        <xsl:with-param name="term">Final</xsl:with-param>
        <xsl:with-param name="value" select="string(@final)"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template name="namespace-row">
    <xsl:call-template name="property-row">
      <xsl:with-param name="label">Namespace</xsl:with-param>
      <xsl:with-param name="term">TargetNamespace</xsl:with-param>
      <xsl:with-param name="value">
        <xsl:choose>
          <xsl:when test="$TNS != ''"><code><xsl:value-of select="$TNS"/></code></xsl:when>
          <xsl:otherwise>None</xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The type of an element (context) in a few words. -->
  <xsl:template name="element-type">
    <xsl:choose>
      <xsl:when test="@type">
        <xsl:call-template name="ref">
          <xsl:with-param name="qname" select="@type"/>
          <xsl:with-param name="kind">type</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="xs:complexType">Anonymous complex type</xsl:when>
      <xsl:when test="xs:simpleType">
        <xsl:text>Anonymous simple type: </xsl:text>
        <xsl:apply-templates select="xs:simpleType" mode="summary"/>
      </xsl:when>
      <xsl:when test="@substitutionGroup">Type of the substitution group head</xsl:when>
      <xsl:otherwise>Any type (no type given)</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Members of the substitution group headed by $head, nested for members
       that head groups themselves. -->
  <xsl:template name="substitution-members">
    <xsl:param name="head"/>
    <xsl:param name="visited"/>
    <xsl:param name="depth" select="1"/>
    <xsl:variable name="members"
                  select="key('bySubstitutionGroup', $head/@name)[parent::xs:schema][string(namespace::*[name() = substring-before(normalize-space(../@substitutionGroup), ':')]) = $TNS]"/>
    <xsl:if test="$members">
      <ul class="hierarchy">
        <xsl:for-each select="$members">
          <xsl:sort select="@name"/>
          <li>
            <xsl:call-template name="component-link"/>
            <xsl:choose>
              <xsl:when test="contains($visited, concat('|', @name, '|'))">
                <xsl:text> </xsl:text>
                <xsl:call-template name="error">
                  <xsl:with-param name="text">the substitution group of '<xsl:value-of select="@name"/>' contains itself.</xsl:with-param>
                </xsl:call-template>
              </xsl:when>
              <xsl:when test="$depth &lt; $MAX_NESTING">
                <xsl:call-template name="substitution-members">
                  <xsl:with-param name="head" select="."/>
                  <xsl:with-param name="visited" select="concat($visited, @name, '|')"/>
                  <xsl:with-param name="depth" select="$depth + 1"/>
                </xsl:call-template>
              </xsl:when>
            </xsl:choose>
          <xsl:value-of select="$NL"/></li>
        </xsl:for-each>
      </ul>
    </xsl:if>
  </xsl:template>

  <!-- ===== Complex type ===== -->

  <xsl:template match="xs:complexType" mode="body">
    <xsl:param name="id"/>
    <xsl:variable name="derivation" select="xs:complexContent/* | xs:simpleContent/*"/>
    <table class="properties">
      <xsl:call-template name="namespace-row"/>
      <xsl:if test="$derivation/@base">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Base type</xsl:with-param>
          <xsl:with-param name="term">Derivation</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:call-template name="base-ref">
              <xsl:with-param name="base" select="$derivation/@base"/>
            </xsl:call-template>
            <xsl:text> (by </xsl:text>
            <xsl:value-of select="local-name($derivation)"/>
            <xsl:text>)</xsl:text>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:if>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Content</xsl:with-param>
        <xsl:with-param name="term">ContentType</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:call-template name="content-kind"/>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:if test="@abstract = 'true' or @abstract = '1'">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Abstract</xsl:with-param>
          <xsl:with-param name="term">Abstract</xsl:with-param>
          <xsl:with-param name="value">yes: only types derived from it may be used in documents</xsl:with-param>
        </xsl:call-template>
      </xsl:if>
      <xsl:call-template name="block-final-rows"/>
      <xsl:if test="parent::xs:redefine">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Redefines</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:text>the definition in </xsl:text>
            <code><xsl:value-of select="../@schemaLocation"/></code>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:if>
    </table>
    <xsl:call-template name="hierarchy-box">
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
    <xsl:call-template name="box">
      <xsl:with-param name="kind">instance</xsl:with-param>
      <xsl:with-param name="owner" select="$id"/>
      <xsl:with-param name="title">XML instance representation</xsl:with-param>
      <xsl:with-param name="body">
        <div class="instance">
          <xsl:call-template name="instance-element">
            <xsl:with-param name="tag">...</xsl:with-param>
            <xsl:with-param name="attributes">
              <xsl:call-template name="type-attributes">
                <xsl:with-param name="visited" select="concat('|', @name, '|')"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="content">
              <xsl:call-template name="type-content">
                <xsl:with-param name="visited" select="concat('|', @name, '|')"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="simple">
              <xsl:call-template name="type-simple">
                <xsl:with-param name="visited" select="concat('|', @name, '|')"/>
              </xsl:call-template>
            </xsl:with-param>
          </xsl:call-template>
        <xsl:value-of select="$NL"/></div>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="attributes-box">
      <xsl:with-param name="type" select="."/>
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
    <xsl:if test="xs:simpleContent/xs:restriction/*[not(self::xs:attribute or self::xs:attributeGroup or self::xs:anyAttribute or self::xs:annotation or self::xs:simpleType)]">
      <xsl:call-template name="facets-box">
        <xsl:with-param name="type" select="xs:simpleContent"/>
        <xsl:with-param name="id" select="$id"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:call-template name="constraints-box">
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
  </xsl:template>

  <!-- What a complex type (context) holds, in words. -->
  <xsl:template name="content-kind">
    <xsl:choose>
      <xsl:when test="xs:simpleContent">Simple content: text and attributes</xsl:when>
      <xsl:when test="@mixed = 'true' or @mixed = '1' or xs:complexContent/@mixed = 'true' or xs:complexContent/@mixed = '1'">Mixed: text and elements</xsl:when>
      <xsl:when test="xs:sequence | xs:choice | xs:all | xs:group | xs:complexContent/*/xs:sequence | xs:complexContent/*/xs:choice | xs:complexContent/*/xs:all | xs:complexContent/*/xs:group">Elements</xsl:when>
      <xsl:when test="xs:complexContent/xs:extension">Elements of the base type</xsl:when>
      <xsl:otherwise>Empty</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===== Simple type ===== -->

  <xsl:template match="xs:simpleType" mode="body">
    <xsl:param name="id"/>
    <table class="properties">
      <xsl:call-template name="namespace-row"/>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Variety</xsl:with-param>
        <xsl:with-param name="term">Variety</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:choose>
            <xsl:when test="xs:list">List</xsl:when>
            <xsl:when test="xs:union">Union</xsl:when>
            <xsl:otherwise>Atomic</xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Definition</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:apply-templates select="." mode="summary"/>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="block-final-rows"/>
      <xsl:if test="parent::xs:redefine">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Redefines</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:text>the definition in </xsl:text>
            <code><xsl:value-of select="../@schemaLocation"/></code>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:if>
    </table>
    <xsl:call-template name="hierarchy-box">
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
    <xsl:call-template name="facets-box">
      <xsl:with-param name="type" select="."/>
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
  </xsl:template>

  <!-- ===== Attribute ===== -->

  <xsl:template match="xs:attribute" mode="body">
    <xsl:param name="id"/>
    <table class="properties">
      <xsl:call-template name="namespace-row"/>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Type</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:call-template name="attribute-type"/>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:if test="@default">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Default value</xsl:with-param>
          <xsl:with-param name="value"><code><xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@default"/></xsl:call-template></code></xsl:with-param>
        </xsl:call-template>
      </xsl:if>
      <xsl:if test="@fixed">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Fixed value</xsl:with-param>
          <xsl:with-param name="value"><code><xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@fixed"/></xsl:call-template></code></xsl:with-param>
        </xsl:call-template>
      </xsl:if>
    </table>
    <xsl:call-template name="box">
      <xsl:with-param name="kind">instance</xsl:with-param>
      <xsl:with-param name="owner" select="$id"/>
      <xsl:with-param name="title">XML instance representation</xsl:with-param>
      <xsl:with-param name="body">
        <div class="instance">
          <xsl:apply-templates select="." mode="attribute-line"/>
        <xsl:value-of select="$NL"/></div>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:if test="xs:simpleType">
      <xsl:call-template name="facets-box">
        <xsl:with-param name="type" select="xs:simpleType"/>
        <xsl:with-param name="id" select="$id"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- ===== Attribute group ===== -->

  <xsl:template match="xs:attributeGroup" mode="body">
    <xsl:param name="id"/>
    <table class="properties">
      <xsl:call-template name="namespace-row"/>
      <xsl:if test="parent::xs:redefine">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Redefines</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:text>the definition in </xsl:text>
            <code><xsl:value-of select="../@schemaLocation"/></code>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:if>
    </table>
    <xsl:call-template name="box">
      <xsl:with-param name="kind">instance</xsl:with-param>
      <xsl:with-param name="owner" select="$id"/>
      <xsl:with-param name="title">XML instance representation</xsl:with-param>
      <xsl:with-param name="body">
        <div class="instance">
          <xsl:call-template name="instance-element">
            <xsl:with-param name="tag">...</xsl:with-param>
            <xsl:with-param name="attributes">
              <xsl:apply-templates select="xs:attribute | xs:attributeGroup | xs:anyAttribute" mode="attribute-line"/>
            </xsl:with-param>
            <xsl:with-param name="content">
              <div class="line"><span class="comment">...</span><xsl:value-of select="$NL"/></div>
            </xsl:with-param>
          </xsl:call-template>
        <xsl:value-of select="$NL"/></div>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="attributes-box">
      <xsl:with-param name="type" select="."/>
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
  </xsl:template>

  <!-- ===== Model group ===== -->

  <xsl:template match="xs:group" mode="body">
    <xsl:param name="id"/>
    <table class="properties">
      <xsl:call-template name="namespace-row"/>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Compositor</xsl:with-param>
        <xsl:with-param name="term">Compositor</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:choose>
            <xsl:when test="xs:sequence">Sequence</xsl:when>
            <xsl:when test="xs:choice">Choice</xsl:when>
            <xsl:when test="xs:all">All</xsl:when>
            <xsl:otherwise>None</xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:if test="parent::xs:redefine">
        <xsl:call-template name="property-row">
          <xsl:with-param name="label">Redefines</xsl:with-param>
          <xsl:with-param name="value">
            <xsl:text>the definition in </xsl:text>
            <code><xsl:value-of select="../@schemaLocation"/></code>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:if>
    </table>
    <xsl:call-template name="box">
      <xsl:with-param name="kind">model</xsl:with-param>
      <xsl:with-param name="owner" select="$id"/>
      <xsl:with-param name="title">Content model</xsl:with-param>
      <xsl:with-param name="body">
        <div class="instance">
          <xsl:apply-templates select="xs:sequence | xs:choice | xs:all" mode="particle"/>
        <xsl:value-of select="$NL"/></div>
      </xsl:with-param>
    </xsl:call-template>
    <xsl:call-template name="constraints-box">
      <xsl:with-param name="id" select="$id"/>
    </xsl:call-template>
  </xsl:template>

  <!-- ===== Notation ===== -->

  <xsl:template match="xs:notation" mode="body">
    <xsl:param name="id"/>
    <table class="properties">
      <xsl:call-template name="namespace-row"/>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">Public identifier</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:choose>
            <xsl:when test="@public"><code><xsl:value-of select="@public"/></code></xsl:when>
            <xsl:otherwise>Not given</xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="property-row">
        <xsl:with-param name="label">System identifier</xsl:with-param>
        <xsl:with-param name="value">
          <xsl:choose>
            <xsl:when test="@system"><code><xsl:value-of select="@system"/></code></xsl:when>
            <xsl:otherwise>Not given</xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="*" mode="body"/>

  <!-- ===================================================================
       Boxes
       =================================================================== -->

  <!-- A titled box; with scripts its body can be folded away. -->
  <xsl:template name="box">
    <xsl:param name="kind"/>
    <xsl:param name="owner"/>
    <xsl:param name="title"/>
    <xsl:param name="body"/>
    <div class="box">
      <h4>
        <xsl:value-of select="$title"/>
        <xsl:if test="$JS">
          <button type="button" class="toggle" title="Show or hide" onclick="vrToggle('{$kind}.{$owner}')">+/-</button>
        </xsl:if>
      <xsl:value-of select="$NL"/></h4>
      <div class="box-body" id="{$kind}.{$owner}">
        <xsl:copy-of select="$body"/>
      <xsl:value-of select="$NL"/></div>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <!-- ===== Type hierarchy ===== -->

  <!-- Base types from the root down to the type (context), one list item
       each, then the type with its sub-types as a tree. Lists of base types
       stay flat and trees shallow, so that deep hierarchies give neither deep
       nesting nor pages growing with the square of their depth. -->
  <xsl:template name="hierarchy-box">
    <xsl:param name="id"/>
    <xsl:variable name="ancestors">
      <xsl:call-template name="ancestors">
        <xsl:with-param name="type" select="."/>
        <xsl:with-param name="visited" select="concat('|', @name, '|')"/>
        <xsl:with-param name="depth" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="subtypes">
      <xsl:call-template name="subtypes">
        <xsl:with-param name="type" select="."/>
        <xsl:with-param name="visited" select="concat('|', @name, '|')"/>
        <xsl:with-param name="depth" select="1"/>
      </xsl:call-template>
    </xsl:variable>
    <!-- A type that neither derives from another nor has derived types
         gets no box. -->
    <xsl:if test="string($ancestors) != '' or string($subtypes) != ''">
      <xsl:call-template name="box">
        <xsl:with-param name="kind">hierarchy</xsl:with-param>
        <xsl:with-param name="owner" select="$id"/>
        <xsl:with-param name="title">Type hierarchy</xsl:with-param>
        <xsl:with-param name="body">
          <ul class="hierarchy">
            <xsl:copy-of select="$ancestors"/>
            <li>
              <span class="current"><xsl:value-of select="@name"/></span>
              <xsl:call-template name="derivation-label"/>
              <xsl:copy-of select="$subtypes"/>
            <xsl:value-of select="$NL"/></li>
          </ul>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- " (by extension)" or " (by restriction)" for a type (context) that
       derives from a base type. -->
  <xsl:template name="derivation-label">
    <xsl:variable name="derivation" select="(xs:complexContent/*[@base] | xs:simpleContent/*[@base] | xs:restriction[@base])[1]"/>
    <xsl:if test="$derivation">
      <span class="kind">
        <xsl:text> (by </xsl:text>
        <xsl:value-of select="local-name($derivation)"/>
        <xsl:text>)</xsl:text>
      </span>
    </xsl:if>
  </xsl:template>

  <!-- List items for the base types of $type, the farthest first: all of
       them up to $MAX_LEVELS, or only the direct one. -->
  <xsl:template name="ancestors">
    <xsl:param name="type"/>
    <xsl:param name="visited"/>
    <xsl:param name="depth"/>
    <xsl:variable name="base"
                  select="($type/xs:complexContent/*/@base | $type/xs:simpleContent/*/@base | $type/xs:restriction/@base)[1]"/>
    <xsl:if test="$base">
      <xsl:variable name="q" select="normalize-space($base)"/>
      <xsl:variable name="ns" select="string($base/../namespace::*[name() = substring-before($q, ':')])"/>
      <xsl:variable name="local" select="substring($q, string-length(substring-before($q, ':')) + 1 + number(contains($q, ':')))"/>
      <xsl:variable name="target" select="key('type', $local)[$ns = $TNS][generate-id() != generate-id($type)][1]"/>
      <xsl:choose>
        <xsl:when test="$target and contains($visited, concat('|', $local, '|'))">
          <li>
            <xsl:call-template name="error">
              <xsl:with-param name="text">circular derivation: '<xsl:value-of select="$local"/>' derives from itself.</xsl:with-param>
            </xsl:call-template>
          <xsl:value-of select="$NL"/></li>
        </xsl:when>
        <xsl:when test="$target and $ALL_SUPER and $depth &gt;= $MAX_LEVELS">
          <li>
            <span class="comment">... (further base types)</span>
          <xsl:value-of select="$NL"/></li>
        </xsl:when>
        <xsl:when test="$target and $ALL_SUPER">
          <xsl:call-template name="ancestors">
            <xsl:with-param name="type" select="$target"/>
            <xsl:with-param name="visited" select="concat($visited, $local, '|')"/>
            <xsl:with-param name="depth" select="$depth + 1"/>
          </xsl:call-template>
        </xsl:when>
      </xsl:choose>
      <li>
        <xsl:choose>
          <xsl:when test="$type/parent::xs:redefine and $local = $type/@name and $ns = $TNS">
            <span class="external">
              <xsl:value-of select="$q"/>
              <xsl:text> (original definition in </xsl:text>
              <xsl:value-of select="$type/../@schemaLocation"/>
              <xsl:text>)</xsl:text>
            </span>
          </xsl:when>
          <xsl:otherwise>
            <xsl:for-each select="$base/..">
              <xsl:call-template name="ref">
                <xsl:with-param name="qname" select="$q"/>
                <xsl:with-param name="kind">type</xsl:with-param>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:for-each select="$target">
              <xsl:call-template name="derivation-label"/>
            </xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
      <xsl:value-of select="$NL"/></li>
    </xsl:if>
  </xsl:template>

  <!-- Global types derived from $type, as a nested list: all of them down
       to $MAX_NESTING levels, or only the direct ones. -->
  <xsl:template name="subtypes">
    <xsl:param name="type"/>
    <xsl:param name="visited"/>
    <xsl:param name="depth"/>
    <xsl:variable name="derivations"
                  select="key('byBase', $type/@name)[string(namespace::*[name() = substring-before(normalize-space(../@base), ':')]) = $TNS]"/>
    <xsl:variable name="derived"
                  select="$derivations/ancestor::*[self::xs:complexType or self::xs:simpleType][1][@name][parent::xs:schema or parent::xs:redefine][generate-id() != generate-id($type)]"/>
    <xsl:if test="$derived">
      <ul>
        <xsl:for-each select="$derived">
          <xsl:sort select="@name"/>
          <li>
            <xsl:call-template name="component-link"/>
            <xsl:call-template name="derivation-label"/>
            <xsl:choose>
              <xsl:when test="not($ALL_SUB) or contains($visited, concat('|', @name, '|'))"/>
              <xsl:when test="$depth &gt;= $MAX_NESTING">
                <xsl:if test="key('byBase', @name)">
                  <span class="comment"> (and its sub-types)</span>
                </xsl:if>
              </xsl:when>
              <xsl:otherwise>
                <xsl:call-template name="subtypes">
                  <xsl:with-param name="type" select="."/>
                  <xsl:with-param name="visited" select="concat($visited, @name, '|')"/>
                  <xsl:with-param name="depth" select="$depth + 1"/>
                </xsl:call-template>
              </xsl:otherwise>
            </xsl:choose>
          <xsl:value-of select="$NL"/></li>
        </xsl:for-each>
      </ul>
    </xsl:if>
  </xsl:template>

  <!-- ===== Attributes table ===== -->

  <!-- Attribute declarations of a complex type, attribute group or
       anonymous type ($type). -->
  <xsl:template name="attributes-box">
    <xsl:param name="type"/>
    <xsl:param name="id"/>
    <xsl:variable name="own"
                  select="$type/xs:attribute | $type/xs:attributeGroup | $type/xs:anyAttribute | $type/xs:complexContent/*/xs:attribute | $type/xs:complexContent/*/xs:attributeGroup | $type/xs:complexContent/*/xs:anyAttribute | $type/xs:simpleContent/*/xs:attribute | $type/xs:simpleContent/*/xs:attributeGroup | $type/xs:simpleContent/*/xs:anyAttribute"/>
    <xsl:variable name="extended" select="$type/xs:complexContent/xs:extension/@base | $type/xs:simpleContent/xs:extension/@base"/>
    <xsl:variable name="baseQ" select="normalize-space($extended)"/>
    <xsl:variable name="baseNs" select="string($extended/../namespace::*[name() = substring-before($baseQ, ':')])"/>
    <xsl:variable name="baseLocal" select="substring($baseQ, string-length(substring-before($baseQ, ':')) + 1 + number(contains($baseQ, ':')))"/>
    <!-- Built-in and simple base types have no attributes to mention. -->
    <xsl:variable name="base" select="$extended[$baseNs != $XSD_NS][not(key('type', $baseLocal)[$baseNs = $TNS][self::xs:simpleType])]"/>
    <xsl:if test="$own or $base">
      <xsl:call-template name="box">
        <xsl:with-param name="kind">attributes</xsl:with-param>
        <xsl:with-param name="owner" select="$id"/>
        <xsl:with-param name="title">Attributes</xsl:with-param>
        <xsl:with-param name="body">
          <xsl:if test="$base">
            <p>
              <xsl:choose>
                <xsl:when test="$own">Besides the attributes below, the attributes of the base type </xsl:when>
                <xsl:otherwise>The attributes of the base type </xsl:otherwise>
              </xsl:choose>
              <xsl:for-each select="$base/..">
                <xsl:call-template name="ref">
                  <xsl:with-param name="qname" select="@base"/>
                  <xsl:with-param name="kind">type</xsl:with-param>
                  <xsl:with-param name="part">name</xsl:with-param>
                </xsl:call-template>
              </xsl:for-each>
              <xsl:text>.</xsl:text>
            <xsl:value-of select="$NL"/></p>
          </xsl:if>
          <xsl:if test="$own">
            <table class="attributes">
              <tr>
                <th xsl:use-attribute-sets="cell">Name<xsl:value-of select="$NL"/></th>
                <th xsl:use-attribute-sets="cell">Type<xsl:value-of select="$NL"/></th>
                <th xsl:use-attribute-sets="cell">Use<xsl:value-of select="$NL"/></th>
                <th xsl:use-attribute-sets="cell">Default or fixed value<xsl:value-of select="$NL"/></th>
                <th xsl:use-attribute-sets="cell">Description<xsl:value-of select="$NL"/></th>
              </tr>
              <xsl:apply-templates select="$own" mode="attribute-row"/>
            </table>
          </xsl:if>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="xs:attribute" mode="attribute-row">
    <tr>
      <td xsl:use-attribute-sets="cell">
        <xsl:choose>
          <xsl:when test="@ref">
            <xsl:call-template name="ref">
              <xsl:with-param name="qname" select="@ref"/>
              <xsl:with-param name="kind">attribute</xsl:with-param>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <code><xsl:call-template name="attribute-name"/></code>
          </xsl:otherwise>
        </xsl:choose>
      <xsl:value-of select="$NL"/></td>
      <td xsl:use-attribute-sets="cell">
        <xsl:call-template name="attribute-type"/>
      <xsl:value-of select="$NL"/></td>
      <td xsl:use-attribute-sets="cell">
        <xsl:choose>
          <xsl:when test="@use"><xsl:value-of select="@use"/></xsl:when>
          <xsl:otherwise>optional</xsl:otherwise>
        </xsl:choose>
      <xsl:value-of select="$NL"/></td>
      <td xsl:use-attribute-sets="cell">
        <xsl:choose>
          <xsl:when test="@default">default: <code><xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@default"/></xsl:call-template></code></xsl:when>
          <xsl:when test="@fixed">fixed: <code><xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@fixed"/></xsl:call-template></code></xsl:when>
        </xsl:choose>
      <xsl:value-of select="$NL"/></td>
      <td xsl:use-attribute-sets="cell">
        <xsl:call-template name="documentation-text"/>
      <xsl:value-of select="$NL"/></td>
    </tr>
  </xsl:template>

  <xsl:template match="xs:attributeGroup" mode="attribute-row">
    <tr>
      <td xsl:use-attribute-sets="cell" colspan="4">
        <xsl:text>All attributes of the attribute group </xsl:text>
        <xsl:call-template name="ref">
          <xsl:with-param name="qname" select="@ref"/>
          <xsl:with-param name="kind">attributeGroup</xsl:with-param>
        </xsl:call-template>
      <xsl:value-of select="$NL"/></td>
      <td xsl:use-attribute-sets="cell">
        <xsl:call-template name="documentation-text"/>
      <xsl:value-of select="$NL"/></td>
    </tr>
  </xsl:template>

  <xsl:template match="xs:anyAttribute" mode="attribute-row">
    <tr>
      <td xsl:use-attribute-sets="cell" colspan="4">
        <xsl:call-template name="wildcard-text">
          <xsl:with-param name="what">attributes</xsl:with-param>
        </xsl:call-template>
      <xsl:value-of select="$NL"/></td>
      <td xsl:use-attribute-sets="cell">
        <xsl:call-template name="documentation-text"/>
      <xsl:value-of select="$NL"/></td>
    </tr>
  </xsl:template>

  <!-- The type of an attribute declaration (context) in a few words. -->
  <xsl:template name="attribute-type">
    <xsl:param name="part" select="'all'"/>
    <xsl:choose>
      <xsl:when test="@type">
        <xsl:call-template name="ref">
          <xsl:with-param name="qname" select="@type"/>
          <xsl:with-param name="kind">type</xsl:with-param>
          <xsl:with-param name="part" select="$part"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$part = 'error'"/>
      <xsl:when test="xs:simpleType">
        <xsl:apply-templates select="xs:simpleType" mode="summary"/>
      </xsl:when>
      <xsl:when test="@ref">
        <xsl:variable name="q" select="normalize-space(@ref)"/>
        <xsl:variable name="ns" select="string(namespace::*[name() = substring-before($q, ':')])"/>
        <xsl:variable name="local" select="substring($q, string-length(substring-before($q, ':')) + 1 + number(contains($q, ':')))"/>
        <xsl:variable name="target" select="key('attribute', $local)[$ns = $TNS][1]"/>
        <xsl:choose>
          <xsl:when test="$target and ($target/@type or $target/xs:simpleType)">
            <xsl:for-each select="$target">
              <xsl:call-template name="attribute-type">
                <xsl:with-param name="part">name</xsl:with-param>
              </xsl:call-template>
            </xsl:for-each>
          </xsl:when>
          <xsl:when test="$target">
            <span class="builtin">anySimpleType</span>
          </xsl:when>
          <xsl:otherwise>
            <span class="kind">type of the attribute</span>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <span class="builtin">anySimpleType</span>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- ===== Facets ===== -->

  <!-- Facets and enumerations of a simple type or simple content ($type). -->
  <xsl:template name="facets-box">
    <xsl:param name="type"/>
    <xsl:param name="id"/>
    <xsl:variable name="facets" select="$type/xs:restriction/*[not(self::xs:annotation or self::xs:simpleType or self::xs:attribute or self::xs:attributeGroup or self::xs:anyAttribute)]"/>
    <xsl:if test="$facets">
      <xsl:call-template name="box">
        <xsl:with-param name="kind">facets</xsl:with-param>
        <xsl:with-param name="owner" select="$id"/>
        <xsl:with-param name="title">Facets</xsl:with-param>
        <xsl:with-param name="body">
          <table class="facets">
            <tr>
              <th xsl:use-attribute-sets="cell">Facet<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">Value<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">Fixed<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">Description<xsl:value-of select="$NL"/></th>
            </tr>
            <xsl:for-each select="$facets">
              <tr>
                <td xsl:use-attribute-sets="cell">
                  <xsl:call-template name="term">
                    <xsl:with-param name="label" select="local-name()"/>
                    <xsl:with-param name="term">Facet</xsl:with-param>
                  </xsl:call-template>
                <xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell"><code><xsl:value-of select="@value"/></code><xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell">
                  <xsl:if test="@fixed = 'true' or @fixed = '1'">yes</xsl:if>
                <xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell">
                  <xsl:call-template name="documentation-text"/>
                <xsl:value-of select="$NL"/></td>
              </tr>
            </xsl:for-each>
          </table>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- ===== Identity constraints ===== -->

  <xsl:template name="constraints-box">
    <xsl:param name="id"/>
    <xsl:variable name="constraints" select=".//xs:key | .//xs:unique | .//xs:keyref"/>
    <xsl:if test="$constraints">
      <xsl:call-template name="box">
        <xsl:with-param name="kind">constraints</xsl:with-param>
        <xsl:with-param name="owner" select="$id"/>
        <xsl:with-param name="title">Identity constraints</xsl:with-param>
        <xsl:with-param name="body">
          <table class="constraints">
            <tr>
              <th xsl:use-attribute-sets="cell">Name<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">
                <xsl:call-template name="term">
                  <xsl:with-param name="label">Kind</xsl:with-param>
                  <xsl:with-param name="term">IdentityConstraint</xsl:with-param>
                </xsl:call-template>
              <xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">On element<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">Selector<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">Fields<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">Refers to / referred to by<xsl:value-of select="$NL"/></th>
              <th xsl:use-attribute-sets="cell">Description<xsl:value-of select="$NL"/></th>
            </tr>
            <xsl:for-each select="$constraints">
              <xsl:variable name="cid">
                <xsl:call-template name="id"/>
              </xsl:variable>
              <tr id="{$cid}">
                <td xsl:use-attribute-sets="cell"><code><xsl:value-of select="@name"/></code><xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell"><xsl:value-of select="local-name()"/><xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell"><code><xsl:value-of select="../@name"/></code><xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell"><code><xsl:value-of select="xs:selector/@xpath"/></code><xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell">
                  <xsl:for-each select="xs:field">
                    <xsl:if test="position() != 1">, </xsl:if>
                    <code><xsl:value-of select="@xpath"/></code>
                  </xsl:for-each>
                <xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell">
                  <xsl:choose>
                    <xsl:when test="self::xs:keyref">
                      <xsl:call-template name="ref">
                        <xsl:with-param name="qname" select="@refer"/>
                        <xsl:with-param name="kind">constraint</xsl:with-param>
                      </xsl:call-template>
                    </xsl:when>
                    <xsl:otherwise>
                      <xsl:for-each select="key('byRefer', @name)[string(namespace::*[name() = substring-before(normalize-space(../@refer), ':')]) = $TNS]">
                        <xsl:if test="position() != 1">, </xsl:if>
                        <xsl:variable name="rid">
                          <xsl:call-template name="id"/>
                        </xsl:variable>
                        <a href="#{$rid}" xsl:use-attribute-sets="link"><xsl:value-of select="@name"/></a>
                      </xsl:for-each>
                    </xsl:otherwise>
                  </xsl:choose>
                <xsl:value-of select="$NL"/></td>
                <td xsl:use-attribute-sets="cell">
                  <xsl:call-template name="documentation-text"/>
                <xsl:value-of select="$NL"/></td>
              </tr>
            </xsl:for-each>
          </table>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- ===== Used by ===== -->

  <!-- Global components that refer to the context component. -->
  <xsl:template name="used-by">
    <xsl:param name="id"/>
    <xsl:variable name="name" select="string(@name)"/>
    <xsl:variable name="refs">
      <xsl:choose>
        <xsl:when test="self::xs:element">
          <xsl:call-template name="used-by-list">
            <xsl:with-param name="refs"
                            select="key('byRef', concat('element ', $name))[string(namespace::*[name() = substring-before(normalize-space(../@ref), ':')]) = $TNS] | key('bySubstitutionGroup', $name)[string(namespace::*[name() = substring-before(normalize-space(../@substitutionGroup), ':')]) = $TNS]"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="self::xs:complexType or self::xs:simpleType">
          <xsl:call-template name="used-by-list">
            <xsl:with-param name="refs"
                            select="key('byType', $name)[string(namespace::*[name() = substring-before(normalize-space(../@type), ':')]) = $TNS] | key('byBase', $name)[string(namespace::*[name() = substring-before(normalize-space(../@base), ':')]) = $TNS] | key('byItemType', $name)[string(namespace::*[name() = substring-before(normalize-space(../@itemType), ':')]) = $TNS]"/>
            <xsl:with-param name="unions" select="self::xs:simpleType"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="self::xs:notation">
          <xsl:call-template name="used-by-list">
            <xsl:with-param name="refs"
                            select="key('byEnumeration', $name)[string(namespace::*[name() = substring-before(normalize-space(../@value), ':')]) = $TNS]"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="self::xs:attribute or self::xs:attributeGroup or self::xs:group">
          <xsl:call-template name="used-by-list">
            <xsl:with-param name="refs"
                            select="key('byRef', concat(local-name(), ' ', $name))[string(namespace::*[name() = substring-before(normalize-space(../@ref), ':')]) = $TNS]"/>
          </xsl:call-template>
        </xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="string($refs) != ''">
      <xsl:call-template name="box">
        <xsl:with-param name="kind">usedby</xsl:with-param>
        <xsl:with-param name="owner" select="$id"/>
        <xsl:with-param name="title">Used by</xsl:with-param>
        <xsl:with-param name="body">
          <ul class="usedby">
            <xsl:copy-of select="$refs"/>
          </ul>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- One list item per global component holding one of $refs. For a simple
       type, unions that name it among their member types count too. -->
  <xsl:template name="used-by-list">
    <xsl:param name="refs"/>
    <xsl:param name="unions" select="/.."/>
    <xsl:variable name="name" select="string(@name)"/>
    <xsl:variable name="members">
      <xsl:if test="$unions">
        <xsl:for-each select="key('unions', 'all')[contains(concat(' ', normalize-space(@memberTypes), ' '), concat(' ', $name, ' ')) or contains(concat(' ', normalize-space(@memberTypes), ' '), concat(':', $name, ' '))]">
          <xsl:variable name="matches">
            <xsl:call-template name="member-matches">
              <xsl:with-param name="list" select="normalize-space(@memberTypes)"/>
              <xsl:with-param name="name" select="$name"/>
            </xsl:call-template>
          </xsl:variable>
          <xsl:if test="$matches != ''">
            <xsl:value-of select="generate-id()"/>
            <xsl:text> </xsl:text>
          </xsl:if>
        </xsl:for-each>
      </xsl:if>
    </xsl:variable>
    <xsl:variable name="all"
                  select="$refs | key('unions', 'all')[$members != ''][contains(concat(' ', $members), concat(' ', generate-id(), ' '))]"/>
    <!-- The union of the nearest top-level ancestors holds each once. -->
    <xsl:variable name="self" select="self::*[parent::xs:redefine]"/>
    <xsl:for-each select="($all/ancestor-or-self::*[parent::xs:schema or parent::xs:redefine][1][@name])[generate-id() != generate-id($self)]">
      <xsl:sort select="@name"/>
      <li>
        <span class="kind">
          <xsl:call-template name="kind-label"/>
          <xsl:text> </xsl:text>
        </span>
        <xsl:call-template name="component-link"/>
      <xsl:value-of select="$NL"/></li>
    </xsl:for-each>
  </xsl:template>

  <!-- Non-empty when a member type in $list (context: the union) names the
       simple type $name of the target namespace. -->
  <xsl:template name="member-matches">
    <xsl:param name="list"/>
    <xsl:param name="name"/>
    <xsl:if test="$list != ''">
      <xsl:variable name="first">
        <xsl:choose>
          <xsl:when test="contains($list, ' ')"><xsl:value-of select="substring-before($list, ' ')"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$list"/></xsl:otherwise>
        </xsl:choose>
      </xsl:variable>
      <xsl:variable name="local" select="substring($first, string-length(substring-before($first, ':')) + 1 + number(contains($first, ':')))"/>
      <xsl:choose>
        <xsl:when test="$local = $name and string(namespace::*[name() = substring-before($first, ':')]) = $TNS">yes</xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="member-matches">
            <xsl:with-param name="list" select="substring-after($list, ' ')"/>
            <xsl:with-param name="name" select="$name"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       XML instance representation
       =================================================================== -->

  <!-- One element in the instance box: start tag with attribute lines, then
       either simple content on the same line, or content lines, or nothing. -->
  <xsl:template name="instance-element">
    <xsl:param name="tag"/>
    <xsl:param name="attributes"/>
    <xsl:param name="content"/>
    <xsl:param name="simple"/>
    <xsl:param name="suffix"/>
    <xsl:variable name="hasAttributes" select="string($attributes) != ''"/>
    <xsl:variable name="hasContent" select="string($content) != ''"/>
    <xsl:variable name="hasSimple" select="string($simple) != ''"/>
    <xsl:choose>
      <xsl:when test="$hasAttributes">
        <div class="line"><span class="tag">&lt;<xsl:copy-of select="$tag"/></span><xsl:value-of select="$NL"/></div>
        <div class="indent">
          <xsl:copy-of select="$attributes"/>
        <xsl:value-of select="$NL"/></div>
        <xsl:choose>
          <xsl:when test="$hasContent">
            <div class="line"><span class="tag">&gt;</span><xsl:value-of select="$NL"/></div>
            <div class="indent">
              <xsl:if test="$hasSimple">
                <div class="line"><xsl:copy-of select="$simple"/><xsl:value-of select="$NL"/></div>
              </xsl:if>
              <xsl:copy-of select="$content"/>
            <xsl:value-of select="$NL"/></div>
            <div class="line"><span class="tag">&lt;/<xsl:copy-of select="$tag"/>&gt;</span><xsl:copy-of select="$suffix"/><xsl:value-of select="$NL"/></div>
          </xsl:when>
          <xsl:when test="$hasSimple">
            <div class="line"><span class="tag">&gt;</span><xsl:text> </xsl:text><xsl:copy-of select="$simple"/><xsl:text> </xsl:text><span class="tag">&lt;/<xsl:copy-of select="$tag"/>&gt;</span><xsl:copy-of select="$suffix"/><xsl:value-of select="$NL"/></div>
          </xsl:when>
          <xsl:otherwise>
            <div class="line"><span class="tag">/&gt;</span><xsl:copy-of select="$suffix"/><xsl:value-of select="$NL"/></div>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:when test="$hasContent">
        <div class="line"><span class="tag">&lt;<xsl:copy-of select="$tag"/>&gt;</span><xsl:value-of select="$NL"/></div>
        <div class="indent">
          <xsl:if test="$hasSimple">
            <div class="line"><xsl:copy-of select="$simple"/><xsl:value-of select="$NL"/></div>
          </xsl:if>
          <xsl:copy-of select="$content"/>
        <xsl:value-of select="$NL"/></div>
        <div class="line"><span class="tag">&lt;/<xsl:copy-of select="$tag"/>&gt;</span><xsl:copy-of select="$suffix"/><xsl:value-of select="$NL"/></div>
      </xsl:when>
      <xsl:when test="$hasSimple">
        <div class="line"><span class="tag">&lt;<xsl:copy-of select="$tag"/>&gt;</span><xsl:text> </xsl:text><xsl:copy-of select="$simple"/><xsl:text> </xsl:text><span class="tag">&lt;/<xsl:copy-of select="$tag"/>&gt;</span><xsl:copy-of select="$suffix"/><xsl:value-of select="$NL"/></div>
      </xsl:when>
      <xsl:otherwise>
        <div class="line"><span class="tag">&lt;<xsl:copy-of select="$tag"/>/&gt;</span><xsl:copy-of select="$suffix"/><xsl:value-of select="$NL"/></div>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- An element declaration (context, global or local with a name) in the
       instance box. With $expand, a named complex type is written out in
       full; otherwise only anonymous types are. -->
  <xsl:template name="element-instance">
    <xsl:param name="expand" select="false()"/>
    <xsl:param name="visited" select="'|'"/>
    <xsl:param name="suffix"/>
    <xsl:variable name="q" select="normalize-space(@type)"/>
    <xsl:variable name="ns" select="string(namespace::*[name() = substring-before($q, ':')])"/>
    <xsl:variable name="local" select="substring($q, string-length(substring-before($q, ':')) + 1 + number(contains($q, ':')))"/>
    <xsl:variable name="named" select="key('type', $local)[$q != ''][$ns = $TNS][self::xs:complexType][1]"/>
    <xsl:variable name="tag">
      <xsl:call-template name="element-name"/>
    </xsl:variable>
    <xsl:variable name="valueNote">
      <xsl:call-template name="value-note"/>
    </xsl:variable>
    <xsl:variable name="fullSuffix">
      <xsl:copy-of select="$suffix"/>
      <xsl:copy-of select="$valueNote"/>
      <xsl:if test="@type">
        <xsl:call-template name="ref">
          <xsl:with-param name="qname" select="@type"/>
          <xsl:with-param name="kind">type</xsl:with-param>
          <xsl:with-param name="part">error</xsl:with-param>
        </xsl:call-template>
      </xsl:if>
    </xsl:variable>
    <xsl:if test="@abstract = 'true' or @abstract = '1'">
      <div class="line"><span class="comment">&lt;!-- Abstract: use a member of the substitution group instead --&gt;</span><xsl:value-of select="$NL"/></div>
    </xsl:if>
    <xsl:choose>
      <xsl:when test="xs:complexType">
        <xsl:for-each select="xs:complexType">
          <xsl:call-template name="instance-element">
            <xsl:with-param name="tag" select="$tag"/>
            <xsl:with-param name="attributes">
              <xsl:call-template name="type-attributes">
                <xsl:with-param name="visited" select="$visited"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="content">
              <xsl:call-template name="type-content">
                <xsl:with-param name="visited" select="$visited"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="simple">
              <xsl:call-template name="type-simple">
                <xsl:with-param name="visited" select="$visited"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="suffix" select="$fullSuffix"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:when test="$expand and $named and not(contains($visited, concat('|', $local, '|'))) and string-length($visited) - string-length(translate($visited, '|', '')) &lt;= $MAX_LEVELS">
        <xsl:variable name="seen" select="concat($visited, $local, '|')"/>
        <xsl:for-each select="$named">
          <xsl:call-template name="instance-element">
            <xsl:with-param name="tag" select="$tag"/>
            <xsl:with-param name="attributes">
              <xsl:call-template name="type-attributes">
                <xsl:with-param name="visited" select="$seen"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="content">
              <xsl:call-template name="type-content">
                <xsl:with-param name="visited" select="$seen"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="simple">
              <xsl:call-template name="type-simple">
                <xsl:with-param name="visited" select="$seen"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="suffix" select="$fullSuffix"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="instance-element">
          <xsl:with-param name="tag" select="$tag"/>
          <xsl:with-param name="simple">
            <xsl:choose>
              <xsl:when test="@type">
                <xsl:call-template name="ref">
                  <xsl:with-param name="qname" select="@type"/>
                  <xsl:with-param name="kind">type</xsl:with-param>
                  <xsl:with-param name="popup" select="true()"/>
                  <xsl:with-param name="part">name</xsl:with-param>
                </xsl:call-template>
              </xsl:when>
              <xsl:when test="xs:simpleType">
                <xsl:apply-templates select="xs:simpleType" mode="summary"/>
              </xsl:when>
              <xsl:when test="@substitutionGroup">
                <span class="comment">type of </span>
                <xsl:call-template name="ref">
                  <xsl:with-param name="qname" select="@substitutionGroup"/>
                  <xsl:with-param name="kind">element</xsl:with-param>
                </xsl:call-template>
              </xsl:when>
              <xsl:otherwise>
                <span class="builtin">anyType</span>
              </xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
          <xsl:with-param name="suffix" select="$fullSuffix"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- " default: x" or " fixed: x" after an element or attribute. -->
  <xsl:template name="value-note">
    <xsl:choose>
      <xsl:when test="@default">
        <span class="comment"> default: <xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@default"/></xsl:call-template></span>
      </xsl:when>
      <xsl:when test="@fixed">
        <span class="comment"> fixed: <xsl:call-template name="quoted-value"><xsl:with-param name="value" select="@fixed"/></xsl:call-template></span>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- A value from the schema, marked when it is empty. -->
  <xsl:template name="quoted-value">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="string($value) = ''">(empty)</xsl:when>
      <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The tag name of an element declaration (context) with the prefix it
       takes in documents. -->
  <xsl:template name="element-name">
    <xsl:variable name="qualified"
                  select="parent::xs:schema or @form = 'qualified' or (not(@form) and $SCHEMA/@elementFormDefault = 'qualified')"/>
    <xsl:if test="$PREFIXES and $qualified and $TNS_PREFIX != ''">
      <xsl:value-of select="$TNS_PREFIX"/>
      <xsl:text>:</xsl:text>
    </xsl:if>
    <xsl:value-of select="@name"/>
  </xsl:template>

  <!-- The name of an attribute declaration (context) with the prefix it
       takes in documents. -->
  <xsl:template name="attribute-name">
    <xsl:variable name="qualified"
                  select="parent::xs:schema or @form = 'qualified' or (not(@form) and $SCHEMA/@attributeFormDefault = 'qualified')"/>
    <xsl:if test="$PREFIXES and $qualified and $TNS_PREFIX != ''">
      <xsl:value-of select="$TNS_PREFIX"/>
      <xsl:text>:</xsl:text>
    </xsl:if>
    <xsl:value-of select="@name"/>
  </xsl:template>

  <!-- Attribute lines of a complex type (context), those of its base types
       first when it extends one defined here. -->
  <xsl:template name="type-attributes">
    <xsl:param name="visited"/>
    <xsl:variable name="extension" select="xs:complexContent/xs:extension | xs:simpleContent/xs:extension"/>
    <xsl:if test="$extension/@base">
      <xsl:variable name="q" select="normalize-space($extension/@base)"/>
      <xsl:variable name="ns" select="string($extension/namespace::*[name() = substring-before($q, ':')])"/>
      <xsl:variable name="local" select="substring($q, string-length(substring-before($q, ':')) + 1 + number(contains($q, ':')))"/>
      <xsl:variable name="base" select="key('type', $local)[$ns = $TNS][self::xs:complexType][1]"/>
      <xsl:if test="$base and not(contains($visited, concat('|', $local, '|'))) and string-length($visited) - string-length(translate($visited, '|', '')) &lt;= $MAX_LEVELS">
        <xsl:for-each select="$base">
          <xsl:call-template name="type-attributes">
            <xsl:with-param name="visited" select="concat($visited, $local, '|')"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:if>
    </xsl:if>
    <xsl:apply-templates select="xs:attribute | xs:attributeGroup | xs:anyAttribute | xs:complexContent/*/xs:attribute | xs:complexContent/*/xs:attributeGroup | xs:complexContent/*/xs:anyAttribute | xs:simpleContent/*/xs:attribute | xs:simpleContent/*/xs:attributeGroup | xs:simpleContent/*/xs:anyAttribute" mode="attribute-line"/>
  </xsl:template>

  <!-- Element content lines of a complex type (context): the content of a
       base type it extends, then its own. -->
  <xsl:template name="type-content">
    <xsl:param name="visited"/>
    <xsl:variable name="extension" select="xs:complexContent/xs:extension"/>
    <xsl:if test="$extension/@base">
      <xsl:variable name="q" select="normalize-space($extension/@base)"/>
      <xsl:variable name="ns" select="string($extension/namespace::*[name() = substring-before($q, ':')])"/>
      <xsl:variable name="local" select="substring($q, string-length(substring-before($q, ':')) + 1 + number(contains($q, ':')))"/>
      <xsl:variable name="base" select="key('type', $local)[$ns = $TNS][self::xs:complexType][1]"/>
      <xsl:variable name="baseLink">
        <xsl:for-each select="$extension">
          <xsl:call-template name="ref">
            <xsl:with-param name="qname" select="@base"/>
            <xsl:with-param name="kind">type</xsl:with-param>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="$base and not(contains($visited, concat('|', $local, '|'))) and string-length($visited) - string-length(translate($visited, '|', '')) &lt;= $MAX_LEVELS">
          <xsl:variable name="inherited">
            <xsl:for-each select="$base">
              <xsl:call-template name="type-content">
                <xsl:with-param name="visited" select="concat($visited, $local, '|')"/>
              </xsl:call-template>
            </xsl:for-each>
          </xsl:variable>
          <xsl:if test="string($inherited) != ''">
            <div class="line">
              <span class="comment">&lt;!-- Content of </span>
              <xsl:copy-of select="$baseLink"/>
              <span class="comment"> --&gt;</span>
            <xsl:value-of select="$NL"/></div>
            <xsl:copy-of select="$inherited"/>
            <xsl:if test="$extension/xs:sequence | $extension/xs:choice | $extension/xs:all | $extension/xs:group">
              <div class="line"><span class="comment">&lt;!-- Added by extension --&gt;</span><xsl:value-of select="$NL"/></div>
            </xsl:if>
          </xsl:if>
        </xsl:when>
        <xsl:when test="$ns = $XSD_NS and $local = 'anyType'"/>
        <xsl:otherwise>
          <div class="line">
            <span class="comment">&lt;!-- Content of </span>
            <xsl:copy-of select="$baseLink"/>
            <span class="comment"> (not written out here) --&gt;</span>
          <xsl:value-of select="$NL"/></div>
          <xsl:if test="$extension/xs:sequence | $extension/xs:choice | $extension/xs:all | $extension/xs:group">
            <div class="line"><span class="comment">&lt;!-- Added by extension --&gt;</span><xsl:value-of select="$NL"/></div>
          </xsl:if>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
    <xsl:if test="@mixed = 'true' or @mixed = '1' or xs:complexContent/@mixed = 'true' or xs:complexContent/@mixed = '1'">
      <div class="line"><span class="comment">&lt;!-- Mixed content: text may appear between the elements --&gt;</span><xsl:value-of select="$NL"/></div>
    </xsl:if>
    <xsl:apply-templates select="xs:sequence | xs:choice | xs:all | xs:group | xs:complexContent/*/xs:sequence | xs:complexContent/*/xs:choice | xs:complexContent/*/xs:all | xs:complexContent/*/xs:group" mode="particle">
      <xsl:with-param name="visited" select="$visited"/>
    </xsl:apply-templates>
  </xsl:template>

  <!-- Inline text for the simple content of a complex type (context). -->
  <xsl:template name="type-simple">
    <xsl:param name="visited"/>
    <xsl:for-each select="xs:simpleContent/*">
      <xsl:variable name="q" select="normalize-space(@base)"/>
      <xsl:variable name="ns" select="string(namespace::*[name() = substring-before($q, ':')])"/>
      <xsl:variable name="local" select="substring($q, string-length(substring-before($q, ':')) + 1 + number(contains($q, ':')))"/>
      <xsl:variable name="base" select="key('type', $local)[$ns = $TNS][self::xs:complexType][1]"/>
      <xsl:choose>
        <xsl:when test="self::xs:extension and $base and not(contains($visited, concat('|', $local, '|'))) and string-length($visited) - string-length(translate($visited, '|', '')) &lt;= $MAX_LEVELS">
          <xsl:for-each select="$base">
            <xsl:call-template name="type-simple">
              <xsl:with-param name="visited" select="concat($visited, $local, '|')"/>
            </xsl:call-template>
          </xsl:for-each>
        </xsl:when>
        <xsl:when test="self::xs:restriction">
          <xsl:apply-templates select="." mode="summary"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="ref">
            <xsl:with-param name="qname" select="@base"/>
            <xsl:with-param name="kind">type</xsl:with-param>
            <xsl:with-param name="popup" select="true()"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

  <!-- ===== Attribute lines ===== -->

  <xsl:template match="xs:attribute" mode="attribute-line">
    <div class="line">
      <xsl:choose>
        <xsl:when test="@ref">
          <xsl:call-template name="ref">
            <xsl:with-param name="qname" select="@ref"/>
            <xsl:with-param name="kind">attribute</xsl:with-param>
            <xsl:with-param name="display">
              <xsl:call-template name="display-qname">
                <xsl:with-param name="qname" select="@ref"/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="part">name</xsl:with-param>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <span class="tag"><xsl:call-template name="attribute-name"/></span>
        </xsl:otherwise>
      </xsl:choose>
      <xsl:text>="</xsl:text>
      <xsl:call-template name="attribute-type">
        <xsl:with-param name="part">name</xsl:with-param>
      </xsl:call-template>
      <xsl:text>"</xsl:text>
      <span class="occurs">
        <xsl:choose>
          <xsl:when test="@use = 'required'"> [1]</xsl:when>
          <xsl:when test="@use = 'prohibited'"> prohibited</xsl:when>
          <xsl:otherwise> [0..1]</xsl:otherwise>
        </xsl:choose>
      </span>
      <xsl:call-template name="value-note"/>
      <xsl:if test="@ref">
        <xsl:call-template name="ref">
          <xsl:with-param name="qname" select="@ref"/>
          <xsl:with-param name="kind">attribute</xsl:with-param>
          <xsl:with-param name="part">error</xsl:with-param>
        </xsl:call-template>
      </xsl:if>
      <xsl:call-template name="attribute-type">
        <xsl:with-param name="part">error</xsl:with-param>
      </xsl:call-template>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template match="xs:attributeGroup" mode="attribute-line">
    <div class="line">
      <span class="model">Attribute group </span>
      <xsl:call-template name="ref">
        <xsl:with-param name="qname" select="@ref"/>
        <xsl:with-param name="kind">attributeGroup</xsl:with-param>
        <xsl:with-param name="popup" select="true()"/>
      </xsl:call-template>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template match="xs:anyAttribute" mode="attribute-line">
    <div class="line">
      <span class="model">
        <xsl:call-template name="wildcard-text">
          <xsl:with-param name="what">attributes</xsl:with-param>
        </xsl:call-template>
      </span>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template match="*" mode="attribute-line"/>

  <!-- "Any elements from ..." for xs:any and xs:anyAttribute (context). -->
  <xsl:template name="wildcard-text">
    <xsl:param name="what"/>
    <xsl:variable name="namespace" select="normalize-space(@namespace)"/>
    <xsl:text>Any </xsl:text>
    <xsl:value-of select="$what"/>
    <xsl:choose>
      <xsl:when test="$namespace = '' or $namespace = '##any'"> from any namespace</xsl:when>
      <xsl:when test="$namespace = '##other'"> from a namespace other than the target namespace</xsl:when>
      <xsl:when test="$namespace = '##targetNamespace'"> from the target namespace</xsl:when>
      <xsl:when test="$namespace = '##local'"> without a namespace</xsl:when>
      <xsl:otherwise>
        <xsl:text> from the namespaces </xsl:text>
        <xsl:value-of select="$namespace"/>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:text> (</xsl:text>
    <xsl:choose>
      <xsl:when test="@processContents"><xsl:value-of select="@processContents"/></xsl:when>
      <xsl:otherwise>strict</xsl:otherwise>
    </xsl:choose>
    <xsl:text> validation)</xsl:text>
  </xsl:template>

  <!-- ===== Particles ===== -->

  <xsl:template match="xs:sequence | xs:choice | xs:all" mode="particle">
    <xsl:param name="visited" select="'|'"/>
    <xsl:variable name="label">
      <xsl:choose>
        <xsl:when test="self::xs:sequence">Sequence</xsl:when>
        <xsl:when test="self::xs:choice">Choice</xsl:when>
        <xsl:otherwise>All</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <div class="line">
      <span class="model">
        <xsl:text>Start </xsl:text>
        <xsl:call-template name="term">
          <xsl:with-param name="label" select="$label"/>
          <xsl:with-param name="term" select="$label"/>
        </xsl:call-template>
      </span>
      <xsl:call-template name="occurs"/>
    <xsl:value-of select="$NL"/></div>
    <div class="indent">
      <xsl:apply-templates select="*" mode="particle">
        <xsl:with-param name="visited" select="$visited"/>
      </xsl:apply-templates>
    <xsl:value-of select="$NL"/></div>
    <div class="line">
      <span class="model">
        <xsl:text>End </xsl:text>
        <xsl:value-of select="$label"/>
      </span>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template match="xs:element[@ref]" mode="particle">
    <xsl:variable name="display">
      <xsl:call-template name="display-qname">
        <xsl:with-param name="qname" select="@ref"/>
      </xsl:call-template>
    </xsl:variable>
    <div class="line">
      <span class="tag">&lt;</span>
      <xsl:call-template name="ref">
        <xsl:with-param name="qname" select="@ref"/>
        <xsl:with-param name="kind">element</xsl:with-param>
        <xsl:with-param name="display" select="$display"/>
        <xsl:with-param name="part">name</xsl:with-param>
      </xsl:call-template>
      <span class="tag">&gt;</span>
      <xsl:text> ... </xsl:text>
      <span class="tag">&lt;/<xsl:value-of select="$display"/>&gt;</span>
      <xsl:call-template name="occurs"/>
      <xsl:call-template name="popup-button">
        <xsl:with-param name="qname" select="@ref"/>
        <xsl:with-param name="kind">element</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="ref">
        <xsl:with-param name="qname" select="@ref"/>
        <xsl:with-param name="kind">element</xsl:with-param>
        <xsl:with-param name="part">error</xsl:with-param>
      </xsl:call-template>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template match="xs:element" mode="particle">
    <xsl:param name="visited" select="'|'"/>
    <xsl:call-template name="element-instance">
      <xsl:with-param name="visited" select="$visited"/>
      <xsl:with-param name="suffix">
        <xsl:call-template name="occurs"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="xs:group[@ref]" mode="particle">
    <div class="line">
      <span class="model">Group </span>
      <xsl:call-template name="ref">
        <xsl:with-param name="qname" select="@ref"/>
        <xsl:with-param name="kind">group</xsl:with-param>
        <xsl:with-param name="part">name</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="occurs"/>
      <xsl:call-template name="popup-button">
        <xsl:with-param name="qname" select="@ref"/>
        <xsl:with-param name="kind">group</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="ref">
        <xsl:with-param name="qname" select="@ref"/>
        <xsl:with-param name="kind">group</xsl:with-param>
        <xsl:with-param name="part">error</xsl:with-param>
      </xsl:call-template>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template match="xs:any" mode="particle">
    <div class="line">
      <span class="model">
        <xsl:call-template name="wildcard-text">
          <xsl:with-param name="what">elements</xsl:with-param>
        </xsl:call-template>
      </span>
      <xsl:call-template name="occurs"/>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template match="*" mode="particle"/>

  <!-- " [min..max]" of a particle (context). -->
  <xsl:template name="occurs">
    <xsl:variable name="min">
      <xsl:choose>
        <xsl:when test="@minOccurs"><xsl:value-of select="normalize-space(@minOccurs)"/></xsl:when>
        <xsl:otherwise>1</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="max">
      <xsl:choose>
        <xsl:when test="normalize-space(@maxOccurs) = 'unbounded'">*</xsl:when>
        <xsl:when test="@maxOccurs"><xsl:value-of select="normalize-space(@maxOccurs)"/></xsl:when>
        <xsl:otherwise>1</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <span class="occurs">
      <xsl:text> [</xsl:text>
      <xsl:value-of select="$min"/>
      <xsl:if test="$min != $max">
        <xsl:text>..</xsl:text>
        <xsl:value-of select="$max"/>
      </xsl:if>
      <xsl:text>]</xsl:text>
    </span>
  </xsl:template>

  <!-- ===================================================================
       Simple type summaries
       =================================================================== -->

  <xsl:template match="xs:simpleType" mode="summary">
    <xsl:apply-templates select="xs:restriction | xs:list | xs:union" mode="summary"/>
  </xsl:template>

  <xsl:template match="xs:restriction" mode="summary">
    <xsl:choose>
      <xsl:when test="@base">
        <xsl:call-template name="ref">
          <xsl:with-param name="qname" select="@base"/>
          <xsl:with-param name="kind">type</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="xs:simpleType">
        <xsl:text>(</xsl:text>
        <xsl:apply-templates select="xs:simpleType" mode="summary"/>
        <xsl:text>)</xsl:text>
      </xsl:when>
    </xsl:choose>
    <xsl:variable name="facets" select="*[not(self::xs:annotation or self::xs:simpleType or self::xs:attribute or self::xs:attributeGroup or self::xs:anyAttribute)]"/>
    <xsl:if test="$facets">
      <span class="facets">
        <xsl:text> (</xsl:text>
        <xsl:for-each select="$facets[not(self::xs:enumeration)]">
          <xsl:if test="position() != 1">; </xsl:if>
          <xsl:value-of select="local-name()"/>
          <xsl:text> </xsl:text>
          <code><xsl:value-of select="@value"/></code>
        </xsl:for-each>
        <xsl:if test="$facets[self::xs:enumeration]">
          <xsl:if test="$facets[not(self::xs:enumeration)]">; </xsl:if>
          <xsl:text>one of: </xsl:text>
          <xsl:for-each select="$facets[self::xs:enumeration]">
            <xsl:if test="position() != 1">, </xsl:if>
            <code><xsl:value-of select="@value"/></code>
          </xsl:for-each>
        </xsl:if>
        <xsl:text>)</xsl:text>
      </span>
    </xsl:if>
  </xsl:template>

  <xsl:template match="xs:list" mode="summary">
    <xsl:text>list of </xsl:text>
    <xsl:choose>
      <xsl:when test="@itemType">
        <xsl:call-template name="ref">
          <xsl:with-param name="qname" select="@itemType"/>
          <xsl:with-param name="kind">type</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:text>(</xsl:text>
        <xsl:apply-templates select="xs:simpleType" mode="summary"/>
        <xsl:text>)</xsl:text>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="xs:union" mode="summary">
    <xsl:text>union of </xsl:text>
    <xsl:call-template name="ref-list">
      <xsl:with-param name="list" select="normalize-space(@memberTypes)"/>
      <xsl:with-param name="kind">type</xsl:with-param>
    </xsl:call-template>
    <xsl:for-each select="xs:simpleType">
      <xsl:if test="position() != 1 or normalize-space(../@memberTypes) != ''">, </xsl:if>
      <xsl:text>(</xsl:text>
      <xsl:apply-templates select="." mode="summary"/>
      <xsl:text>)</xsl:text>
    </xsl:for-each>
  </xsl:template>

  <!-- References for a blank-separated list of names, separated by commas. -->
  <xsl:template name="ref-list">
    <xsl:param name="list"/>
    <xsl:param name="kind"/>
    <xsl:if test="$list != ''">
      <xsl:choose>
        <xsl:when test="contains($list, ' ')">
          <xsl:call-template name="ref">
            <xsl:with-param name="qname" select="substring-before($list, ' ')"/>
            <xsl:with-param name="kind" select="$kind"/>
          </xsl:call-template>
          <xsl:text>, </xsl:text>
          <xsl:call-template name="ref-list">
            <xsl:with-param name="list" select="substring-after($list, ' ')"/>
            <xsl:with-param name="kind" select="$kind"/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="ref">
            <xsl:with-param name="qname" select="$list"/>
            <xsl:with-param name="kind" select="$kind"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- ===================================================================
       References
       =================================================================== -->

  <!-- A reference to a global component, written as a link when its
       definition is on this page or, with the search options, on another
       documented page; built-in types and components of other namespaces
       as text; a name of the target namespace that is defined nowhere as an
       error. Context: the element carrying the reference, whose namespace
       declarations resolve the prefix. $part is 'all', 'name' (no error
       text) or 'error' (the error text alone, if any), so that instance
       lines can put the error at their end. -->
  <xsl:template name="ref">
    <xsl:param name="qname"/>
    <xsl:param name="kind"/>
    <xsl:param name="display" select="normalize-space($qname)"/>
    <xsl:param name="popup" select="false()"/>
    <xsl:param name="part" select="'all'"/>
    <xsl:variable name="q" select="normalize-space($qname)"/>
    <xsl:variable name="prefix" select="substring-before($q, ':')"/>
    <xsl:variable name="local" select="substring($q, string-length($prefix) + 1 + number(contains($q, ':')))"/>
    <xsl:variable name="nsNode" select="namespace::*[name() = $prefix]"/>
    <xsl:variable name="ns" select="string($nsNode)"/>
    <xsl:variable name="target" select="key($kind, $local)[$ns = $TNS][$prefix = '' or $nsNode]"/>
    <!-- Inside xs:redefine a component refers to its own name to mean the
         definition it replaces. -->
    <xsl:variable name="redefined" select="ancestor-or-self::*[parent::xs:redefine][1]"/>
    <xsl:variable name="location">
      <xsl:if test="not($target) and $ns != $XSD_NS and $ns != $XML_NS">
        <xsl:call-template name="external-location">
          <xsl:with-param name="kind" select="$kind"/>
          <xsl:with-param name="local" select="$local"/>
          <xsl:with-param name="ns" select="$ns"/>
        </xsl:call-template>
      </xsl:if>
    </xsl:variable>
    <xsl:variable name="url">
      <xsl:if test="$location != ''">
        <xsl:call-template name="documentation-url">
          <xsl:with-param name="location" select="$location"/>
        </xsl:call-template>
      </xsl:if>
    </xsl:variable>
    <!-- undeclared, link, builtin, other, external, unlisted, undefined -->
    <xsl:variable name="status">
      <xsl:choose>
        <xsl:when test="$prefix != '' and not($nsNode)">undeclared</xsl:when>
        <xsl:when test="$redefined and $target[generate-id() = generate-id($redefined)]">original</xsl:when>
        <xsl:when test="$target">link</xsl:when>
        <xsl:when test="$ns = $XSD_NS">builtin</xsl:when>
        <xsl:when test="$ns = $XML_NS">other</xsl:when>
        <xsl:when test="$url != ''">external</xsl:when>
        <xsl:when test="$location != ''">unlisted</xsl:when>
        <xsl:when test="$ns = $TNS and ($INCLUDED or not($HAS_INCLUDES))">undefined</xsl:when>
        <xsl:otherwise>other</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="$part != 'error'">
      <xsl:choose>
        <xsl:when test="$status = 'link'">
          <xsl:variable name="id">
            <xsl:for-each select="$target[1]">
              <xsl:call-template name="id">
                <xsl:with-param name="kind" select="$kind"/>
              </xsl:call-template>
            </xsl:for-each>
          </xsl:variable>
          <a href="#{$id}" xsl:use-attribute-sets="link"><xsl:copy-of select="$display"/></a>
          <xsl:if test="$popup">
            <xsl:call-template name="popup-button">
              <xsl:with-param name="qname" select="$q"/>
              <xsl:with-param name="kind" select="$kind"/>
            </xsl:call-template>
          </xsl:if>
        </xsl:when>
        <xsl:when test="$status = 'builtin'">
          <span class="builtin"><xsl:copy-of select="$display"/></span>
        </xsl:when>
        <xsl:when test="$status = 'original'">
          <span class="external"><xsl:copy-of select="$display"/></span>
          <span class="kind"> (the redefined original in <xsl:value-of select="$redefined/../@schemaLocation"/>)</span>
        </xsl:when>
        <xsl:when test="$status = 'external'">
          <a href="{$url}#{$kind}_{$local}" class="external" xsl:use-attribute-sets="link"><xsl:copy-of select="$display"/></a>
        </xsl:when>
        <xsl:when test="$status = 'undeclared' or $status = 'undefined'">
          <code><xsl:copy-of select="$display"/></code>
        </xsl:when>
        <xsl:otherwise>
          <span class="external" title="Defined in another schema document"><xsl:copy-of select="$display"/></span>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
    <xsl:if test="$part != 'name' and ($status = 'undeclared' or $status = 'unlisted' or $status = 'undefined')">
      <xsl:text> </xsl:text>
      <xsl:call-template name="error">
        <xsl:with-param name="text">
          <xsl:choose>
            <xsl:when test="$status = 'undeclared'">
              <xsl:text>the prefix '</xsl:text>
              <xsl:value-of select="$prefix"/>
              <xsl:text>' of '</xsl:text>
              <xsl:value-of select="$q"/>
              <xsl:text>' is not declared.</xsl:text>
            </xsl:when>
            <xsl:when test="$status = 'unlisted'">
              <xsl:text>the links file has no entry for '</xsl:text>
              <xsl:value-of select="$location"/>
              <xsl:text>', which defines '</xsl:text>
              <xsl:value-of select="$q"/>
              <xsl:text>'.</xsl:text>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="kind-text">
                <xsl:with-param name="kind" select="$kind"/>
              </xsl:call-template>
              <xsl:text> '</xsl:text>
              <xsl:value-of select="$q"/>
              <xsl:text>' is not defined in this schema.</xsl:text>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- A QName as the instance box writes it: without its prefix unless
       prefixes are wanted. -->
  <xsl:template name="display-qname">
    <xsl:param name="qname"/>
    <xsl:variable name="q" select="normalize-space($qname)"/>
    <xsl:choose>
      <xsl:when test="$PREFIXES or not(contains($q, ':'))">
        <xsl:value-of select="$q"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="substring-after($q, ':')"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- With scripts: a button that shows the documentation of the global
       component $qname names in a pop-up, when it has any. -->
  <xsl:template name="popup-button">
    <xsl:param name="qname"/>
    <xsl:param name="kind"/>
    <xsl:if test="$JS">
      <xsl:variable name="q" select="normalize-space($qname)"/>
      <xsl:variable name="prefix" select="substring-before($q, ':')"/>
      <xsl:variable name="local" select="substring($q, string-length($prefix) + 1 + number(contains($q, ':')))"/>
      <xsl:variable name="ns" select="string(namespace::*[name() = $prefix])"/>
      <xsl:variable name="target" select="key($kind, $local)[$ns = $TNS][1]"/>
      <xsl:if test="$target/xs:annotation/xs:documentation[normalize-space(.) != '' or *]">
        <xsl:variable name="id">
          <xsl:for-each select="$target">
            <xsl:call-template name="id">
              <xsl:with-param name="kind" select="$kind"/>
            </xsl:call-template>
          </xsl:for-each>
        </xsl:variable>
        <button type="button" class="popup-button" title="Show the documentation" onclick="return vrPopup('doc.{$id}')">?</button>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- Location (as written in this schema) of the included or imported
       schema that defines the component, or nothing. Only with the search
       options. -->
  <xsl:template name="external-location">
    <xsl:param name="kind"/>
    <xsl:param name="local"/>
    <xsl:param name="ns"/>
    <xsl:choose>
      <xsl:when test="$ns = $TNS and $INCLUDED">
        <xsl:call-template name="search-schemas">
          <xsl:with-param name="references" select="$SCHEMA/xs:include[@schemaLocation] | $SCHEMA/xs:redefine[@schemaLocation]"/>
          <xsl:with-param name="kind" select="$kind"/>
          <xsl:with-param name="local" select="$local"/>
          <xsl:with-param name="depth" select="1"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$ns != $TNS and $IMPORTED">
        <xsl:call-template name="search-schemas">
          <xsl:with-param name="references" select="$SCHEMA/xs:import[@schemaLocation][string(@namespace) = $ns]"/>
          <xsl:with-param name="kind" select="$kind"/>
          <xsl:with-param name="local" select="$local"/>
          <xsl:with-param name="depth" select="1"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- Searches the schemas that $references (include, redefine or import
       elements) point to, then the schemas those include, a few levels
       deep. Writes the location of the first that defines the component. -->
  <xsl:template name="search-schemas">
    <xsl:param name="references"/>
    <xsl:param name="kind"/>
    <xsl:param name="local"/>
    <xsl:param name="depth"/>
    <xsl:variable name="found">
      <xsl:for-each select="$references">
        <xsl:variable name="location" select="string(@schemaLocation)"/>
        <xsl:for-each select="document(@schemaLocation, .)/xs:schema">
          <xsl:if test="key($kind, $local)">
            <xsl:value-of select="$location"/>
            <xsl:value-of select="$NL"/>
          </xsl:if>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$found != ''">
        <xsl:value-of select="substring-before($found, $NL)"/>
      </xsl:when>
      <xsl:when test="$depth &lt; 6 and $references">
        <xsl:variable name="next"
                      select="document($references/@schemaLocation)/xs:schema/xs:include[@schemaLocation] | document($references/@schemaLocation)/xs:schema/xs:redefine[@schemaLocation]"/>
        <xsl:if test="$next">
          <xsl:call-template name="search-schemas">
            <xsl:with-param name="references" select="$next"/>
            <xsl:with-param name="kind" select="$kind"/>
            <xsl:with-param name="local" select="$local"/>
            <xsl:with-param name="depth" select="$depth + 1"/>
          </xsl:call-template>
        </xsl:if>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- Address of the documentation of the schema at $location according to
       the links file, with baseURL in front when it is relative. -->
  <xsl:template name="documentation-url">
    <xsl:param name="location"/>
    <xsl:if test="$LINKS != ''">
      <xsl:variable name="url"
                    select="normalize-space(document($LINKS, $ROOT)/links/schema[@location = $location][1]/@documentation)"/>
      <xsl:if test="$url != ''">
        <xsl:if test="string($baseURL) != '' and not(starts-with($url, '/')) and not(starts-with($url, '#')) and not(contains(substring-before(concat($url, '/'), '/'), ':'))">
          <xsl:value-of select="$baseURL"/>
        </xsl:if>
        <xsl:value-of select="$url"/>
      </xsl:if>
    </xsl:if>
  </xsl:template>

  <!-- Link for the base type of a derivation (the attribute $base). -->
  <xsl:template name="base-ref">
    <xsl:param name="base"/>
    <xsl:for-each select="$base/..">
      <xsl:call-template name="ref">
        <xsl:with-param name="qname" select="@base"/>
        <xsl:with-param name="kind">type</xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- ===================================================================
       Names, ids and kinds
       =================================================================== -->

  <!-- Id of the global component or identity constraint (context). -->
  <xsl:template name="id">
    <xsl:param name="kind">
      <xsl:call-template name="kind"/>
    </xsl:param>
    <xsl:variable name="name" select="string(@name)"/>
    <xsl:choose>
      <xsl:when test="$name = '' or translate($name, $NOT_IN_NAMES, '') != $name or contains('0123456789.-', substring($name, 1, 1))">
        <xsl:value-of select="concat('bad.', generate-id())"/>
      </xsl:when>
      <xsl:when test="generate-id(key($kind, $name)[1]) = generate-id()">
        <xsl:value-of select="concat($kind, '_', $name)"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="concat('dup.', generate-id(), '.', $kind, '_', $name)"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Kind of a component as used in ids and key names. -->
  <xsl:template name="kind">
    <xsl:choose>
      <xsl:when test="self::xs:complexType or self::xs:simpleType">type</xsl:when>
      <xsl:when test="self::xs:key or self::xs:unique or self::xs:keyref">constraint</xsl:when>
      <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Kind of a component (context) as the page names it. -->
  <xsl:template name="kind-label">
    <xsl:choose>
      <xsl:when test="self::xs:element">Element</xsl:when>
      <xsl:when test="self::xs:complexType">Complex type</xsl:when>
      <xsl:when test="self::xs:simpleType">Simple type</xsl:when>
      <xsl:when test="self::xs:attribute">Attribute</xsl:when>
      <xsl:when test="self::xs:attributeGroup">Attribute group</xsl:when>
      <xsl:when test="self::xs:group">Model group</xsl:when>
      <xsl:when test="self::xs:notation">Notation</xsl:when>
      <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="kind-text">
    <xsl:param name="kind"/>
    <xsl:choose>
      <xsl:when test="$kind = 'element'">the element</xsl:when>
      <xsl:when test="$kind = 'type'">the type</xsl:when>
      <xsl:when test="$kind = 'attribute'">the attribute</xsl:when>
      <xsl:when test="$kind = 'attributeGroup'">the attribute group</xsl:when>
      <xsl:when test="$kind = 'group'">the model group</xsl:when>
      <xsl:when test="$kind = 'constraint'">the identity constraint</xsl:when>
      <xsl:otherwise><xsl:value-of select="$kind"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="error">
    <xsl:param name="text"/>
    <strong class="error" style="color: red">
      <xsl:text>ERROR: </xsl:text>
      <xsl:copy-of select="$text"/>
    </strong>
  </xsl:template>

  <!-- ===================================================================
       Documentation
       =================================================================== -->

  <!-- The xs:documentation of a component as a block of paragraphs: its own annotation and the
       top-level ones placed next to it, in schema order. For the schema, the top-level
       annotations before its first component. -->
  <xsl:template name="documentation">
    <xsl:param name="node" select="."/>
    <xsl:param name="id" select="''"/>
    <xsl:variable name="annotations"
                  select="$node[not(self::xs:schema)]/xs:annotation
                          | $node[self::xs:schema]/xs:annotation[not(preceding-sibling::*[not(self::xs:annotation or self::xs:include or self::xs:import or self::xs:redefine)])]
                          | key('annotationBefore', generate-id($node)) | key('annotationAfter', generate-id($node))"/>
    <xsl:variable name="docs" select="$annotations/xs:documentation[normalize-space(.) != '' or *]"/>
    <xsl:if test="$docs">
      <div class="documentation">
        <xsl:if test="$id != ''">
          <xsl:attribute name="id"><xsl:value-of select="$id"/></xsl:attribute>
        </xsl:if>
        <xsl:for-each select="$docs">
          <xsl:choose>
            <xsl:when test="*">
              <div>
                <xsl:apply-templates mode="doc"/>
              <xsl:value-of select="$NL"/></div>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="paragraphs">
                <xsl:with-param name="text" select="string(.)"/>
              </xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
      <xsl:value-of select="$NL"/></div>
    </xsl:if>
  </xsl:template>

  <!-- Documentation of a declaration (context) in a table cell: its text only. A reference
       without documentation of its own shows that of the global declaration it refers to in
       this schema (which carries the annotations placed next to it). -->
  <xsl:template name="documentation-text">
    <xsl:variable name="own" select="xs:annotation/xs:documentation[normalize-space(.) != '']"/>
    <xsl:choose>
      <xsl:when test="$own or not(@ref)">
        <xsl:call-template name="joined-text">
          <xsl:with-param name="docs" select="$own"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="q" select="normalize-space(@ref)"/>
        <xsl:variable name="prefix" select="substring-before($q, ':')"/>
        <xsl:variable name="local" select="substring($q, string-length($prefix) + 1 + number(contains($q, ':')))"/>
        <xsl:variable name="target" select="key(local-name(), $local)[string(current()/namespace::*[name() = $prefix]) = $TNS][1]"/>
        <xsl:if test="$target">
          <xsl:call-template name="joined-text">
            <xsl:with-param name="docs"
                            select="($target/xs:annotation | key('annotationBefore', generate-id($target)) | key('annotationAfter', generate-id($target)))/xs:documentation[normalize-space(.) != '']"/>
          </xsl:call-template>
        </xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The documentation texts, white space normalised, joined by blanks. -->
  <xsl:template name="joined-text">
    <xsl:param name="docs"/>
    <xsl:for-each select="$docs">
      <xsl:if test="position() != 1">
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:value-of select="normalize-space(.)"/>
    </xsl:for-each>
  </xsl:template>

  <!-- Splits plain text into paragraphs at blank lines; the lines of a paragraph stay lines. -->
  <xsl:template name="paragraphs">
    <xsl:param name="text"/>
    <xsl:param name="paragraph" select="''"/>
    <xsl:choose>
      <xsl:when test="$text = ''">
        <xsl:if test="normalize-space($paragraph) != ''">
          <p><xsl:call-template name="lines"><xsl:with-param name="text" select="substring($paragraph, 2)"/></xsl:call-template><xsl:value-of select="$NL"/></p>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <xsl:variable name="line">
          <xsl:choose>
            <xsl:when test="contains($text, $NL)"><xsl:value-of select="substring-before($text, $NL)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:choose>
          <xsl:when test="normalize-space($line) = ''">
            <xsl:if test="normalize-space($paragraph) != ''">
              <p><xsl:call-template name="lines"><xsl:with-param name="text" select="substring($paragraph, 2)"/></xsl:call-template><xsl:value-of select="$NL"/></p>
            </xsl:if>
            <xsl:call-template name="paragraphs">
              <xsl:with-param name="text" select="substring-after($text, $NL)"/>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="paragraphs">
              <xsl:with-param name="text" select="substring-after($text, $NL)"/>
              <xsl:with-param name="paragraph" select="concat($paragraph, $NL, normalize-space($line))"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The lines of a paragraph (separated by line feeds), each on a line of its own. -->
  <xsl:template name="lines">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, $NL)">
        <xsl:value-of select="substring-before($text, $NL)"/>
        <br/>
        <xsl:call-template name="lines">
          <xsl:with-param name="text" select="substring-after($text, $NL)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$text"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Markup inside xs:documentation: XHTML block and inline elements that
       are safe everywhere in a div are kept, links only with an address;
       everything else is reduced to its text. -->
  <xsl:template match="*" mode="doc">
    <xsl:apply-templates mode="doc"/>
  </xsl:template>

  <xsl:template match="text()" mode="doc">
    <xsl:value-of select="."/>
  </xsl:template>

  <xsl:template match="*[namespace-uri() = 'http://www.w3.org/1999/xhtml'][local-name() = 'p' or local-name() = 'pre' or ((local-name() = 'ul' or local-name() = 'ol') and *[local-name() = 'li'])][not(ancestor::*[namespace-uri() = 'http://www.w3.org/1999/xhtml'])]" mode="doc">
    <xsl:element name="{local-name()}">
      <xsl:choose>
        <xsl:when test="local-name() = 'pre'">
          <xsl:attribute name="xml:space">preserve</xsl:attribute>
          <xsl:value-of select="."/>
        </xsl:when>
        <xsl:when test="local-name() = 'p'">
          <xsl:apply-templates mode="doc-inline"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:for-each select="*[local-name() = 'li']">
            <li><xsl:apply-templates mode="doc-inline"/><xsl:value-of select="$NL"/></li>
          </xsl:for-each>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:element>
  </xsl:template>

  <xsl:template match="*" mode="doc-inline">
    <xsl:choose>
      <xsl:when test="namespace-uri() = 'http://www.w3.org/1999/xhtml' and (local-name() = 'em' or local-name() = 'strong' or local-name() = 'code' or local-name() = 'b' or local-name() = 'i')">
        <xsl:element name="{local-name()}">
          <xsl:value-of select="."/>
        </xsl:element>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="."/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="text()" mode="doc-inline">
    <xsl:value-of select="."/>
  </xsl:template>

  <!-- ===================================================================
       Legend and glossary
       =================================================================== -->

  <xsl:template name="legend">
    <div id="legend" class="section legend">
      <h2>Legend<xsl:value-of select="$NL"/></h2>
      <p>Each global component of the schema has a section of its own. The boxes in it mean:<xsl:value-of select="$NL"/></p>
      <dl>
        <dt>XML instance representation<xsl:value-of select="$NL"/></dt>
        <dd>How the component looks in a document. Names in the target namespace carry its prefix
          when the schema binds one and prefixes are shown. <code>[1]</code> means exactly once,
          <code>[0..1]</code> optional, <code>[0..*]</code> any number of times, <code>[m..n]</code>
          between m and n times. <code>Start Sequence</code> ... <code>End Sequence</code> enclose
          elements that follow one another in this order, <code>Start Choice</code> ... <code>End Choice</code>
          alternatives, of which one is used, <code>Start All</code> ... <code>End All</code> elements in
          any order. Text between <code>&lt;!--</code> and <code>--&gt;</code> explains what follows.<xsl:value-of select="$NL"/></dd>
        <dt>Type hierarchy<xsl:value-of select="$NL"/></dt>
        <dd>The base types the type derives from, the type itself in bold, and the types derived
          from it, each with the way it was derived (extension or restriction).<xsl:value-of select="$NL"/></dd>
        <dt>Attributes<xsl:value-of select="$NL"/></dt>
        <dd>Name, type, use (required, optional or prohibited), default or fixed value and
          description of every attribute the component declares.<xsl:value-of select="$NL"/></dd>
        <dt>Facets<xsl:value-of select="$NL"/></dt>
        <dd>Restrictions on the values of a simple type: lengths, ranges, patterns and the
          enumerated values.<xsl:value-of select="$NL"/></dd>
        <dt>Identity constraints<xsl:value-of select="$NL"/></dt>
        <dd>Keys, unique constraints and key references: which nodes (selector) must have
          unique or existing values in which fields.<xsl:value-of select="$NL"/></dd>
        <dt>Used by<xsl:value-of select="$NL"/></dt>
        <dd>The global components of this schema that refer to the component.<xsl:value-of select="$NL"/></dd>
        <dt>Links and plain names<xsl:value-of select="$NL"/></dt>
        <dd>Names of components documented on this page are links. Built-in XML Schema types such
          as <code>xs:string</code> and components of other schema documents are plain text.
          Mistakes found in the schema, such as a reference to a component it does not define,
          are pointed out in bold red.<xsl:value-of select="$NL"/></dd>
      </dl>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

  <xsl:template name="glossary">
    <div id="glossary" class="section glossary">
      <h2>Glossary<xsl:value-of select="$NL"/></h2>
      <dl>
        <dt id="term.Abstract">Abstract<xsl:value-of select="$NL"/></dt>
        <dd>An abstract element never appears in a document itself; a member of its substitution
          group stands in its place. An abstract type cannot be the type of an element in a
          document; a type derived from it must be named with xsi:type.<xsl:value-of select="$NL"/></dd>
        <dt id="term.All">All<xsl:value-of select="$NL"/></dt>
        <dd>A compositor: each child element appears at most once, in any order.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Block">Block<xsl:value-of select="$NL"/></dt>
        <dd>Derivations (extension, restriction, substitution) that may not be used in place of
          the component in documents.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Choice">Choice<xsl:value-of select="$NL"/></dt>
        <dd>A compositor: exactly one of its particles is used.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Compositor">Compositor<xsl:value-of select="$NL"/></dt>
        <dd>How the particles of a content model combine: Sequence, Choice or All.<xsl:value-of select="$NL"/></dd>
        <dt id="term.ContentType">Content type<xsl:value-of select="$NL"/></dt>
        <dd>What an element of a complex type may contain: nothing (empty), text only (simple
          content), elements only, or elements mixed with text.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Derivation">Derivation<xsl:value-of select="$NL"/></dt>
        <dd>Defining a type from a base type, by extension (adding attributes or content) or by
          restriction (narrowing the allowed values or content).<xsl:value-of select="$NL"/></dd>
        <dt id="term.Facet">Facet<xsl:value-of select="$NL"/></dt>
        <dd>A property that narrows the values of a simple type, such as length, pattern,
          minInclusive or enumeration.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Final">Final<xsl:value-of select="$NL"/></dt>
        <dd>Derivations that may not be used to define new types from the component.<xsl:value-of select="$NL"/></dd>
        <dt id="term.FormDefault">Form default<xsl:value-of select="$NL"/></dt>
        <dd>Whether local elements or attributes carry the target namespace (qualified) or no
          namespace (unqualified) in documents, unless a declaration says otherwise.<xsl:value-of select="$NL"/></dd>
        <dt id="term.IdentityConstraint">Identity constraint<xsl:value-of select="$NL"/></dt>
        <dd>A key, unique or keyref definition: the nodes found by the selector must have unique
          (key, unique) or matching (keyref) values in the fields.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Nillable">Nillable<xsl:value-of select="$NL"/></dt>
        <dd>An element that may be left empty with xsi:nil="true" even when its type requires
          content.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Sequence">Sequence<xsl:value-of select="$NL"/></dt>
        <dd>A compositor: its particles appear in the given order.<xsl:value-of select="$NL"/></dd>
        <dt id="term.SubstitutionGroup">Substitution group<xsl:value-of select="$NL"/></dt>
        <dd>Global elements that may appear wherever the head element of the group is allowed.<xsl:value-of select="$NL"/></dd>
        <dt id="term.TargetNamespace">Target namespace<xsl:value-of select="$NL"/></dt>
        <dd>The namespace of the global components a schema defines.<xsl:value-of select="$NL"/></dd>
        <dt id="term.Variety">Variety<xsl:value-of select="$NL"/></dt>
        <dd>What a simple type is made of: atomic values, a list of values separated by blanks,
          or a value of one of several member types (union).<xsl:value-of select="$NL"/></dd>
      </dl>
    <xsl:value-of select="$NL"/></div>
  </xsl:template>

</xsl:stylesheet>
