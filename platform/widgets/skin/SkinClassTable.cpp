/*
 * Describes the classes of the skin library as rows of one constant table and hands out a
 * reference to it. Each row starts from a class type, or from a bare name where the type belongs
 * to another library, and chained calls add what applies: a design number, a script class name and
 * a palette entry. Nothing is registered here; a caller reads the table and acts on the rows.
 */
#include "platform/widgets/skin/SkinClassTable.h"

#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinDBRadioGroup.h"
#include "platform/widgets/skin/TSeSkinForm.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/skin/TSeSkinMessage.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/skin/TSeSkinObject.h"
#include "platform/widgets/skin/TSeSkinTabControl.h"
#include "platform/ui/TSeSkinEngine.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

// The table is built on the first call and shared by later ones, so it does not depend on the
// order in which static objects of different source files are initialised. C++ also guarantees
// that concurrent first calls build it once.
const qiv::vcl::ControlClassTable &skinClassTable()
{
    using qiv::vcl::ControlClassInfo;
    using qiv::vcl::kPaletteBox;
    using qiv::vcl::kPaletteEdit;
    // Design numbers and palette positions are unique within this table: the positions run from 0
    // to 8, though the rows do not follow that order, as SESKINDBCHECKBOX with 8 stands before
    // SESKINDBCOMBOBOX with 7. A new row needs numbers not yet taken. A row may leave parts out:
    // the navigator has a design number but no palette entry, and many rows have only a script
    // name. The rows that pass no QWidget argument, such as the engine, the source and the popup
    // menu, differ in that from the control rows. The check box rows also list named starting
    // values such as Caption and Spacing.
    static const qiv::vcl::ControlClassTable table = {
        ControlClassInfo::of<TSeSkinNavigator, QWidget>()
            .design(44)
            .script("TSESKINPANEL"),
        ControlClassInfo::of<TSeSkinButton, QWidget>()
            .design(26)
            .script("TKsCustomButton")
            .onPalette(1, 0, "SeSkinButton", "Dpst_TSeSkinButton", kPaletteBox),
        ControlClassInfo::of<TSeSkinCheckBox, QWidget>()
            .design(27)
            .script("TKsCustomCheckBox")
            .onPalette(1, 1, "SeSkinCheckBox", "Dpst_TSeSkinCheckBox", kPaletteBox,
                       {{"Caption", QStringLiteral("CheckBox")}, {"Spacing", 5}, {"Checked", false}}),
        ControlClassInfo::of<TSeSkinPanel, QWidget>()
            .design(28)
            .script("TKsCustomPanel")
            .onPalette(1, 2, "SeSkinPanel", "Dpst_TSeSkinPanel", kPaletteBox),
        ControlClassInfo::of<TSeSkinComboBox, QWidget>()
            .design(29)
            .script("TKsCustomComboBox")
            .onPalette(1, 3, "SeSkinComboBox", "Dpst_TSeSkinComboBox", kPaletteEdit),
        ControlClassInfo::of<TSeSkinEdit, QWidget>()
            .design(30)
            .script("TKSCUSTOMEDIT")
            .onPalette(1, 4, "SeSkinEdit", "Dpst_TSeSkinEdit", kPaletteEdit),
        ControlClassInfo::of<TSeSkinDBEdit, QWidget>()
            .design(31)
            .script("TSESKINEDIT")
            .onPalette(1, 6, "SESKINDBEDIT", "Dpst_TSeSkinDBEdit", kPaletteEdit),
        ControlClassInfo::of<TSeSkinDBCheckBox, QWidget>()
            .design(32)
            .script("TSESKINCHECKBOX")
            .onPalette(1, 8, "SESKINDBCHECKBOX", "Dpst_TSeSkinDBCheckBox", kPaletteBox,
                       {{"Caption", QStringLiteral("CheckBox")},
                        {"Spacing", 5},
                        {"ValueChecked", QStringLiteral("True")},
                        {"ValueUnchecked", QStringLiteral("False")}}),
        ControlClassInfo::of<TSeSkinDBComboBox, QWidget>()
            .design(33)
            .script("TSESKINCOMBOBOX")
            .onPalette(1, 7, "SESKINDBCOMBOBOX", "Dpst_TSeSkinDBComboBox", kPaletteEdit),
        ControlClassInfo::of<TSeSkinGroupBox, QWidget>()
            .script("TKsCustomGroupBox"),
        ControlClassInfo::of<TSeSkinRadioGroup, QWidget>()
            .script("TSESKINGROUPBOX"),
        ControlClassInfo::of<TSeSkinRadioButton, QWidget>()
            .script("TKsCustomRadioButton"),
        ControlClassInfo::of<TSeSkinListBox, QWidget>()
            .script("TKsCustomListBox"),
        ControlClassInfo::of<TSeSkinDBListBox, QWidget>()
            .script("TSESKINLISTBOX"),
        ControlClassInfo::of<TSeSkinProgressBar, QWidget>()
            .script("TKsCustomProgressBar"),
        ControlClassInfo::of<TSeSkinDrawGrid, QWidget>()
            .script("TKsCustomDrawGrid"),
        ControlClassInfo::of<TSeSkinStringGrid, QWidget>()
            .script("TKsCustomStringGrid"),
        ControlClassInfo::of<TSeSkinEngine>()
            .script("TComponent"),
        ControlClassInfo::of<TSeSkinSource>()
            .script("TComponent"),
        ControlClassInfo::of<TSeSkinForm>()
            .script("TKsCustomForm"),
        ControlClassInfo::of<TSeSkinMessage>()
            .script("TKSCUSTOMMESSAGE"),
        ControlClassInfo::of<TSeSkinDBRadioGroup, QWidget>()
            .script("TSeSkinRadioGroup"),
        ControlClassInfo::of<TSeSkinMenuBar, QWidget>()
            .script("TKsCustomMenuBar"),
        ControlClassInfo::of<TSeSkinTabControl, QWidget>()
            .script("TKsCustomTabControl"),
        ControlClassInfo::of<TKsCustomTabSheet, QWidget>()
            .script("TCustomControl"),
        ControlClassInfo::of<TSeSkinPopupMenu>()
            .script("TKsCustomPopupMenu"),
        ControlClassInfo::of<TSeSkinItem>()
            .script("TKSCUSTOMITEM"),
        ControlClassInfo::of<TSeSkinObject>()
            .script("TComponent"),
        // The skinned speed button comes with the main window's library, which registers it.
        ControlClassInfo::named("TSeSkinSpeedButton")
            .onPalette(1, 5, "SeSkinSpeedButton", "Dpst_TSeSkinSpeedButton", kPaletteBox),
    };
    // The reference stays valid until static objects are destroyed at program exit, so callers may
    // keep it but do not own it.
    return table;
}

} // namespace qiv::controls
