/*
 * Holds a ranking as a flat table whose rows reach the suspects through Order, a list of indices
 * into Suspects. Suspects stays in rank order, and NormalPaths, Decided and Kept run parallel to
 * it, indexed by rank and not by row. A new ranking, filter or sort goes through Arrange inside a
 * model reset; new decisions do so just when they can move, hide or bring back rows. The view is
 * handed the rows in batches, so Fetched is the row count it knows while Order may be longer.
 */
#include "app/dataset/SuspectsModel.h"

#include "app/dataset/CodeName.h"
#include "dataset/suspects/SuspectKinds.h"

#include <QBrush>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <algorithm>
#include <filesystem>
#include <numeric>

using qins::dataset::ReviewEntry;
using qins::dataset::Suspect;

namespace {

QString FileNameOf(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

QString ReasonsOf(const qins::dataset::SuspectScore& score) {
    QStringList reasons;
    for (const std::string& reason : score.Reasons)
        reasons << QString::fromStdString(reason);
    return reasons.join(QStringLiteral("; "));
}

// Made absolute against the working directory, with "." and ".." removed by text alone, so links
// are not resolved: "a/../b" in "/d" gives "/d/b". With the error code, a failure gives an empty
// path instead of an exception.
std::string Normal(const std::string& path) {
    std::error_code error;
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

} // namespace

SuspectsModel::SuspectsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The decisions last set are looked up again for the new ranking, and the entries found are read
// here, so they must still be alive at this call.
void SuspectsModel::SetSuspects(std::vector<Suspect> suspects) {
    beginResetModel();
    Suspects = std::move(suspects);
    NormalPaths.clear();
    NormalPaths.reserve(Suspects.size());
    for (const Suspect& suspect : Suspects)
        NormalPaths.push_back(Normal(suspect.Where.Path));
    Decided.assign(Suspects.size(), nullptr);
    Kept.assign(Suspects.size(), 0);
    for (std::size_t k = 0; k < Suspects.size(); ++k) {
        const qins::dataset::SampleRef& where = Suspects[k].Where;
        Decided[k] = Decisions.Find(NormalPaths[k], where.PagePosition, where.Line, where.Char);
        Kept[k] = Decided[k] != nullptr && qins::dataset::IsKeep(*Decided[k]) ? 1 : 0;
    }
    // Arrange keeps as many rows fetched as before; from 0 the new ranking starts with a single
    // batch.
    Fetched = 0;
    Arrange();
    endResetModel();
}

void SuspectsModel::SetDecisions(const std::vector<const ReviewEntry*>& decisions,
                                 const std::vector<std::string>& samplePaths) {
    Decisions.Build(decisions, samplePaths);
    bool filterChanged = false;
    for (std::size_t k = 0; k < Suspects.size(); ++k) {
        const qins::dataset::SampleRef& where = Suspects[k].Where;
        // The entries last set may be gone: only whether they were there is compared.
        const ReviewEntry* now =
            Decisions.Find(NormalPaths[k], where.PagePosition, where.Line, where.Char);
        const bool kept = now != nullptr && qins::dataset::IsKeep(*now);
        // An accepted fix moves no row while decided rows are shown, so it needs no reset. A
        // change to or from a keep does, as kept rows are left out with the filter on or off.
        filterChanged = filterChanged || (Hiding && (now == nullptr) != (Decided[k] == nullptr)) ||
                        kept != (Kept[k] != 0);
        Decided[k] = now;
        Kept[k] = kept ? 1 : 0;
    }
    if (filterChanged || SortColumn == Decision) {
        // Which rows pass changed: the view is told once, not row by row.
        beginResetModel();
        Arrange();
        endResetModel();
    } else if (Fetched > 0) {
        // Reached when the same rows stay in the same order: just their texts and colours are told
        // as changed, which leaves the view's current row and scrolling alone. The range ends at
        // the last fetched row, as the view knows none beyond it.
        emit dataChanged(index(0, 0), index(Fetched - 1, ColumnCount - 1));
    }
}

void SuspectsModel::SetHideDecided(bool hide) {
    if (hide == Hiding)
        return;
    beginResetModel();
    Hiding = hide;
    Arrange();
    endResetModel();
}

// The row is not checked: it must be below ShownCount.
const Suspect& SuspectsModel::SuspectAt(int row) const {
    return Suspects[SuspectIndexAt(row)];
}

const ReviewEntry* SuspectsModel::DecisionAt(int row) const {
    return Decided[SuspectIndexAt(row)];
}

// A negative from starts at the top, and the walk ends at the last row without wrapping round.
// Rows are judged through Order, so the search goes on past what the view has been handed,
// fetching on its way.
std::optional<int> SuspectsModel::NextUndecided(int from) {
    for (int row = std::max(from, 0); static_cast<std::size_t>(row) < Order.size(); ++row) {
        if (row >= Fetched)
            fetchMore({});
        if (DecisionAt(row) == nullptr)
            return row;
    }
    return std::nullopt;
}

std::optional<int> SuspectsModel::RowOfSuspect(std::size_t suspect) {
    const auto found = std::find(Order.begin(), Order.end(), suspect);
    if (found == Order.end())
        return std::nullopt;
    const int row = static_cast<int>(found - Order.begin());
    // Ends because row is below Order.size() and each batch adds at least one row: with 200 of
    // 1000 rows fetched, row 450 takes two batches, to 600.
    while (row >= Fetched)
        fetchMore({});
    return row;
}

// Rebuilds Order from the ranking, not from its last state, so sorts do not build on one another.
// Call it between beginResetModel and endResetModel, since it changes rows and row count without
// telling the view.
void SuspectsModel::Arrange() {
    Order.clear();
    Order.reserve(Suspects.size());
    // A character kept (looked at, not a fault) is no suspect of this review any more.
    for (std::size_t k = 0; k < Suspects.size(); ++k)
        if (Decided[k] == nullptr || (!Hiding && Kept[k] == 0))
            Order.push_back(k);
    // The ranking is the order of the score; other columns sort by their text, ties by rank.
    if (SortColumn != Score) {
        // Indexed by suspect, as the values in Order are; each text is made once here rather than
        // at each comparison.
        std::vector<QString> keys(Suspects.size());
        for (std::size_t k : Order)
            keys[k] = CellText(Suspects[k], k, SortColumn);
        std::stable_sort(Order.begin(), Order.end(), [&](std::size_t a, std::size_t b) {
            const int compared = keys[a].localeAwareCompare(keys[b]);
            return SortOrder == Qt::AscendingOrder ? compared < 0 : compared > 0;
        });
    } else if (SortOrder == Qt::AscendingOrder) {
        // Relies on the suspects having been set most suspect first; the scores themselves are not
        // compared.
        std::reverse(Order.begin(), Order.end());
    }
    // At least one batch and at most the rows there are: 600 fetched with 450 rows left gives 450,
    // and 0 fetched with 1000 rows gives 200.
    Fetched = std::min(std::max(Fetched, FetchStep), static_cast<int>(Order.size()));
}

// Serves both the display and the sort keys, so a column sorts by what it shows. The index is the
// suspect's place in the ranking, not its row.
QString SuspectsModel::CellText(const Suspect& suspect, std::size_t index, int column) const {
    const qins::dataset::SampleRef& where = suspect.Where;
    switch (column) {
    case Code:
        return CodeHex(suspect.Code);
    case Text:
        return CodeCellText(suspect.Code);
    case LooksLike:
        return suspect.Score.LooksLike ? CodeName(*suspect.Score.LooksLike) : QString();
    case Fix:
        return QString::fromStdString(qins::dataset::DescribeSuspectFix(suspect));
    case Score:
        return QString::number(suspect.Score.Score, 'f', 2);
    case Where:
        return QStringLiteral("%1 p%2 l%3 c%4")
            .arg(FileNameOf(where.Path))
            .arg(where.PagePosition)
            .arg(where.Line)
            .arg(where.Char);
    case Reasons:
        return ReasonsOf(suspect.Score);
    case Decision:
        return Decided[index]
                   ? QString::fromStdString(qins::dataset::DescribeDecision(*Decided[index]))
                   : QString();
    default:
        return {};
    }
}

int SuspectsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Fetched;
}

int SuspectsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SuspectsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Fetched)
        return {};
    const std::size_t k = SuspectIndexAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return CellText(Suspects[k], k, index.column());
    case Qt::ToolTipRole:
        if (index.column() == Reasons || index.column() == Fix || index.column() == Decision)
            return CellText(Suspects[k], k, index.column());
        return {};
    case Qt::ForegroundRole:
        // Decided rows stand back; what is left to decide stands out.
        if (Decided[k] != nullptr)
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        return {};
    default:
        return {};
    }
}

QVariant SuspectsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // In the order of the Column enum, which picks the name by its value; a column added there
    // needs its name at the same place here.
    static const char* const Names[] = {"Code",     "Text",  "Looks like", "Fix",
                                        "Decision", "Score", "Where",      "Reasons"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(Names[section]) : QVariant();
}

bool SuspectsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && static_cast<std::size_t>(Fetched) < Order.size();
}

void SuspectsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int more = std::min(FetchStep, static_cast<int>(Order.size()) - Fetched);
    // The last row is inclusive: with 200 of 450 rows fetched, this announces 200 to 399, then 400
    // to 449. Fetched may change just between the begin and end calls.
    beginInsertRows({}, Fetched, Fetched + more - 1);
    Fetched += more;
    endInsertRows();
}

void SuspectsModel::sort(int column, Qt::SortOrder order) {
    // Qt's views use column -1 for no sorting; the order then stays as it is.
    if (column < 0 || column >= ColumnCount)
        return;
    beginResetModel();
    SortColumn = column;
    SortOrder = order;
    Arrange();
    endResetModel();
}
