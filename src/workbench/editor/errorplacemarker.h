#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class DocumentEditor;

// Shows where a failed check found its error: the caret goes to the line and column, the
// line is scrolled into view and carries an error mark in the gutter whose tooltip is the
// reason. The mark, and its tooltip when shown, go at the next edit of the document or when
// the document passes a check.
class ErrorPlaceMarker : public QObject
{
    Q_OBJECT

public:
    explicit ErrorPlaceMarker(QObject *parent = nullptr);

    // Line and column are 1-based; a column of 0 puts the caret at the start of the line.
    void mark(DocumentEditor *editor, int line, int column, const QString &reason);
    void unmark(DocumentEditor *editor);

    // The marked line (1-based) of the editor, 0 when it carries no mark.
    int markedLine(const DocumentEditor *editor) const;
    // The reason its mark shows, empty without a mark.
    QString markedReason(const DocumentEditor *editor) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Mark
    {
        QPointer<DocumentEditor> editor;
        int handle;
        QString reason;
    };

    Mark *markOf(const DocumentEditor *editor);
    const Mark *markOf(const DocumentEditor *editor) const;
    void prepare(DocumentEditor *editor);

    std::vector<Mark> m_marks;
    std::vector<QPointer<DocumentEditor>> m_prepared;
    // The editor whose mark showed the last tooltip.
    QPointer<DocumentEditor> m_tipEditor;
};
