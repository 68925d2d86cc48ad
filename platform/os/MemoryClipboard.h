#pragma once

#include "platform/os/Clipboard.h"
#include "platform/os/ServiceReplacement.h"

#include <QtCore/QMap>

namespace qiv::os {

// A clipboard for tests: installed for its own lifetime, it keeps what was put on it in memory.
class MemoryClipboard : public Clipboard
{
public:
    QString text() const override { return m_text; }
    void setText(const QString &text) override;
    QImage image() const override { return m_image; }
    void setImage(const QImage &image) override;
    bool hasFormat(const QString &formatName) const override;
    QByteArray data(const QString &formatName) const override { return m_data.value(formatName); }
    void setData(const QString &formatName, const QByteArray &bytes) override;

private:
    void clear();

    QString m_text;
    QMap<QString, QByteArray> m_data;
    QImage m_image;
    ServiceReplacement<Clipboard> m_installed{this};
};

} // namespace qiv::os
