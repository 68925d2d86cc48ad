#pragma once

#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <functional>

namespace qiv::data {

// A device that writes one value into a database as it is written, never holding it whole: what
// the devices for SQLite's rows and PostgreSQL's pieces share. A write the database refuses fails
// the device (write returns -1) and is raised, in the database's words, once the value is written.
class BlobOutput : public QIODevice
{
public:
    bool isSequential() const override { return false; }
    // How far the value reaches.
    qint64 size() const override { return m_reached; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    // Runs write on the device, then finish(); a write the database refused raises EDatabaseError
    // with its text, whatever write raised after it; else what write raises goes on.
    void run(const std::function<void(QIODevice &)> &write);
    // After the value: what is still buffered goes, the device closes; raises EDatabaseError when
    // something failed.
    virtual void finish() = 0;

    qint64 m_reached = 0;
    QString m_failure;
};

} // namespace qiv::data
