/*
 * Holds the clipboard in three members of which at most one kind is filled, because each setter
 * clears before it stores. After setData, text is empty and image null.
 */
#include "platform/os/MemoryClipboard.h"

namespace qiv::os {

void MemoryClipboard::clear()
{
    m_text.clear();
    m_data.clear();
    m_image = QImage();
}

void MemoryClipboard::setText(const QString &text)
{
    clear();
    m_text = text;
}

void MemoryClipboard::setImage(const QImage &image)
{
    clear();
    m_image = image;
}

bool MemoryClipboard::hasFormat(const QString &formatName) const
{
    return m_data.contains(formatName);
}

void MemoryClipboard::setData(const QString &formatName, const QByteArray &bytes)
{
    clear();
    m_data.insert(formatName, bytes);
}

} // namespace qiv::os
