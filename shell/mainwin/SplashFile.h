#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace qiv::shell {

// Where the start screen's designed layout is kept: "Splash.dat" beside the program, in the
// compressed-stream container. A program folder that cannot be written (an installation the user
// may not change) keeps the file in the user's data folder instead, and a copy there is the one
// read, since only a save that could not go beside the program writes it.
class SplashFile
{
public:
    // A layout file beyond these sizes is damage: it is refused before anything is allocated.
    static constexpr qint64 MaxFileSize = qint64(8) << 20;
    static constexpr qint64 MaxLayoutSize = qint64(64) << 20;

    // ExePath + "Splash.dat", and the same name in the user's data folder (GetWinDir).
    static QString programPath();
    static QString userPath();
    // The file a load reads: the user's copy when there is one, else the program's; empty when
    // neither exists.
    static QString currentPath();

    // The layout stream stored, or nothing when there is no file or it cannot be used (too large,
    // an impossible stored size, damaged data, unreadable); *problem then says why, empty for no file.
    static std::optional<QByteArray> read(QString *problem = nullptr);
    // Stores the layout stream compressed, replacing the file whole (a failed write leaves the old
    // one); beside the program when possible, else in the user's data folder. Returns the path
    // written. Raises Exception "未知错误，闪屏存储路径不存在！" when no program folder is known,
    // and Exception naming the path when neither place can be written.
    static QString write(const QByteArray &layout);
};

} // namespace qiv::shell
