/*
 * Describes the standard controls to the rest of the program as a constant table with one row for
 * each C++ class. A row starts from ControlClassInfo::of and is filled in by chained calls: design
 * or designOnly gives a number, script gives a class name, and onPalette gives a place, two
 * strings, a size and, for some, starting values. Calls that do not apply are left out, so a row
 * can be as short as the class alone. The table is built once, on the first call of
 * stdClassTable(), and later calls hand out the same object.
 */
#include "platform/widgets/std/StdClassTable.h"

#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TAdvDateTimePanel.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TConversion.h"
#include "platform/widgets/std/TCustomGrid.h"
#include "platform/widgets/std/TDateTimePicker.h"
#include "platform/widgets/std/TExplorerButton.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TMediaPlayer.h"
#include "platform/widgets/std/TOleContainer.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TResizer.h"
#include "platform/widgets/std/TRichEdit.h"
#include "platform/widgets/std/TSplitter.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/std/TUpDown.h"
#include "platform/widgets/std/TWoxListBox.h"
#include "platform/widgets/std/TmxOutlookBar.h"
#include "platform/widgets/std/TmxXPButton.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

namespace {

// TColor values the prototypes store.
constexpr int kProtoBtnFace = int(0x8000000Fu);
// In a TColor the blue part is the third byte, so this is blue 128 with no red or green, not a
// dark red as an RGB reading would suggest. It fits an int as written. The button face value above
// does not: 0x8000000F is 2147483663, past the int maximum of 2147483647, so it is written
// unsigned and cast, which gives -2147483633. Both are kept as int so that the starting values
// below hold them as integer variants, like the plain decimal colours next to them.
constexpr int kProtoNavy = 0x800000;

} // namespace

