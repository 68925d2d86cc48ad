#include "platform/widgets/vcl/TApplication.h"

#include "platform/text/ObjectHold.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/TApplicationEvents.h"
#include "platform/widgets/std/TComCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QAbstractEventDispatcher>

#include <algorithm>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

TApplication::TApplication(QObject *AOwner) : QObject(AOwner)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // From the event loop: a handler that fails stops only itself.
            try {
                const bool active = state == Qt::ApplicationActive;
                if (active && OnActivate)
                    OnActivate(this);
                else if (!active && OnDeactivate)
                    OnDeactivate(this);
                TCustomApplicationEvents::dispatch([this, active](TCustomApplicationEvents *e) {
                    if (active && e->OnActivate)
                        e->OnActivate(this);
                    else if (!active && e->OnDeactivate)
                        e->OnDeactivate(this);
                });
            } catch (const std::exception &) {
            }
        });
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::idle);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->installEventFilter(this);
}

// What was given to the application goes after this, from QObject's destructor, and a form's
// OnDestroy there may run the event loop: nothing of the loop reaches this object any more.
TApplication::~TApplication()
{
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
        d->disconnect(this);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        app->disconnect(this);
        app->removeEventFilter(this);
    }
}

// Qt sends Enter to the widget the mouse comes over, also to a parent it comes back to from a
// child, so the hint always follows the control under the mouse.
bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !ShowHint)
        return true;
    if (event->type() == QEvent::Enter && watched->isWidgetType()) {
        QString hint;
        for (auto *w = static_cast<QWidget *>(watched); w && hint.isEmpty(); w = w->isWindow() ? nullptr : w->parentWidget())
            hint = w->property("Hint").toString();
        try {
            SetHint(hint);
        } catch (const std::exception &) {
            // A failing OnHint handler stops only itself.
        }
    }
    return QObject::eventFilter(watched, event);
}

TApplication *TApplication::instance()
{
    static QPointer<TApplication> app;
    if (!app)
        app = new TApplication(QCoreApplication::instance());
    return app;
}

QWidget *TApplication::MainForm() const
{
    if (m_mainForm)
        return m_mainForm;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->metaObject()->className()[0] == 'T')
            return w;
    return nullptr;
}

void TApplication::setMainForm(QWidget *form) { m_mainForm = form; }

bool TApplication::Active() const { return QApplication::activeWindow() != nullptr; }

QString TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

QString TApplication::Title() const { return QGuiApplication::applicationDisplayName(); }

void TApplication::SetTitle(const QString &value) { QGuiApplication::setApplicationDisplayName(value); }

// Without an application handler of its own the hint goes to the status bars of the active
// window (of the main form when none is active, of every window when there is neither).
void TApplication::showHintInStatusBars(const QString &hint)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QWidget *window = QApplication::activeWindow();
    if (!window)
        window = MainForm();
    QList<TStatusBar *> bars;
    if (window)
        bars = window->findChildren<TStatusBar *>();
    else
        for (QWidget *w : QApplication::allWidgets())
            if (auto *bar = qobject_cast<TStatusBar *>(w))
                bars << bar;
    for (const QPointer<TStatusBar> &bar : QList<QPointer<TStatusBar>>(bars.begin(), bars.end()))
        if (bar)
            bar->showHint(hint);
}

void TApplication::SetHint(const QString &value)
{
    if (value == m_hint)
        return;
    m_hint = value;
    if (OnHint)
        OnHint(this);
    else
        showHintInStatusBars(value);
    TCustomApplicationEvents::dispatch([this](TCustomApplicationEvents *e) {
        if (e->OnHint)
            e->OnHint(this);
    });
}

void TApplication::BringToFront()
{
    if (QWidget *w = MainForm()) {
        w->raise();
        w->activateWindow();
    }
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, int Flags)
{
    using qiv::ui::Buttons;
    using qiv::ui::Icon;
    static const Buttons kButtons[] = {Buttons::Ok,    Buttons::OkCancel, Buttons::AbortRetryIgnore,
                                       Buttons::YesNoCancel, Buttons::YesNo, Buttons::RetryCancel};
    static const Icon kIcons[] = {Icon::None, Icon::Error, Icon::Question, Icon::Warning, Icon::Information};
    qiv::ui::Question q;
    q.context = QStringLiteral("script.Application.MessageBox");
    q.text = Text;
    q.caption = Caption.isEmpty() ? Title() : Caption;
    q.buttons = qiv::ui::buttonIds(kButtons[std::clamp(Flags & 0xF, 0, 5)]);
    q.icon = kIcons[std::clamp((Flags >> 4) & 0xF, 0, 4)];
    const int defaultIndex = (Flags >> 8) & 0xF;
    if (defaultIndex > 0 && defaultIndex < q.buttons.size())
        q.defaultButton = q.buttons.at(defaultIndex);
    return qiv::ui::ask(MainForm(), q);
}

