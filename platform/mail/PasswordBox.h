#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qiv::mail {

// Seals remembered account passwords with a key of this person on this computer: libsodium's
// secretbox with a random nonce, the key in a file of mode 0600 made on first use. A sealed text
// is base64 of nonce and box; only the same key file opens it.
class PasswordBox
{
public:
    // The key file's path; it is read (or made) on first use. A file that holds no key (empty or
    // damaged) is made afresh: what was sealed with the lost key must be typed again. Raises
    // EMailError when the file cannot be made, is a symbolic link or no plain file of this account,
    // or can be read by others than its owner.
    explicit PasswordBox(QString keyFile);

    QString seal(const QString &password) const;
    // The password, or an empty text for a sealed text made with another key or damaged.
    QString open(const QString &sealed) const;

private:
    const QByteArray &key() const;

    QString m_keyFile;
    mutable QByteArray m_key;
};

} // namespace qiv::mail
