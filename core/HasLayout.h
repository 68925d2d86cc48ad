#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace qiv::core {

// The most bytes a stored form layout may have and still hold no control: the empty layout is
// one byte, and streams of old versions kept a few bytes of header even for an empty stage.
inline constexpr qint64 kMaxEmptyLayoutSize = 10;

// The one rule every form and cell uses to tell a designed layout from none: a layout stream
// of at most kMaxEmptyLayoutSize bytes is no layout, and the form lays its fields out itself.
inline bool hasLayout(qint64 streamSize)
{
    return streamSize > kMaxEmptyLayoutSize;
}

inline bool hasLayout(const QByteArray &stream)
{
    return hasLayout(stream.size());
}

} // namespace qiv::core
