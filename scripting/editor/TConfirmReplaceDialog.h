#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QDialog>

class QLabel;

// The question asked at each hit of a replace run: "&Yes" replaces the hit, "&No" skips it,
// "Yes to &all" replaces it and every further hit, "Cancel" (or closing) ends the run. One at a
// time; it lives for one replace run at most.
class TConfirmReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    enum Answer { Yes = 1, No, YesToAll, Cancel };

    explicit TConfirmReplaceDialog(QWidget *parent = nullptr);
    ~TConfirmReplaceDialog() override;

    // Places the dialog beside the hit: x is the hit's left, y1 and y2 the top and bottom of its
    // line, all on the screen; area is the editor's window on the screen.
    void PrepareShow(const QRect &area, int x, int y1, int y2);
    // Where a dialog of that size goes: above the hit when the hit's line ends in the lowest
    // third of the area, else below it; left at the hit, kept within the area's right edge.
    static QPoint placement(const QRect &area, const QSize &dialog, int x, int y1, int y2);
    // Asks about the found text; the answer, Cancel when closed.
    Answer ask(const QString &found);

    // The dialog of the run under way, or null.
    static TConfirmReplaceDialog *current();

    QLabel *lblConfirmation = nullptr;

private:
    Answer m_answer = Cancel;
};