// Returns the table by reference, so callers share one object and must not change or delete it. As
// a function-local static it is built when first asked for, not during the program's static
// initialisation, so code that runs early can call it without depending on the order in which
// source files are initialised. C++ also guarantees that two threads calling it for the first time
// build it only once. A new control needs its header included above and a row added here, since
// the class is a template argument.
const qiv::vcl::ControlClassTable &stdClassTable()
{
    using qiv::vcl::ControlClassInfo;
    using qiv::vcl::kPaletteBox;
    using qiv::vcl::kPaletteEdit;
    // The numbers given to design and designOnly are all different, and so are the pairs of the
    // first two onPalette arguments: TLabel has 8 and (0, 0), TEdit 20 and (0, 2). Keep both
    // unique when adding a row; gaps are normal, and rows do not follow either numbering. Each row
    // with onPalette also has a design number, but not the reverse, as TAdvLabel shows. Names in
    // strings are not checked by the compiler, so a misspelt script class or starting value still
    // builds. Enum and flag values go through QVariant::fromValue, which keeps their type instead
    // of storing a bare integer.
    static const qiv::vcl::ControlClassTable table = {
        ControlClassInfo::of<TUpDown, QWidget>()
            .script("TCustomUpDown"),
        ControlClassInfo::of<TAdvCalendar, QWidget>(),
        ControlClassInfo::of<TAdvDateTimePanel, QWidget>()
            .design(78)
            .script("TPANEL")
            .onPalette(1, 18, "ADVDATETIMEPANEL", "Dpst_TAdvDateTimePanel", kPaletteBox,
                       {{"DateOnly", false}}),
        ControlClassInfo::of<TAdvDateTimeEdit, QWidget>()
            .design(79)
            .script("TCustomAdvDateTimeEdit")
            .onPalette(1, 19, "ADVDATETIMEEDIT", "Dpst_TAdvDateTimeEdit", kPaletteEdit),
        ControlClassInfo::of<TResizer>(),
        ControlClassInfo::of<TAdvLabel, QWidget>()
            .design(7)
            .script("TLABEL"),
        ControlClassInfo::of<TConversion>()
            .script("TObject"),
        ControlClassInfo::of<TStringGrid, QWidget>()
            .script("TDrawGrid"),
        ControlClassInfo::of<TDrawGrid, QWidget>()
            .script("TCustomGrid"),
        ControlClassInfo::of<TLabel, QWidget>()
            .design(8)
            .script("TCUSTOMLABEL")
            .onPalette(0, 0, "Label", "Dpst_TLabel", QSize(66, 12),
                       {{"AutoSize", false}}),
        ControlClassInfo::of<TEdit, QWidget>()
            .design(20)
            .script("TCUSTOMEDIT")
            .onPalette(0, 2, "Edit", "Dpst_TEdit", kPaletteEdit),
        ControlClassInfo::of<TMemo, QWidget>()
            .design(21)
            .script("TCUSTOMMEMO")
            .onPalette(0, 4, "Memo", "Dpst_TMemo", kPaletteBox,
                       {{"Text", QStringLiteral("Dpst_T\nM\nemo")}}),
        ControlClassInfo::of<TListBox, QWidget>()
            .design(53)
            .script("TCUSTOMLISTBOX")
            .onPalette(0, 13, "LISTBOX", "Dpst_TListBox", kPaletteBox),
        ControlClassInfo::of<TComboBox, QWidget>()
            .design(18)
            .script("TCUSTOMCOMBOBOX")
            .onPalette(0, 3, "ComboBox", "Dpst_TComboBox", kPaletteEdit),
        ControlClassInfo::of<TButton, QWidget>()
            .design(17)
            .script("TBUTTONCONTROL")
            .onPalette(0, 1, "Button", "Dpst_TButton", kPaletteBox),
        ControlClassInfo::of<TCheckBox, QWidget>()
            .script("TCUSTOMCHECKBOX"),
        ControlClassInfo::of<TRadioButton, QWidget>()
            .design(52)
            .script("TBUTTONCONTROL")
            .onPalette(0, 12, "RADIOBUTTON", "Dpst_TRadioButton", kPaletteBox),
        ControlClassInfo::of<TGroupBox, QWidget>()
            .script("TCustomGroupBox"),
        ControlClassInfo::of<TStaticText, QWidget>()
            .script("TCustomStaticText"),
        ControlClassInfo::of<TScrollBar, QWidget>()
            .script("TWinControl"),
        ControlClassInfo::of<TSplitter, QWidget>()
            .design(24)
            .script("TGraphicControl")
            .onPalette(0, 7, "Splitter", "Dpst_TSplitter", QSize(50, 19)),
        ControlClassInfo::of<TOleContainer, QWidget>()
            .design(74)
            .script("TCustomControl")
            .onPalette(1, 12, "OLECONTAINER", "Dpst_TOleContainer", kPaletteBox),
        ControlClassInfo::of<TMediaPlayer, QWidget>()
            .design(73)
            .script("TCustomControl")
            .onPalette(1, 11, "MEDIAPLAYER", "Dpst_TMediaPlayer", QSize(253, 50)),
        ControlClassInfo::of<TmxXPButton, QWidget>()
            .design(65)
            .script("TControl")
            .onPalette(1, 9, "MXXPBUTTON", "Dpst_TmxXPButton", kPaletteBox,
                       {{"Color", kProtoBtnFace},
                        {"FocusedColor", 14199984},
                        {"PressedColor", 13076383},
                        {"BorderColor", kProtoNavy},
                        {"ShadowColor", 0},
                        {"UseShadow", true},
                        {"Transparent", true},
                        {"ImageIndex", -1},
                        {"Distance", 5}}),
        ControlClassInfo::of<TExplorerButton, QWidget>()
            .design(58)
            .script("TCustomControl")
            .onPalette(0, 18, "EXPLORERBUTTON", "Dpst_TExplorerButton", kPaletteBox,
                       {{"Caption", QStringLiteral("ExplorerButton")},
                        {"DropDownStyle", QVariant::fromValue(TExplorerButton::ddsExplorer)},
                        {"Options",
                         QVariant::fromValue(TExplorerButton::TExplorerButtonOptions(
                             TExplorerButton::boPopupMark | TExplorerButton::boShowBevel
                             | TExplorerButton::boShowDownPattern))}}),
        ControlClassInfo::of<TPageControles, QWidget>()
            .design(61)
            .script("TCUSTOMPAGECONTROLES")
            .onPalette(1, 15, "PAGECONTROLES", "Dpst_TPageControles", kPaletteBox),
        ControlClassInfo::of<TTabSheetes, QWidget>()
            .design(62)
            .script("TCUSTOMTABSHEETES"),
        ControlClassInfo::of<TPanel, QWidget>()
            .script("TCUSTOMPANEL"),
        ControlClassInfo::of<TShape, QWidget>()
            .design(51)
            .script("TGraphicControl")
            .onPalette(0, 10, "TSHAPE", "Dpst_TShape", kPaletteBox),
        ControlClassInfo::of<TImage, QWidget>()
            .design(54)
            .script("TGraphicControl")
            .onPalette(0, 14, "IMAGE", "Dpst_TImage", kPaletteBox),
        ControlClassInfo::of<TPaintBox, QWidget>()
            .design(57)
            .script("TGraphicControl")
            .onPalette(0, 17, "PAINTBOX", "Dpst_TPaintBox", kPaletteBox),
        ControlClassInfo::of<TRadioGroup, QWidget>()
            .design(59)
            .script("TCUSTOMRADIOGROUP")
            .onPalette(0, 19, "RADIOGROUP", "Dpst_TRadioGroup", kPaletteBox),
        ControlClassInfo::of<TBevel, QWidget>()
            .script("TGraphicControl"),
        ControlClassInfo::of<TPage, QWidget>()
            .script("TCustomControl"),
        ControlClassInfo::of<TNotebook, QWidget>()
            .script("TCustomControl"),
        ControlClassInfo::of<THeader, QWidget>()
            .script("TCustomControl"),
        ControlClassInfo::of<TControlBar, QWidget>()
            .script("TCustomControlBar"),
        ControlClassInfo::of<TExplorerPopup, QWidget>()
            .script("TCUSTOMPANEL"),
        ControlClassInfo::of<TWoxListBox, QWidget>(),
        ControlClassInfo::of<TTreeView, QWidget>()
            .design(60)
            .script("TCustomTreeView")
            .onPalette(1, 20, "TREEVIEW", "Dpst_TTreeView", kPaletteBox,
                       {{"Indent", 19}}),
        ControlClassInfo::of<TListView, QWidget>()
            .design(77)
            .script("TCustomListView")
            .onPalette(1, 17, "LISTVIEW", "Dpst_TListView", kPaletteBox),
        ControlClassInfo::of<TStatusBar, QWidget>()
            .design(76)
            .script("TWinControl")
            .onPalette(1, 14, "STATUSBAR", "Dpst_TStatusBar", kPaletteBox),
        ControlClassInfo::of<TPageControl, QWidget>()
            .script("TCustomTabControl"),
        ControlClassInfo::of<TTabSheet, QWidget>()
            .design(63)
            .script("TWinControl"),
        ControlClassInfo::of<TTabControl, QWidget>()
            .script("TCustomTabControl"),
        ControlClassInfo::of<TProgressBar, QWidget>()
            .script("TWinControl"),
        ControlClassInfo::of<TDateTimePicker, QWidget>()
            .script("TCommonCalendar"),
        ControlClassInfo::of<TRichEdit, QWidget>()
            .script("TcustomRichEdit"),
        ControlClassInfo::of<TBitBtn, QWidget>()
            .design(22)
            .script("TBUTTON")
            .onPalette(0, 5, "BitBtn", "Dpst_TBitBtn", kPaletteBox),
        ControlClassInfo::of<TSpeedButton, QWidget>()
            .design(23)
            .script("TGraphicControl")
            .onPalette(0, 6, "SpeedButton", "Dpst_TSpeedButton", kPaletteBox),
        ControlClassInfo::of<TCheckListBox, QWidget>()
            .design(56)
            .script("TCUSTOMLISTBOX")
            .onPalette(0, 16, "CHECKLISTBOX", "Dpst_TCheckListBox", kPaletteBox),
        ControlClassInfo::of<TAnimate, QWidget>()
            .designOnly(25)
            .onPalette(0, 8, "Animate", "Dpst_TAnimate", kPaletteBox),
        ControlClassInfo::of<TmxOutlookBar, QWidget>()
            .designOnly(69)
            .script("TCustomControl")
            .onPalette(1, 16, "MXOUTLOOKBAR", "Dpst_TmxOutlookBar", kPaletteBox,
                       {{"Caption", QStringLiteral("mxOutlookBar")},
                        {"BorderWidth", 1},
                        {"HeaderHeight", 22},
                        {"LargeButtonWidth", 60},
                        {"LargeButtonHeight", 60},
                        {"SmallButtonHeight", 20},
                        {"XPBorderColor", kProtoNavy},
                        {"BackgroundColor", 14199984}}),
        ControlClassInfo::of<TmxOutlookBarHeader, QWidget>()
            .designOnly(70)
            .script("TCustomControl"),
        ControlClassInfo::of<TOutlookButton, QWidget>()
            .designOnly(71)
            .script("TCustomControl"),
        ControlClassInfo::of<TToolBar, QWidget>()
            .designOnly(75)
            .script("TToolWindow")
            .onPalette(1, 13, "TOOLBAR", "Dpst_TToolBar", kPaletteBox),
        ControlClassInfo::of<TAdvCheckBox, QWidget>()
            .design(16)
            .script("TCustomAdvCheckBox"),
    };
    // The reference stays valid after the return because the table is static. Receiving it as a
    // const reference avoids copying every row; a plain auto variable would make a copy.
    return table;
}

} // namespace qiv::controls
