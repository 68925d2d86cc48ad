/*
 * Asks whether to replace a hit and hands the choice back to the replace run. The buttons store
 * their answer and end the modal loop that ask runs; placement works out the position and
 * PrepareShow applies it. A static guarded pointer remembers the newest dialog, so the caller
 * finds it again at the next hit through current().
 */
#include "scripting/editor/TConfirmReplaceDialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// A QPointer, so it reads null by itself once the dialog has been deleted, whoever deletes it.
QPointer<TConfirmReplaceDialog> &currentDialog()
{
    static QPointer<TConfirmReplaceDialog> dialog;
    return dialog;
}

} // namespace

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("替换对话框"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    currentDialog() = this;

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));
    row->addWidget(icon, 0, Qt::AlignTop);
    lblConfirmation = new QLabel(this);
    lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
    lblConfirmation->setWordWrap(true);
    lblConfirmation->setTextFormat(Qt::PlainText);
    lblConfirmation->setMinimumWidth(lblConfirmation->fontMetrics().averageCharWidth() * 36);
    row->addWidget(lblConfirmation, 1);
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    auto add = [&](const QString &text, Answer answer) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            done(answer);
        });
        buttons->addWidget(button);
        return button;
    };
    add(QStringLiteral("&Yes"), Yes)->setDefault(true);
    add(QStringLiteral("&No"), No);
    add(QStringLiteral("Cancel"), Cancel);
    add(QStringLiteral("Yes to &all"), YesToAll);
    layout->addLayout(buttons);
    adjustSize();
}

TConfirmReplaceDialog::~TConfirmReplaceDialog()
{
    // A dialog built later may have taken the place, and then it must stay registered.
    if (currentDialog() == this)
        currentDialog() = nullptr;
}

TConfirmReplaceDialog *TConfirmReplaceDialog::current() { return currentDialog(); }

QPoint TConfirmReplaceDialog::placement(const QRect &area, const QSize &dialog, int x, int y1, int y2)
{
    int left = 0;
    // An area no wider than the dialog gets it centred over itself: area left 100, width 300 and
    // dialog width 400 give 100 - 50 = 50.
    if (area.width() <= dialog.width()) {
        left = area.left() - (dialog.width() - area.width()) / 2;
    } else {
        const int right = area.x() + area.width();
        left = x;
        if (left + dialog.width() > right)
            left = right - dialog.width();
    }
    const int lowerThird = area.top() + int(std::lround(area.height() * 2.0 / 3.0));
    // With area top 0 and height 600 the limit is 400. A line from 400 to 420 puts a dialog 100
    // high at 400 - 100 - 4 = 296; a line ending at 300 puts it at 304.
    const int top = y2 > lowerThird ? y1 - dialog.height() - 4 : y2 + 4;
    return {left, top};
}

void TConfirmReplaceDialog::PrepareShow(const QRect &area, int x, int y1, int y2)
{
    move(placement(area, frameGeometry().size(), x, y1, y2));
}

TConfirmReplaceDialog::Answer TConfirmReplaceDialog::ask(const QString &found)
{
    lblConfirmation->setText(QStringLiteral("替换当前的用 \"%1\"?").arg(found));
    // Reset before each question: closing by Esc or the title bar sets no answer, and without this
    // the previous hit's answer would be returned.
    m_answer = Cancel;
    exec();
    return m_answer;
}
