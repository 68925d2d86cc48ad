/*
 * Connects the inspector's editor table to the real dialogs. installInspectorEditors() overwrites
 * the entries with small adapters that cast the given object to the type a dialog needs, run the
 * dialog and turn its answer into the result the table promises. Tree and list items are edited as
 * data and written back only after the user accepts, while option sets are translated between
 * member names and a 32-bit mask. An object of the wrong type is answered like a cancel, except
 * that an unknown collection gets a message.
 */
#include "designer/inspector/InspectorEditors.h"

#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/TInspectorFm.h"

#include "designer/editors/TCollEditor.h"
#include "designer/editors/TFlagSetForm.h"
#include "designer/editors/TImageListedit.h"
#include "designer/editors/TItemEditDlg.h"
#include "designer/editors/TListViewEditorFrm.h"
#include "designer/editors/TSetDataSourceForm.h"
#include "designer/editors/TSetFooterForm.h"
#include "designer/editors/TTImageDlg.h"
#include "designer/editors/TTreeViewEditFrm.h"
#include "designer/editors/Tf_StrListEd.h"

#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/ViewItemsData.h"
#include "platform/widgets/vcl/TImageList.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QPointer>
#include <QtWidgets/QTreeWidget>

namespace qiv::designer {

namespace {

bool editTreeView(QWidget *parent, QObject *object)
{
    auto *tree = qobject_cast<TTreeView *>(object);
    if (!tree)
        return false;
    // The tree may be deleted while its dialog is open. The guard then turns null, and the check
    // below keeps setTreeNodes() from writing to a dead object.
    QPointer<TTreeView> guard(tree);
    const std::optional<QList<TreeNodeData>> edited = EditTreeViewItems(qiv::controls::treeNodes(tree), parent);
    if (!edited || !guard)
        return false;
    qiv::controls::setTreeNodes(tree, *edited);
    return true;
}

bool editListView(QWidget *parent, QObject *object)
{
    auto *list = qobject_cast<TListView *>(object);
    if (!list)
        return false;
    QPointer<TListView> guard(list);
    // The dialog works on item data, not on the control, so a cancel (no value) leaves the list
    // view as it was.
    const std::optional<QList<ListItemData>> edited = EditListViewItems(qiv::controls::listItems(list), parent);
    if (!edited || !guard)
        return false;
    qiv::controls::setListItems(list, *edited);
    return true;
}

// The dialog of an option set: the known set of that property whose flags the members name, or,
// for a set no dialog knows, one made from the members themselves.
FlagSetKind kindFor(const QString &propName, const QStringList &members)
{
    const FlagSetKind *known = nullptr;
    if (propName == QLatin1String("OptionsEh"))
        known = &gridEhOptionsKind();
    else if (propName == QLatin1String("VisibleButtons"))
        known = &navigatorButtonsKind();
    else if (propName == QLatin1String("Options"))
        known = members.contains(QStringLiteral("boMonoDisplay")) ? &buttonOptionsKind() : &gridOptionsKind();
    // The property name alone does not settle the dialog: at least one of its flags must also be
    // among the members. Otherwise an unrelated property that happens to be called "Options" would
    // open with flags it does not have.
    if (known) {
        for (const QString &flag : known->flags) {
            if (members.contains(flag))
                return *known;
        }
    }
    // The members themselves become the flags, so bit k stands for member k.
    return FlagSetKind{QStringLiteral("设置") + propName, propName, members};
}

bool editOptionSet(QWidget *parent, const QString &propName, const QStringList &members, QStringList &checked)
{
    const FlagSetKind kind = kindFor(propName, members);
    // Bit k of the mask stands for kind.flags[k]. With flags A, B, C and A and C checked, the mask
    // is 1 + 4 = 5. Flags from index 32 on get no bit, since shifting a 32-bit value that far is
    // undefined.
    quint32 set = 0;
    for (int k = 0; k < kind.flags.size() && k < 32; ++k) {
        if (checked.contains(kind.flags.at(k)))
            set |= 1u << k;
    }
    if (!editFlagSet(kind, set, nullptr, parent))
        return false;
    // Members the dialog does not show keep their state.
    QStringList result;
    // Walking the members keeps their order in the result and drops checked names that are not
    // members. If the dialog turns the mask 5 of A, B, C into 4, only C is left.
    for (const QString &member : members) {
        const int k = int(kind.flags.indexOf(member));
        // A member with a bit takes the dialog's answer. One the dialog does not know (k is -1) or
        // whose index is 32 or more takes its old state from checked.
        const bool on = k >= 0 && k < 32 ? (set & (1u << k)) != 0 : checked.contains(member);
        if (on)
            result << member;
    }
    // Assigned after the loop, because the loop still reads the old states from checked.
    checked = result;
    return true;
}

void editCollection(QWidget *window, QObject *component, QObject *collection, const QString &editorName)
{
    // Null means that the collection editor has no way to edit this type of collection.
    std::unique_ptr<EditedCollection> edited = editedCollectionOf(collection);
    if (!edited) {
        qiv::ui::messageBox(window, QStringLiteral("inspector.collectionUnknown"),
                            QStringLiteral("“%1”的项目不能在集合编辑器中编辑。").arg(editorName),
                            QStringLiteral("属性编辑"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
        return;
    }
    // A window that is not a TInspectorFm gives a null pointer, and the hooks then do nothing.
    // They hold the QPointer by value, so they may outlive this call and even the inspector.
    QPointer<TInspectorFm> inspector(qobject_cast<TInspectorFm *>(window));
    CollectionInspector hooks;
    hooks.showItem = [inspector](QObject *item) {
        if (inspector)
            inspector->ShowCollectionItem(item);
    };
    hooks.showComponent = [inspector](QObject *shown) {
        if (inspector)
            inspector->ShowObject(shown);
    };
    // Hands the edited collection over to the editor; edited must not be used after this.
    EditCollection(window, component, std::move(edited), editorName, hooks);
}

} // namespace

void installInspectorEditors(InspectorEditorEntries &entries)
{
    entries.editCollection = editCollection;
    entries.editListViewItems = editListView;
    entries.editTreeViewItems = editTreeView;
    entries.editImageList = [](QWidget *parent, QObject *imageList) {
        auto *list = qobject_cast<TImageList *>(imageList);
        // A failed cast returns false before any dialog opens.
        return list && EditImageList(list, parent);
    };
    entries.editStrings = [](QWidget *parent, QStringList &lines) { return ::EditStringsProperty(lines, parent); };
    entries.editItems = [](QWidget *, QStringList &items) { return ExecuteItemEditDlg(items); };
    entries.editPicture = [](QWidget *parent, QImage &picture) { return ::EditPictureProperty(picture, parent); };
    entries.editOptions = editOptionSet;
    entries.selectDataSource = [](QWidget *, QObject *form) { return SelectDataSource(nullptr, form); };
    // Cancel answers an empty name, which clears the field of the targets.
    entries.selectDataField = [](QWidget *, const QString &dataSourceName, QObject *form) -> std::optional<QString> {
        return SelectDataField(dataSourceName, nullptr, form).value_or(QString());
    };
    entries.selectAction = [](QWidget *, const QList<TBasicAction *> &actions) -> QObject * { return SelectAction(actions); };
    entries.editGridFooters = [](QWidget *, TDataSet *dataSet, QObject *grid) {
        auto *qivGrid = qobject_cast<TQivDBGrid *>(grid);
        // Needs both a TQivDBGrid and a dataset; if either is missing the answer is false and no
        // dialog opens.
        return qivGrid && dataSet && EditGridFooters(dataSet, qivGrid);
    };
}

} // namespace qiv::designer
