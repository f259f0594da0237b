#pragma once

#include "sample/PageStore.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamWriter>
#include <cstdint>

namespace qins {

// Where the traces of an InkML document stand. Nested: each page's strokes inside its page's
// trace group, referred to as "#pK.sI". Flat: every trace at the document's root, before its
// page's group, referred to by its bare id "pK.sI", as the common handwriting InkML readers
// look for them.
enum class InkmlLayout { Nested, Flat };

// One InkML document for the pages of one sample file: two integer channels X and Y (file
// units, Y down), a trace group per page with its strokes as traces, per line a trace group
// of trace views and, in a QINS file, per character a trace group with its truth and code.
// docs/formats.md describes it.
class InkmlDocument {
public:
    explicit InkmlDocument(InkmlLayout layout = InkmlLayout::Nested);

    // The page held, read for its stored points (PointReading::Stored), at its position from 1
    // in the file.
    void AddPage(const PageStore& store, std::int32_t position);

    // Closes the document; its bytes.
    const QByteArray& Finish();

private:
    void AddLine(const PageStore& store, const QString& page, std::int32_t index);
    void AddViews(const QString& page, const std::int16_t* indices, std::int16_t count);
    void Annotate(const QString& type, const QString& text);
    void AddTraces(const PageStore& store, const QString& page);

    InkmlLayout Layout;

    QByteArray Bytes;
    QBuffer Device;
    QXmlStreamWriter Xml;
};

} // namespace qins
