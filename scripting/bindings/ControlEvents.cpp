#include "scripting/bindings/ControlEvents.h"

#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/ControlDrag.h"
#include "platform/widgets/vcl/TCanvas.h"
#include "platform/pascal/NativeCall.h"
#include "platform/pascal/ObjectLife.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/vcl/Component.h"
#include "platform/text/Codec.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

namespace qiv::scripting {

namespace {

const char *const kEvents[] = {"ONCLICK",     "ONDBLCLICK",  "ONCHANGE",    "ONENTER",    "ONEXIT",
                               "ONKEYDOWN",   "ONKEYUP",     "ONKEYPRESS",  "ONMOUSEDOWN", "ONMOUSEUP",
                               "ONMOUSEMOVE", "ONRESIZE",    "ONSHOW",      "ONHIDE",     "ONACTIVATE",
                               "ONDEACTIVATE", "ONCLOSE",    "ONCLOSEQUERY", "ONPAINT",    "ONSTARTDRAG",
                               "ONDRAGOVER",  "ONDRAGDROP",  "ONENDDRAG",   "ONMOUSEENTER", "ONMOUSELEAVE"};

// TShiftState: ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble.
qulonglong shiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = {})
{
    qulonglong bits = 0;
    if (mods & Qt::ShiftModifier)
        bits |= 1u << 0;
    if (mods & Qt::AltModifier)
        bits |= 1u << 1;
    if (mods & Qt::ControlModifier)
        bits |= 1u << 2;
    if (buttons & Qt::LeftButton)
        bits |= 1u << 3;
    if (buttons & Qt::RightButton)
        bits |= 1u << 4;
    if (buttons & Qt::MiddleButton)
        bits |= 1u << 5;
    return bits;
}

// The Windows virtual-key code of a key: letters and digits are their upper-case character.
int virtualKey(const QKeyEvent *e)
{
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 0x70 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int mouseButton(Qt::MouseButton b) { return b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0; }

} // namespace

bool ControlEvents::fires(const QByteArray &event)
{
    const QByteArray key = event.toUpper();
    return std::any_of(std::begin(kEvents), std::end(kEvents), [&](const char *e) { return key == e; });
}

ControlEvents *ControlEvents::of(QWidget *control)
{
    if (auto *existing = control->findChild<ControlEvents *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new ControlEvents(control);
}

ControlEvents::ControlEvents(QWidget *control) : QObject(control), m_control(control)
{
    control->installEventFilter(this);
    // A scrolling control (tree, list, memo, grid) gets its mouse through its viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control)) {
        m_viewport = area->viewport();
        m_viewport->installEventFilter(this);
    }
    // A check box is clicked whenever it is checked or cleared and a radio button whenever it comes
    // on, by the user or by a script's Checked; a radio button going off as another comes on is not.
    if (auto *box = qobject_cast<QCheckBox *>(control))
        connect(box, &QAbstractButton::toggled, this, [this] { fire("ONCLICK"); });
    else if (auto *radio = qobject_cast<QRadioButton *>(control))
        connect(radio, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                fire("ONCLICK");
        });
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        connect(button, &QAbstractButton::clicked, this, [this] { fire("ONCLICK"); });
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, this, [this] { fire("ONCHANGE"); });
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { fire("ONCHANGE"); });
    // A combo box tells a new choice twice (its text, then its index) and typing once: OnChange
    // runs once for each change of what the box shows.
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        m_comboIndex = combo->currentIndex();
        m_comboText = combo->currentText();
        const auto changed = [this, combo] {
            if (combo->currentIndex() == m_comboIndex && combo->currentText() == m_comboText)
                return;
            m_comboIndex = combo->currentIndex();
            m_comboText = combo->currentText();
            fire("ONCHANGE");
        };
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        connect(combo, &QComboBox::editTextChanged, this, changed);
    }
    if (auto *slider = qobject_cast<QAbstractSlider *>(control))
        connect(slider, &QAbstractSlider::valueChanged, this, [this] { fire("ONCHANGE"); });
    if (auto *tabs = qobject_cast<QTabWidget *>(control))
        connect(tabs, &QTabWidget::currentChanged, this, [this] { fire("ONCHANGE"); });
    if (auto *picker = qobject_cast<QDateTimeEdit *>(control))
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this] { fire("ONCHANGE"); });
}

