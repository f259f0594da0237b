/*
 * Supplies label cells as palette indexes, drawing with Qt those that the cache does not hold.
 * Find asks the cache, and on a miss selects the face, draws the cell, converts it to greys and
 * identifies the font files behind it before adding it. A cell whose pixels are not grey or whose
 * fonts cannot be identified is refused and not cached.
 */
#include "display/qt/CanvasLabelCells.h"

#include <QFontInfo>
#include <fontconfig/fontconfig.h>
#include <map>

namespace qins {

bool FontFileOfFamily(const QString& family, FontFileIdentity& identity) {
    // Asked once a thread for each family: the files do not change while a process draws.
    thread_local std::map<QString, std::optional<FontFileIdentity>> files;
    auto known = files.find(family);
    if (known == files.end()) {
        // Stays empty when no file can be identified; that result is kept too, so a failing family
        // is not asked for again on this thread.
        std::optional<FontFileIdentity> found;
        FcPattern* pattern = FcPatternCreate();
        const QByteArray name = family.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
        // Fontconfig needs both substitutions made on the pattern before FcFontMatch. The match is
        // the nearest font, so a family that is not installed yields its substitute's file.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* file = nullptr;
            FontFileIdentity now;
            // The file name belongs to match, so it has to be used before match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file &&
                FontFileIdentityOf(reinterpret_cast<const char*>(file), now))
                found = now;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        known = files.emplace(family, found).first;
    }
    if (!known->second)
        return false;
    identity = *known->second;
    return true;
}

bool GreyCellOf(const QImage& image, KeptCell& cell) {
    cell.Width = image.isNull() ? 0 : image.width();
    cell.Pixels.clear();
    // No image counts as an empty cell of width 0, which is a success.
    if (image.isNull())
        return true;
    cell.Pixels.reserve(static_cast<std::size_t>(image.width()) *
                        static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb relies on the image having 32-bit pixels.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGreen(row[x]);
            // Coloured pixels, as subpixel antialiasing makes, have no grey index. The cell is
            // then left partly filled and must not be used.
            if (qRed(row[x]) != grey || qBlue(row[x]) != grey)
                return false;
            cell.Pixels.push_back(CanvasGrey(static_cast<std::uint8_t>(grey)));
        }
    }
    return true;
}

CanvasLabelCells::CanvasLabelCells(LabelCellCache& cache) : Cache(cache) {}

void CanvasLabelCells::UseFace(const std::string& face, std::int32_t cellHeight) {
    if (face == FaceName && cellHeight == CellHeight)
        return;
    // Cells was built on the old face, so it goes before Face is replaced.
    Cells.reset();
    FaceName = face;
    CellHeight = cellHeight;
    Face = MakeLabelFace(CFont{cellHeight, face});
    Cells.emplace(*Face);
    // The family Qt actually resolved, which may differ from the name asked for.
    PrimaryFamily = QFontInfo(Face->Font).family();
}

bool CanvasLabelCells::Find(const std::string& face, std::int32_t cellHeight,
                            const unsigned char* bytes, std::int32_t count, CanvasCell& cell) {
    if (Cache.Find(face, cellHeight, bytes, count, cell))
        return true;
    UseFace(face, cellHeight);
    QStringList families{PrimaryFamily};
    const QImage drawn = Cells->DrawCell(bytes, count, &families);
    KeptCell kept;
    // A drawn cell of another height than asked for is refused; an empty one has no height to
    // compare.
    if ((!drawn.isNull() && drawn.height() != cellHeight) || !GreyCellOf(drawn, kept))
        return false;
    std::vector<FontFileIdentity> fonts;
    for (const QString& family : families) {
        FontFileIdentity identity;
        if (!FontFileOfFamily(family, identity))
            return false;
        fonts.push_back(identity);
    }
    Cache.Add(face, cellHeight, bytes, count, std::move(kept), fonts);
    // kept has been moved away, so the cell is filled from the cache's own copy.
    return Cache.Find(face, cellHeight, bytes, count, cell);
}

} // namespace qins
