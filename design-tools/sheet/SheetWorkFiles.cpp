/*
 * Hands out fixed file names inside one temporary folder, which the first call makes and later
 * calls reuse.
 */
#include "design-tools/sheet/SheetWorkFiles.h"

#include "platform/sheet/ESheetError.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace qiv::designtools {

QString sheetWorkFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    // A folder that could not be made is not kept as the answer: the next call tries again.
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("qiv-sheets-XXXXXX")));
        if (!folder->isValid())
            throw ESheetError(QStringLiteral("无法建立电子表格的临时文件夹：%1").arg(folder->errorString()));
    }
    return folder->path();
}

QString templateWorkFile()
{
    return sheetWorkFolder() + QStringLiteral("/t.xlsx");
}

QString reportWorkFile()
{
    return sheetWorkFolder() + QStringLiteral("/tt.xlsx");
}

} // namespace qiv::designtools
