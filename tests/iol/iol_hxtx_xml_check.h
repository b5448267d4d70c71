/* iol_hxtx_xml_check.h
 *     Whether a written HXT++(X) document is well-formed XML, by Qt's
 *     stream reader: "" when it is, else the reader's error and line. */
#ifndef JOX_TESTS_IOL_HXTX_XML_CHECK_H
#define JOX_TESTS_IOL_HXTX_XML_CHECK_H

#include <QByteArray>
#include <QXmlStreamReader>

#include <string>

namespace iol_test
{

inline std::string xml_error(const std::string &doc)
{
    QXmlStreamReader r(QByteArray(doc.data(), (qsizetype)doc.size()));
    int elements = 0;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement)
            elements++;
    }
    if (r.hasError())
        return r.errorString().toStdString() + " at line " + std::to_string(r.lineNumber());
    return elements > 0 ? "" : "no element";
}

} // namespace iol_test

#endif
