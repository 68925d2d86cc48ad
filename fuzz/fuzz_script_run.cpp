// Runs, offscreen and in this process, the event script ScriptWriter writes from the input: objects
// of every class that has events, made and linked, handlers on their events that act on what lies
// around them, then operations that raise those events; or, in the input's other mode, a script's
// text as it stands (the first corpus holds the script tests' own). A user stands by: the modal
// window or menu that is up gets its close box pressed, and a window still up after a while is put
// away. At exit the run prints how much of the API it reached (QIV_FUZZ_REACH_LIST=1 also names
// the events that never fired); QIV_FUZZ_REACH_FILE keeps it across runs and fork mode's processes.
// Findings besides crashes and sanitizer reports: an error a script caught, or the run's own
// error, whose text is not in words (a C++ library's text, an internal error, memory the engine
// ran out of), and an error box that shows such a text.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptReach.h"
#include "fuzz/ScriptWriter.h"

#include "app/Startup.h"
#include "core/GlobalState.h"
#include "platform/os/ServiceReplacement.h"
#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptRunner.h"
#include "platform/pascal/StdLib.h"
#include "platform/pascal/TIFPSRuntimeClassImporter.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/text/Codec.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/TForm.h"
#include "scripting/api/FullScriptApi.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <memory>

namespace {

// An error text a user can read: the engine's own texts and the system's (Chinese) messages. A
// C++ library's exception text, an internal error or running out of memory is not.
bool inWords(int code, const QString &text)
{
    if (code == int(TIFError::erInternalError) || code == int(TIFError::erOutOfMemory))
        return false;
    static const QRegularExpression library(
        QStringLiteral("std::|bad_alloc|basic_string|_M_|vector::|out_of_range|Unknown exception"));
    return code != int(TIFError::erException) || !library.match(text).hasMatch();
}

void checkWords(int code, const QString &text, const char *where)
{
    if (inWords(code, text))
        return;
    std::fprintf(stderr, "%s: %d %s\n", where, code, qPrintable(text));
    qiv::fuzz::fail("an error that is not in words");
}

// Questions are answered as a closed box; the error box of an error that reached the event loop
// must be in words too (what a script's own message box says is the script's).
class CheckingAnswers : public qiv::ui::MessageService
{
public:
    int ask(QWidget *, const qiv::ui::Question &question) override
    {
        if (question.context == QLatin1String("exception"))
            checkWords(int(TIFError::erException), question.text, "error box");
        return qiv::ui::closeAnswer(question);
    }
    std::optional<QString> input(QWidget *, const qiv::ui::Question &) override { return std::nullopt; }
};

// The user: clicks, types, scrolls and moves over the windows that are up (so that the events of
// the mouse, the keyboard, focus and size reach the script's handlers), presses the close box of
// the modal window or the menu that is up, and after a while puts away whatever a script keeps up
// (a close its OnCloseQuery refuses every time, a modal form shown inside another window).
class User : public QObject
{
public:
    User()
    {
        m_timer.setInterval(2);
        connect(&m_timer, &QTimer::timeout, this, [this] { act(); });
        m_timer.start();
    }
    void startInput() { m_clock.start(); }

    // The user goes once over every widget that is up (in the modal window, when one is): the
    // mouse enters, moves, clicks, double-clicks, right-clicks, wheels, drags the widget onto the
    // next one and leaves; the widget takes the focus and a few keys; a window is resized. Each
    // widget's input is handled before the next one's, and the loop then runs a moment, so that
    // timers tick. A written script asks for it once its windows are up.
    void sweep()
    {
        QList<QPointer<QWidget>> shown;
        for (QWidget *w : visible())
            shown.push_back(w);
        // A window of thousands of controls gets the first few hundred of them. The loop waits
        // for the next event at the end, as the application idles (the user's timer ticks meanwhile).
        if (shown.size() > kSweptWidgets)
            shown.resize(kSweptWidgets);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QWidget *w = shown[i];
            if (!w || !w->isVisible())
                continue;
            QWidget *onto = shown[(i + 1) % shown.size()];
            gestures(w, onto && onto->isVisible() ? onto : w);
            QCoreApplication::processEvents();
        }
        QElapsedTimer moment;
        moment.start();
        while (moment.elapsed() < 30)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    static constexpr qsizetype kSweptWidgets = 300;

    // Whether the user's input can reach the widget now: a modal window that is up takes it from
    // every window but its own and the windows it owns.
    static bool reachable(const QWidget *w)
    {
        const QWidget *modal = QApplication::activeModalWidget();
        for (const QWidget *p = w; modal && p; p = p->parentWidget())
            if (p == modal)
                return true;
        return !modal;
    }

