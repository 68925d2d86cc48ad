/*
 * Fills a class registry, handed in by the caller, with the control, data and designer classes
 * named below. It is one straight run of registrations with no branch and no state of its own, so
 * whatever it does is left in the caller's registry. Visual classes are registered with QWidget as
 * a second template argument, and image lists, datasets, data sources and databases without it. A
 * class added here needs its header above and a line in the group that matches its kind.
 */
#include "designer/DesignClasses.h"

#include "designer/TDsnPanel.h"
#include "designer/TDsnStage.h"

#include "controls/TAdvButton.h"
#include "controls/TAdvCheckBox.h"
#include "controls/TAdvDBCheckBox.h"
#include "controls/TAdvDBComboBox.h"
#include "controls/TAdvDBLookupCombo.h"
#include "controls/TAdvDBText.h"
#include "controls/TAdvDateTimeEdit.h"
#include "controls/TAdvDateTimePanel.h"
#include "controls/TAdvLabel.h"
#include "controls/TAtdbedit.h"
#include "controls/TBiDiDBNavigator.h"
#include "controls/TButtons.h"
#include "controls/TExplorerButton.h"
#include "controls/TComCtrls.h"
#include "controls/TCustomSQLDBTreeView.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "controls/TDBCheckBox.h"
#include "controls/TDBEdit.h"
#include "controls/TDBEditBtn.h"
#include "controls/TDBManLookupCombo.h"
#include "controls/TDBNavigator.h"
#include "controls/TDBStdControls.h"
#include "controls/TExtCtrls.h"
#include "controls/TImageList.h"
#include "controls/TMediaPlayer.h"
#include "controls/TNewAdvDBDateTimeEdit.h"
#include "controls/TNewAdvDBText.h"
#include "controls/TNewDBEdit.h"
#include "controls/TNewDBImage.h"
#include "controls/TNewDBMemo.h"
#include "controls/TOleContainer.h"
#include "controls/TOleDBEdit.h"
#include "controls/TPageControles.h"
#include "controls/TQivDBGrid.h"
#include "controls/TScrollBox.h"
#include "controls/TSeSkinControls.h"
#include "controls/TSeSkinNavigator.h"
#include "controls/TSplitter.h"
#include "controls/TStdCtrls.h"
#include "controls/TWoxDBComboBox.h"
#include "controls/TmxOutlookBar.h"
#include "controls/TmxXPButton.h"
#include "core/TADOCellQuery.h"
#include "core/TADOCellTable.h"
#include "core/TCellQuery.h"
#include "core/TCellTable.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TADOTable.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDatabase.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QWidget>

