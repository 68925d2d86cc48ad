#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <exception>

// Root of the system's exceptions: a user-facing message, as the VCL's Exception carries.
// Lower libraries throw subclasses of it; the boundary that catches them shows Message.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : Message(std::move(message)), m_utf8(Message.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }

    QString Message;

private:
    QByteArray m_utf8;
};

// Declares an exception class E<Name> derived from a given base with the same constructor.
#define QIV_DECLARE_EXCEPTION(Name, Base)                                  \
    class Name : public Base                                               \
    {                                                                      \
    public:                                                                \
        using Base::Base;                                                  \
    };

QIV_DECLARE_EXCEPTION(EConvertError, Exception)
// The silent exception: it unwinds an operation that has already told the user (or needs not) and
// every boundary that catches it shows nothing.
QIV_DECLARE_EXCEPTION(EAbort, Exception)
QIV_DECLARE_EXCEPTION(EStreamError, Exception)
QIV_DECLARE_EXCEPTION(EFilerError, EStreamError)
QIV_DECLARE_EXCEPTION(EReadError, EFilerError)
QIV_DECLARE_EXCEPTION(EWriteError, EFilerError)
QIV_DECLARE_EXCEPTION(EFCreateError, EStreamError)
QIV_DECLARE_EXCEPTION(EFOpenError, EStreamError)
QIV_DECLARE_EXCEPTION(EIniFileException, Exception)
