#include "designer/palette/PalettePrototypes.h"

#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TExplorerButton.h"
#include "platform/text/Exception.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <utility>

namespace qiv::designer {

namespace {

using Assignments = QList<std::pair<const char *, QVariant>>;

struct Prototype
{
    const char *className;
    QSize size;
    Assignments values;
};

// TColor values the prototypes store.
constexpr int clBtnFace = int(0x8000000Fu);
constexpr int clHighlight = int(0x8000000Du);
constexpr int clNavy = 0x800000;
constexpr int clWhite = 0xFFFFFF;
constexpr int clRed = 0x0000FF;

QFont songTi12()
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    return f;
}

// Keyed by prototype name; sizes default to 50 x 50.
const QList<std::pair<QString, Prototype>> &prototypes()
{
    static const QList<std::pair<QString, Prototype>> table = [] {
        const QSize box(50, 50);
        const QSize edit(50, 20);
        QList<std::pair<QString, Prototype>> t;
        auto add = [&t](const char *name, Prototype p) { t.append({QString::fromLatin1(name), p}); };
        // 基本控件
        add("Dpst_TLabel", {"TLabel", QSize(66, 12), {{"AutoSize", false}}});
        add("Dpst_TButton", {"TButton", box, {}});
        add("Dpst_TEdit", {"TEdit", edit, {}});
        add("Dpst_TComboBox", {"TComboBox", edit, {}});
        add("Dpst_TMemo", {"TMemo", box, {{"Text", QStringLiteral("Dpst_T\nM\nemo")}}});
        add("Dpst_TBitBtn", {"TBitBtn", box, {}});
        add("Dpst_TSpeedButton", {"TSpeedButton", box, {}});
        add("Dpst_TSplitter", {"TSplitter", QSize(50, 19), {}});
        add("Dpst_TAnimate", {"TAnimate", box, {}});
        add("Dpst_TWoxDBTreeView", {"TWoxDBTreeView", box, {}});
        add("Dpst_TShape", {"TShape", box, {}});
        add("Dpst_TSQLDBTreeView", {"TSQLDBTreeView", box, {}});
        add("Dpst_TRadioButton", {"TRadioButton", box, {}});
        add("Dpst_TListBox", {"TListBox", box, {}});
        add("Dpst_TImage", {"TImage", box, {}});
        add("Dpst_TScrollBox", {"TScrollBox", box, {}});
        add("Dpst_TCheckListBox", {"TCheckListBox", box, {}});
        add("Dpst_TPaintBox", {"TPaintBox", box, {}});
        add("Dpst_TExplorerButton",
            {"TExplorerButton", box,
             {{"Caption", QStringLiteral("ExplorerButton")},
              {"DropDownStyle", QVariant::fromValue(TExplorerButton::ddsExplorer)},
              {"Options", QVariant::fromValue(TExplorerButton::TExplorerButtonOptions(
                              TExplorerButton::boPopupMark | TExplorerButton::boShowBevel
                              | TExplorerButton::boShowDownPattern))}}});
        add("Dpst_TRadioGroup", {"TRadioGroup", box, {}});
        // 基本控件二
        add("Dpst_TSeSkinButton", {"TSeSkinButton", box, {}});
        add("Dpst_TSeSkinCheckBox",
            {"TSeSkinCheckBox", box, {{"Caption", QStringLiteral("CheckBox")}, {"Spacing", 5}, {"Checked", false}}});
        add("Dpst_TSeSkinPanel", {"TSeSkinPanel", box, {}});
        add("Dpst_TSeSkinComboBox", {"TSeSkinComboBox", edit, {}});
        add("Dpst_TSeSkinEdit", {"TSeSkinEdit", edit, {}});
        add("Dpst_TSeSkinSpeedButton", {"TSeSkinSpeedButton", box, {}});
        add("Dpst_TSeSkinDBEdit", {"TSeSkinDBEdit", edit, {}});
        add("Dpst_TSeSkinDBComboBox", {"TSeSkinDBComboBox", edit, {}});
        add("Dpst_TSeSkinDBCheckBox",
            {"TSeSkinDBCheckBox", box,
             {{"Caption", QStringLiteral("CheckBox")},
              {"Spacing", 5},
              {"ValueChecked", QStringLiteral("True")},
              {"ValueUnchecked", QStringLiteral("False")}}});
        add("Dpst_TmxXPButton",
            {"TmxXPButton", box,
             {{"Color", clBtnFace},
              {"FocusedColor", 14199984},
              {"PressedColor", 13076383},
              {"BorderColor", clNavy},
              {"ShadowColor", 0},
              {"UseShadow", true},
              {"Transparent", true},
              {"ImageIndex", -1},
              {"Distance", 5}}});
        add("Dpst_TsncCurrencyEdit", {"TsncCurrencyEdit", box, {{"CurrencySymbol", QStringLiteral("￥")}}});
        add("Dpst_TMediaPlayer", {"TMediaPlayer", QSize(253, 50), {}});
        add("Dpst_TOleContainer", {"TOleContainer", box, {}});
        add("Dpst_TToolBar", {"TToolBar", box, {}});
        add("Dpst_TStatusBar", {"TStatusBar", box, {}});
        add("Dpst_TPageControles", {"TPageControles", box, {}});
        add("Dpst_TmxOutlookBar",
            {"TmxOutlookBar", box,
             {{"Caption", QStringLiteral("mxOutlookBar")},
              {"BorderWidth", 1},
              {"HeaderHeight", 22},
              {"LargeButtonWidth", 60},
              {"LargeButtonHeight", 60},
              {"SmallButtonHeight", 20},
              {"XPBorderColor", clNavy},
              {"BackgroundColor", 14199984}}});
        add("Dpst_TListView", {"TListView", box, {}});
        add("Dpst_TAdvDateTimePanel", {"TAdvDateTimePanel", box, {{"DateOnly", false}}});
        add("Dpst_TAdvDateTimeEdit", {"TAdvDateTimeEdit", edit, {}});
        add("Dpst_TTreeView", {"TTreeView", box, {{"Indent", 19}}});
        // 数据控件
        add("Dpst_TDBGridEhX",
            {"TDBGridEh", box,
             {{"FooterColor", 10670335},
              {"TitleFont", songTi12()},
              {"FooterFont", songTi12()},
              {"lineColor", 13948116},
              {"SelectedColor", clHighlight},
              {"SelectedFontColor", clWhite},
              {"ColumnDefValuesAssign", false}}});
        add("Dpst_TDBNavigator", {"TDBNavigator", QSize(200, 50), {}});
        add("Dpst_TDBText", {"TDBText", box, {}});
        add("Dpst_TDBEdit", {"TDBEdit", edit, {}});
        add("Dpst_TDBMemo", {"TDBMemo", box, {}});
        add("Dpst_TDBImage", {"TDBImage", box, {}});
        add("Dpst_TDBComboBox", {"TDBComboBox", edit, {}});
        add("Dpst_TDBCheckBox",
            {"TDBCheckBox", box, {{"ValueChecked", QStringLiteral("True")}, {"ValueUnchecked", QStringLiteral("False")}}});
        add("Dpst_TBiDiDBNavigator", {"TBiDiDBNavigator", QSize(200, 50), {}});
        add("Dpst_TNewDBEdit",
            {"TNewDBEdit", box, {{"EditorVisible", false}, {"EditorCaption", QStringLiteral("...")}}});
        add("Dpst_TNewDBImage", {"TNewDBImage", box, {}});
        add("Dpst_TNewDBMemo", {"TNewDBMemo", box, {}});
        add("Dpst_TAdvDBCheckBox",
            {"TAdvDBCheckBox", box,
             {{"UnderLine", true}, {"ValueChecked", QStringLiteral("True")}, {"ValueUnchecked", QStringLiteral("False")}}});
        add("Dpst_TQivDBGrid",
            {"TQivDBGrid", box,
             {{"TitleFont", songTi12()},
              {"ColCount", 2},
              {"AllowIncSearch", false},
              {"DefaultColumns", false},
              {"DrawingEllipse", true},
              {"DrawReadOnly", false},
              {"FillFields", false},
              {"InternalDrag", false},
              {"LongCaption", true},
              {"MultiCaption", true},
              {"RunTimePropEditor", true},
              {"ShowCellHint", true},
              {"lineColor", 12615680},
              {"SelectedColor", 16744576},
              {"SelectedFontColor", clWhite},
              {"SeekColor", 15717172},
              {"SeekFontColor", clRed},
              {"SelColumColor", 16756059},
              {"SelColumFontColor", clWhite},
              {"DefaultRowHeight", 16}}});
        add("Dpst_TsncDBCurrencyEdit", {"TsncDBCurrencyEdit", box, {{"CurrencySymbol", QStringLiteral("￥")}}});
        add("Dpst_TDBCtrlGrid",
            {"TDBCtrlGrid", QSize(52, 48),
             {{"ColCount", 1}, {"RowCount", 3}, {"PanelWidth", 34}, {"PanelHeight", 16}}});
        add("Dpst_TDBLookupComboBox", {"TDBLookupComboBox", edit, {}});
        add("Dpst_TDBRichEdit", {"TDBRichEdit", box, {}});
        return t;
    }();
    return table;
}

const Prototype *prototypeNamed(const QString &name)
{
    for (const auto &[key, value] : prototypes()) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

void setValue(QObject *object, const char *name, const QVariant &value)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    // A name the class does not publish is a fault of the table, which the tests find.
    if (index < 0 || !meta->property(index).write(object, value))
        throw Exception(QStringLiteral("控件板样板 %1 没有可写的属性 %2")
                            .arg(QString::fromLatin1(meta->className()), QString::fromLatin1(name)));
}

QObject *makePrototype(const qiv::vcl::ClassRegistry &registry, const QString &name, QWidget *holder)
{
    const Prototype *p = prototypeNamed(name);
    const qiv::vcl::ClassRegistry::Entry *entry = p ? registry.FindClass(QString::fromLatin1(p->className)) : nullptr;
    // A class that is not registered has no prototype: its button presses the arrow instead.
    if (!entry)
        return nullptr;
    QObject *object = entry->factory(holder);
    if (!object)
        return nullptr;
    auto *control = qobject_cast<QWidget *>(object);
    object->setObjectName(name);
    if (control)
        control->setGeometry(QRect(QPoint(0, 0), p->size));
    // A caption or text that the class stores starts as the prototype's own name.
    const QMetaObject *meta = object->metaObject();
    for (const char *textProperty : {"Caption", "Text"}) {
        const int index = meta->indexOfProperty(textProperty);
        if (index >= 0 && meta->property(index).metaType() == QMetaType::fromType<QString>()
            && meta->property(index).isWritable()) {
            meta->property(index).write(object, name);
            break;
        }
    }
    for (const auto &[property, value] : p->values)
        setValue(object, property, value);
    return object;
}

} // namespace

