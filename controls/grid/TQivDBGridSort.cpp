// The title buttons, sorting and mouse handling of TQivDBGrid.
#include "controls/grid/TQivDBGrid.h"

#include "platform/widgets/db/IndexChoice.h"
#include "platform/widgets/db/SortSql.h"
#include "platform/data/ChineseCollation.h"
#include "platform/data/SortColumn.h"
#include "platform/data/SqlConnection.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TField.h"
#include "platform/data/TIndexDefs.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/text/BuildSize.h"

#include <QtCore/QScopedValueRollback>

#include <type_traits>

namespace {

// Replaces a query's text, reopens it and goes back to the record that was current; a text the
// database refuses puts the old one back. Returns whether the new text is in force.
template <class Query>
bool reopenWith(Query *query, const QString &sql, const QString &oldSql)
{
    const TBookmark mark = query->GetBookmark();
    query->DisableControls();
    bool applied = true;
    try {
        query->SetSQL(sql.split(QLatin1Char('\n')));
        query->Open();
        if (!mark.isEmpty() && query->BookmarkValid(mark))
            query->GotoBookmark(mark);
    } catch (const std::exception &) {
        applied = false;
        try {
            query->SetSQL(oldSql.split(QLatin1Char('\n')));
            query->Open();
        } catch (const std::exception &) {
            // The old text failed too: the query stays closed, as the database left it.
        }
    }
    query->EnableControls();
    return applied;
}

// What follows the field's name in an ORDER BY so that its text orders as Chinese users expect on
// the dataset's database; empty for other fields, and where the connection cannot be had.
template <class DataSet>
QString collationOf(TField *field, DataSet *dataSet)
{
    if (!qiv::data::collatesAsText(field->DataType()))
        return QString();
    try {
        if constexpr (std::is_same_v<DataSet, TQuery>) {
            TDatabase *db = dataSet->Database();
            return db && db->Connected() ? db->sqlConnection()->textCollation() : QString();
        } else {
            return dataSet->sqlConnection()->textCollation();
        }
    } catch (const std::exception &) {
        return QString();
    }
}

// Whether the table is read ascending by the field alone, so that the same title again turns the
// order round.
bool sortedAscendingBy(const TADOTable &table, const QString &fieldName)
{
    try {
        const QList<qiv::data::SortColumn> sort = table.sortColumns();
        if (sort.isEmpty())
            return table.IndexFieldNames().compare(fieldName, Qt::CaseInsensitive) == 0;
        return sort.size() == 1 && !sort.front().descending && sort.front().name.compare(fieldName, Qt::CaseInsensitive) == 0;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

void TQivDBGrid::SetTitlesState(int Index, bool Value)
{
    if (Index < 0)
        return;
    if (Index >= m_titlesState.size()) {
        qiv::text::checkBuildSize(qint64(Index) + 1, "列表");
        m_titlesState.resize(Index + 1, false);
    }
    if (m_titleBtn == tbOneFix || m_titleBtn == tbTraceSelect) {
        for (int i = 0; i < m_titlesState.size(); ++i) {
            if (m_titlesState[i] && i != Index) {
                m_titlesState[i] = false;
                viewport()->update(CellRect(i + IndicatorOffset(), 0));
            }
        }
    }
    if (m_titleBtn == tbDisallowAllUp && !Value) {
        bool otherDown = false;
        for (int i = 0; i < m_titlesState.size(); ++i)
            otherDown = otherDown || (i != Index && m_titlesState[i]);
        if (otherDown)
            m_titlesState[Index] = false;
    } else {
        m_titlesState[Index] = Value;
    }
    viewport()->update(CellRect(Index + IndicatorOffset(), 0));
}

void TQivDBGrid::SetSortFieldName(const QString &Value)
{
    if (!DataLink()->Active())
        return;
    if (m_designing) {
        m_sortFieldName = Value;
        return;
    }
    TDataSet *ds = dataSet();
    TField *field = ds ? ds->FindField(Value) : nullptr;
    if (SortByField(field, true))
        m_sortFieldName = Value;
    viewport()->update();
}

bool TQivDBGrid::SortByField(TField *Field, bool Apply)
{
    if (!Field || Field->Calculated() || Field->FieldKind() != fkData || !Field->DataSet())
        return false;
    clearSelectedRows();
    m_ascending = true;
    // Names are read now: reopening frees the fields the dataset made for itself.
    const QString fieldName = Field->FieldName();
    TDataSet *ds = Field->DataSet();
    const auto bySql = [&](const QString &oldSql, auto *query) {
        const qiv::controls::SortedSql sorted = qiv::controls::orderBy(oldSql, fieldName, collationOf(Field, query));
        m_ascending = !sorted.descending;
        QString sql = sorted.sql;
        bool allow = true;
        if (OnSort)
            OnSort(Field, oldSql, sql, allow);
        if (!allow)
            return false;
        if (!Apply)
            return true;
        const bool applied = reopenWith(query, sql, oldSql);
        if (!applied)
            m_ascending = true;
        return applied;
    };
    if (auto *query = qobject_cast<TQuery *>(ds))
        return bySql(query->Text(), query);
    if (auto *query = qobject_cast<TADOQuery *>(ds))
        return bySql(query->Text(), query);
    // A database that orders by any column takes the field as the index field list; a table of
    // another kind, and a client dataset with an index on the field, choose one of their indexes.
    QString name = fieldName;
    bool allow = true;
    const auto byIndex = [&](auto *table) {
        const qiv::controls::IndexChoice choice =
            qiv::controls::findIndexFor(*table->IndexDefs(), table->IndexName(), fieldName);
        name = choice.name;
        allow = !name.isEmpty();
        if (OnSort)
            OnSort(Field, QString(), name, allow);
        if (!allow || name.isEmpty())
            return false;
        m_ascending = choice.ascending;
        if (Apply)
            table->SetIndexName(name);
        return true;
    };
    if (auto *table = qobject_cast<TTable *>(ds)) {
        if (table->Database() && table->Database()->IsSQLBased()) {
            if (Apply)
                table->SetIndexFieldNames(name);
            return true;
        }
        return byIndex(table);
    }
    if (auto *table = qobject_cast<TADOTable *>(ds)) {
        // Ordered through Sort, not the index fields, which a detail table links to its master
        // by. A table already ascending by the field is ordered descending, as a query is.
        const bool descending = sortedAscendingBy(*table, fieldName);
        if (name.contains(QLatin1Char(' ')))
            name = QLatin1Char('[') + name + QLatin1Char(']');
        if (descending)
            name += QLatin1String(" DESC");
        if (OnSort)
            OnSort(Field, QString(), name, allow);
        if (!allow || name.isEmpty())
            return false;
        if (Apply) {
            try {
                table->SetSort(name);
            } catch (const std::exception &) {
                // Refused (a name that is no field): the order stays as it was.
                return false;
            }
        }
        m_ascending = !descending;
        return true;
    }
    if (auto *client = qobject_cast<TClientDataSet *>(ds)) {
        if (!qiv::controls::findIndexFor(*client->IndexDefs(), client->IndexName(), fieldName).name.isEmpty())
            return byIndex(client);
        if (OnSort)
            OnSort(Field, QString(), name, allow);
        if (!allow || name.isEmpty())
            return false;
        if (Apply)
            client->SetIndexFieldNames(name);
        return true;
    }
    return true;
}

void TQivDBGrid::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    if (columnBorderAt(X, Y) >= 0) {
        if (Double) {
            const QPoint cell = MouseCoord(X - 4, Y);
            BestFitColumn(QPoint(cell.x(), 0), true);
        } else {
            baseMouseDown(Button, Shift, X, Y, Double);
        }
        return;
    }
    const QPoint cell = MouseCoord(X, Y);
    if (Double) {
        if (cell.y() >= TitleOffset())
            baseMouseDown(Button, Shift, X, Y, Double);
        return;
    }
    m_leftOnTitle = Button == Qt::LeftButton;
    if (TitleOffset() && cell.y() == 0 && cell.x() == 0 && IndicatorOffset() && Button == Qt::LeftButton
        && m_runTimePropEditor) {
        m_indicatorPressed = true;
        viewport()->update(CellRect(0, 0));
    }
    const bool onTitle = TitleOffset() && cell.y() == 0 && cell.x() >= IndicatorOffset();
    if (m_titleBtn != tbNone && DataLink()->Active() && onTitle && !m_designing
        && titleButtonEnabled(GetPureColumn(X, Y))) {
        Qt::MouseButton passed = Button;
        if (Options().contains(dgColumnResize))
            passed = Button == Qt::RightButton ? Qt::LeftButton : Qt::RightButton;
        if (Button == Qt::LeftButton) {
            m_pressedTitle = cell.x();
            m_pressedDataColumn = GetPureColumn(X, Y);
            if (m_titleBtn != tbTraceSelect)
                SetTitlesState(m_pressedDataColumn, !TitlesState(m_pressedDataColumn).toBool());
        }
        if (OnTitleMouseDown)
            OnTitleMouseDown(this, passed, Shift, X, Y);
        baseMouseDown(passed, Shift, X, Y, false);
        return;
    }
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
    // Over several chosen rows the menu opens at the press, before anything could move the
    // record or drop the choice, so that its commands act on all of them.
    if (Button == Qt::RightButton && !(Shift & Qt::ControlModifier) && PopupMenu()
        && Options().contains(dgMultiSelect) && SelectedRows().size() >= 2) {
        popupMenuAt(QPoint(X, Y));
        return;
    }
    if (DataLink()->Active() && m_internalDrag && Button == Qt::LeftButton && cell.x() >= IndicatorOffset()
        && cell.y() >= TitleOffset()) {
        if (Options().contains(dgMultiSelect) && !(Shift & Qt::ControlModifier)) {
            TDataSet *ds = dataSet();
            const int position = ds->RecNo() - 1 - DataLink()->ActiveRecord() + (cell.y() - TitleOffset());
            if (positionSelected(position)) {
                armRecordDrag();
                return;
            }
        }
        baseMouseDown(Button, Shift, X, Y, false);
        armRecordDrag();
        return;
    }
    baseMouseDown(Button, Shift, X, Y, false);
}

void TQivDBGrid::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    const bool wasSizing = columnSizing();
    baseMouseUp(Button, Shift, X, Y);
    if (m_indicatorPressed) {
        m_indicatorPressed = false;
        viewport()->update(CellRect(0, 0));
    }
    if (wasSizing) {
        if (m_multiCaption)
            UpdateTitleHeight();
        viewport()->update();
    }
    const QPoint cell = MouseCoord(X, Y);
    if (m_leftOnTitle && m_pressedTitle >= 0 && cell.y() == 0 && cell.x() == m_pressedTitle && TitleOffset()
        && m_titleBtn == tbSorted && DataLink()->Active()) {
        if (TColumn *column = m_columns->Items(m_pressedDataColumn))
            SetSortFieldName(column->FieldName());
    }
    if (m_pressedTitle >= 0 && (m_titleBtn == tbSorted || m_titleBtn == tbDownUp))
        SetTitlesState(m_pressedDataColumn, false);
    m_pressedTitle = -1;
    m_leftOnTitle = false;
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}