namespace qiv::designer {

// The registry is used only during the call: no reference to it is kept here. A second call with
// the same registry makes all the registrations again, as nothing here remembers the first one.
void RegisterDesignClasses(qiv::vcl::ClassRegistry &r)
{
    // Controls, in the order stored forms came to need them; the label comes in as the ancestor of
    // the system's label.
    r.RegisterClass<TNewDBEdit, QWidget>();
    r.RegisterClass<TAdvDBCheckBox, QWidget>();
    r.RegisterClass<TNewAdvDBDateTimeEdit, QWidget>();
    r.RegisterClass<TNewDBMemo, QWidget>();
    r.RegisterClass<TNewDBImage, QWidget>();
    r.RegisterClass<TOleDBEdit, QWidget>();
    r.RegisterClass<TAdvLabel, QWidget>();
    r.RegisterClass<TLabel, QWidget>();
    r.RegisterClass<TAdvDBText, QWidget>();
    // Classes with similar names, such as TNewDBMemo, TDBMemo and TNewAdvDBMemo, have a line each.
    // A registration names one type, and nothing in the call mentions its base or its descendants.
    r.RegisterClass<TDBMemo, QWidget>();
    r.RegisterClass<TDBImage, QWidget>();
    r.RegisterClass<TDBEdit, QWidget>();
    r.RegisterClass<TDBText, QWidget>();
    r.RegisterClass<TAtdbedit, QWidget>();
    r.RegisterClass<TNewAdvDBText, QWidget>();
    r.RegisterClass<TAdvCheckBox, QWidget>();
    r.RegisterClass<TButton, QWidget>();
    r.RegisterClass<TComboBox, QWidget>();
    r.RegisterClass<TDBComboBox, QWidget>();
    r.RegisterClass<TEdit, QWidget>();
    r.RegisterClass<TMemo, QWidget>();
    r.RegisterClass<TBitBtn, QWidget>();
    r.RegisterClass<TSpeedButton, QWidget>();
    r.RegisterClass<TSplitter, QWidget>();
    r.RegisterClass<TAnimate, QWidget>();
    // The TSeSkin classes stand together from here on, except TSeSkinNavigator, which comes
    // further down after TNewAdvDBMemo. Look there too before adding one.
    r.RegisterClass<TSeSkinButton, QWidget>();
    r.RegisterClass<TSeSkinCheckBox, QWidget>();
    r.RegisterClass<TSeSkinPanel, QWidget>();
    r.RegisterClass<TSeSkinComboBox, QWidget>();
    r.RegisterClass<TSeSkinEdit, QWidget>();
    r.RegisterClass<TSeSkinDBEdit, QWidget>();
    r.RegisterClass<TSeSkinDBCheckBox, QWidget>();
    r.RegisterClass<TSeSkinDBComboBox, QWidget>();
    r.RegisterClass<TBiDiDBNavigator, QWidget>();
    r.RegisterClass<TDBGridEh, QWidget>();
    r.RegisterClass<TDBNavigator, QWidget>();
    r.RegisterClass<TDBCheckBox, QWidget>();
    r.RegisterClass<TDBManLookupCombo, QWidget>();
    r.RegisterClass<TAdvDBLookupCombo, QWidget>();
    r.RegisterClass<TDBLookupComboBox, QWidget>();
    r.RegisterClass<TNewAdvDBImage, QWidget>();
    r.RegisterClass<TAdvButton, QWidget>();
    r.RegisterClass<TNewAdvDBMemo, QWidget>();
    r.RegisterClass<TSeSkinNavigator, QWidget>();
    r.RegisterClass<TDBEditBtn, QWidget>();
    r.RegisterClass<TAdvDBComboBox, QWidget>();
    r.RegisterClass<TNewAdvDBCheckBox, QWidget>();
    r.RegisterClass<TWoxDBComboBox, QWidget>();
    // The headers for these two tree views carry the names TCustomWoxDBTreeView and
    // TCustomSQLDBTreeView, while the classes registered are TWoxDBTreeView and TSQLDBTreeView.
    // Searching the includes for the class name does not find them.
    r.RegisterClass<TWoxDBTreeView, QWidget>();
    r.RegisterClass<TSQLDBTreeView, QWidget>();
    r.RegisterClass<TShape, QWidget>();
    r.RegisterClass<TRadioButton, QWidget>();
    r.RegisterClass<TListBox, QWidget>();
    r.RegisterClass<TImage, QWidget>();
    r.RegisterClass<TScrollBox, QWidget>();
    r.RegisterClass<TCheckListBox, QWidget>();
    r.RegisterClass<TPaintBox, QWidget>();
    r.RegisterClass<TExplorerButton, QWidget>();
    r.RegisterClass<TRadioGroup, QWidget>();
    r.RegisterClass<TTreeView, QWidget>();
    // TPageControles and TTabSheetes are spelled this way in the code, and TTabSheetes and
    // TTabSheet are registered separately. Neither line can stand in for the other.
    r.RegisterClass<TPageControles, QWidget>();
    r.RegisterClass<TTabSheetes, QWidget>();
    r.RegisterClass<TTabSheet, QWidget>();
    r.RegisterClass<TQivDBGrid, QWidget>();
    r.RegisterClass<TmxXPButton, QWidget>();
    r.RegisterClass<TsncCurrencyEdit, QWidget>();
    r.RegisterClass<TsncDBCurrencyEdit, QWidget>();
    r.RegisterClass<TDBCtrlGrid, QWidget>();
    r.RegisterClass<TmxOutlookBar, QWidget>();
    r.RegisterClass<TmxOutlookBarHeader, QWidget>();
    r.RegisterClass<TOutlookButton, QWidget>();
    r.RegisterClass<TDBRichEdit, QWidget>();
    r.RegisterClass<TMediaPlayer, QWidget>();
    r.RegisterClass<TOleContainer, QWidget>();
    r.RegisterClass<TToolBar, QWidget>();
    r.RegisterClass<TStatusBar, QWidget>();
    r.RegisterClass<TListView, QWidget>();
    r.RegisterClass<TAdvDateTimePanel, QWidget>();
    r.RegisterClass<TAdvDateTimeEdit, QWidget>();
    // The attached components of a form: image lists, free datasets, data sources, databases.
    r.RegisterClass<TImageList>();
    r.RegisterClass<TTable>();
    r.RegisterClass<TQuery>();
    r.RegisterClass<TDataSource>();
    r.RegisterClass<TADOTable>();
    r.RegisterClass<TADOQuery>();
    r.RegisterClass<TDatabase>();
    // The Cell datasets pair with the plain ones above: TCellTable with TTable, TCellQuery with
    // TQuery, and the two ADO ones likewise. A new kind of dataset that exists in both forms needs
    // both lines.
    r.RegisterClass<TCellTable>();
    r.RegisterClass<TCellQuery>();
    r.RegisterClass<TADOCellTable>();
    r.RegisterClass<TADOCellQuery>();
    // The designer's own: the stage and the palette's buttons.
    r.RegisterClass<TDsnStage, QWidget>();
    // A TDsnButton made with a TDsnPanel as its parent joins that panel in its constructor, so the
    // parent it is given decides its palette, not the order of these lines. A TArrowButton does
    // not join by itself: the panel learns of it through SetArrowButton, and the arrow learns of
    // the panel through SetPalette.
    r.RegisterClass<TDsnButton, QWidget>();
    r.RegisterClass<TArrowButton, QWidget>();
    r.RegisterClass<TDsnPanel, QWidget>();
}

} // namespace qiv::designer
