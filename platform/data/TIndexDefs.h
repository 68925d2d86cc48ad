#pragma once

#include "platform/data/DbTypes.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TDataSet;
class TIndexDefs;

// One index of a table or client dataset: its name, its fields (";"-separated) and options.
class TIndexDef : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Fields READ Fields WRITE SetFields)
    Q_PROPERTY(QString CaseInsFields READ CaseInsFields WRITE SetCaseInsFields)
    Q_PROPERTY(QString DescFields READ DescFields WRITE SetDescFields)
    Q_PROPERTY(QString Expression READ Expression WRITE SetExpression)
    Q_PROPERTY(QString Source READ Source WRITE SetSource)
    Q_PROPERTY(int GroupingLevel READ GroupingLevel WRITE SetGroupingLevel)
    Q_PROPERTY(TIndexOptions Options READ Options WRITE SetOptions)

public:
    TIndexDef(TIndexDefs *Owner, const QString &Name, const QString &Fields, TIndexOptions Options);

    QString Name() const { return m_name; }
    void SetName(const QString &value) { m_name = value; }
    QString Fields() const { return m_fields; }
    void SetFields(const QString &value) { m_fields = value; }
    QString CaseInsFields() const { return m_caseInsFields; }
    void SetCaseInsFields(const QString &value) { m_caseInsFields = value; }
    QString DescFields() const { return m_descFields; }
    void SetDescFields(const QString &value) { m_descFields = value; }
    QString Expression() const { return m_expression; }
    void SetExpression(const QString &value) { m_expression = value; }
    QString Source() const { return m_source; }
    void SetSource(const QString &value) { m_source = value; }
    int GroupingLevel() const { return m_groupingLevel; }
    void SetGroupingLevel(int value) { m_groupingLevel = value; }
    TIndexOptions Options() const { return m_options; }
    void SetOptions(TIndexOptions value) { m_options = value; }
    QString FieldExpression() const { return m_expression.isEmpty() ? m_fields : m_expression; }
    // Copies name, fields, options, expression, source and grouping level.
    void Assign(const TIndexDef *Source);

private:
    QString m_name;
    QString m_fields;
    QString m_caseInsFields;
    QString m_descFields;
    QString m_expression;
    QString m_source;
    int m_groupingLevel = 0;
    TIndexOptions m_options;
};

class TIndexDefs : public QObject
{
    Q_OBJECT

public:
    explicit TIndexDefs(TDataSet *ADataSet);

    TDataSet *DataSet() const { return m_dataSet; }
    int Count() const { return int(m_items.size()); }
    TIndexDef *Items(int Index) const;
    void Add(const QString &Name, const QString &Fields, TIndexOptions Options);
    TIndexDef *AddIndexDef();
    // Raises EDatabaseError when no index has the name.
    TIndexDef *Find(const QString &Name) const;
    int IndexOf(const QString &Name) const;
    // The index whose fields begin with the given ones; raises when there is none.
    TIndexDef *FindIndexForFields(const QString &Fields) const;
    // The same, or nullptr; with caseInsensitive only indexes that ignore case.
    TIndexDef *GetIndexForFields(const QString &Fields, bool CaseInsensitive) const;
    void GetItemNames(QStringList &List) const;
    void Clear();
    // Frees the definition at Index; raises outside the list.
    void Delete(int Index);
    // Puts the item at From at To, the others keeping their order.
    void Move(int From, int To);
    void Update() {}
    bool Updated() const { return true; }

private:
    TDataSet *m_dataSet;
    QList<TIndexDef *> m_items;
};
