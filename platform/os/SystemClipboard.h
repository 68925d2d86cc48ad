#pragma once

#include "platform/os/Clipboard.h"

namespace qiv::os {

// The clipboard of the desktop session, through Qt. A private format travels under the MIME name
// Qt gives a registered clipboard format, so other processes of this program find it by name.
class SystemClipboard : public Clipboard
{
public:
    QString text() const override;
    void setText(const QString &text) override;
    QImage image() const override;
    void setImage(const QImage &image) override;
    bool hasFormat(const QString &formatName) const override;
    QByteArray data(const QString &formatName) const override;
    void setData(const QString &formatName, const QByteArray &bytes) override;

    static QString mimeType(const QString &formatName);
};

} // namespace qiv::os
