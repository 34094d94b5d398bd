#pragma once

#include <QByteArrayView>
#include <QString>

// The schema file a document names on its document element: the location xsi:schemaLocation
// gives for the element's namespace (then its other locations), or xsi:noNamespaceSchemaLocation.
// A location resolves through the XML catalog, then as a local file beside the document's file
// (an absolute path or file address also without one); the network is never asked. True with
// the schema's file name; false with a German message.
bool FindDocumentSchema(QByteArrayView documentText, const QString &documentFileName, QString &schemaFileName,
                        QString &message);
