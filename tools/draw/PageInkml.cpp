/*
 * Builds one InkML document in memory through an XML stream writer. The constructor writes the
 * channel format and leaves the root element open, AddPage appends a page under it, and Finish
 * closes it and gives the bytes, so pages go in between those two calls. The strokes are written
 * once, as traces; lines and characters only refer to them by ids made from the page's position
 * and the stroke's index, so the two places that build these ids must stay alike.
 */
#include "tools/draw/PageInkml.h"

#include "dataset/codes/CodeText.h"
#include "dataset/engine/FaultNames.h"

#include <algorithm>

namespace qins {

using dataset::CodeHex;
using dataset::CodeTextUtf8;
namespace {

// Characters that XML 1.0 cannot hold: a code such as 0x01 0x41 decodes to a control
// character, and its truth is then left out as for a code that does not decode.
bool XmlCanHold(const QString& text) {
    // The test is on UTF-16 units: surrogates are above 0x20 and pass, so characters outside the
    // basic plane are kept. An empty text passes too.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 ? u != 0xFFFE && u != 0xFFFF : u == 0x09 || u == 0x0A || u == 0x0D;
    });
}

} // namespace

// Device writes into Bytes and Xml into Device, so the class must go on declaring the three in
// that order: members are made in the order of their declaration.
InkmlDocument::InkmlDocument(InkmlLayout layout) : Layout(layout), Device(&Bytes), Xml(&Device) {
    Device.open(QIODevice::WriteOnly);
    Xml.setAutoFormatting(true);
    Xml.setAutoFormattingIndent(1);
    Xml.writeStartDocument();
    Xml.writeStartElement("ink");
    Xml.writeDefaultNamespace("http://www.w3.org/2003/InkML");
    Xml.writeStartElement("traceFormat");
    for (const char* name : {"X", "Y"}) {
        Xml.writeEmptyElement("channel");
        Xml.writeAttribute("name", name);
        Xml.writeAttribute("type", "integer");
    }
    Xml.writeEndElement();
}

void InkmlDocument::Annotate(const QString& type, const QString& text) {
    Xml.writeStartElement("annotation");
    Xml.writeAttribute("type", type);
    // writeCharacters escapes markup such as < and &, so the text comes here unescaped; what XML
    // cannot hold at all must be left out before.
    Xml.writeCharacters(text);
    Xml.writeEndElement();
}

void InkmlDocument::AddViews(const QString& page, const std::int16_t* indices, std::int16_t count) {
    for (std::int16_t i = 0; i < count; ++i) {
        Xml.writeEmptyElement("traceView");
        // Stroke 5 of page "p2" is referred to as "p2.s5" when Flat and as "#p2.s5" when Nested.
        const QString id = page + ".s" + QString::number(indices[i]);
        Xml.writeAttribute("traceDataRef", Layout == InkmlLayout::Flat ? id : "#" + id);
    }
}

void InkmlDocument::AddLine(const PageStore& store, const QString& page, std::int32_t index) {
    const TextLine& line = store.TextLines[static_cast<std::size_t>(index)];
    const QString id = page + ".l" + QString::number(index);
    Xml.writeStartElement("traceGroup");
    Xml.writeAttribute("xml:id", id);
    Annotate("line", QString::number(index));
    AddViews(page, line.StrokeIndices.get(), line.StrokeCount);
    if (store.FileKind == QINS) {
        for (std::int16_t c = 0; c < line.CharCount; ++c) {
            const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
            Xml.writeStartElement("traceGroup");
            Xml.writeAttribute("xml:id", id + ".c" + QString::number(c));
            // A code without a usable text loses its truth only: the code annotation below is
            // written for every character.
            if (const auto text = CodeTextUtf8(record.Code)) {
                const QString truth = QString::fromStdString(*text);
                if (XmlCanHold(truth))
                    Annotate("truth", truth);
            }
            Annotate("code", QString::fromStdString(CodeHex(record.Code)));
            AddViews(page, record.StrokeIndices.get(), record.StrokeCount);
            Xml.writeEndElement();
        }
    }
    Xml.writeEndElement();
}

void InkmlDocument::AddTraces(const PageStore& store, const QString& page) {
    QString points;
    for (std::int32_t s = 0; s < store.StrokeCount; ++s) {
        const std::int32_t first = store.StrokeStarts[static_cast<std::size_t>(s)];
        const std::int32_t count = store.StrokePointCounts[static_cast<std::size_t>(s)];
        points.clear();
        for (std::int32_t p = first; p < first + count; ++p) {
            // The stored points are x, y pairs in one run, so point 10 has its x at 20 and its y
            // at 21. A stroke without points still gets its trace, empty, which keeps the
            // references to it valid.
            const std::int16_t* point = store.StoredPoints.data() + 2 * static_cast<std::size_t>(p);
            if (p > first)
                points += QLatin1String(", ");
            points += QString::number(point[0]);
            points += QLatin1Char(' ');
            points += QString::number(point[1]);
        }
        Xml.writeStartElement("trace");
        Xml.writeAttribute("xml:id", page + ".s" + QString::number(s));
        Xml.writeCharacters(points);
        Xml.writeEndElement();
    }
}

void InkmlDocument::AddPage(const PageStore& store, std::int32_t position) {
    const QString page = "p" + QString::number(position);
    // Flat traces must be written before the page's group is opened, or they would land inside it
    // instead of at the root.
    if (Layout == InkmlLayout::Flat)
        AddTraces(store, page);
    Xml.writeStartElement("traceGroup");
    Xml.writeAttribute("xml:id", page);
    Annotate("page", QString::number(position));
    Annotate("pageNumber", QString::number(store.PageNumber));
    if (store.Damage.Fault != ReadFault::None)
        Annotate("damage",
                 QString::fromStdString(std::string(dataset::FaultName(store.Damage.Fault)) +
                                        " at byte " + std::to_string(store.Damage.Offset)));
    if (Layout == InkmlLayout::Nested)
        AddTraces(store, page);
    for (std::int32_t l = 0; l < store.LineCount; ++l)
        AddLine(store, page, l);
    Xml.writeEndElement();
}

const QByteArray& InkmlDocument::Finish() {
    // Closes every element still open, here the root. The bytes returned are the document's own
    // member, so they last no longer than it does.
    Xml.writeEndDocument();
    Device.close();
    return Bytes;
}

} // namespace qins
