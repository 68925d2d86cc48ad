#pragma once

#include "platform/data/TDataSource.h"
#include "platform/widgets/vcl/TBasicAction.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class QAction;
class TDataSet;

// A record command on the dataset of its data source: move, insert, edit, post, cancel, delete or
// refresh. Update enables it as the dataset's state allows; Execute runs a script's OnExecute when
// one is assigned and the command itself otherwise, and nothing while the action is disabled.
// Buttons and menus show it through its Qt action (qaction()), which follows its caption, hint,
// enabled and visible state; choosing that runs Execute, its errors shown above the owner.
class TDataSetAction : public TBasicAction
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)

public:
    explicit TDataSetAction(QObject *AOwner = nullptr);

    QString Caption() const;
    void SetCaption(const QString &value);
    QString Hint() const;
    void SetHint(const QString &value);
    bool Enabled() const;
    void SetEnabled(bool value);
    bool Visible() const;
    void SetVisible(bool value);
    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *value) { m_dataSource = value; }
    QAction *qaction() const override { return m_action; }

    bool Execute() override;
    bool Update() override;
    // The data source's dataset, and only that.
    bool HandlesTarget(QObject *Target) override;
    void UpdateTarget(QObject *Target) override;
    void ExecuteTarget(QObject *Target) override;

signals:
    // Around the command on the dataset (not around a script's OnExecute).
    void executing(TDataSet *dataSet);
    void executed(TDataSet *dataSet);

protected:
    // Whether the command can run on an open dataset now, and the command.
    virtual bool enabledOn(TDataSet &dataSet) const = 0;
    virtual void runOn(TDataSet &dataSet) = 0;
    // Whether the command did its work, for Execute's result: a step off the last record (or
    // before the first) moves nothing, so that "while DataSetNext1.Execute do" ends on the last.
    virtual bool ranOn(const TDataSet &) const { return true; }

private:
    TDataSet *targetDataSet() const;

    QAction *m_action = nullptr;
    QPointer<TDataSource> m_dataSource;
};

// The ten commands, as the record buttons of the node forms order them.
class TDataSetFirst : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetFirst(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};

class TDataSetPrior : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetPrior(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
    bool ranOn(const TDataSet &dataSet) const override;
};

class TDataSetNext : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetNext(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
    bool ranOn(const TDataSet &dataSet) const override;
};

class TDataSetLast : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetLast(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};

class TDataSetInsert : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetInsert(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};

class TDataSetEdit : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetEdit(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};

class TDataSetPost : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetPost(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};

class TDataSetCancel : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetCancel(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};

class TDataSetDelete : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetDelete(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};

class TDataSetRefresh : public TDataSetAction
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDataSetRefresh(QObject *AOwner = nullptr) : TDataSetAction(AOwner) {}

protected:
    bool enabledOn(TDataSet &dataSet) const override;
    void runOn(TDataSet &dataSet) override;
};
