#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QStringList>

// The database engine's parameter record made from "NAME=value" lines: one field per line, the
// buffer holding each value as text ended by a zero byte, in the order of the lines.
class TParamList : public QObject
{
    Q_OBJECT

public:
    explicit TParamList(const QStringList &Params, QObject *parent = nullptr);

    int FieldCount() const { return int(m_names.size()); }
    QByteArray Buffer() const { return m_buffer; }
    QStringList names() const { return m_names; }

private:
    QStringList m_names;
    QByteArray m_buffer;
};