    // The widgets that are up where the user can reach them.
    static QList<QWidget *> visible()
    {
        QList<QWidget *> shown;
        for (QWidget *w : QApplication::allWidgets())
            if (w->isVisible() && reachable(w))
                shown.push_back(w);
        return shown;
    }

    // One piece of the user's input for the widget, from the event loop. As the window system's
    // input, it is looked at as it arrives: a modal window shown meanwhile (by a handler of the
    // input before it) takes it from the windows below, where Qt drops what the user types.
    static void post(QWidget *w, QEvent *e)
    {
        const std::shared_ptr<QEvent> input(e);
        QMetaObject::invokeMethod(
            w, [w, input] {
                if (reachable(w))
                    QCoreApplication::sendEvent(w, input.get());
            },
            Qt::QueuedConnection);
    }

    // What the user does to one widget, posted so that it arrives from the event loop.
    static void gestures(QWidget *w, QWidget *onto)
    {
        const QPointF at(w->width() / 2, w->height() / 2);
        const QPointF global = w->mapToGlobal(at);
        const auto post = [w](QEvent *e) { User::post(w, e); };
        const auto mouse = [&](QEvent::Type type, QPointF where, Qt::MouseButton button, Qt::MouseButtons held) {
            post(new QMouseEvent(type, w->mapFromGlobal(where), where, button, held, Qt::NoModifier));
        };
        post(new QEnterEvent(at, at, global));
        mouse(QEvent::MouseMove, global, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
        mouse(QEvent::MouseButtonDblClick, global, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, global, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, global, Qt::RightButton, Qt::NoButton);
        post(new QContextMenuEvent(QContextMenuEvent::Mouse, at.toPoint(), global.toPoint()));
        post(new QWheelEvent(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
        // A drag: pressed, moved past the drag distance, carried onto the other widget, let go.
        const QPointF past = global + QPointF(QApplication::startDragDistance() + 2, 0);
        const QPointF there = onto->mapToGlobal(QPointF(onto->width() / 2, onto->height() / 2));
        mouse(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, past, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, there, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, there, Qt::LeftButton, Qt::NoButton);
        post(new QEvent(QEvent::Leave));
        // A resize reaches its handlers at once, and they may free the widget.
        const QPointer<QWidget> alive(w);
        if (w->isWindow()) {
            w->activateWindow();
            w->resize(w->width() + 1, w->height() + 1);
        }
        if (alive && w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::MouseFocusReason);
        if (!alive)
            return;
        static const int keys[] = {Qt::Key_Down, Qt::Key_A, Qt::Key_Return, Qt::Key_F2, Qt::Key_Space, Qt::Key_Delete, Qt::Key_Up};
        for (const int key : keys) {
            const QString text = key == Qt::Key_A ? QStringLiteral("a") : key == Qt::Key_Space ? QStringLiteral(" ") : QString();
            post(new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            post(new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
        }
    }


    void act()
    {
        // Every other tick is input; a modal window gets a few before its close box is pressed.
        if (++m_ticks % 2 == 0 || (QApplication::activeModalWidget() && m_ticks % 8 != 1)) {
            touch();
            return;
        }
        putAway();
    }

    // One piece of input for one of the widgets that are up, posted so that it arrives from the
    // event loop as the user's does.
    void touch()
    {
        const QList<QWidget *> shown = visible();
        if (shown.isEmpty())
            return;
        QWidget *w = shown[int((m_ticks / 2 * 7919u) % unsigned(shown.size()))];
        const QPointF at(w->width() / 2, w->height() / 2);
        const QPointF global = w->mapToGlobal(at);
        const auto post = [w](QEvent *e) { User::post(w, e); };
        const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
            post(new QMouseEvent(type, at, global, button, held, Qt::NoModifier));
        };
        static const int keys[] = {Qt::Key_Down, Qt::Key_Return, Qt::Key_A, Qt::Key_Delete, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Up};
        switch ((m_ticks / 2) % 9) {
        case 0:
        case 1:
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            break;
        case 2:
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            break;
        case 3: mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton); break;
        case 4: {
            const int key = keys[(m_ticks / 18) % std::size(keys)];
            const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
            post(new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            post(new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
            break;
        }
        case 5:
            post(new QWheelEvent(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
            break;
        // The focus and a size go from the event loop too: their handlers may run a modal loop,
        // and this timer would not tick inside its own tick to end it.
        case 6:
            QMetaObject::invokeMethod(
                w, [w] {
                    if (reachable(w))
                        w->setFocus(Qt::MouseFocusReason);
                },
                Qt::QueuedConnection);
            break;
        case 7:
            mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
            mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
            post(new QContextMenuEvent(QContextMenuEvent::Mouse, at.toPoint(), global.toPoint()));
            break;
        default:
            if (w->isWindow())
                QMetaObject::invokeMethod(w, [w] { w->resize(w->width() + 1, w->height() + 1); }, Qt::QueuedConnection);
            else
                w->update();
            break;
        }
    }

    // Each press goes from the event loop: a close whose handler shows another modal window runs
    // that window's loop, and the timer would not fire again inside its own tick.
    void putAway()
    {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QMetaObject::invokeMethod(popup, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            // A form a script made modal and then showed inside another window (or made no longer
            // modal) waits where the user can still reach it: the user closes it.
            if (m_clock.isValid() && m_clock.elapsed() > 4000)
                for (QWidget *w : QApplication::allWidgets())
                    if (auto *form = qobject_cast<TForm *>(w); form && form->InModalLoop()) {
                        QMetaObject::invokeMethod(form, &TForm::CancelModal, Qt::QueuedConnection);
                        return;
                    }
            return;
        }
        if (m_clock.isValid() && m_clock.elapsed() > 4000)
            QMetaObject::invokeMethod(modal, &QWidget::hide, Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(modal, &QWidget::close, Qt::QueuedConnection);
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    unsigned m_ticks = 0;
};

struct Target {
    qiv::pascal::ScriptRunner runner;
    QByteArray output;
    std::unique_ptr<qiv::fuzz::ScriptWriter> writer;
    std::unique_ptr<qiv::fuzz::ScriptReach> reach;
    std::unique_ptr<User> user;
};

Target *target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qiv::fuzz::initialize(argc, argv);
    // Files a script saves land in a folder of the run's own.
    static QTemporaryDir work;
    QDir::setCurrent(work.path());
    qiv::app::installProgramServices();
    qiv::app::installExpressionFunctions();
    static CheckingAnswers answers;
    static qiv::os::ServiceReplacement<qiv::ui::MessageService> installed(&answers);
    target = new Target;
    const qiv::scripting::FullScriptApi &api = qiv::scripting::fullScriptApi();
    target->runner.setApi(api.api, api.importer);
    // A written script's call for the user goes to the user, and the rest to the output.
    target->runner.setOutput([](const QByteArray &bytes) {
        if (bytes == qiv::fuzz::ScriptWriter::kUserMark && target->user)
            target->user->sweep();
        else
            target->output += bytes;
    });
    target->writer = std::make_unique<qiv::fuzz::ScriptWriter>(*api.api, [](const QByteArray &probe) {
        target->output.clear();
        const bool ran = target->runner.run(probe).status == qiv::pascal::ScriptRunner::Ran
                         && !target->output.contains(qiv::fuzz::ScriptWriter::kErrorMark);
        qiv::fuzz::settle();
        return ran;
    }, [&api](const qiv::pascal::MemberImport &member) {
        const TIFPSRuntimeClassImporter &bindings =
            qiv::pascal::StdLib::ownsClass(member.cls) ? qiv::pascal::StdLib::importer() : *api.importer;
        return bool(bindings.resolve(member));
    });
    // The counting layer goes in once the writer has made its probes, which count for nothing.
    target->reach = std::make_unique<qiv::fuzz::ScriptReach>(*api.api, api.importer, target->writer->events());
    target->runner.setApi(api.api, target->reach->importer());
    // The program's state is made before the handler below is registered, so that it is destroyed
    // after the handler has run.
    (void)appPaths(), (void)appDatabases(), (void)appSettings(), (void)appLook(), (void)appUser(), (void)appRuntime();
    (void)scriptShared();
    std::atexit([] {
        target->reach->report(stderr, qEnvironmentVariableIsSet("QIV_FUZZ_REACH_LIST"));
        // What the program lets go of as it ends (the variables scripts share, with SetVar): a
        // leak check at exit would take them for leaks otherwise.
        FinalizeGlobalState();
    });
    target->user = std::make_unique<User>();
    if (qEnvironmentVariableIsSet("QIV_FUZZ_SHOW_SCRIPT"))
        std::fprintf(stderr, "script writer ready\n");
    return 0;
}

namespace {

// Findings in what a run reports: an error a written script caught (its lines carry the mark) or
// the run's own error, not in words.
void checkRun(const qiv::pascal::ScriptRunner::Result &r, bool written)
{
    using qiv::pascal::ScriptRunner;
    for (const QByteArray &line : target->output.split('\n')) {
        if (written && line.startsWith(qiv::fuzz::ScriptWriter::kFiredMark))
            target->reach->fired(line.mid(1).toInt());
        if (!written || !line.startsWith(qiv::fuzz::ScriptWriter::kErrorMark))
            continue;
        const qsizetype bar = line.indexOf('|');
        checkWords(line.mid(1, bar - 1).toInt(), qiv::text::fromAnsi(line.mid(bar + 1)), "caught");
    }
    // The run's own error, as its report gives it: the engine's text of the kind, then the detail.
    static const QRegularExpression notWords(QStringLiteral("^Runtime Error: (Internal error|Out Of Memory)"));
    if (r.status == ScriptRunner::RunFailed && notWords.match(r.report).hasMatch())
        checkWords(int(TIFError::erInternalError), r.report, "run");
    if (r.status == ScriptRunner::RunFailed)
        checkWords(int(TIFError::erException), r.report, "run");
}

void runWritten(const uint8_t *data, size_t size, bool show)
{
    using qiv::pascal::ScriptRunner;
    qiv::fuzz::ScriptWriter::Script script = target->writer->write(data, size);

    static const QRegularExpression errorRow(QStringLiteral("\\[Error\\] \\((\\d+):"));
    static const QRegularExpression cannotImport(QStringLiteral("Cannot Import (?:(\\w+)\\.)?(\\w+)"));
    // A line the compiler refuses (an argument of a type the writer guessed wrong) is dropped.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QByteArray source = qiv::fuzz::ScriptWriter::text(script);
        target->output.clear();
        target->user->startInput();
        if (show)
            std::fprintf(stderr, "--- script:\n%s", source.constData());
        const ScriptRunner::Result r = target->runner.run(source);
        if (r.status == ScriptRunner::CompileFailed) {
            if (show)
                std::fprintf(stderr, "dropped: %s", qPrintable(r.report));
            const auto row = errorRow.match(r.report);
            const auto import = cannotImport.match(r.report);
            if ((row.hasMatch() && qiv::fuzz::ScriptWriter::dropRow(script, row.captured(1).toInt()))
                || (import.hasMatch() && qiv::fuzz::ScriptWriter::dropNaming(script, import.captured(2).toLatin1()))) {
                // Declared and not bound: the next scripts leave it out without a compile to find it.
                if (import.hasMatch() && import.hasCaptured(1))
                    target->writer->forget(import.captured(1).toLatin1(), import.captured(2).toLatin1());
                continue;
            }
            if (show)
                std::fprintf(stderr, "gave up on:\n%s", source.constData());
            break;
        }
        if (show)
            std::fprintf(stderr, "--- output:\n%s--- %s", target->output.constData(), qPrintable(r.report));
        checkRun(r, true);
        break;
    }
}

void runText(const QByteArray &source, bool show)
{
    using qiv::pascal::ScriptRunner;
    target->output.clear();
    target->user->startInput();
    if (show)
        std::fprintf(stderr, "--- script:\n%s", source.constData());
    const ScriptRunner::Result r = target->runner.run(source);
    if (show)
        std::fprintf(stderr, "--- output:\n%s--- %s", target->output.constData(), qPrintable(r.report));
    if (r.status != ScriptRunner::CompileFailed)
        checkRun(r, false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using qiv::fuzz::ScriptRunMode;
    const bool show = qEnvironmentVariableIsSet("QIV_FUZZ_SHOW_SCRIPT");
    // A third of the input's time limit in the fuzz leg (60 s).
    qiv::fuzz::ScriptReach::startInput(20000);
    const auto mode = size ? ScriptRunMode(data[0] % quint8(ScriptRunMode::Count)) : ScriptRunMode::Choices;
    const uint8_t *rest = size ? data + 1 : data;
    const size_t restSize = size ? size - 1 : 0;
    if (mode == ScriptRunMode::Text)
        runText(QByteArray(reinterpret_cast<const char *>(rest), qsizetype(restSize)), show);
    else
        runWritten(rest, restSize, show);
    if (const QString kept = qEnvironmentVariable("QIV_FUZZ_REACH_FILE"); !kept.isEmpty())
        target->reach->save(kept);
    qiv::fuzz::settle();
    // A script's Terminate ended every loop, and would end the next input's at once: the
    // application's loop starts afresh, as the program's next run would.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->hide();
    qiv::fuzz::settle();
    return 0;
}
