/*
 * Holds one workflow in memory as a list of steps and writes it back to the flow table, one row
 * per step. Loading remembers a version of the rows read; edits change the list and mark steps as
 * new, modified or deleted. Saving compares the stored version with the remembered one, then turns
 * the marks into INSERT, UPDATE and DELETE within one transaction. Steps refer to each other by
 * name in lists kept on both ends, so an edit or removal has to update the other step too.
 */
#include "users/FlowModel.h"

#include "users/LinkList.h"
#include "users/UserTables.h"

#include "core/DesignVersion.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TransactionGuard.h"
#include "platform/text/Exception.h"

#include <functional>

namespace qiv::users {

namespace {

const QString kPrefix = QStringLiteral("LinkControl");

// The number of a generated step name; 0 for a name off the pattern.
int generatedNumber(const QString &controlName)
{
    // "LinkControl12" gives 12 and "linkcontrol7" gives 7; "LinkControl", "LinkControlX" and
    // "LinkControl-3" give 0.
    if (!controlName.startsWith(kPrefix, Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = controlName.mid(kPrefix.size()).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The list must be empty or end in a semicolon: "A;" and "B" give "A;B;". A name already listed is
// not added twice.
QString appended(const QString &list, const QString &name)
{
    return linkListContains(list, name) ? list : list + name + QLatin1Char(';');
}

// The columns of a step row as the designer reads them, in the order load takes them; a flow's
// version is made of all of them.
const QString kStepColumns = QStringLiteral("ControlName, LinkID, LinkName, LinkDescript, LinkCellID, LinkUser, LinkAdditUser, "
                                            "PrevLinkStr, NextLinkStr, FlowDescript, LinkX, LinkY, LinkType");
// Must equal the number of names in kStepColumns. load uses indexes 0 to 11; the last column,
// LinkType, counts for the version only.
constexpr int kStepColumnCount = 13;

// The flow's rows as stored now: their version and how many there are.
struct StoredFlow
{
    QByteArray version;
    // Tells a flow that was deleted from one that was changed.
    int rows = 0;
};

// Reads the flow's rows, in one order on every read, and hands each to take.
StoredFlow readFlow(data::SqlConnection &c, const QString &flow, const std::function<void(const data::SqlRows &)> &take = {})
{
    // The values of all rows run into one list, 26 of them for two steps, so another row order
    // would give another version for the same flow. FlowName is not among the columns, so a rename
    // alone does not alter the version.
    data::SqlRows q = c.select(QStringLiteral("SELECT %1 FROM %2 WHERE FlowName = ? ORDER BY LinkID, ControlName")
                                   .arg(kStepColumns, c.quote(FlowTable)),
                               {flow});
    QVariantList values;
    StoredFlow stored;
    while (q.next()) {
        ++stored.rows;
        for (int i = 0; i < kStepColumnCount; ++i)
            values << q.value(i);
        // Callers that need just the version or the row count pass no take.
        if (take)
            take(q);
    }
    stored.version = core::rowVersion(values);
    return stored;
}

QString flowWhat(const QString &name)
{
    return QStringLiteral("流程【%1】").arg(name);
}

QString without(const QString &list, const QString &name)
{
    QStringList kept;
    for (const QString &item : splitLinkList(list))
        if (item.compare(name, Qt::CaseInsensitive) != 0)
            kept << item;
    return joinLinkList(kept);
}

} // namespace

QStringList FlowModel::flowNames()
{
    const auto c = userConnection();
    data::SqlRows rows =
        c->select(QStringLiteral("SELECT DISTINCT FlowName FROM %1 ORDER BY FlowName").arg(c->quote(FlowTable)));
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

void FlowModel::clear()
{
    m_steps.clear();
    m_name.clear();
    m_descript.clear();
    m_loadedName.clear();
    m_loadedDescript.clear();
    m_changed = false;
    m_counter = 0;
    m_read = core::DesignVersion();
    m_overwrite = false;
}

FlowModel::Step &FlowModel::newStep(const QString &nodePath, const QString &controlName)
{
    // The counter rises for loaded steps as well and falls back only in clear, so the number of a
    // removed step is not given out again.
    ++m_counter;
    QString name = controlName;
    if (name.isEmpty()) {
        // A loaded step may carry a generated name above the counter's in another letter case.
        while (findStep(kPrefix + QString::number(m_counter)))
            ++m_counter;
        name = kPrefix + QString::number(m_counter);
    }
    // Each step starts 10 pixels right of and below the previous one; load then puts the stored
    // position in its place.
    m_next += QPoint(10, 10);
    Step step;
    step.controlName = name;
    step.pos = m_next;
    step.caption = QStringLiteral("新建环节") + QString::number(m_counter);
    step.nodePath = nodePath;
    m_steps.append(step);
    // The reference points into m_steps and holds only until the list changes again.
    return m_steps.last();
}

void FlowModel::load(const QString &name)
{
    const QString flow = name.trimmed();
    // A blank name returns before clear, so the flow being edited stays as it is.
    if (flow.isEmpty())
        return;
    clear();
    struct Row
    {
        QString control;
        TLinkObject link;
        QString descript;
        QPoint pos;
    };
    QList<Row> rows;
    const StoredFlow stored = readFlow(*userConnection(), flow, [&rows](const data::SqlRows &q) {
        Row r;
        r.control = q.value(0).toString().trimmed();
        r.link.LinkID = q.value(1).toInt();
        r.link.LinkName = q.value(2).toString().trimmed();
        r.link.LinkDescript = q.value(3).toString().trimmed();
        r.link.LinkCellID = q.value(4).toInt();
        r.link.LinkUser = q.value(5).toString().trimmed();
        r.link.LinkAdditUser = q.value(6).toString().trimmed();
        r.link.PrevLinkStr = q.value(7).toString().trimmed();
        r.link.NextLinkStr = q.value(8).toString().trimmed();
        r.descript = q.value(9).toString();
        r.pos = QPoint(q.value(10).toInt(), q.value(11).toInt());
        rows << r;
    });
    m_read.setRead(stored.version);
    // A name without rows still counts as loaded, with the version of an empty flow.
    m_loadedName = m_name = flow;
    // Every row repeats the flow's description, so the first one speaks for all.
    m_loadedDescript = m_descript = rows.isEmpty() ? QString() : rows.first().descript;
    for (const Row &r : rows) {
        // Keeps later generated names above the loaded ones. With LinkControl3 and then
        // LinkControl1 the counter goes 3, 4, then 5, so the next added step becomes LinkControl6.
        m_counter = qMax(m_counter, generatedNumber(r.control));
        Step &step = newStep(QString(), r.control);
        step.link = r.link;
        step.caption = captionOf(r.link);
        step.pos = r.pos;
    }
}

QString FlowModel::captionOf(const TLinkObject &link)
{
    return link.LinkName + QStringLiteral("-环节") + QString::number(link.LinkID);
}

// Finds live steps only: a removed step stays in the list until save but can no longer be reached
// by name. The pointer goes stale when m_steps grows or is cleared.
FlowModel::Step *FlowModel::findStep(const QString &controlName)
{
    for (Step &s : m_steps)
        if (!s.link.IsDeleted && s.controlName.compare(controlName, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const FlowModel::Step *FlowModel::step(const QString &controlName) const
{
    // findStep changes nothing itself, so the cast merely spares a second copy of the search.
    return const_cast<FlowModel *>(this)->findStep(controlName);
}

QString FlowModel::addStep(int nodeId, const QString &nodePath)
{
    Step &step = newStep(nodePath, QString());
    step.link.LinkCellID = nodeId;
    // LinkName stays empty until applyEdit sets it; save falls back to the control name if that
    // never happens.
    step.link.IsNew = true;
    m_changed = true;
    return step.controlName;
}

void FlowModel::moveStep(const QString &controlName, const QPoint &pos)
{
    if (Step *s = findStep(controlName))
        s->pos = pos;
}

void FlowModel::removeStep(const QString &controlName)
{
    Step *s = findStep(controlName);
    if (!s)
        return;
    const QString name = s->controlName;
    // The step is marked rather than taken out, because save still needs its name to delete the
    // row.
    s->link.IsDeleted = true;
    m_changed = true;
    for (Step &other : m_steps) {
        const QString prev = without(other.link.PrevLinkStr, name);
        const QString next = without(other.link.NextLinkStr, name);
        // Only steps whose lists lost the name are marked, so save leaves the other rows alone.
        if (prev != other.link.PrevLinkStr || next != other.link.NextLinkStr) {
            other.link.PrevLinkStr = prev;
            other.link.NextLinkStr = next;
            other.link.IsModified = true;
        }
    }
}

QStringList FlowModel::choices() const
{
    QStringList lines;
    // Steps not yet named are left out. A named one reads like "LinkControl2:审核-环节3".
    for (const Step &s : m_steps)
        if (!s.link.IsDeleted && !s.link.LinkName.isEmpty())
            lines << s.controlName + QLatin1Char(':') + captionOf(s.link);
    return lines;
}

TLinkObject FlowModel::linkForEditing(const QString &controlName) const
{
    const Step *s = step(controlName);
    if (!s)
        return {};
    TLinkObject link = s->link;
    // An unnamed step shows number 0 in the copy; the number in the model stays untouched.
    if (link.LinkName.isEmpty())
        link.LinkID = 0;
    return link;
}

void FlowModel::applyEdit(const QString &controlName, const TLinkObject &edited)
{
    Step *s = findStep(controlName);
    if (!s)
        return;
    // Both flags are taken before the edited values go in, because LinkName is overwritten below.
    const bool named = !s->link.LinkName.isEmpty();
    const bool isNew = s->link.IsNew;
    // A link taken out here is taken out of the other step too: the workflow functions follow
    // either side of it.
    const auto unlink = [this, s](const QString &before, const QString &after, QString TLinkObject::*otherSide) {
        // Visits the names that were in the old list and are missing from the new one. If step C
        // changes its previous steps from "A;B;" to "B;", A loses C from its next steps. A link of
        // the step to itself is skipped, as both of its lists are replaced below anyway.
        for (const QString &name : splitLinkList(before.trimmed()))
            if (!linkListContains(after, name))
                if (Step *other = findStep(name); other && other != s) {
                    const QString kept = without(other->link.*otherSide, s->controlName);
                    if (kept != other->link.*otherSide) {
                        other->link.*otherSide = kept;
                        other->link.IsModified = true;
                    }
                }
    };
    // Has to run before the lists are assigned, since it compares old with new. The sides cross
    // over: a previous step holds this one among its next steps.
    unlink(s->link.PrevLinkStr, edited.PrevLinkStr, &TLinkObject::NextLinkStr);
    unlink(s->link.NextLinkStr, edited.NextLinkStr, &TLinkObject::PrevLinkStr);
    s->link.LinkName = edited.LinkName;
    s->link.LinkDescript = edited.LinkDescript;
    // LinkCellID is not taken from the edited copy, so an edit cannot move the step to another
    // node.
    s->link.LinkID = edited.LinkID;
    s->link.PrevLinkStr = edited.PrevLinkStr;
    s->link.NextLinkStr = edited.NextLinkStr;
    s->link.LinkUser = edited.LinkUser;
    s->link.LinkAdditUser = edited.LinkAdditUser;
    s->caption = captionOf(s->link);
    if (!named || isNew)
        s->link.IsNew = true;
    else
        s->link.IsModified = true;
    m_changed = true;
    // Comes last because it reads the lists just assigned.
    linkReciprocals(s->controlName);
}

// Only adds the missing half of a link; taking links out is the work of unlink in applyEdit. Names
// without a live step are passed over.
void FlowModel::linkReciprocals(const QString &controlName)
{
    const Step *self = findStep(controlName);
    if (!self)
        return;
    const QString name = self->controlName;
    // Both lists are split before anything is changed, because a step that names itself would have
    // its own lists extended during the loops.
    const QStringList prev = splitLinkList(self->link.PrevLinkStr.trimmed());
    const QStringList next = splitLinkList(self->link.NextLinkStr.trimmed());
    for (const QString &p : prev)
        if (Step *other = findStep(p); other && !linkListContains(other->link.NextLinkStr, name)) {
            other->link.NextLinkStr = appended(other->link.NextLinkStr, name);
            other->link.IsModified = true;
        }
    for (const QString &n : next)
        if (Step *other = findStep(n); other && !linkListContains(other->link.PrevLinkStr, name)) {
            other->link.PrevLinkStr = appended(other->link.PrevLinkStr, name);
            other->link.IsModified = true;
        }
}

void FlowModel::setFlowName(const QString &text)
{
    m_name = text;
    // The flow name is part of every row, so renaming a stored flow means updating all of them. A
    // flow never stored needs no marks, as its steps are inserted under the final name.
    if (!m_loadedName.isEmpty() && text != m_loadedName) {
        m_changed = true;
        for (Step &s : m_steps)
            s.link.IsModified = true;
    }
}

void FlowModel::setFlowDescript(const QString &text)
{
    m_descript = text;
    if (text != m_loadedDescript) {
        m_changed = true;
        // The description is repeated in each row, so all rows must be rewritten together.
        for (Step &s : m_steps)
            s.link.IsModified = true;
    }
}

void FlowModel::storeOver(const QByteArray &stored)
{
    // The next save compares against this version, so overwriting is refused again if the flow has
    // changed once more since.
    m_read.setRead(stored);
    m_overwrite = true;
}

void FlowModel::save()
{
    const QString name = m_name.trimmed();
    if (name.isEmpty())
        throw Exception(QStringLiteral("流程名不能为空！"));
    const auto c = userConnection();
    const QString table = c->quote(FlowTable);
    const QString descript = m_descript.trimmed();

    // The work is done on a copy, because the loops below change names and marks before the
    // outcome is known.
    QList<Step> steps = m_steps;
    data::TransactionGuard transaction(*c);
    // Held before the name count and the version check, so that what they find is still true when
    // the rows are written.
    core::holdAgainstOtherWriters(*c, FlowTable);
    // Rows are keyed by flow name and step name: two flows under one name would mix their steps.
    if (name != m_loadedName
        && c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FlowName = ?").arg(table), {name}).toInt() != 0)
        throw Exception(QStringLiteral("流程【%1】已经存在，请换一个流程名。").arg(name));
    // A flow never loaded or saved has no stored version to compare.
    if (!m_loadedName.isEmpty()) {
        // Only over the flow as it was read: another program's save or delete since is refused.
        const StoredFlow now = readFlow(*c, m_loadedName);
        // The exception carries the version found now, and its last argument is true when no rows
        // are left.
        if (!m_read.matches(now.version))
            throw core::EDesignChanged(core::designChangedMessage(flowWhat(m_loadedName)), now.version, now.rows == 0);
    }
    if (m_overwrite) {
        // Stored over another program's version on purpose: the flow becomes this one, whole.
        c->execCommand(QStringLiteral("DELETE FROM %1 WHERE FlowName = ?").arg(table), {m_loadedName});
        // With the rows gone, an UPDATE would match nothing, so every live step is inserted.
        // Removed steps fall through to a DELETE that finds no row.
        for (Step &s : steps)
            s.link.IsNew = !s.link.IsDeleted;
    }
    for (Step &s : steps) {
        TLinkObject &l = s.link;
        // Tested before IsModified, since a new step may carry both marks and has no row to
        // update. A step added and removed again goes to the DELETE branch, which matches nothing.
        if (l.IsNew && !l.IsDeleted) {
            if (l.LinkName.isEmpty())
                l.LinkName = s.controlName;
            // LinkType is the literal 1, so 13 values fill 14 columns.
            c->execCommand(QStringLiteral("INSERT INTO %1 (FlowName, ControlName, LinkID, LinkName, LinkDescript, "
                                          "LinkCellID, LinkUser, LinkAdditUser, PrevLinkStr, NextLinkStr, LinkType, "
                                          "FlowDescript, LinkX, LinkY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)")
                               .arg(table),
                           {name, s.controlName, l.LinkID, l.LinkName, l.LinkDescript, l.LinkCellID, l.LinkUser,
                            l.LinkAdditUser, l.PrevLinkStr, l.NextLinkStr, descript, s.pos.x(), s.pos.y()});
        } else if (l.IsDeleted) {
            // Uses the loaded name, because a renamed flow's rows are still stored under the old
            // one.
            c->execCommand(QStringLiteral("DELETE FROM %1 WHERE FlowName = ? AND ControlName = ?").arg(table),
                           {m_loadedName, s.controlName.trimmed()});
        } else if (l.IsModified) {
            // SET takes the new flow name and WHERE the loaded one, which is how a rename carries
            // the rows over.
            c->execCommand(QStringLiteral("UPDATE %1 SET FlowName = ?, LinkID = ?, LinkName = ?, LinkDescript = ?, "
                                          "LinkCellID = ?, LinkUser = ?, LinkAdditUser = ?, PrevLinkStr = ?, "
                                          "NextLinkStr = ?, LinkType = 1, FlowDescript = ?, LinkX = ?, LinkY = ? "
                                          "WHERE FlowName = ? AND ControlName = ?")
                               .arg(table),
                           {name, l.LinkID, l.LinkName, l.LinkDescript, l.LinkCellID, l.LinkUser, l.LinkAdditUser,
                            l.PrevLinkStr, l.NextLinkStr, descript, s.pos.x(), s.pos.y(), m_loadedName,
                            s.controlName});
        }
    }
    // Read back before the commit, while the hold lasts. Read afterwards, it could include another
    // program's change and let the next save write over it unnoticed.
    const QByteArray written = readFlow(*c, name).version;
    transaction.commit();

    // Only now does the model take what was written: a failed save leaves every mark for the next try.
    m_steps.clear();
    for (Step &s : steps) {
        if (s.link.IsDeleted)
            continue;
        s.link.IsNew = s.link.IsModified = false;
        m_steps.append(s);
    }
    m_changed = false;
    m_overwrite = false;
    // Makes a second save without a reload compare against the rows just written.
    m_read.setRead(written);
    m_loadedName = m_name = name;
    m_loadedDescript = m_descript = descript;
}

void FlowModel::deleteLoaded()
{
    if (m_loadedName.isEmpty())
        return;
    const auto c = userConnection();
    data::TransactionGuard transaction(*c);
    core::holdAgainstOtherWriters(*c, FlowTable);
    const StoredFlow now = readFlow(*c, m_loadedName);
    // Tested ahead of the version, so a vanished flow raises EFlowGone instead of EDesignChanged.
    if (now.rows == 0)
        throw EFlowGone(QStringLiteral("%1已被其他程序删除。").arg(flowWhat(m_loadedName)));
    if (!m_read.matches(now.version))
        throw core::EDesignChanged(core::designChangedMessage(flowWhat(m_loadedName)), now.version);
    // Removes every row of the flow, whatever unsaved marks the steps carry.
    c->execCommand(QStringLiteral("DELETE FROM %1 WHERE FlowName = ?").arg(c->quote(FlowTable)), {m_loadedName});
    transaction.commit();
    // Reached only after the commit; a refused delete leaves the model as it was.
    clear();
}

QString FlowModel::what() const
{
    // The loaded name comes first because the stored rows keep it until a rename is saved.
    return flowWhat(m_loadedName.isEmpty() ? m_name.trimmed() : m_loadedName);
}

QList<QPair<QString, QString>> FlowModel::links() const
{
    QList<QPair<QString, QString>> lines;
    for (const Step &s : m_steps) {
        if (s.link.IsDeleted)
            continue;
        // Pairs run from the earlier step to the later one and take the names from the steps
        // found, not from the lists. So A naming "B" as next and B naming "a" as previous give the
        // same pair, which the check below can drop.
        for (const QString &p : splitLinkList(s.link.PrevLinkStr.trimmed()))
            if (const Step *from = step(p))
                lines.append({from->controlName, s.controlName});
        for (const QString &n : splitLinkList(s.link.NextLinkStr.trimmed()))
            if (const Step *to = step(n))
                lines.append({s.controlName, to->controlName});
    }
    // A pair named from both ends is one line.
    QList<QPair<QString, QString>> unique;
    for (const auto &l : lines)
        if (!unique.contains(l))
            unique << l;
    return unique;
}

} // namespace qiv::users
