#include "controls/ControlClasses.h"

#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/std/TAdvCalendar.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/db/TAdvDBLookupList.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TAdvDateTimePanel.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/vcl/TApplicationEvents.h"
#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "platform/widgets/std/TButtons.h"
#include "controls/TCustomSQLDBTreeView.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/vcl/TDialogs.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBListBox.h"
#include "platform/widgets/db/TDBLookupControl.h"
#include "platform/widgets/db/TDBRadioGroup.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "controls/TDBManLookupCombo.h"
#include "platform/widgets/db/TDBNavHook.h"
#include "platform/widgets/db/TDBCtrlGrid.h"
#include "platform/widgets/db/TDBNavToolBtn.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TNewAdvDBText.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/std/TCustomGrid.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/std/TConversion.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/std/TMediaPlayer.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/std/TOleContainer.h"
#include "platform/widgets/db/TOleDBEdit.h"
#include "platform/widgets/std/TPageControles.h"
#include "platform/widgets/std/TResizer.h"
#include "platform/widgets/vcl/TScrollBox.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TSplitter.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "platform/widgets/vcl/TTimer.h"
#include "platform/widgets/std/TUpDown.h"
#include "controls/TWoxDBComboBox.h"
#include "platform/widgets/std/TWoxListBox.h"
#include "platform/widgets/std/TmxXPButton.h"
#include "platform/widgets/std/TExplorerButton.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/widgets/std/TDateTimePicker.h"
#include "platform/widgets/std/TRichEdit.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinDBRadioGroup.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/skin/TSeSkinObject.h"
#include "platform/widgets/skin/TSeSkinTabControl.h"
#include "platform/widgets/skin/TSeSkinForm.h"
#include "platform/widgets/skin/TSeSkinMessage.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

