/*
 * Builds the one table that describes the data-aware controls to the rest of the program. Each row
 * starts from a C++ class and is filled by chained calls: a design number, a script name, and for
 * some rows a palette entry with a size and starting property values. The rows are independent of
 * one another in code, but their script names often repeat another row's class, so the table also
 * reads as a set of chains. Nothing changes the table once it is built, and all callers share it.
 */
#include "platform/widgets/db/DbClassTable.h"

#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/db/TAdvDBLookupList.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/db/TDBCtrlGrid.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "platform/widgets/db/TDBListBox.h"
#include "platform/widgets/db/TDBLookupControl.h"
#include "platform/widgets/db/TDBNavHook.h"
#include "platform/widgets/db/TDBNavToolBtn.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "platform/widgets/db/TDBRadioGroup.h"
#include "platform/widgets/db/TDBRichEdit.h"
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TNewAdvDBText.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/db/TOleDBEdit.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

// Within this table no design number occurs twice, counting design and designOnly together, and no
// second palette number does either; a new row should keep both unique. Every row with a palette
// entry also has a design or designOnly number. Rows are not sorted by these numbers: palette
// entry 1 belongs to TDBNavigator, far below entry 3 of TDBEdit. TAdvDBLookupList sets nothing
// beyond its class, and TDBNavHook is the one row created without QWidget as second argument.
const qiv::vcl::ControlClassTable &dbClassTable()
{
    using qiv::vcl::ControlClassInfo;
    using qiv::vcl::kPaletteBox;
    using qiv::vcl::kPaletteEdit;
    // Built on the first call and only once, even if threads race for it. Script names can be
    // followed from row to row: TNewAdvDBText gives TNewDBEdit, whose row gives TDBEdit, whose row
    // gives TCustomMaskEdit; renaming one means checking the rows that repeat it. Starting values
    // keep their type: the check boxes get the texts True and False, while UnderLine gets a
    // boolean. The grid's numbers belong together: 3 rows of PanelHeight 16 fill its height of 48,
    // and one column of 34 leaves 18 of its width of 52.
    static const qiv::vcl::ControlClassTable table = {
        ControlClassInfo::of<TAdvDBDateTimeEdit, QWidget>()
            .script("TCustomAdvDateTimeEdit"),
        ControlClassInfo::of<TNewAdvDBDateTimeEdit, QWidget>()
            .design(3)
            .script("TAdvDBDateTimeEdit"),
        ControlClassInfo::of<TDBEdit, QWidget>()
            .design(12)
            .script("TCustomMaskEdit")
            .onPalette(2, 3, "DBEdit", "Dpst_TDBEdit", kPaletteEdit),
        ControlClassInfo::of<TNewDBEdit, QWidget>()
            .design(1)
            .script("TDBEdit")
            .onPalette(2, 9, "NewDBEdit", "Dpst_TNewDBEdit", kPaletteBox,
                       {{"EditorVisible", false}, {"EditorCaption", QStringLiteral("...")}}),
        ControlClassInfo::of<TDBEditBtn, QWidget>()
            .design(45)
            .script("TDBEdit"),
        ControlClassInfo::of<TAtdbedit, QWidget>()
            .design(14)
            .script("TDBEdit"),
        ControlClassInfo::of<TAdvDBLookupList, QWidget>(),
        ControlClassInfo::of<TAdvDBLookupCombo, QWidget>()
            .design(39)
            .script("TCustomAdvButtonEdit"),
        ControlClassInfo::of<TAdvDBComboBox, QWidget>()
            .design(46)
            .script("TDBComboBox"),
        ControlClassInfo::of<TDBCheckBox, QWidget>()
            .design(37)
            .script("TCUSTOMCHECKBOX")
            .onPalette(2, 7, "DBCheckBox", "Dpst_TDBCheckBox", kPaletteBox,
                       {{"ValueChecked", QStringLiteral("True")}, {"ValueUnchecked", QStringLiteral("False")}}),
        ControlClassInfo::of<TDBListBox, QWidget>()
            .script("TCUSTOMLISTBOX"),
        ControlClassInfo::of<TDBLookupListBox, QWidget>()
            .script("TDBLookupControl"),
        ControlClassInfo::of<TDBRadioGroup, QWidget>()
            .script("TCUSTOMRADIOGROUP"),
        ControlClassInfo::of<TDBNavToolBtn, QWidget>()
            .script("TSPEEDBUTTON"),
        ControlClassInfo::of<TDBCtrlGrid, QWidget>()
            .design(68)
            .script("TWinControl")
            .onPalette(2, 15, "DBCTRLGRID", "Dpst_TDBCtrlGrid", QSize(52, 48),
                       {{"ColCount", 1}, {"RowCount", 3}, {"PanelWidth", 34}, {"PanelHeight", 16}}),
        ControlClassInfo::of<TDBNavHook>()
            .script("TComponent"),
        ControlClassInfo::of<TBiDiDBNavigator, QWidget>()
            .design(34)
            .script("TDBNavigator")
            .onPalette(2, 8, "NewDBNavigator", "Dpst_TBiDiDBNavigator", QSize(200, 50)),
        ControlClassInfo::of<TAdvDBText, QWidget>()
            .design(9)
            .script("TDBText"),
        ControlClassInfo::of<TDBNavigator, QWidget>()
            .designOnly(36)
            .script("TCUSTOMPANEL")
            .onPalette(2, 1, "DBNavigator", "Dpst_TDBNavigator", QSize(200, 50)),
        ControlClassInfo::of<TDBLookupComboBox, QWidget>()
            .designOnly(40)
            .script("TDBLookupControl")
            .onPalette(2, 16, "DBLOOKUPCOMBOBOX", "Dpst_TDBLookupComboBox", kPaletteEdit),
        ControlClassInfo::of<TDBRichEdit, QWidget>()
            .designOnly(72)
            .script("TcustomRichEdit")
            .onPalette(2, 17, "DBRICHEDIT", "Dpst_TDBRichEdit", kPaletteBox),
        ControlClassInfo::of<TAdvDBCheckBox, QWidget>()
            .design(2)
            .script("TCustomAdvCheckBox")
            .onPalette(2, 12, "ADVDBCHECKBOX", "Dpst_TAdvDBCheckBox", kPaletteBox,
                       {{"UnderLine", true},
                        {"ValueChecked", QStringLiteral("True")},
                        {"ValueUnchecked", QStringLiteral("False")}}),
        ControlClassInfo::of<TNewAdvDBCheckBox, QWidget>()
            .design(47)
            .script("TAdvDBCheckBox"),
        ControlClassInfo::of<TAdvButton, QWidget>()
            .design(42)
            .script("TStaticText"),
        ControlClassInfo::of<TAdvGraphicButton, QWidget>()
            .script("TAdvButton"),
        ControlClassInfo::of<TAdvmemoButton, QWidget>()
            .script("TAdvButton"),
        ControlClassInfo::of<TNewDBMemo, QWidget>()
            .design(4)
            .script("TDBMemo")
            .onPalette(2, 11, "TNEWDBMEMO", "Dpst_TNewDBMemo", kPaletteBox),
        ControlClassInfo::of<TNewAdvDBMemo, QWidget>()
            .design(43)
            .script("TNewDBMemo"),
        ControlClassInfo::of<TDrawDBMemo, QWidget>()
            .script("TDBMemo"),
        ControlClassInfo::of<TNewDBImage, QWidget>()
            .design(5)
            .script("TDBImage")
            .onPalette(2, 10, "NewDBImage", "Dpst_TNewDBImage", kPaletteBox),
        ControlClassInfo::of<TNewAdvDBImage, QWidget>()
            .design(41)
            .script("TNewDBImage"),
        ControlClassInfo::of<TNewAdvDBText, QWidget>()
            .design(15)
            .script("TNewDBEdit"),
        ControlClassInfo::of<TOleDBEdit, QWidget>()
            .design(6)
            .script("TNewDBEdit"),
    };
    // The reference stays valid until static objects are destroyed at exit, so callers may keep it
    // without copying the table.
    return table;
}

} // namespace qiv::controls
