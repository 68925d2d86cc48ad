#pragma once

#include "controls/BoundNodeTree.h"

#include "core/TAdvCell.h"

#include "platform/data/TADOQuery.h"
#include "platform/data/TQuery.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TDataSet;
class TQueryCell;

// The kind of a node of the SQL-bound tree, the value of its kind column.
enum TNodeType : quint8 { ntFold, ntTable, ntQuery, ntReport, ntChart, ntExe, ntWeb, ntNavigator, ntNull };

// "文件夹" to "空录入窗体" for the kinds 0 to 8 (the whole byte); empty for any other value.
QString NodeTypeCaption(quint8 kind);
// The cell class of the kind's low seven bits; nil above 8 or when the class is not registered.
TCellClass CellClassOfNodeType(quint8 kind);

// A node of the SQL-bound tree: its row's kind, update flag and display text, and the cell read
// from the row's blob. It frees the cell whose Parent it is.
class TSQLDBNode : public qiv::controls::BoundNode
{
    Q_OBJECT
    Q_PROPERTY(int NodeType READ NodeType WRITE SetNodeType)
    Q_PROPERTY(TAdvCell *Cell READ Cell WRITE SetCell)
    Q_PROPERTY(QString Info READ Info WRITE SetInfo)
    Q_PROPERTY(int Update READ Update WRITE SetUpdate)

public:
    explicit TSQLDBNode(const QString &caption = QString());
    ~TSQLDBNode() override;

    quint8 NodeType() const { return m_nodeType; }
    void SetNodeType(int Value) { m_nodeType = quint8(Value); }
    TAdvCell *Cell() const { return m_cell; }
    // Stores the reference only; LinkCell makes the node the cell's holder.
    void SetCell(TAdvCell *Value) { m_cell = Value; }
    QString Info() const { return m_info; }
    void SetInfo(const QString &Value) { m_info = Value; }
    int Update() const { return m_update; }
    void SetUpdate(int Value) { m_update = Value; }
    // The update flag's column as the tree read or last stored it, what a store of the flag
    // writes over.
    QString StoredUpdate() const { return m_storedUpdate; }
    void SetStoredUpdate(const QString &Value) { m_storedUpdate = Value; }
    // Copies the six members; the cell is shared, not duplicated.
    void Assign(QObject *Source) override;

    // Shows the record count after Info, remembering the suffix so that a write can take
    // exactly it off again.
    void showCount(int count);
    // The caption without the count suffix the tree put there.
    QString captionWithoutCount() const;

private:
    quint8 m_nodeType = 0;
    QPointer<TAdvCell> m_cell;
    QString m_info;
    int m_update = 0;
    QString m_storedUpdate;
    QString m_countSuffix;
};

