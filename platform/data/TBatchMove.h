#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

Q_MOC_INCLUDE("platform/data/TTable.h")

class TDataSet;
class TTable;

// Copies the records of a source dataset onto the end of a destination table. Fields go by name,
// or as Mappings say ("Dest=Source", or one name for both); a record the destination refuses
// (a key it already has, a value it cannot take) is counted and skipped unless AbortOnKeyViol or
// AbortOnProblem ask to stop there, and then the error goes on to the caller. The counts describe
// the last Execute.
class TBatchMove : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AbortOnKeyViol READ AbortOnKeyViol WRITE SetAbortOnKeyViol)
    Q_PROPERTY(bool AbortOnProblem READ AbortOnProblem WRITE SetAbortOnProblem)
    Q_PROPERTY(QString ChangedTableName READ ChangedTableName WRITE SetChangedTableName)
    Q_PROPERTY(int CommitCount READ CommitCount WRITE SetCommitCount)
    Q_PROPERTY(TTable *Destination READ Destination WRITE SetDestination)
    Q_PROPERTY(QString KeyViolTableName READ KeyViolTableName WRITE SetKeyViolTableName)
    Q_PROPERTY(QStringList Mappings READ Mappings WRITE SetMappings)
    Q_PROPERTY(QString ProblemTableName READ ProblemTableName WRITE SetProblemTableName)
    Q_PROPERTY(int RecordCount READ RecordCount WRITE SetRecordCount)
    Q_PROPERTY(TDataSet *Source READ Source WRITE SetSource)
    Q_PROPERTY(bool Transliterate READ Transliterate WRITE SetTransliterate)

public:
    Q_INVOKABLE explicit TBatchMove(QObject *AOwner = nullptr);

    bool AbortOnKeyViol() const { return m_abortOnKeyViol; }
    void SetAbortOnKeyViol(bool value) { m_abortOnKeyViol = value; }
    bool AbortOnProblem() const { return m_abortOnProblem; }
    void SetAbortOnProblem(bool value) { m_abortOnProblem = value; }
    QString ChangedTableName() const { return m_changedTableName; }
    void SetChangedTableName(const QString &value) { m_changedTableName = value; }
    int CommitCount() const { return m_commitCount; }
    void SetCommitCount(int value) { m_commitCount = value; }
    TTable *Destination() const;
    void SetDestination(TTable *value);
    QString KeyViolTableName() const { return m_keyViolTableName; }
    void SetKeyViolTableName(const QString &value) { m_keyViolTableName = value; }
    QStringList Mappings() const { return m_mappings; }
    void SetMappings(const QStringList &value) { m_mappings = value; }
    QString ProblemTableName() const { return m_problemTableName; }
    void SetProblemTableName(const QString &value) { m_problemTableName = value; }
    // The most records to move; 0 for all.
    int RecordCount() const { return m_recordCount; }
    void SetRecordCount(int value) { m_recordCount = value; }
    TDataSet *Source() const;
    void SetSource(TDataSet *value);
    bool Transliterate() const { return m_transliterate; }
    void SetTransliterate(bool value) { m_transliterate = value; }

    int ChangedCount() const { return 0; } // records are appended, never changed in place
    int KeyViolCount() const { return m_keyViolCount; }
    int MovedCount() const { return m_movedCount; }
    int ProblemCount() const { return m_problemCount; }

    // Raises EDatabaseError when the source or destination is missing.
    void Execute();

private:
    QList<std::pair<QString, QString>> fieldPairs() const; // destination, source

    QPointer<TDataSet> m_source;
    QPointer<TDataSet> m_destination;
    QStringList m_mappings;
    QString m_changedTableName;
    QString m_keyViolTableName;
    QString m_problemTableName;
    int m_commitCount = 0;
    int m_recordCount = 0;
    int m_keyViolCount = 0;
    int m_movedCount = 0;
    int m_problemCount = 0;
    bool m_abortOnKeyViol = true;
    bool m_abortOnProblem = true;
    bool m_transliterate = true;
};
