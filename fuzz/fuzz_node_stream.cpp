// Reads any bytes as the tree view's node stream, whose nodes carry data cells, or as one cell's
// part of it: the base part and the event block.
#include "fuzz/FuzzCell.h"
#include "fuzz/FuzzSupport.h"

#include "core/GlobalState.h"
#include "core/TCustomAdvTreeView.h"
#include "platform/text/Exception.h"
#include "platform/vcl/TReader.h"

using qiv::fuzz::NodeStreamMode;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    appPaths().ReportPath = QStringLiteral("/fuzz/报表/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qiv::fuzz::ModeInput input(data, size);
    if (input.isEmpty())
        return 0;
    try {
        switch (input.mode<NodeStreamMode>()) {
        case NodeStreamMode::Tree: {
            TCustomAdvTreeView view;
            view.SetCellClass(TCellClass::of<FuzzCell>());
            view.LoadFromStream(&input.stream());
            break;
        }
        case NodeStreamMode::CellPart: {
            FuzzCell cell;
            TReader reader(&input.stream());
            cell.Load(reader);
            break;
        }
        case NodeStreamMode::Count:
            break;
        }
    } catch (const Exception &) {
    }
    qiv::fuzz::settle();
    return 0;
}
