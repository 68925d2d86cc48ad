#pragma once

#include "platform/text/Exception.h"

#include <QtCore/QStringView>
#include <QtCore/QtGlobal>

#include <algorithm>

// A build refused before it took its memory.
QIV_DECLARE_EXCEPTION(EOutOfMemory, Exception)

namespace qiv::text {

// The most bytes that one call may build: a string, a stream's bytes, a list's lines. Every
// builder that takes its size from a script, a file or an expression asks checkBuildSize with what
// it is about to allocate, before allocating, so a runaway size ends as a Chinese refusal that
// names the size and the bound, never as gigabytes taken or an empty "Out Of Memory".
inline constexpr qint64 kMaxBuildBytes = qint64(1) << 28;

// Raises EOutOfMemory: "<what>需要 <bytes> 字节，超过一次所能生成的上限 <bound> 字节".
[[noreturn]] void refuseBuildSize(qint64 bytes, const char *what);

// `what` names the kind in Chinese ("字符串", "流", "列表").
inline void checkBuildSize(qint64 bytes, const char *what)
{
    if (bytes > kMaxBuildBytes) [[unlikely]]
        refuseBuildSize(bytes, what);
}

// Room for `need` bytes (checked with checkBuildSize) in a buffer built by appending: it grows by
// half again, but never past kMaxBuildBytes, where Qt's own growth would double it and a build
// within the bound would hold twice the bound.
template <class Buffer>
void reserveBuild(Buffer &out, qint64 need)
{
    if (need <= out.capacity())
        return;
    const qint64 most = kMaxBuildBytes / qint64(sizeof(typename Buffer::value_type));
    out.reserve(qsizetype(std::max(need, std::min(qint64(out.capacity()) * 3 / 2 + 16, most))));
}

// An image of width by height pixels at four bytes each (a bitmap, a window's picture).
inline void checkImageSize(qint64 width, qint64 height)
{
    checkBuildSize((width > 0 ? width : 0) * (height > 0 ? height : 0) * 4, "图像");
}

// A table of rows by columns cells, each with the item that holds its text and look.
inline void checkTableSize(qint64 rows, qint64 columns)
{
    constexpr qint64 kCellBytes = 128;
    checkBuildSize((rows > 0 ? rows : 0) * (columns > 0 ? columns : 0) * kCellBytes, "表格");
}

// The longest line a control is given to show: a memo shows a line of four million characters.
// Qt lays a line out in one piece; past some tens of millions its sizes overflow and the program
// ends.
inline constexpr qint64 kMaxShownLine = qint64(1) << 22;

// Raises EOutOfMemory when a line of the text (between line breaks) is longer than kMaxShownLine:
// "文本的一行有 <n> 个字符，超过控件一行所能显示的上限 <bound> 个字符".
void checkShownLines(QStringView text);

} // namespace qiv::text
