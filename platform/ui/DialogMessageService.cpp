#include "platform/ui/DialogMessageService.h"
#include "platform/ui/PasswordEcho.h"
#include "platform/ui/QueuedInput.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>


namespace qiv::ui {

namespace {

const char *const resultProperty = "qivResult";

std::function<void(QWidget *)> &untitledDialogHook()
{
    static std::function<void(QWidget *)> hook;
    return hook;
}

bool headless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

QMessageBox::ButtonRole roleOf(int id)
{
    switch (id) {
    case IDOK:
    case IDRETRY:
    case IDIGNORE: return QMessageBox::AcceptRole;
    case IDCANCEL:
    case IDABORT: return QMessageBox::RejectRole;
    case IDYES:
    case IDALL:
    case IDYESTOALL: return QMessageBox::YesRole;
    case IDNO:
    case IDNOTOALL: return QMessageBox::NoRole;
    default: return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon iconOf(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A window of the program kept above the others (the debugger while it runs a script), shown;
// popups kept above (a lookup list) are not counted.
QWidget *windowKeptAbove(const QWidget *except = nullptr)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window != except && window->isVisible() && (type == Qt::Window || type == Qt::Dialog)
            && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
    }
    return nullptr;
}

// A box stands above every window of the program: with one kept above the others shown (the
// debugger, whatever window owns the box), the box is kept above too, or it would open unseen
// behind it and hold the program.
void standAboveTheProgram(QWidget *dialog)
{
    const QWidget *owner = dialog->parentWidget();
    if ((owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) || windowKeptAbove(dialog))
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
}

// Where a run of text that lines cannot break (letters, digits and signs without white space;
// Chinese breaks between any two characters) gets a break opportunity, a zero-width space: a box
// grows with its longest unbroken run, and a name of some hundred letters would take it past the
// screen's edge. Runs as long as a file's path stay whole, as a path is read or copied from the box.
constexpr int kLongestRun = 80;

QString breakableText(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / kLongestRun);
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c.unicode() == 0x200B || c.unicode() >= 0x2E80 ? 0 : run + 1;
        if (run > kLongestRun) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

// The widest a box's text or caption strut may make it: three quarters of its screen, which leaves
// room for the icon, the margins and the frame.
int widestText(const QWidget *dialog)
{
    const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() * 3 / 4 : QWIDGETSIZE_MAX;
}

// The widest strut a box is given for its caption: a caption longer than the screen is cut by the
// window manager, not the box pushed off the screen.
int widestStrut(const QWidget *dialog, int wanted)
{
    return std::min(wanted, widestText(dialog));
}

} // namespace

QWidget *DialogMessageService::ownerFor(QWidget *parent)
{
    // A question asked without a window (a script's ShowMessage) belongs to the window the user
    // works in. Without an owner it could open behind a window kept above the others, such as the
    // debugger's, and block that window unseen.
    if (parent)
        return parent;
    const auto keptAbove = [](const QWidget *w) { return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    // A box already up, kept above the others, owns the next.
    QWidget *modal = QApplication::activeModalWidget();
    if (keptAbove(modal))
        return modal;
    // The debugger, kept above the others and paused at a breakpoint, is where F9 was pressed: the
    // box belongs to it, not to the modal form the script runs in. Owned by that form, the window
    // manager stacks the box with the form, below the debugger, and keeps it there unseen. Right
    // after a box closes no window is active until the window system hands the focus on, and a
    // script asking again at once has its box owned by the window kept above the others too.
    QWidget *active = QApplication::activeWindow();
    if (QWidget *above = windowKeptAbove(); above && (!active || keptAbove(active)))
        return active ? active : above;
    return modal ? modal : active;
}

QString DialogMessageService::shownTitle(const QString &caption)
{
    // As Qt hands a title to the window system: the program's display name follows the caption,
    // after an em dash, unless the caption already ends with it; an empty caption shows the name.
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || caption.endsWith(name))
        return caption;
    return caption.isEmpty() ? name : caption + QStringLiteral(" \u2014 ") + name;
}

int DialogMessageService::titleWidth(const QString &caption)
{
    // Title bars draw in a bold face, often larger than the window's text.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    if (QFontMetrics(font).height() < QFontMetrics(QApplication::font()).height())
        font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    // The frame's icon and its minimise, maximise and close buttons, each about a bar high, and margins.
    return fm.horizontalAdvance(shownTitle(caption)) + 8 * fm.height();
}

QString DialogMessageService::buttonText(int id)
{
    switch (id) {
    case IDOK: return QStringLiteral("确定");
    case IDCANCEL: return QStringLiteral("取消");
    case IDABORT: return QStringLiteral("中止");
    case IDRETRY: return QStringLiteral("重试");
    case IDIGNORE: return QStringLiteral("忽略");
    case IDYES: return QStringLiteral("是");
    case IDNO: return QStringLiteral("否");
    case IDALL: return QStringLiteral("全部");
    case IDNOTOALL: return QStringLiteral("全否");
    case IDYESTOALL: return QStringLiteral("全是");
    default: return QString::number(id);
    }
}

QMessageBox *DialogMessageService::createBox(QWidget *parent, const Question &question)
{
    QWidget *owner = ownerFor(parent);
    // The box centres itself over where Qt believes its owner stands.
    followWindowSystemPlace(owner);
    auto *box = new QMessageBox(iconOf(question.icon), question.caption, breakableText(question.text), QMessageBox::NoButton,
                                owner);
    standAboveTheProgram(box);
    // The box also widens for its title, up to the screen's whole width: a title too long for the
    // screen is shortened in its middle first.
    const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
    if (titleMetrics.horizontalAdvance(question.caption) > widestText(box))
        box->setWindowTitle(titleMetrics.elidedText(question.caption, Qt::ElideMiddle, widestText(box) / 2));
    // The box sizes itself for its text and buttons alone; a short text under a long title would
    // have the window manager cut the title. A strut across the layout keeps the title whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(widestStrut(box, DialogMessageService::titleWidth(question.caption)), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const QList<int> ids = offeredButtons(question);
    const int defaultId = ids.contains(question.defaultButton) ? question.defaultButton : ids.first();
    const int escapeId = closeAnswer(question);
    for (int id : ids) {
        QPushButton *button = box->addButton(buttonCaption(question, id), roleOf(id));
        button->setProperty(resultProperty, id);
        if (id == defaultId)
            box->setDefaultButton(button);
        if (id == escapeId)
            box->setEscapeButton(button);
    }
    return box;
}

int DialogMessageService::answerOf(const QMessageBox *box, const Question &question)
{
    const QAbstractButton *clicked = box->clickedButton();
    if (clicked && clicked->property(resultProperty).isValid())
        return clicked->property(resultProperty).toInt();
    return closeAnswer(question);
}

int DialogMessageService::ask(QWidget *parent, const Question &question)
{
    if (headless())
        failUnanswered(question, "no display to show it on");
    QueuedInput::dropUnseen();
    // The parent may go away during the box's event loop, and takes the box with it.
    const QPointer<QMessageBox> box = createBox(parent, question);
    {
        const QueuedInput::SeenGuard seen(box);
        qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
        box->exec();
    }
    const int answer = box ? answerOf(box, question) : closeAnswer(question);
    delete box;
    return answer;
}

QInputDialog *DialogMessageService::createInputDialog(QWidget *parent, const Question &question)
{
    QWidget *owner = ownerFor(parent);
    followWindowSystemPlace(owner);
    auto *dialog = new QInputDialog(owner);
    standAboveTheProgram(dialog);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(question.caption);
    dialog->setLabelText(breakableText(question.text));
    // The input dialog's label keeps its text on one line, however long: a text wider than the
    // screen allows wraps instead.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->fontMetrics().horizontalAdvance(question.text) > widestText(dialog)) {
            label->setWordWrap(true);
            label->setMinimumWidth(widestText(dialog) / 2);
        }
    dialog->setTextValue(question.value);
    if (question.secret) {
        dialog->setTextEchoMode(QLineEdit::Password);
        echoAsStars(dialog->findChild<QLineEdit *>());
    }
    dialog->setOkButtonText(question.okCaption.isEmpty() ? buttonText(IDOK) : question.okCaption);
    dialog->setCancelButtonText(question.cancelCaption.isEmpty() ? buttonText(IDCANCEL) : question.cancelCaption);
    if (question.caption.isEmpty() && untitledDialogHook()) {
        dialog->adjustSize();
        untitledDialogHook()(dialog);
        return dialog;
    }
    // The dialog's layout fixes its size (a minimum width set on the dialog is overridden): the
    // strut that keeps the title whole goes into the layout, as in the message box.
    if (auto *layout = qobject_cast<QBoxLayout *>(dialog->layout()))
        layout->addSpacerItem(
            new QSpacerItem(widestStrut(dialog, titleWidth(question.caption)), 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    return dialog;
}

void DialogMessageService::setUntitledDialogHook(std::function<void(QWidget *)> hook)
{
    untitledDialogHook() = std::move(hook);
}

std::optional<QString> DialogMessageService::input(QWidget *parent, const Question &question)
{
    if (headless())
        failUnanswered(question, "no display to show it on");
    QueuedInput::dropUnseen();
    const QPointer<QInputDialog> dialog = createInputDialog(parent, question);
    bool accepted = false;
    {
        const QueuedInput::SeenGuard seen(dialog);
        qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
        accepted = dialog->exec() == QDialog::Accepted && dialog;
    }
    const std::optional<QString> text = accepted ? std::optional<QString>(dialog->textValue()) : std::nullopt;
    delete dialog;
    return text;
}

} // namespace qiv::ui
