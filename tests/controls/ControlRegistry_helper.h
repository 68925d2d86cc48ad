#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWidget;

namespace qiv::test {

// The controls as streams and forms know them: by their registered VCL class names
// (registerControlClasses).

// Writes the root component and reads it back into a new object of the same class.
std::unique_ptr<QObject> streamCopy(QObject *root);
// The component stream of the root; a new root read from such a stream.
QByteArray writeStream(QObject *root);
std::unique_ptr<QObject> readStream(const QByteArray &stream);
// A new control of the registered class, a child of parent.
QWidget *createControl(const QString &className, QWidget *parent);

} // namespace qiv::test
