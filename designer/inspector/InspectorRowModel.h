#pragma once

#include "platform/vcl/PublishedProperties.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

// One row of the inspector's property pages: a published property of an object (kind 0) or one
// element of a set property (kind 1), with the rows below it once it is expanded.
struct TInspectorRow
{
    enum Kind : quint8 { PropertyRow = 0, ElementRow = 1 };

    Kind kind = PropertyRow;
    int level = 0;
    // The object whose property the row shows; for an element row the owner of the set.
    QPointer<QObject> instance;
    qiv::vcl::PublishedProperty property;
    // An element row's bit in the set and its name.
    int element = 0;
    QString elementName;
    // The text last shown for the value, at most 75 characters.
    QString valueText;
    TInspectorRow *parent = nullptr;
    std::vector<std::unique_ptr<TInspectorRow>> children;
    bool expanded = false;
};

// The properties of one object as rows of a tree: every published property in declaration order,
// sets expanding into their elements and object values into their own properties. A value typed
// as text is written only when it fits the property's kind; otherwise the box beeps and the
// property keeps its value.
class InspectorRowModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, ValueColumn, ColumnCount };
    // How the value cell of a row is edited.
    enum EditorKind {
        TextEditor,     // typed
        ReadOnlyEditor, // shown only
        PickEditor,     // chosen from a list
        ButtonEditor    // "..." opens a dialog
    };
    // The longest value text a row keeps.
    static constexpr int maxValueText = 75;

    explicit InspectorRowModel(QObject *parent = nullptr);
    ~InspectorRowModel() override;

    // Shows the object's properties; nullptr shows none. The filter may hide a property.
    void setObject(QObject *object);
    QObject *object() const { return m_object; }
    // The form whose data sources, datasets and image lists the pick lists offer.
    void setDesignedForm(QObject *form) { m_designedForm = form; }
    QObject *designedForm() const { return m_designedForm; }
    // The component the tree has selected, whose data source gives the field names that DataField
    // and FieldName offer: a grid's column has none of its own. Unset: the shown object's.
    void setTreeComponent(QObject *component) { m_treeComponent = component; }
    std::function<bool(QObject *object, const QString &propName)> filterProperty;
    // Whether a row's object value has an editor of its own (a "..." button).
    std::function<bool(QObject *value)> hasPropertyEditor;
    // Whether the form's own "..." action serves the property of the object (a grid's Columns:
    // its footer editor); a row of the shown object with no editor of its own then gets "...".
    std::function<bool(QObject *object, const QString &propName)> hasFormAction;

    TInspectorRow *rowAt(const QModelIndex &index) const;
    QModelIndex indexOfProperty(const QString &name) const;
    // The value text of a row by the rules of its kind; "**Exception**" when it cannot be read.
    static QString valueText(const TInspectorRow &row);
    // The label: two blanks per level plus two, "+" or "- " for an expandable set or value
    // object, then the name.
    static QString labelText(const TInspectorRow &row);
    // The declared class name of an object row ("TFont", "TDataSource").
    static QString declaredClassName(const qiv::vcl::PublishedProperty &property);
    static bool isSetRow(const TInspectorRow &row);
    static bool isObjectRow(const TInspectorRow &row);
    static bool isEnumRow(const TInspectorRow &row);
    static bool isColorRow(const TInspectorRow &row);
    static bool isSkinEngineRow(const TInspectorRow &row);
    // The engine of the designed form's skin form "SeSkinForm1", nullptr when it has none.
    QObject *formSkinEngine() const;
    // The object an object row holds now, nullptr when none.
    static QObject *objectValue(const TInspectorRow &row);

    EditorKind editorKind(const QModelIndex &index) const;
    // Whether the row's "..." runs the form's action (rather than an editor of the row's own).
    bool runsFormAction(const QModelIndex &index) const;
    // The choices of a pick row, with the object each stands for (nullptr for names).
    QList<QPair<QString, QObject *>> pickList(const QModelIndex &index) const;
    // Writes the chosen entry of the pick list; false when it does not fit.
    bool applyPick(const QModelIndex &index, const QString &text, QObject *choice);
    // Writes a typed text by the row's kind; beeps and returns false when it does not fit (set
    // element rows never take text). An unchanged text writes nothing.
    bool commitText(const QModelIndex &index, const QString &text);
    // Steps an enumeration to its next value, after the highest to the lowest.
    bool stepEnumeration(const QModelIndex &index);
    // Toggles an element row's bit in its set.
    bool toggleElement(const QModelIndex &index);
    // Frees the rows below a row (collapsing it).
    void collapse(const QModelIndex &index);
    // Reads every shown value again.
    void refresh();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A value was written into the object.
    void valueWritten(QObject *object, const QString &propName);

private:
    const std::vector<std::unique_ptr<TInspectorRow>> &siblings(const TInspectorRow *parent) const;
    QModelIndex indexOfRow(const TInspectorRow *row, int column) const;
    void addPropertyRows(TInspectorRow *parent, QObject *instance, int level,
                         std::vector<std::unique_ptr<TInspectorRow>> &into) const;
    bool writeValue(TInspectorRow &row, const QVariant &value);
    void valueChanged(const QModelIndex &index);
    // Below an object row whose value changed, the rows of the old value are gone.
    void dropChildren(const QModelIndex &index);

    QPointer<QObject> m_object;
    QPointer<QObject> m_designedForm;
    QPointer<QObject> m_treeComponent;
    std::vector<std::unique_ptr<TInspectorRow>> m_rows;
};