const QList<PaletteEntry> &paletteEntries()
{
    static const QList<PaletteEntry> entries = [] {
        const char *const pages[3][21][2] = {
            {{"Label", "Dpst_TLabel"}, {"Button", "Dpst_TButton"}, {"Edit", "Dpst_TEdit"},
             {"ComboBox", "Dpst_TComboBox"}, {"Memo", "Dpst_TMemo"}, {"BitBtn", "Dpst_TBitBtn"},
             {"SpeedButton", "Dpst_TSpeedButton"}, {"Splitter", "Dpst_TSplitter"}, {"Animate", "Dpst_TAnimate"},
             {"WoxTreeView", "Dpst_TWoxDBTreeView"}, {"TSHAPE", "Dpst_TShape"},
             {"TSQLDBTREEVIEW", "Dpst_TSQLDBTreeView"}, {"RADIOBUTTON", "Dpst_TRadioButton"},
             {"LISTBOX", "Dpst_TListBox"}, {"IMAGE", "Dpst_TImage"}, {"SCROLLBOX", "Dpst_TScrollBox"},
             {"CHECKLISTBOX", "Dpst_TCheckListBox"}, {"PAINTBOX", "Dpst_TPaintBox"},
             {"EXPLORERBUTTON", "Dpst_TExplorerButton"}, {"RADIOGROUP", "Dpst_TRadioGroup"}, {nullptr, nullptr}},
            {{"SeSkinButton", "Dpst_TSeSkinButton"}, {"SeSkinCheckBox", "Dpst_TSeSkinCheckBox"},
             {"SeSkinPanel", "Dpst_TSeSkinPanel"}, {"SeSkinComboBox", "Dpst_TSeSkinComboBox"},
             {"SeSkinEdit", "Dpst_TSeSkinEdit"}, {"SeSkinSpeedButton", "Dpst_TSeSkinSpeedButton"},
             {"SESKINDBEDIT", "Dpst_TSeSkinDBEdit"}, {"SESKINDBCOMBOBOX", "Dpst_TSeSkinDBComboBox"},
             {"SESKINDBCHECKBOX", "Dpst_TSeSkinDBCheckBox"}, {"MXXPBUTTON", "Dpst_TmxXPButton"},
             {"SNCCURRENCYEDIT", "Dpst_TsncCurrencyEdit"}, {"MEDIAPLAYER", "Dpst_TMediaPlayer"},
             {"OLECONTAINER", "Dpst_TOleContainer"}, {"TOOLBAR", "Dpst_TToolBar"},
             {"STATUSBAR", "Dpst_TStatusBar"}, {"PAGECONTROLES", "Dpst_TPageControles"},
             {"MXOUTLOOKBAR", "Dpst_TmxOutlookBar"}, {"LISTVIEW", "Dpst_TListView"},
             {"ADVDATETIMEPANEL", "Dpst_TAdvDateTimePanel"}, {"ADVDATETIMEEDIT", "Dpst_TAdvDateTimeEdit"},
             {"TREEVIEW", "Dpst_TTreeView"}},
            {{"DBGRIDEH", "Dpst_TDBGridEhX"}, {"DBNavigator", "Dpst_TDBNavigator"}, {"DBText", "Dpst_TDBText"},
             {"DBEdit", "Dpst_TDBEdit"}, {"DBMemo", "Dpst_TDBMemo"}, {"DBImage", "Dpst_TDBImage"},
             {"DBComboBox", "Dpst_TDBComboBox"}, {"DBCheckBox", "Dpst_TDBCheckBox"},
             {"NewDBNavigator", "Dpst_TBiDiDBNavigator"}, {"NewDBEdit", "Dpst_TNewDBEdit"},
             {"NewDBImage", "Dpst_TNewDBImage"}, {"TNEWDBMEMO", "Dpst_TNewDBMemo"},
             {"ADVDBCHECKBOX", "Dpst_TAdvDBCheckBox"}, {"QIVDBGRID", "Dpst_TQivDBGrid"},
             {"SNCDBCURRENCYEDIT", "Dpst_TsncDBCurrencyEdit"}, {"DBCTRLGRID", "Dpst_TDBCtrlGrid"},
             {"DBLOOKUPCOMBOBOX", "Dpst_TDBLookupComboBox"}, {"DBRICHEDIT", "Dpst_TDBRichEdit"},
             {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}};
        QList<PaletteEntry> list;
        for (int page = 0; page < 3; ++page) {
            for (const auto &button : pages[page]) {
                if (button[0])
                    list.append({page, QString::fromLatin1(button[0]), QString::fromLatin1(button[1])});
            }
        }
        return list;
    }();
    return entries;
}

QStringList palettePageCaptions()
{
    return {QStringLiteral("基本控件"), QStringLiteral("基本控件二"), QStringLiteral("数据控件")};
}

QStringList paletteClassNames()
{
    QStringList names;
    for (const auto &[key, value] : prototypes())
        names << QString::fromLatin1(value.className);
    return names;
}

QByteArray palettePrototypeStream(const qiv::vcl::ClassRegistry &registry)
{
    QWidget root;
    root.setObjectName(QStringLiteral("PaletteRoot"));
    auto *holder = new QWidget(&root);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TWriter writer(&buffer);
        writer.setRegistry(&registry);
        writer.SetRoot(&root);
        for (const PaletteEntry &entry : paletteEntries()) {
            QObject *prototype = makePrototype(registry, entry.prototype, holder);
            if (!prototype)
                continue;
            writer.WriteSignature();
            writer.WriteComponent(prototype);
        }
        writer.WriteListEnd();
    }
    return buffer.data();
}

void loadPalettePrototypes(QWidget *holder, const qiv::vcl::ClassRegistry &registry)
{
    // One stream per process and registry: the prototypes never change while the program runs.
    static QHash<const qiv::vcl::ClassRegistry *, QByteArray> streams;
    QByteArray &stream = streams[&registry];
    if (stream.isEmpty())
        stream = palettePrototypeStream(registry);
    const QList<QObject *> old = holder->findChildren<QObject *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(old);
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(&buffer);
    reader.setRegistry(&registry);
    QObject *root = holder;
    while (root->parent())
        root = root->parent();
    reader.ReadComponents(root, holder, [](QObject *component) {
        if (auto *control = qobject_cast<QWidget *>(component))
            control->hide();
    });
}

} // namespace qiv::designer
