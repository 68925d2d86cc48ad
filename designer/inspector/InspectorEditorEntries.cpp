/*
 * Holds the program's single table of editor functions behind the inspector's buttons and fills it
 * with fallbacks that show a message and report no change. inspectorEditors() hands out a mutable
 * reference, so an entry assigned through it is what later callers run. missingEditors() builds a
 * fresh table on each call and leaves the installed one alone; assigning its result to the
 * installed table brings the fallbacks back.
 */
#include "designer/inspector/InspectorEditorEntries.h"

#include "platform/ui/MessageService.h"

namespace qiv::designer {

void reportMissingEditor(QWidget *parent, const QString &editorName)
{
    qiv::ui::messageBox(parent, QStringLiteral("inspector.editorMissing"),
                        QStringLiteral("“%1”编辑器尚未安装，无法编辑此属性。").arg(editorName),
                        QStringLiteral("属性编辑"), qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
}

// Gives each entry a callable, because calling an empty std::function throws. An entry added to
// the struct needs its fallback here too.
InspectorEditorEntries missingEditors()
{
    InspectorEditorEntries e;
    e.editCollection = [](QWidget *parent, QObject *, QObject *, const QString &) {
        reportMissingEditor(parent, QStringLiteral("集合"));
    };
    e.editListViewItems = [](QWidget *parent, QObject *) {
        reportMissingEditor(parent, QStringLiteral("列表视图"));
        return false;
    };
    e.editTreeViewItems = [](QWidget *parent, QObject *) {
        reportMissingEditor(parent, QStringLiteral("树视图"));
        return false;
    };
    e.editImageList = [](QWidget *parent, QObject *) {
        reportMissingEditor(parent, QStringLiteral("图像列表"));
        return false;
    };
    e.editStrings = [](QWidget *parent, QStringList &) {
        reportMissingEditor(parent, QStringLiteral("字符串列表"));
        return false;
    };
    e.editItems = [](QWidget *parent, QStringList &) {
        reportMissingEditor(parent, QStringLiteral("项目列表"));
        return false;
    };
    e.editPicture = [](QWidget *parent, QImage &) {
        reportMissingEditor(parent, QStringLiteral("图片"));
        return false;
    };
    // One entry serves many option sets, so the property's own name takes the place of a fixed
    // editor name.
    e.editOptions = [](QWidget *parent, const QString &propName, const QStringList &, QStringList &) {
        reportMissingEditor(parent, propName);
        return false;
    };
    e.selectDataSource = [](QWidget *parent, QObject *) -> TDataSource * {
        reportMissingEditor(parent, QStringLiteral("设定数据源"));
        return nullptr;
    };
    // Answers nothing rather than an empty name: an empty name counts as a cancel and clears the
    // field, nothing keeps it.
    e.selectDataField = [](QWidget *parent, const QString &, QObject *) -> std::optional<QString> {
        reportMissingEditor(parent, QStringLiteral("字段选择"));
        return std::nullopt;
    };
    e.selectAction = [](QWidget *parent, const QList<TBasicAction *> &) -> QObject * {
        reportMissingEditor(parent, QStringLiteral("动作选择"));
        return nullptr;
    };
    e.editGridFooters = [](QWidget *parent, TDataSet *, QObject *) {
        reportMissingEditor(parent, QStringLiteral("表格脚注"));
        return false;
    };
    return e;
}

InspectorEditorEntries &inspectorEditors()
{
    // Built on the first call only, so entries assigned later are not overwritten by the
    // fallbacks.
    static InspectorEditorEntries entries = missingEditors();
    return entries;
}

} // namespace qiv::designer