// A tree over a table of query nodes: only query nodes hold children; selecting one runs its
// cell's query into the result query beside the tree and shows the record count in the caption.
// The last query a selection ran, with its parameter values, belongs to this tree alone.
class TCustomSQLDBTreeView : public qiv::controls::BoundNodeTree
{
    Q_OBJECT
    Q_PROPERTY(QString FieldType READ FieldType WRITE SetFieldType)
    Q_PROPERTY(QString FieldCell READ FieldCell WRITE SetFieldCell)
    Q_PROPERTY(TQuery *Query READ Query WRITE SetQuery)
    Q_PROPERTY(TADOQuery *AdoQuery READ AdoQuery WRITE SetAdoQuery)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(TSQLDBNode *Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(bool DesignMode READ DesignMode WRITE SetDesignMode)

public:
    explicit TCustomSQLDBTreeView(QWidget *parent = nullptr);

    QString FieldType() const { return m_fieldType; }
    void SetFieldType(const QString &Value);
    QString FieldCell() const { return m_fieldCell; }
    void SetFieldCell(const QString &Value);
    TQuery *Query() const { return m_query; }
    void SetQuery(TQuery *Value) { m_query = Value; }
    TADOQuery *AdoQuery() const { return m_adoQuery; }
    void SetAdoQuery(TADOQuery *Value) { m_adoQuery = Value; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &Value) { m_filter = Value; }
    TSQLDBNode *Selected() const;
    void SetSelected(TSQLDBNode *Value) { setSelectedNode(Value); }
    // While set, selecting a node does not run its query.
    bool DesignMode() const { return m_designMode; }
    void SetDesignMode(bool Value) { m_designMode = Value; }
    QString LastNodeSQL() const { return m_lastNodeSql; }
    QStringList LastNodeParams() const { return m_lastNodeParams; }

    TSQLDBNode *FindNode(int ANodeID) const;
    TSQLDBNode *SelectNode(int ANodeID);
    TSQLDBNode *GetNextNode(TSQLDBNode *ANode) const;
    TSQLDBNode *AddNode(TSQLDBNode *ANode, TNodeType ANodeType, const QString &ACaption);
    TSQLDBNode *AddChildNode(TSQLDBNode *ANode, TNodeType ANodeType, const QString &ACaption);
    TSQLDBNode *InsertNode(TSQLDBNode *ANode, TNodeType ANodeType, const QString &ACaption);
    TAdvCell *NewCell(TSQLDBNode *ANode, TCellClass AClass);
    virtual void LinkCell(TSQLDBNode *ANode, TAdvCell *ACell);
    void LoadNodeData(TSQLDBNode *ANode, bool ALocate);
    // Stores the node's row over the row as the tree read it (NodeRepository::saveRow with what
    // was read), or as a new row when the tree has not stored it yet; with WithCell its cell too.
    void SaveNodeRow(TSQLDBNode *ANode, bool WithCell);
    void SaveNodeCell(TSQLDBNode *ANode);
    bool DesignNode(TSQLDBNode *ANode);
    void RunNode(TSQLDBNode *ANode);
    QWidget *GetNodeForm(TSQLDBNode *ANode, bool IsReadOnly);
    // Runs this tree's last node query again and shows its count on the selected node.
    void RefreshNode();
    // Counts the records of every node's query and shows them in the captions.
    void Refresh();
    // The selection handler: the node's query runs into the result query.
    void NodeChanged(TSQLDBNode *N);

protected:
    qiv::controls::BoundNode *createNode() const override;
    qiv::core::NodeColumns nodeColumns() const override;
    qiv::core::NodeOrder childOrder() const override { return qiv::core::NodeOrder::ByKindThenDisplay; }
    bool fieldsValid() const override;
    qiv::controls::BoundNode *nodeFromRow(const qiv::core::NodeRow &row, qiv::controls::BoundNode *parent) override;
    bool descendsInto(const qiv::controls::BoundNode *node) const override;
    void loadNodeData(qiv::controls::BoundNode *node) override;
    bool deletesBranch(const qiv::controls::BoundNode *node) const override;
    bool acceptsPaste(const qiv::controls::BoundNode *target) const override;
    int pasteLevel(const qiv::controls::BoundNode *) const override { return -1; }
    bool acceptsDrag(const qiv::controls::BoundNode *target, Qt::KeyboardModifiers modifiers) const override;
    void saveAfterMove(qiv::controls::BoundNode *node) override;
    void saveAfterEdit(qiv::controls::BoundNode *node) override;
    void nodeChanged(qiv::controls::BoundNode *node) override;

private:
    TSQLDBNode *initNewNode(TSQLDBNode *node, TNodeType kind);
    // The node's cell as a query cell with SQL text; nullptr for any other cell.
    TQueryCell *queryCellOf(TSQLDBNode *node);
    TDataSet *resultQuery() const;
    static int countRecords(TDataSet &query);

    QString m_fieldType;
    QString m_fieldCell;
    QPointer<TQuery> m_query;
    QPointer<TADOQuery> m_adoQuery;
    QString m_filter;
    bool m_designMode = false;
    QString m_lastNodeSql;
    QStringList m_lastNodeParams;
};

// The SQL-bound tree as forms place it.
class TSQLDBTreeView : public TCustomSQLDBTreeView
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TSQLDBTreeView(QWidget *parent = nullptr);
};