void TApplication::Minimize()
{
    if (QWidget *w = MainForm())
        w->showMinimized();
    if (OnMinimize)
        OnMinimize(this);
    TCustomApplicationEvents::dispatch([this](TCustomApplicationEvents *e) {
        if (e->OnMinimize)
            e->OnMinimize(this);
    });
}

void TApplication::Restore()
{
    if (QWidget *w = MainForm(); w && w->isMinimized())
        w->showNormal();
    if (OnRestore)
        OnRestore(this);
    TCustomApplicationEvents::dispatch([this](TCustomApplicationEvents *e) {
        if (e->OnRestore)
            e->OnRestore(this);
    });
}

// Inside a window's paint (a handler drawing a cell) or Qt's work the events would change what
// Qt's frames hold: refused in words. Inside a delete (a handler an object runs as it goes) the
// events wait for the delete: the user's key would reach a window whose children Qt has half
// taken apart.
void TApplication::ProcessMessages()
{
    qiv::ui::refuseEventLoop(QStringLiteral("处理消息"));
    if (!qiv::text::ObjectHold::deleting())
        QCoreApplication::processEvents();
}

namespace {
// Whether quit reached the application: it does only while its main loop runs.
class QuitSeen : public QObject
{
public:
    bool seen = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen = seen || event->type() == QEvent::Quit;
        return false;
    }
};
} // namespace

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QuitSeen quit;
    app->installEventFilter(&quit);
    QCoreApplication::quit();
    app->removeEventFilter(&quit);
    if (!quit.seen)
        QCoreApplication::exit(0);
}

void TApplication::CancelHint() { QToolTip::hideText(); }

void TApplication::HandleMessage()
{
    qiv::ui::refuseEventLoop(QStringLiteral("处理消息"));
    if (!qiv::text::ObjectHold::deleting())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TApplication::ShowException(const QString &Message) { qiv::ui::showException(MainForm(), Message); }

void TApplication::HandleException(QObject *Sender, const QString &Message)
{
    bool handled = false;
    if (OnException) {
        OnException(Sender, Message);
        handled = true;
    }
    TCustomApplicationEvents::dispatch([&](TCustomApplicationEvents *e) {
        if (e->OnException) {
            e->OnException(Sender, Message);
            handled = true;
        }
    });
    if (!handled && !Message.isEmpty())
        ShowException(Message);
}

bool TApplication::HelpCommand(int Command, qint64 Data)
{
    bool callHelp = true;
    bool answered = OnHelp && OnHelp(Command, Data, callHelp);
    TCustomApplicationEvents::dispatch([&](TCustomApplicationEvents *e) {
        if (e->OnHelp)
            answered = e->OnHelp(Command, Data, callHelp) || answered;
    });
    return answered;
}

bool TApplication::IsRightToLeft() const { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

// Once per wait of the event loop; a handler that is not done is asked again straight away.
void TApplication::idle()
{
    const quint64 wait = ++m_waits;
    const QList<TCustomApplicationEvents *> listeners = TCustomApplicationEvents::all();
    const bool anyListener = std::any_of(listeners.begin(), listeners.end(),
                                         [](const TCustomApplicationEvents *e) { return bool(e->OnIdle); });
    if ((!OnIdle && !anyListener) || m_idlePending)
        return;
    bool done = true;
    try {
        if (OnIdle)
            OnIdle(this, done);
        TCustomApplicationEvents::dispatch([&](TCustomApplicationEvents *e) {
            if (e->OnIdle)
                e->OnIdle(this, done);
        });
    } catch (const std::exception &) {
        // A failing handler is not run again until the next wait.
        done = true;
    }
    // A handler that ran an event loop (a modal form) may have ended the loop this wait belongs
    // to meanwhile (a timer closed its form), and the wake-up that ends it went to the inner loop:
    // the wait is woken, so that its loop sees it is over rather than wait for ever.
    if (m_waits != wait)
        if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
            d->wakeUp();
    if (!done) {
        m_idlePending = true;
        QTimer::singleShot(0, this, [this] {
            m_idlePending = false;
            idle();
        });
    }
}

static bool askedOfApplication(TApplication *app, TBasicAction *action, bool update)
{
    bool handled = false;
    const auto &own = update ? app->OnActionUpdate : app->OnActionExecute;
    if (own)
        own(action, handled);
    TCustomApplicationEvents::dispatch([&](TCustomApplicationEvents *e) {
        const auto &handler = update ? e->OnActionUpdate : e->OnActionExecute;
        if (handler && !handled)
            handler(action, handled);
    });
    return handled;
}

bool TApplication::ExecuteAction(TBasicAction *Action) { return askedOfApplication(this, Action, false); }

bool TApplication::UpdateAction(TBasicAction *Action) { return askedOfApplication(this, Action, true); }