void ControlEvents::setHandler(const QByteArray &event, const pascal::ScriptMethod &method)
{
    if (method.isAssigned())
        m_handlers.insert(event.toUpper(), method);
    else
        m_handlers.remove(event.toUpper());
}

bool ControlEvents::fire(const QByteArray &event, QVariantList args)
{
    const pascal::ScriptMethod m = m_handlers.value(event);
    if (!m.isAssigned() || !m.isAlive())
        return false;
    args.prepend(QVariant::fromValue<QObject *>(m_control));
    QString failure;
    const bool ran = binding::runHandler(m, args, failure);
    // A failure nobody meets (the user clicked a button a finished script made) is told here: Qt's
    // own code may stand between this and the event loop, which nothing may leave through.
    if (!failure.isEmpty())
        ui::showException(pascal::ObjectLife::isFreed(m_control) ? nullptr : m_control->window(), failure);
    // A handler that freed its control leaves the event nothing to do to it: the control only
    // waits for the native code on the stack to return.
    if (pascal::ObjectLife::isFreed(m_control))
        return false;
    m_lastArgs = args;
    return ran;
}

bool ControlEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (m_handlers.isEmpty())
        return false;
    // The viewport reports only the mouse, in the control's coordinates.
    QPoint offset;
    if (watched == m_viewport && m_viewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: offset = m_viewport->pos(); break;
        default: return false;
        }
    } else if (watched != m_control) {
        return false;
    }
    const auto at = [&](const QMouseEvent *e) { return e->position().toPoint() + offset; };
    if (event->type() == controls::ControlDragEvent::eventType()) {
        fireDrag(static_cast<controls::ControlDragEvent *>(event));
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        fire("ONMOUSEUP", {mouseButton(e->button()), shiftOf(e->modifiers(), e->buttons()), at(e).x(), at(e).y()});
        // Buttons report their clicks themselves.
        if (!qobject_cast<QAbstractButton *>(m_control) && e->button() == Qt::LeftButton
            && m_control->rect().contains(at(e)))
            fire("ONCLICK");
        break;
    }
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        fire("ONMOUSEDOWN", {mouseButton(e->button()), shiftOf(e->modifiers(), e->buttons()), at(e).x(), at(e).y()});
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        fire("ONMOUSEMOVE", {shiftOf(e->modifiers(), e->buttons()), at(e).x(), at(e).y()});
        break;
    }
    case QEvent::MouseButtonDblClick: fire("ONDBLCLICK"); break;
    case QEvent::Enter: fire("ONMOUSEENTER"); break;
    case QEvent::Leave: fire("ONMOUSELEAVE"); break;
    // A popup (a context menu, a box's list) takes the keys without taking the focus from the
    // control, as a popup does in Windows: its opening and closing are no exit and no entry. (Qt
    // is opening the popup meanwhile: a modal form shown there would close it under Qt's feet.)
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            fire(event->type() == QEvent::FocusIn ? "ONENTER" : "ONEXIT");
        break;
    case QEvent::Resize: fire("ONRESIZE"); break;
    case QEvent::Show: fire("ONSHOW"); break;
    case QEvent::Hide: fire("ONHIDE"); break;
    case QEvent::Paint: {
        // After the control has painted itself, as the VCL raises OnPaint.
        if (!m_handlers.contains("ONPAINT"))
            break;
        m_control->removeEventFilter(this);
        QCoreApplication::sendEvent(m_control, event);
        m_control->installEventFilter(this);
        // The control's canvas draws on the control while the handler runs.
        QPainter painter(m_control);
        const TCanvas::PaintScope scope(TCanvas::of(m_control), &painter);
        fire("ONPAINT");
        return true;
    }
    case QEvent::WindowActivate: fire("ONACTIVATE"); break;
    case QEvent::WindowDeactivate: fire("ONDEACTIVATE"); break;
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        // A handler that sets Key to 0 takes the key: the control does not see it.
        if (fire("ONKEYDOWN", {virtualKey(e), shiftOf(e->modifiers())}) && m_lastArgs.value(1).toInt() == 0
            && virtualKey(e) != 0)
            return true;
        const QByteArray ch = text::toAnsi(e->text());
        if (ch.size() == 1 && fire("ONKEYPRESS", {e->text()}) && m_lastArgs.value(1).toString().isEmpty())
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto *e = static_cast<QKeyEvent *>(event);
        fire("ONKEYUP", {virtualKey(e), shiftOf(e->modifiers())});
        break;
    }
    case QEvent::Close: {
        // OnCloseQuery may refuse; OnClose chooses what the close does (TCloseAction). A handler
        // that fails keeps the form open: unsaved work is not closed away on an error. One that is
        // not run at all, since handlers nest as deep as they may, asks for nothing: the user's
        // close box and Terminate still end the form (and the modal loop it runs), or nothing could.
        const auto runs = [this](const char *name) { return m_handlers.value(name).isAlive() && !TIFPSExec::NestingFull(); };
        if (runs("ONCLOSEQUERY") && !(fire("ONCLOSEQUERY", {true}) && m_lastArgs.value(1).toBool())) {
            event->ignore();
            return true;
        }
        enum { caNone, caHide, caFree, caMinimize };
        int action = caHide;
        if (runs("ONCLOSE"))
            action = fire("ONCLOSE", {int(caHide)}) ? m_lastArgs.value(1).toInt() : int(caNone);
        if (action == caNone || action == caMinimize) {
            if (action == caMinimize)
                m_control->showMinimized();
            event->ignore();
            return true;
        }
        // The form is freed for scripts at once, like Free; Qt is still closing it, so it goes
        // from the event loop. A window whose parts the program's own code holds (a node's form)
        // is only hidden, as a script cannot free it either.
        if (action == caFree && !vcl::holdsFormPart(m_control)) {
            const pascal::ObjectLife::InUse closing(m_control, true);
            component::freeComponent(m_control);
        }
        break;
    }
    default: break;
    }
    return false;
}

