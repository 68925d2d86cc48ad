#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QImage;
class QObject;
class QWidget;
class TBasicAction;
class TDataSet;
class TDataSource;

namespace qiv::designer {

// The editors that the inspector's "..." buttons, double-clicks and tree menu open, one entry
// each. Every entry starts as a stand-in that tells the user, by name, that the editor is not
// part of this build; app/ assigns the real ones at start-up (one line per editor), tests their
// own answers. An entry returns whether the user accepted; on cancel nothing is changed.
struct InspectorEditorEntries
{
    // The collection of a component's property (grid columns, status bar panels); the editor
    // lists the items and shows the chosen one on the inspector's attached pages.
    std::function<void(QWidget *inspectorWindow, QObject *component, QObject *collection, const QString &editorName)>
        editCollection;
    std::function<bool(QWidget *parent, QObject *listView)> editListViewItems;
    std::function<bool(QWidget *parent, QObject *treeView)> editTreeViewItems;
    std::function<bool(QWidget *parent, QObject *imageList)> editImageList;
    // The lines of a string list value ("String List Editor").
    std::function<bool(QWidget *parent, QStringList &lines)> editStrings;
    // A control's "Items" ("String List editor" of the button actions).
    std::function<bool(QWidget *parent, QStringList &items)> editItems;
    std::function<bool(QWidget *parent, QImage &picture)> editPicture;
    // An option set of the targets' property, by its member names: the checked ones in, the
    // chosen ones out.
    std::function<bool(QWidget *parent, const QString &propName, const QStringList &members, QStringList &checked)>
        editOptions;
    std::function<TDataSource *(QWidget *parent, QObject *form)> selectDataSource;
    // The field of the named data source on the form: an empty name when the user cancels,
    // nothing when no chooser answered (the value then stays).
    std::function<std::optional<QString>(QWidget *parent, const QString &dataSourceName, QObject *form)>
        selectDataField;
    // One of the actions, or none after "取消" (which clears the targets' Action).
    std::function<QObject *(QWidget *parent, const QList<TBasicAction *> &actions)> selectAction;
    // The columns and footers of a grid over the dataset.
    std::function<bool(QWidget *parent, TDataSet *dataSet, QObject *grid)> editGridFooters;
};

// The installed entries.
InspectorEditorEntries &inspectorEditors();
// The stand-ins, every entry telling that its editor is missing.
InspectorEditorEntries missingEditors();
// The message of a missing editor ("inspector.editorMissing").
void reportMissingEditor(QWidget *parent, const QString &editorName);

} // namespace qiv::designer
