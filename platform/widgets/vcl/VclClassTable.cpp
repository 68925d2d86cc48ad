/*
 * Lists the VCL run-time's own classes, one ControlClassInfo row each, in a table that
 * vclClassTable hands out by reference. A row starts from the C++ class and chains what applies to
 * it: every row has a script entry, TForm and TScrollBox also name QWidget as a second template
 * argument, and only TScrollBox carries design and palette settings.
 */
#include "platform/widgets/vcl/VclClassTable.h"

#include "platform/widgets/vcl/TApplicationEvents.h"
#include "platform/widgets/vcl/TDialogs.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/TScrollBox.h"
#include "platform/widgets/vcl/TTimer.h"

#include <QtWidgets/QWidget>

namespace qiv::controls {

const qiv::vcl::ControlClassTable &vclClassTable()
{
    using qiv::vcl::ControlClassInfo;
    using qiv::vcl::kPaletteBox;
    // Built on the first call and kept until the program ends, so callers share one table and may
    // hold the reference. Being const, it takes a new class only as a row here.
    static const qiv::vcl::ControlClassTable table = {
        ControlClassInfo::of<TImageList>()
            .script("TDragImageList"),
        ControlClassInfo::of<TForm, QWidget>()
            .script("TCUSTOMFORM"),
        ControlClassInfo::of<TScrollBox, QWidget>()
            .design(55)
            .script("TSCROLLINGWINCONTROL")
            .onPalette(0, 15, "SCROLLBOX", "Dpst_TScrollBox", kPaletteBox),
        ControlClassInfo::of<TTimer>()
            .script("TComponent"),
        ControlClassInfo::of<TMainMenu>()
            .script("TMenu"),
        ControlClassInfo::of<TPopupMenu>()
            .script("TMenu"),
        ControlClassInfo::of<TMenuItem>()
            .script("TComponent"),
        ControlClassInfo::of<TOpenDialog>()
            .script("TCommonDialog"),
        ControlClassInfo::of<TSaveDialog>()
            .script("TOpendialog"),
        ControlClassInfo::of<TOpenPictureDialog>()
            .script("TOpendialog"),
        ControlClassInfo::of<TColorDialog>()
            .script("TCommonDialog"),
        ControlClassInfo::of<TFontDialog>()
            .script("TCommonDialog"),
        ControlClassInfo::of<TApplicationEvents>()
            .script("TCustomApplicationEvents"),
        ControlClassInfo::of<TChangeLink>()
            .script("TObject"),
    };
    return table;
}

} // namespace qiv::controls
