// The call-out check's fixture: read by scripts/callout-check.py --self-test, never compiled.

#include <QtCore/QAbstractListModel>
#include <QtWidgets/QTreeWidget>

#include <functional>

using TNotifyEvent = std::function<void(QObject *Sender)>;

class Picker : public QTreeWidget
{
    Q_OBJECT

public:
    explicit Picker(QWidget *parent = nullptr);
    void Expand();
    void paint(); // our own, no override: called by our code only
    void fill(QMenu *menu);
    void rebuild();
    void askUser();
    void askUserChecked();
    // Filled in by a subclass in another file.
    virtual void shown();

    TNotifyEvent OnChange;
    std::function<void(QObject *Sender, int Index)> OnExpanded;
    std::function<void(const QString &text)> onChoose;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void expanded(int index);
    void told();
};

class PickerModel : public QAbstractListModel
{
public:
    QVariant data(const QModelIndex &index, int role) const override;
    int rowCount(const QModelIndex &parent) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    TNotifyEvent OnGetText;
};

class Fresh : public QObject
{
public:
    Fresh();
    TNotifyEvent OnChange;
};


#include "platform/ui/Guarded.h"

Picker::Picker(QWidget *parent) : QTreeWidget(parent)
{
    connect(this, &QTreeWidget::itemExpanded, this, [this] {
        OnExpanded(this, 0); // 应报
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { qiv::ui::guarded(this, [this] { OnChange(this); }); });
    connect(this, &QTreeWidget::itemActivated, this, [this] {
        try {
            OnChange(this);
        } catch (const std::exception &) {
        }
    });
    // Through a function of the class, with and without the guard.
    connect(this, &QTreeWidget::itemClicked, this, [this] { told(); }); // 应报
    connect(this, &QTreeWidget::itemPressed, this, [this] { qiv::ui::guarded(this, [this] { told(); }); });
    connect(this, &QTreeWidget::itemEntered, this, &Picker::expanded); // 应报
    // A native relay is a handler as well.
    connect(this, &QTreeWidget::itemChanged, this, [this] { onChoose(QString()); }); // 应报
    // A connect made by a function that a slot calls is reported where it is, not at the slot.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &Picker::rebuild);
    // A new object has no handler yet.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [] { delete new Fresh; });
    // Through a virtual a subclass in another file overrides.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { shown(); }); // 应报
}

void Picker::Expand()
{
    // Called by our code: an error reaches our caller.
    OnExpanded(this, 1);
}

void Picker::paint() { OnChange(this); }

void Picker::fill(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this] { Expand(); }); // 应报
}

void Picker::rebuild() { fill(nullptr); }

void Picker::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeWidget::currentChanged(current, previous);
    if (OnChange)
        OnChange(this); // 应报
}

// From the event loop through QApplication::notify, Qt's frames between.
void Picker::mousePressEvent(QMouseEvent *event)
{
    OnChange(this); // 应报
    QTreeWidget::mousePressEvent(event);
}

void Picker::mouseReleaseEvent(QMouseEvent *event)
{
    qiv::ui::guarded(this, [this] { OnChange(this); });
    QTreeWidget::mouseReleaseEvent(event);
}

bool Picker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        told(); // 应报
    return QTreeWidget::eventFilter(watched, event);
}

void Picker::shown() {}

// Every loop passes the one check first; an SQL statement's exec runs no loop.
void Picker::askUser()
{
    QDialog dialog;
    dialog.exec(); // 应报
    QMenu menu;
    menu.exec(QCursor::pos()); // 应报
    QSqlQuery query;
    query.exec();
}

void Picker::askUserChecked()
{
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    QDialog dialog;
    dialog.exec();
}

void Picker::expanded(int index) { OnExpanded(this, index); }

void Picker::told()
{
    if (OnChange)
        OnChange(this);
}

QVariant PickerModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && OnGetText)
        OnGetText(nullptr); // 应报
    return {};
}

// Caught, the handler may still start a loop inside the model's work.
int PickerModel::rowCount(const QModelIndex &parent) const
{
    qiv::ui::guarded(nullptr, [this] { OnGetText(nullptr); }); // 应报
    return 0;
}

Qt::ItemFlags PickerModel::flags(const QModelIndex &index) const
{
    const qiv::ui::QtWork asking("列表正在取数据");
    qiv::ui::guarded(nullptr, [this] { OnGetText(nullptr); });
    return Qt::ItemIsEnabled;
}

QVariant PickerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    QDialog dialog;
    dialog.exec(); // 应报
    return {};
}

Fresh::Fresh()
{
    if (OnChange)
        OnChange(this);
}