// The drag's steps run the script's drag events. A target with OnDragOver accepts unless the
// handler says no, as the VCL starts Accept at True; one without refuses.
void ControlEvents::fireDrag(controls::ControlDragEvent *e)
{
    using controls::ControlDragEvent;
    const QVariant other = QVariant::fromValue(e->other);
    switch (e->phase) {
    case ControlDragEvent::Start:
        if (fire("ONSTARTDRAG", {QVariant::fromValue<QObject *>(nullptr)}))
            e->other = m_lastArgs.value(1).value<QObject *>();
        break;
    case ControlDragEvent::Over:
        e->accept = fire("ONDRAGOVER", {other, e->pos.x(), e->pos.y(), int(e->state), true}) && m_lastArgs.value(5).toBool();
        break;
    case ControlDragEvent::Drop: fire("ONDRAGDROP", {other, e->pos.x(), e->pos.y()}); break;
    case ControlDragEvent::End: fire("ONENDDRAG", {other, e->pos.x(), e->pos.y()}); break;
    }
}

void readControlEvent(pascal::NativeCall &c)
{
    auto *control = binding::self<QWidget>(c);
    c.setMethodResult(ControlEvents::of(control)->handler(static_cast<const char *>(c.data)));
}

void writeControlEvent(pascal::NativeCall &c)
{
    auto *control = binding::self<QWidget>(c);
    ControlEvents::of(control)->setHandler(static_cast<const char *>(c.data), c.methodArg(1));
}

} // namespace qiv::scripting
