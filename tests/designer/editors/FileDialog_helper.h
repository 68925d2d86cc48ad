#pragma once

#include "tests/core/ModalDriver_helper.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

namespace qiv::test {

// Answers the next file dialog opened above outer with the path typed into its name field.
inline void answerFileDialog(QWidget *outer, const QString &path)
{
    onModal<QFileDialog>(
        [path](QFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        },
        outer);
}

} // namespace qiv::test
