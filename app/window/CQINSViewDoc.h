#pragma once

#include <QObject>
#include <QString>

// The document: it holds nothing but the title that the view sets and the caption shows. It is
// never modified, so nothing ever asks to save it.
class CQINSViewDoc : public QObject {
    Q_OBJECT

public:
    explicit CQINSViewDoc(QObject* parent = nullptr);

    const QString& GetTitle() const { return Title; }
    void SetTitle(const QString& title);

    // New: the title goes back to the name of an untitled document.
    bool OnNewDocument();

signals:
    void titleChanged(const QString& title);

private:
    QString Title;
};
