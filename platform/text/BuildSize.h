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

// What the scripts of the process hold of the values they built (strings, arrays, variants,
// memory blocks), against one budget: a build takes its bytes from the budget before it allocates
// and gives them back when the value goes, so that builds each within kMaxBuildBytes cannot
// together take the machine. GUI thread only, as the scripts.
class HeldBytes
{
public:
    static constexpr qint64 kBudget = kMaxBuildBytes * 2;

    // Raises EOutOfMemory, taking nothing, when the budget has not `bytes` left:
    // "<what>需要 <bytes> 字节，脚本已持有 <held> 字节，超过脚本所能持有的上限 <budget> 字节".
    static void take(qint64 bytes, const char *what)
    {
        if (bytes > kBudget - s_held) [[unlikely]]
            refuse(bytes, what);
        s_held += bytes;
    }
    static void giveBack(qint64 bytes) { s_held -= bytes; }
    static qint64 held() { return s_held; }

private:
    [[noreturn]] static void refuse(qint64 bytes, const char *what);

    static inline qint64 s_held = 0;
};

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
[[noreturn]] void refuseShownLine(qint64 length);
[[noreturn]] void refuseControlGeometry(qint64 value, const char *what, bool position);
// The same for a text laid out as one line whatever it holds (drawn or measured on a canvas).
inline void checkShownLine(QStringView text)
{
    if (text.size() > kMaxShownLine) [[unlikely]]
        refuseShownLine(text.size());
}

// The largest side of a control or a window, in pixels, and how far its position goes either way:
// the X window system takes no window past 32767 pixels, and Qt's styles paint a control through
// pictures of its whole size, so a size a script gives a control is refused past this before Qt
// lays the control out or paints it, and a size the program works out for one (from its text, its
// picture, its parent's growth) is held to it.
inline constexpr qint64 kMaxControlExtent = 32767;

// Raises EOutOfMemory when a size given to a control is past kMaxControlExtent:
// "<what>为 <value> 像素，超过控件尺寸的上限 32767 像素" (`what` names the size: "宽度", "客户区高度").
// A negative size is none and passes.
inline void checkControlExtent(qint64 value, const char *what)
{
    if (value > kMaxControlExtent) [[unlikely]]
        refuseControlGeometry(value, what, false);
}
// Raises EOutOfMemory when a position given to a control lies beyond kMaxControlExtent either way:
// "<what>为 <value> 像素，超出控件位置的范围 -32767 至 32767 像素".
inline void checkControlPosition(qint64 value, const char *what)
{
    if (value > kMaxControlExtent || value < -kMaxControlExtent) [[unlikely]]
        refuseControlGeometry(value, what, true);
}
// A control's place and size as SetBounds takes them, each checked as above.
inline void checkControlGeometry(qint64 left, qint64 top, qint64 width, qint64 height)
{
    checkControlPosition(left, "左边");
    checkControlPosition(top, "顶边");
    checkControlExtent(width, "宽度");
    checkControlExtent(height, "高度");
}
// A size the program works out for a control, held to kMaxControlExtent.
inline int heldControlExtent(qint64 value) { return int(std::min(value, kMaxControlExtent)); }

} // namespace qiv::text
