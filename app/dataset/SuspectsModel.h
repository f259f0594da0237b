#pragma once

#include "dataset/SuspectDecision.h"
#include "dataset/suspects/Suspects.h"

#include <QAbstractTableModel>
#include <optional>
#include <string>
#include <vector>

// The Suspects dock's rows: every suspect of a ranking, handed to the view as it scrolls
// (canFetchMore / fetchMore), sortable by each column, with the decision the open review holds
// on each suspect's character in words. Decided rows can be hidden; kept ones always are.
class SuspectsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Code, Text, LooksLike, Fix, Decision, Score, Where, Reasons, ColumnCount };
    // Rows handed to the view at a time.
    static constexpr int FetchStep = 200;

    explicit SuspectsModel(QObject* parent);

    // A new ranking, most suspect first, marked with the decisions last set; the order and what
    // is fetched start anew.
    void SetSuspects(std::vector<qins::dataset::Suspect> suspects);
    // The review's decisions in force, each with the absolute path of its sample: held by pointer
    // until the next call, so given anew whenever the review's entries change.
    void SetDecisions(const std::vector<const qins::dataset::ReviewEntry*>& decisions,
                      const std::vector<std::string>& samplePaths);
    void SetHideDecided(bool hide);
    bool HideDecided() const { return Hiding; }

    std::size_t SuspectCount() const { return Suspects.size(); }
    // Rows that pass the filter, fetched or not.
    std::size_t ShownCount() const { return Order.size(); }
    const qins::dataset::Suspect& SuspectAt(int row) const;
    // The decision on the row's character, or null.
    const qins::dataset::ReviewEntry* DecisionAt(int row) const;
    // The first row at or after from whose suspect is undecided, fetching as far as it takes;
    // none when there is none.
    std::optional<int> NextUndecided(int from);
    // The row of the suspect (its index in the ranking), fetching as far as it takes; none when
    // it is hidden.
    std::optional<int> RowOfSuspect(std::size_t suspect);
    std::size_t SuspectIndexAt(int row) const { return Order[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

private:
    // Order anew from the sort column and the filter, rows fetched kept as many.
    void Arrange();
    QString CellText(const qins::dataset::Suspect& suspect, std::size_t index, int column) const;

    std::vector<qins::dataset::Suspect> Suspects;
    std::vector<std::string> NormalPaths; // each suspect's sample, as the decisions name theirs
    std::vector<const qins::dataset::ReviewEntry*> Decided; // by suspect; null undecided
    std::vector<char> Kept;                                 // by suspect: its decision is a keep
    qins::dataset::DecidedCharacters Decisions;
    std::vector<std::size_t> Order; // the suspects shown, in the order shown
    int Fetched = 0;
    int SortColumn = Score;
    Qt::SortOrder SortOrder = Qt::DescendingOrder;
    bool Hiding = false;
};
