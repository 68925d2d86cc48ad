#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qiv::mail {

// Seals remembered account passwords with a key of this person on this computer: libsodium's
// secretbox with a random nonce, the key in a file of mode 0600 made on first use. A password is
// sealed together with the place it was given for (the servers, ports, user name and security of
// its account, see passwordPlace) and opens for that place only, so that a password whose
// account has been pointed elsewhere since is never sent there. A sealed text is "2:" and base64
// of nonce and box; only the same key file opens it. A text of older programs (base64 without a
// place) still opens, as a password of no known place.
class PasswordBox
{
public:
    // What a sealed text gave for a place.
    struct Opened
    {
        enum State {
            Password, // sealed for this place: password holds it
            OtherPlace, // sealed for another place, or for none (an older program): not given out
            Unreadable, // sealed with another key, or damaged
        };
        State state = Unreadable;
        QString password;
    };

    // The key file's path; it is read (or made) on first use. A file that holds no key (empty or
    // damaged) is made afresh: what was sealed with the lost key must be typed again. Raises
    // EMailError when the file cannot be made, is a symbolic link or no plain file of this account,
    // or can be read by others than its owner.
    explicit PasswordBox(QString keyFile);

    QString seal(const QString &password, const QByteArray &place) const;
    Opened open(const QString &sealed, const QByteArray &place) const;

private:
    const QByteArray &key() const;

    QString m_keyFile;
    mutable QByteArray m_key;
};

} // namespace qiv::mail
