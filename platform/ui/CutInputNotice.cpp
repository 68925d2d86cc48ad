#include "platform/ui/CutInputNotice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolTip>

namespace qiv::ui {

namespace {

const char *const noticeProperty = "qivCutInputNotice";
// QLineEdit's own "no limit".
constexpr int kUnlimited = 32767;
constexpr int kShownMs = 4000;

// Gives each field the user enters (or drops on) its notice, once.
class CutInputFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusIn || type == QEvent::DragEnter)
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                noticeCutInput(edit);
        return false;
    }
};

} // namespace

QString cutInputText(int maxLength)
{
    return QStringLiteral("这里最多能填 %1 个字，多出的部分没有填入。").arg(maxLength);
}

void noticeCutInput(QLineEdit *edit)
{
    if (!edit || edit->property(noticeProperty).toBool())
        return;
    edit->setProperty(noticeProperty, true);
    // inputRejected also comes from a validator that refuses a character; only a full field was cut.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        const int length = edit->maxLength();
        if (length >= kUnlimited || edit->text().size() < length)
            return;
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), cutInputText(length), edit, QRect(), kShownMs);
    });
}

void installCutInputNotice()
{
    QCoreApplication *app = QCoreApplication::instance();
    const QString name = QStringLiteral("qivCutInputNotice");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new CutInputFilter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

} // namespace qiv::ui
