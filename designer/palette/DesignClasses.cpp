#include "designer/palette/DesignClasses.h"

#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnStage.h"

#include "platform/widgets/db/TAdvButton.h"
#include "platform/widgets/std/TAdvCheckBox.h"
#include "platform/widgets/db/TAdvDBCheckBox.h"
#include "platform/widgets/db/TAdvDBComboBox.h"
#include "platform/widgets/db/TAdvDBLookupCombo.h"
#include "platform/widgets/db/TAdvDBText.h"
#include "platform/widgets/std/TAdvDateTimeEdit.h"
#include "platform/widgets/std/TAdvDateTimePanel.h"
#include "platform/widgets/std/TAdvLabel.h"
#include "platform/widgets/db/TAtdbedit.h"
#include "platform/widgets/db/TBiDiDBNavigator.h"
#include "platform/widgets/std/TButtons.h"
#include "platform/widgets/std/TExplorerButton.h"
#include "platform/widgets/std/TComCtrls.h"
#include "controls/TCustomSQLDBTreeView.h"
#include "controls/TCustomWoxDBTreeView.h"
#include "platform/widgets/db/TDBCheckBox.h"
#include "platform/widgets/db/TDBEdit.h"
#include "platform/widgets/db/TDBEditBtn.h"
#include "controls/TDBManLookupCombo.h"
#include "platform/widgets/db/TDBNavigator.h"
#include "controls/TDBStdControls.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/std/TMediaPlayer.h"
#include "platform/widgets/db/TNewAdvDBDateTimeEdit.h"
#include "platform/widgets/db/TNewAdvDBText.h"
#include "platform/widgets/db/TNewDBEdit.h"
#include "platform/widgets/db/TNewDBImage.h"
#include "platform/widgets/db/TNewDBMemo.h"
#include "platform/widgets/std/TOleContainer.h"
#include "platform/widgets/db/TOleDBEdit.h"
#include "platform/widgets/std/TPageControles.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/vcl/TScrollBox.h"
#include "platform/widgets/skin/TSeSkinControls.h"
#include "platform/widgets/skin/TSeSkinNavigator.h"
#include "platform/widgets/std/TSplitter.h"
#include "platform/widgets/std/TStdCtrls.h"
#include "controls/TWoxDBComboBox.h"
#include "platform/widgets/std/TmxOutlookBar.h"
#include "platform/widgets/std/TmxXPButton.h"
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
    r.RegisterClass<TCellTable>();
    r.RegisterClass<TCellQuery>();
    r.RegisterClass<TADOCellTable>();
    r.RegisterClass<TADOCellQuery>();
    // The designer's own: the stage and the palette's buttons.
    r.RegisterClass<TDsnStage, QWidget>();
    r.RegisterClass<TDsnButton, QWidget>();
    r.RegisterClass<TArrowButton, QWidget>();
    r.RegisterClass<TDsnPanel, QWidget>();
}

} // namespace qiv::designer
