#pragma once

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QFrame>

class QLabel;
class QListWidget;

namespace qiv::scripting {

// The member list offered after a "." in the script editor: a title over the shown texts, each
// entry inserting its own name. It never takes the typing focus: the editor hands it the keys that
// move and choose, and tells it the text typed since the "." so that only entries whose name starts
// with that text (letter case counting) stay listed. Header rows have no name and are never chosen.
class CompletionPopup : public QFrame
{
    Q_OBJECT

public:
    explicit CompletionPopup(QWidget *parent = nullptr);

    void setEntries(const QString &title, const QStringList &shown, const QStringList &names);
    QString title() const;
    // Lists the entries whose name starts with typed; false when none is left.
    bool filter(const QString &typed);
    // The shown texts listed now, in order.
    QStringList visibleTexts() const;
    // Moves the choice by delta rows, over header rows.
    void moveChoice(int delta);
    // The name of the chosen entry, empty when none.
    QString chosenName() const;
    // Shows the popup with its top-left at the global point, eight rows high.
    void showAt(const QPoint &globalPos);

    QListWidget *list() const { return m_list; }

signals:
    // An entry was clicked.
    void activated();

private:
    QLabel *m_title = nullptr;
    QListWidget *m_list = nullptr;
    QStringList m_shown;
    QStringList m_names;
    // Widths of texts shown before, in m_widthsFont: a class's list comes back at every ".", and
    // laying out each of its hundreds of texts again would cost more than finding the members.
    QHash<QString, int> m_widths;
    QFont m_widthsFont;
};

} // namespace qiv::scripting
