/*
 * Gathers the rows of five control families into one table and registers its run-time classes at
 * start-up. This library's own rows are written here as chained calls that fill in a design number
 * and, where the control has them, a script name and a palette entry with the property values of
 * its prototype. controlClassTable joins them to the other families' rows on its first call and
 * hands out the same object afterwards. registerControlClasses adds what the rows do not carry,
 * the grid's option set and the tab order, and then passes the joined table to the registry.
 */
#include "controls/ControlClasses.h"

#include "controls/TCustomSQLDBTreeView.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "controls/TDBManLookupCombo.h"
#include "controls/TDBStdControls.h"
#include "controls/TWoxDBComboBox.h"
#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/db/DbClassTable.h"
#include "platform/widgets/skin/SkinClassTable.h"
#include "platform/widgets/vcl/ControlTabOrder.h"
#include "platform/widgets/std/StdClassTable.h"
#include "platform/widgets/vcl/VclClassTable.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/EnumSetTypes.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

namespace {

// TColor values the prototypes store.
constexpr int kProtoHighlight = int(0x8000000Du);
// A TColor keeps blue in the high byte, green in the middle and red in the low one. White has all
// three at 255, so it reads the same in either byte order.
constexpr int kProtoWhite = 0xFFFFFF;
// Red sits in the low byte: 0x0000FF is red 255, green 0, blue 0. Read as an RGB value, the same
// number would be blue.
constexpr int kProtoRed = 0x0000FF;

// The prototypes' fonts: 宋体, 12 pixels high.
const QString kProtoSongTi = QStringLiteral("宋体");
// The minus sign matters: a negative font height measures the characters alone, a positive one the
// whole cell with its internal leading, so +12 would give smaller letters.
constexpr int kProtoHeight12 = -12;

// The controls that need the cells or the expressions: the grids, the node trees, the SQL lookup
// combo, and the standard data-aware controls that only the designer makes.
const qiv::vcl::ControlClassTable &controlsClassTable()
{
    using qiv::vcl::ControlClassInfo;
    using qiv::vcl::kPaletteBox;
    using qiv::vcl::kPaletteEdit;
    // A new control of this library needs its row here, with a design number no other row uses.
    // Rows without onPalette, such as TDBManLookupCombo, carry no palette entry, and the two
    // currency edits carry no script name. The rows read kProtoSongTi, a QString constructed
    // during static initialisation, so the first call must not come from another source file's
    // static initialiser.
    static const qiv::vcl::ControlClassTable table = {
        ControlClassInfo::of<TDBManLookupCombo, QWidget>()
            .design(38)
            .script("TAdvDBLookupCombo"),
        ControlClassInfo::of<TWoxDBComboBox, QWidget>()
            .design(48)
            .script("TAtdbedit"),
        ControlClassInfo::of<TQivDBGrid, QWidget>()
            .design(64)
            .script("TDBGrid")
            .onPalette(2, 13, "QIVDBGRID", "Dpst_TQivDBGrid", kPaletteBox,
                       {{"TitleFont.Name", kProtoSongTi},
                        {"TitleFont.Height", kProtoHeight12},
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
                        {"SelectedFontColor", kProtoWhite},
                        {"SeekColor", 15717172},
                        {"SeekFontColor", kProtoRed},
                        {"SelColumColor", 16756059},
                        {"SelColumFontColor", kProtoWhite},
                        {"DefaultRowHeight", 16}}),
        ControlClassInfo::of<TSQLDBTreeView, QWidget>()
            .design(50)
            .script("TCustomSQLDBTreeView")
            .onPalette(0, 11, "TSQLDBTREEVIEW", "Dpst_TSQLDBTreeView", kPaletteBox),
        ControlClassInfo::of<TWoxDBTreeView, QWidget>()
            .design(49)
            .script("TCustomWoxDBTreeView")
            .onPalette(0, 9, "WoxTreeView", "Dpst_TWoxDBTreeView", kPaletteBox),
        ControlClassInfo::of<TDBMemo, QWidget>()
            .designOnly(10)
            .script("TCUSTOMMEMO")
            .onPalette(2, 4, "DBMemo", "Dpst_TDBMemo", kPaletteBox),
        ControlClassInfo::of<TDBImage, QWidget>()
            .designOnly(11)
            .script("TCustomControl")
            .onPalette(2, 5, "DBImage", "Dpst_TDBImage", kPaletteBox),
        ControlClassInfo::of<TDBText, QWidget>()
            .designOnly(13)
            .script("TCUSTOMLABEL")
            .onPalette(2, 2, "DBText", "Dpst_TDBText", kPaletteBox),
        ControlClassInfo::of<TDBComboBox, QWidget>()
            .designOnly(19)
            .script("TCUSTOMCOMBOBOX")
            .onPalette(2, 6, "DBComboBox", "Dpst_TDBComboBox", kPaletteEdit),
        ControlClassInfo::of<TDBGridEh, QWidget>()
            .designOnly(35)
            .script("TCustomDBGridEh")
            .onPalette(2, 0, "DBGRIDEH", "Dpst_TDBGridEhX", kPaletteBox,
                       {{"FooterColor", 10670335},
                        {"TitleFont.Name", kProtoSongTi},
                        {"TitleFont.Height", kProtoHeight12},
                        {"FooterFont.Name", kProtoSongTi},
                        {"FooterFont.Height", kProtoHeight12},
                        {"lineColor", 13948116},
                        {"SelectedColor", kProtoHighlight},
                        {"SelectedFontColor", kProtoWhite},
                        {"ColumnDefValuesAssign", false}}),
        ControlClassInfo::of<TsncCurrencyEdit, QWidget>()
            .designOnly(66)
            .onPalette(1, 10, "SNCCURRENCYEDIT", "Dpst_TsncCurrencyEdit", kPaletteBox,
                       {{"CurrencySymbol", QStringLiteral("￥")}}),
        ControlClassInfo::of<TsncDBCurrencyEdit, QWidget>()
            .designOnly(67)
            .onPalette(2, 14, "SNCDBCURRENCYEDIT", "Dpst_TsncDBCurrencyEdit", kPaletteBox,
                       {{"CurrencySymbol", QStringLiteral("￥")}}),
    };
    return table;
}

} // namespace

const qiv::vcl::ControlClassTable &controlClassTable()
{
    // Built once, on the first call. The families are joined in this order, so this library's rows
    // come last; a family left out of the sum would be missing for everything that reads the
    // table.
    static const qiv::vcl::ControlClassTable table = vclClassTable() + stdClassTable() + skinClassTable()
        + dbClassTable() + controlsClassTable();
    // The reference stays valid until the program ends its statics, so callers may keep it instead
    // of copying the table.
    return table;
}

void registerControlClasses(qiv::vcl::ClassRegistry &registry)
{
    // The grid's Options are a set class: the inspector lists and edits its members.
    qiv::vcl::registerEnumSet<TDBGridOptions, TDBGridOption>();
    // Like the option set above, this is set up apart from the table, because no row describes it.
    installControlTabOrder();
    qiv::vcl::registerRunTimeClasses(registry, controlClassTable());
}

} // namespace qiv::controls