void registerControlClasses(qiv::vcl::ClassRegistry &registry)
{
    // The drop-down, date/time, hint, lookup and pick-list edits.
    registry.RegisterClass<TUpDown, QWidget>();
    registry.RegisterClass<TAdvCalendar, QWidget>();
    registry.RegisterClass<TAdvDateTimePanel, QWidget>();
    registry.RegisterClass<TAdvDateTimeEdit, QWidget>();
    registry.RegisterClass<TAdvDBDateTimeEdit, QWidget>();
    registry.RegisterClass<TNewAdvDBDateTimeEdit, QWidget>();
    registry.RegisterClass<TDBEdit, QWidget>();
    registry.RegisterClass<TNewDBEdit, QWidget>();
    registry.RegisterClass<TDBEditBtn, QWidget>();
    registry.RegisterClass<TAtdbedit, QWidget>();
    registry.RegisterClass<TAdvDBLookupList, QWidget>();
    registry.RegisterClass<TAdvDBLookupCombo, QWidget>();
    registry.RegisterClass<TDBManLookupCombo, QWidget>();
    // Check boxes, combo boxes, navigators, the BLOB viewer controls, the entry-form controls and
    // the resizer.
    registry.RegisterClass<TAdvCheckBox, QWidget>();
    registry.RegisterClass<TAdvDBComboBox, QWidget>();
    registry.RegisterClass<TAdvDBCheckBox, QWidget>();
    registry.RegisterClass<TDBCheckBox, QWidget>();
    registry.RegisterClass<TDBListBox, QWidget>();
    registry.RegisterClass<TDBLookupListBox, QWidget>();
    registry.RegisterClass<TDBRadioGroup, QWidget>();
    registry.RegisterClass<TNewAdvDBCheckBox, QWidget>();
    registry.RegisterClass<TDBNavToolBtn, QWidget>();
    registry.RegisterClass<TDBCtrlGrid, QWidget>();
    registry.RegisterClass<TResizer>();
    registry.RegisterClass<TSeSkinNavigator, QWidget>();
    registry.RegisterClass<TDBNavHook>();
    registry.RegisterClass<TBiDiDBNavigator, QWidget>();
    registry.RegisterClass<TAdvLabel, QWidget>();
    registry.RegisterClass<TAdvButton, QWidget>();
    registry.RegisterClass<TAdvGraphicButton, QWidget>();
    registry.RegisterClass<TAdvmemoButton, QWidget>();
    registry.RegisterClass<TAdvDBText, QWidget>();
    registry.RegisterClass<TNewDBMemo, QWidget>();
    registry.RegisterClass<TNewAdvDBMemo, QWidget>();
    registry.RegisterClass<TDrawDBMemo, QWidget>();
    registry.RegisterClass<TNewDBImage, QWidget>();
    registry.RegisterClass<TNewAdvDBImage, QWidget>();
    registry.RegisterClass<TNewAdvDBText, QWidget>();
    registry.RegisterClass<TOleDBEdit, QWidget>();
    registry.RegisterClass<TWoxDBComboBox, QWidget>();
    // The database grid and its image lists.
    registry.RegisterClass<TQivDBGrid, QWidget>();
    registry.RegisterClass<TImageList>();
    registry.RegisterClass<TConversion>();
    registry.RegisterClass<TStringGrid, QWidget>();
    registry.RegisterClass<TDrawGrid, QWidget>();
    // The standard controls and forms that layouts hold and scripts make.
    registry.RegisterClass<TForm, QWidget>();
    registry.RegisterClass<TLabel, QWidget>();
    registry.RegisterClass<TEdit, QWidget>();
    registry.RegisterClass<TMemo, QWidget>();
    registry.RegisterClass<TListBox, QWidget>();
    registry.RegisterClass<TComboBox, QWidget>();
    registry.RegisterClass<TButton, QWidget>();
    registry.RegisterClass<TCheckBox, QWidget>();
    registry.RegisterClass<TRadioButton, QWidget>();
    registry.RegisterClass<TGroupBox, QWidget>();
    registry.RegisterClass<TStaticText, QWidget>();
    registry.RegisterClass<TScrollBar, QWidget>();
    registry.RegisterClass<TScrollBox, QWidget>();
    registry.RegisterClass<TSplitter, QWidget>();
    registry.RegisterClass<TOleContainer, QWidget>();
    registry.RegisterClass<TMediaPlayer, QWidget>();
    registry.RegisterClass<TmxXPButton, QWidget>();
    registry.RegisterClass<TExplorerButton, QWidget>();
    registry.RegisterClass<TPageControles, QWidget>();
    registry.RegisterClass<TTabSheetes, QWidget>();
    // The panels, shapes, images, bevels, notebooks, headers, radio groups, timers and explorer
    // popups of designed forms.
    registry.RegisterClass<TPanel, QWidget>();
    registry.RegisterClass<TShape, QWidget>();
    registry.RegisterClass<TImage, QWidget>();
    registry.RegisterClass<TPaintBox, QWidget>();
    registry.RegisterClass<TRadioGroup, QWidget>();
    registry.RegisterClass<TBevel, QWidget>();
    registry.RegisterClass<TPage, QWidget>();
    registry.RegisterClass<TNotebook, QWidget>();
    registry.RegisterClass<THeader, QWidget>();
    registry.RegisterClass<TControlBar, QWidget>();
    registry.RegisterClass<TExplorerPopup, QWidget>();
    registry.RegisterClass<TTimer>();
    // The data-bound node trees and the list box that reports its scrolling.
    registry.RegisterClass<TSQLDBTreeView, QWidget>();
    registry.RegisterClass<TWoxDBTreeView, QWidget>();
    registry.RegisterClass<TWoxListBox, QWidget>();
    // The common controls scripts make.
    registry.RegisterClass<TTreeView, QWidget>();
    registry.RegisterClass<TListView, QWidget>();
    registry.RegisterClass<TStatusBar, QWidget>();
    registry.RegisterClass<TPageControl, QWidget>();
    registry.RegisterClass<TTabSheet, QWidget>();
    registry.RegisterClass<TTabControl, QWidget>();
    registry.RegisterClass<TProgressBar, QWidget>();
    registry.RegisterClass<TDateTimePicker, QWidget>();
    registry.RegisterClass<TRichEdit, QWidget>();
    // The skinned controls scripts make, and the skin engine and form frame they draw with.
    registry.RegisterClass<TSeSkinButton, QWidget>();
    registry.RegisterClass<TSeSkinCheckBox, QWidget>();
    registry.RegisterClass<TSeSkinPanel, QWidget>();
    registry.RegisterClass<TSeSkinComboBox, QWidget>();
    registry.RegisterClass<TSeSkinEdit, QWidget>();
    registry.RegisterClass<TSeSkinDBEdit, QWidget>();
    registry.RegisterClass<TSeSkinDBCheckBox, QWidget>();
    registry.RegisterClass<TSeSkinDBComboBox, QWidget>();
    registry.RegisterClass<TSeSkinGroupBox, QWidget>();
    registry.RegisterClass<TSeSkinRadioGroup, QWidget>();
    registry.RegisterClass<TSeSkinRadioButton, QWidget>();
    registry.RegisterClass<TSeSkinListBox, QWidget>();
    registry.RegisterClass<TSeSkinDBListBox, QWidget>();
    registry.RegisterClass<TSeSkinProgressBar, QWidget>();
    registry.RegisterClass<TSeSkinDrawGrid, QWidget>();
    registry.RegisterClass<TSeSkinStringGrid, QWidget>();
    registry.RegisterClass<TSeSkinEngine>();
    registry.RegisterClass<TSeSkinSource>();
    registry.RegisterClass<TSeSkinForm>();
    registry.RegisterClass<TSeSkinMessage>();
    registry.RegisterClass<TSeSkinDBRadioGroup, QWidget>();
    registry.RegisterClass<TSeSkinMenuBar, QWidget>();
    registry.RegisterClass<TSeSkinTabControl, QWidget>();
    registry.RegisterClass<TKsCustomTabSheet, QWidget>();
    registry.RegisterClass<TSeSkinPopupMenu>();
    registry.RegisterClass<TSeSkinItem>();
    registry.RegisterClass<TSeSkinObject>();
    // Menus, glyph buttons, the check list, the common dialogs and the application's events.
    registry.RegisterClass<TMainMenu>();
    registry.RegisterClass<TPopupMenu>();
    registry.RegisterClass<TMenuItem>();
    registry.RegisterClass<TBitBtn, QWidget>();
    registry.RegisterClass<TSpeedButton, QWidget>();
    registry.RegisterClass<TCheckListBox, QWidget>();
    registry.RegisterClass<TOpenDialog>();
    registry.RegisterClass<TSaveDialog>();
    registry.RegisterClass<TOpenPictureDialog>();
    registry.RegisterClass<TColorDialog>();
    registry.RegisterClass<TFontDialog>();
    registry.RegisterClass<TApplicationEvents>();
    registry.RegisterClass<TChangeLink>();
}

} // namespace qiv::controls
