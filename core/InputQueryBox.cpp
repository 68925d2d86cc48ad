#include "core/InputQueryBox.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// number * numerator / denominator rounded to the nearest integer, halves away from zero, as the
// dialog-unit arithmetic of the layout expects.
int mulDiv(int number, int numerator, int denominator)
{
    const qint64 product = qint64(number) * numerator;
    const qint64 half = (product >= 0) == (denominator >= 0) ? denominator / 2 : -denominator / 2;
    return int((product + half) / denominator);
}

} // namespace

bool InputQueryBox(const QString &caption, const QString &prompt, const QString &okCaption, QString &value,
                   const QString &cancelCaption)
{
    // On the heap and watched: the parent may go away during the modal loop and take the dialog along.
    QPointer<QDialog> dialog = new QDialog(QApplication::activeWindow());
    dialog->setWindowTitle(caption);
    // Asked for by name: the program's font stands in for it where the face is not installed.
    QFont songTi(QStringLiteral("宋体"));
    songTi.setPointSize(9);
    dialog->setFont(songTi);

    // The layout is in dialog units: a quarter of the average character width, an eighth of the
    // character height.
    const QFontMetrics metrics(dialog->font());
    const int w = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int h = metrics.height();
    dialog->setFixedSize(mulDiv(180, w, 4), mulDiv(63, h, 8));

    auto *label = new QLabel(prompt, dialog.data());
    label->setTextFormat(Qt::PlainText);
    label->move(mulDiv(8, w, 4), mulDiv(8, h, 8));
    label->adjustSize();

    auto *edit = new QLineEdit(dialog.data());
    // A longer value given in is not cut: pressing OK must not lose what the caller had.
    edit->setMaxLength(qMax(255, int(value.size())));
    edit->setText(value);
    edit->setGeometry(label->x(), mulDiv(19, h, 8), mulDiv(164, w, 4), edit->sizeHint().height());
    edit->selectAll();

    const int buttonTop = mulDiv(41, h, 8);
    const int buttonWidth = mulDiv(50, w, 4);
    const int buttonHeight = mulDiv(14, h, 8);
    auto *ok = new QPushButton(okCaption.isEmpty() ? QStringLiteral("确定") : okCaption, dialog.data());
    ok->setDefault(true);
    ok->setGeometry(mulDiv(38, w, 4), buttonTop, buttonWidth, buttonHeight);
    QObject::connect(ok, &QPushButton::clicked, dialog.data(), &QDialog::accept);
    auto *cancel = new QPushButton(cancelCaption.isEmpty() ? QStringLiteral("取消") : cancelCaption, dialog.data());
    cancel->setGeometry(mulDiv(92, w, 4), buttonTop, buttonWidth, buttonHeight);
    QObject::connect(cancel, &QPushButton::clicked, dialog.data(), &QDialog::reject);

    if (const QScreen *screen = dialog->screen()) {
        QRect frame = dialog->rect();
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
    edit->setFocus();
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
    if (accepted)
        value = edit->text();
    delete dialog;
    return accepted;
}
