#pragma once

#include "users/TGroupInfo.h"

#include "core/DesignVersion.h"
#include "platform/text/Exception.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qiv::users {

// Raised when the flow to delete is no longer stored (another program deleted it); nothing written.
QIV_DECLARE_EXCEPTION(EFlowGone, Exception)

// One workflow as the designer edits it: its steps in load and creation order, each with its box
// position and caption, the name and description it was loaded or last saved as, and the mark of
// unsaved changes. Saving writes the steps' marks into the flow table in one transaction, only over
// the flow's rows as they were loaded or last saved.
class FlowModel
{
public:
    struct Step
    {
        QString controlName;
        TLinkObject link;
        QPoint pos;
        QString caption;
        QString nodePath; // the node's path, the box's hint
    };

    // "select distinct FlowName", in name order.
    static QStringList flowNames();

    // Entering the designer: the cascade of new boxes starts again at the top left.
    void restartCascade() { m_next = QPoint(0, 0); }
    // Drops every step and the loaded name; the box counter starts again.
    void clear();
    // Loads the flow of that name (trimmed) and keeps what its rows were, which a save or a delete
    // goes over; a step name that is not "LinkControl" and a number still loads, it only raises
    // no counter. Database errors pass to the caller.
    void load(const QString &name);

    // A new step for the node at the next cascade position; returns its name.
    QString addStep(int nodeId, const QString &nodePath);
    // Moving a box alone marks nothing; the position is written with the next save of its step.
    void moveStep(const QString &controlName, const QPoint &pos);
    // Takes the step out (marked for deletion) and out of every other step's lists.
    void removeStep(const QString &controlName);

    // The other named steps a step may link to: "ControlName:LinkName-环节LinkID".
    QStringList choices() const;
    // Before the step editor opens: an unnamed step shows number 0.
    TLinkObject linkForEditing(const QString &controlName) const;
    // The step editor's values, taken on OK: the caption follows, the step is marked, and the
    // steps it names as previous and next name it back.
    void applyEdit(const QString &controlName, const TLinkObject &edited);

    // The edits of the flow's name and description.
    void setFlowName(const QString &text);
    void setFlowDescript(const QString &text);
    QString flowName() const { return m_name; }
    QString flowDescript() const { return m_descript; }
    QString loadedName() const { return m_loadedName; }

    // Saves in one transaction, every value bound. An empty name, or a new or renamed flow whose
    // name another flow has, raises Exception with nothing written; a failed save is rolled back
    // and leaves every mark as it was. A loaded flow is saved only while its rows are still what
    // was loaded or last saved: EDesignChanged otherwise (removed when another program deleted
    // the flow), its stored the rows as they are now.
    void save();
    // 覆盖: the next save or delete goes over stored (EDesignChanged::stored), and a save writes
    // the whole flow as this model holds it in place of what another program stored.
    void storeOver(const QByteArray &stored);
    // Deletes every row of the loaded flow, only while they are still what was loaded or last
    // saved (EDesignChanged otherwise; EFlowGone when none is left), and clears the model. Nothing
    // to do for a flow never saved.
    void deleteLoaded();
    // How a question names the flow: 流程【报销】.
    QString what() const;

    bool changed() const { return m_changed; }
    const QList<Step> &steps() const { return m_steps; }
    const Step *step(const QString &controlName) const;
    // The lines to draw: (from, to) box names, for every next link between two steps present.
    QList<QPair<QString, QString>> links() const;

private:
    Step *findStep(const QString &controlName);
    Step &newStep(const QString &nodePath, const QString &controlName);
    void linkReciprocals(const QString &controlName);
    static QString captionOf(const TLinkObject &link);

    QList<Step> m_steps;
    QString m_name;
    QString m_descript;
    QString m_loadedName;
    QString m_loadedDescript;
    bool m_changed = false;
    // The loaded flow's rows as read or last saved; a new flow expects none.
    core::DesignVersion m_read;
    bool m_overwrite = false;
    int m_counter = 0;
    QPoint m_next;
};

} // namespace qiv::users
