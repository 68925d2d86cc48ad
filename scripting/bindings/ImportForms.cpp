/*
 * Gives Pascal scripts their forms, scroll boxes, application object and monitors by mapping each
 * script class onto Qt widgets and the program's own VCL-like classes. The compile-side entry
 * hands the names and signatures in kDeclarations to the script compiler, and the run-side entry
 * hands over kBindings, which ties those names to the small handler functions above it. A handler
 * takes its target and arguments from the NativeCall, works on the widget and puts its answer in
 * the call's result. State that Qt has no place for is kept on the widget itself, as dynamic
 * properties or named child objects, so it goes when the widget goes. A name has to agree in both
 * tables, and the run-side entry also installs the hook that ends modal loops of freed forms.
 */
#include "scripting/bindings/ImportForms.h"

#include "scripting/bindings/ApplicationHandlers.h"
#include "scripting/bindings/ControlEvents.h"
#include "scripting/bindings/ControlLook.h"
#include "scripting/bindings/ControlPicture.h"
#include "scripting/bindings/ImportControls.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/vcl/TApplication.h"
#include "platform/widgets/vcl/FormWindow.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TDialogs.h"
#include "platform/widgets/vcl/TForm.h"
#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TMenus.h"
#include "platform/widgets/vcl/ControlParent.h"
#include "platform/widgets/vcl/ControlScroller.h"
#include "platform/widgets/vcl/TScrollBox.h"
#include "platform/pascal/ObjectLife.h"
#include "platform/pascal/ScriptException.h"
#include "platform/pascal/TIFPSExec.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/EListError.h"
#include "platform/text/Exception.h"
#include "platform/ui/PagePrinter.h"

#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

namespace qiv::scripting {

namespace {

// A form freed while it (or a form inside it) runs ShowModal is dead to scripts and can never be
// closed by them: its loop ends with mrCancel, and the form goes once ShowModal has returned. A
// dialog component freed during its Execute ends it as Cancel does.
void endModalLoopsOf(const QList<QObject *> &going)
{
    // Each object once, however many of them lie inside another.
    QSet<QObject *> seen;
    // The whole list is gathered before anything is cancelled, and held in guarded pointers:
    // should ending one loop delete another object of the list, its pointer turns null, both casts
    // below give null and the entry is passed over.
    QList<QPointer<QObject>> all;
    // With a form and then a button inside it in the list, the form's walk already takes the
    // button, and the button's own turn ends at the first test.
    for (QObject *root : going) {
        if (seen.contains(root))
            continue;
        seen.insert(root);
        all << root;
        for (QObject *o : vcl::descendantsOf(root))
            if (!seen.contains(o)) {
                // The second test is for the other order: with a panel listed before the form that
                // holds it, the panel and its children are in already when the form's walk meets
                // them again.
                seen.insert(o);
                all << o;
            }
    }
    // Forms and dialogs are the two kinds that can be running a loop of their own; other objects
    // fall through both casts.
    for (const QPointer<QObject> &o : all) {
        if (auto *f = qobject_cast<TForm *>(o.data()))
            f->CancelModal();
        else if (auto *dialog = qobject_cast<TCommonDialog *>(o.data()))
            dialog->CancelExecute();
    }
}

using pascal::NativeCall;
using namespace binding;

// Typed as a plain widget and not as TForm, because node forms take these calls too. A handler
// that needs a real TForm casts for itself and has to deal with the cast giving null.
QWidget *form(NativeCall &c) { return self<QWidget>(c); }

// Any window of the program is a form to scripts: the node forms as well as the forms scripts make.
void formCreateNew(NativeCall &c)
{
    // The owner need not be a widget. If it is some other component the cast gives null and the
    // form is made without a parent widget, while the owner itself is still passed on to putMade.
    // The declared Dummy argument is not read.
    QObject *owner = toQObject(c.arg(1));
    component::putMade(c, new TForm(qobject_cast<QWidget *>(owner)), owner);
}
void formClose(NativeCall &c) { form(c)->close(); }
// Goes through the same helper as formShow, so hiding and showing a form take one path.
void formHide(NativeCall &c) { controls::setControlVisible(form(c), false); }
void formShow(NativeCall &c)
{
    // Raising matters for a form that is visible already: making it visible again would not bring
    // it in front of the others. TCustomForm's SETFOCUS is bound to this function as well, so that
    // call also shows and raises the window.
    QWidget *w = form(c);
    controls::setControlVisible(w, true);
    w->raise();
}
void formShowModal(NativeCall &c)
{
    // Only TForm has a modal loop. For another window of the program, such as a node form, the
    // cast gives null and the script gets an exception instead of a result.
    auto *f = qobject_cast<TForm *>(form(c));
    if (!f)
        throw EConvertError(QStringLiteral("Cannot make a visible window modal"));
    // Has to come before ShowModal, which returns only when its loop has ended; a test after it
    // would be too late to keep the loop from nesting. The label names the form and the call for
    // the refusal.
    TIFPSExec::RefuseModalLoopWhenNestingFull(vcl::componentLabel(f) + QStringLiteral(".ShowModal"));
    // The result is written once the loop is over, so it is the value the form was closed with, or
    // mrCancel when the form was freed meanwhile.
    c.result().i = f->ShowModal();
}
// Hidden now and freed as Free frees (for scripts at once; deleted once the native code working on
// it has returned), with Free's refusal of a window's own parts.
void formRelease(NativeCall &c)
{
    QWidget *w = form(c);
    // Comes before hide, so that a window which may not be released is refused while it is still
    // visible and unchanged.
    component::refuseFormPart(w);
    w->hide();
    component::freeComponent(w);
}
void formCloseQuery(NativeCall &c)
{
    QWidget *w = form(c);
    // The handler gets the form as Sender and a CanClose that starts as True. It is read back from
    // the same list after the call, so a handler that does not touch it agrees to the close.
    QVariantList args{QVariant::fromValue<QObject *>(w), true};
    // Without a live handler the answer is True. With one, both parts must hold: a handler that
    // sets CanClose to False gives 0, and so does one whose call fails, whatever it had set
    // before.
    const pascal::ScriptMethod m = ControlEvents::of(w)->handler("ONCLOSEQUERY");
    // A handler that fails does not let the form close.
    c.result().i = !m.isAlive() || (m.call(args) && args.value(1).toBool());
}
// Nil leaves the focus where it is. The writer of ACTIVECONTROL ends here too, so assigning nil to
// that property does not clear the focus.
void formFocusControl(NativeCall &c)
{
    if (auto *control = take<QWidget *>(c, c.arg(1)))
        control->setFocus(Qt::OtherFocusReason);
}
void formSetFocusedControl(NativeCall &c)
{
    formFocusControl(c);
    // The answer is True whether or not the control really took the focus; Qt's setFocus reports
    // nothing back.
    c.result().i = 1;
}
void formDefocusControl(NativeCall &c)
{
    // The focus may sit on the control or on something inside it, such as an edit in a panel, and
    // both count. If no widget has the focus, isAncestorOf gets null and answers false, so nothing
    // moves. The declared Removing argument is not read.
    auto *control = take<QWidget *>(c, c.arg(1));
    if (control && (control->hasFocus() || control->isAncestorOf(QApplication::focusWidget())))
        form(c)->setFocus(Qt::OtherFocusReason);
}
// No form here is an MDI frame: these arrange and walk children that never exist.
void formNoChildren(NativeCall &c) { form(c); }
// One reader for several properties whose answer is fixed: CLIENTHANDLE and MDICHILDCOUNT read 0,
// and AUTOSIZE reads the same 0 as False.
void formZero(NativeCall &c)
{
    form(c);
    c.result().i = 0;
}
// MDICHILDCOUNT is 0, so there is no valid index: even MDIChildren[0] raises the list error, with
// the text ending in (0).
void formMdiChildren(NativeCall &c)
{
    form(c);
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(c.arg(1).i));
}
// Reads ACTIVEMDICHILD, which is nil for the same reason.
void formNil(NativeCall &c)
{
    form(c);
    putObject(c.result(), nullptr);
}
// The form as it looks now, as a bitmap the script owns.
void formImage(NativeCall &c)
{
    putObject(c.result(), new TBitmap(controlPicture(form(c))), true);
}
void formActive(NativeCall &c) { c.result().i = form(c)->isActiveWindow(); }
// Goes through Qt's property system and not a TForm member, so it works on any window. A window
// without such a property reads 0, since an invalid QVariant converts to 0, and a value set on it
// is then kept as a dynamic property.
void formModalResult(NativeCall &c) { c.result().i = form(c)->property("ModalResult").toInt(); }
void formSetModalResult(NativeCall &c) { form(c)->setProperty("ModalResult", int(c.arg(1).i)); }
void formCaption(NativeCall &c) { putString(c.result(), form(c)->windowTitle()); }
void formSetCaption(NativeCall &c) { form(c)->setWindowTitle(toQString(c.arg(1))); }
void formActiveControl(NativeCall &c)
{
    QWidget *w = form(c);
    // The window's own focus widget is asked for, not the application's, so a form in the
    // background still names the control that will have the focus when it becomes active again.
    QWidget *focus = w->focusWidget();
    putObject(c.result(), focus && w->isAncestorOf(focus) ? focus : nullptr);
}
void formSetActiveControl(NativeCall &c) { formFocusControl(c); }
// TWindowState: wsNormal, wsMinimized, wsMaximized.
void formWindowState(NativeCall &c)
{
    QWidget *w = form(c);
    // Minimized is tested first because Qt can hold both flags at once: a maximized window that is
    // then minimized reads 1 here, not 2.
    c.result().i = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}
void formSetWindowState(NativeCall &c)
{
    QWidget *w = form(c);
    // setWindowState replaces the whole set of flags, so asking for one state drops the others. A
    // value other than 1 or 2 gives a normal window.
    w->setWindowState(c.arg(1).i == 1 ? Qt::WindowMinimized : c.arg(1).i == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}
// TFormState is a set, hence set bits instead of a number; it reads as the empty set for every
// form.
void formState(NativeCall &c)
{
    form(c);
    putSetBits(c.result(), 0);
}
// Kept like ModalResult under a property name, so a window that was never told reads False.
void formKeyPreview(NativeCall &c) { c.result().i = form(c)->property("KeyPreview").toBool(); }
void formSetKeyPreview(NativeCall &c) { form(c)->setProperty("KeyPreview", c.arg(1).i != 0); }

// The window the form is: any window of the program takes these, the node forms too.
using controls::FormWindow;
using controls::ControlScroller;
void formBorderStyle(NativeCall &c) { c.result().i = FormWindow::borderStyle(form(c)); }
void formSetBorderStyle(NativeCall &c) { FormWindow::setBorderStyle(form(c), int(c.arg(1).i)); }
void formBorderIcons(NativeCall &c) { c.result().i = FormWindow::borderIcons(form(c)); }
void formSetBorderIcons(NativeCall &c) { FormWindow::setBorderIcons(form(c), int(c.arg(1).i)); }
void formFormStyle(NativeCall &c) { c.result().i = FormWindow::formStyle(form(c)); }
void formSetFormStyle(NativeCall &c) { FormWindow::setFormStyle(form(c), int(c.arg(1).i)); }
void formPosition(NativeCall &c) { c.result().i = FormWindow::position(form(c)); }
void formSetPosition(NativeCall &c) { FormWindow::setPosition(form(c), int(c.arg(1).i)); }
void formMenu(NativeCall &c) { putObject(c.result(), FormWindow::menu(form(c))); }
void formSetMenu(NativeCall &c) { FormWindow::setMenu(form(c), take<TMainMenu *>(c, c.arg(1))); }
// The script's TMonitor is Qt's own screen object, which is why the TMonitor bindings below work
// on QScreen. It belongs to Qt and is handed out without ownership.
void formMonitor(NativeCall &c) { putObject(c.result(), form(c)->screen()); }
// The screens are numbered from 0 in the order the system lists them; the number also serves as
// the monitor's handle.
void monitorNum(NativeCall &c) { c.result().i = QGuiApplication::screens().indexOf(self<QScreen>(c)); }
// The getter is chosen when the template is instantiated, so four bindings share this body. With
// two screens of 1920 by 1080 side by side, the right one has Left 1920, Top 0, Width 1920 and
// Height 1080, because geometry counts in the coordinates of the whole desktop.
template <int (QRect::*Side)() const>
void monitorSide(NativeCall &c)
{
    c.result().i = (self<QScreen>(c)->geometry().*Side)();
}
// The screen's resolution unless the form was told the one it was designed at; forms are laid out
// by font metrics here, so nothing is scaled by it.
constexpr char kPixelsPerInch[] = "_qiv_pixelsPerInch";
void formPixelsPerInch(NativeCall &c)
{
    QWidget *w = form(c);
    // An invalid value means that nothing was set, which is different from a stored number, so the
    // test is isValid and not a comparison with 0.
    const QVariant v = w->property(kPixelsPerInch);
    c.result().i = v.isValid() ? v.toInt() : w->logicalDpiY();
}
// Values from 1 to 35 and negative ones are ignored without an error, and an earlier setting
// stays. Storing an invalid QVariant for 0 removes the dynamic property: after 120 and then 0, the
// reader finds nothing and answers with the screen's resolution again.
void formSetPixelsPerInch(NativeCall &c)
{
    // As the VCL takes it: 0 (the screen's) or at least 36.
    if (c.arg(1).i == 0 || c.arg(1).i >= 36)
        form(c)->setProperty(kPixelsPerInch, c.arg(1).i == 0 ? QVariant() : QVariant(int(c.arg(1).i)));
}

// The form's plain fields, kept on the form: what a script sets it reads back.
constexpr char kDropTarget[] = "_qiv_dropTarget";
// These keys are named arrays at namespace scope because the templates below take them as template
// arguments, which a string literal cannot be. Two fields with the same text would share one
// stored value, so each key has to be different.
constexpr char kScaled[] = "_qiv_scaled";
constexpr char kTileMode[] = "_qiv_tileMode";
constexpr char kPrintScale[] = "_qiv_printScale";
constexpr char kHelpFile[] = "_qiv_helpFile";
constexpr char kActiveOleControl[] = "_qiv_activeOleControl";
constexpr char kWindowMenu[] = "_qiv_windowMenu";
constexpr char kObjectMenuItem[] = "_qiv_objectMenuItem";
// Default is what a script reads before it has set anything. SCALED is bound with 1, so it reads
// True at first; once False is assigned the stored 0 is valid and is returned in place of the
// default.
template <const char *Key, int Default>
void keptInt(NativeCall &c)
{
    const QVariant v = form(c)->property(Key);
    c.result().i = v.isValid() ? v.toLongLong() : Default;
}
// Stored as a 64-bit value, as the reader takes it, and without any range check. Code that uses
// such a field has to limit it, as formPrint does.
template <const char *Key>
void setKeptInt(NativeCall &c)
{
    form(c)->setProperty(Key, qlonglong(c.arg(1).i));
}
// The form's client area as it looks now, on one page, scaled by its PrintScale (poNone,
// poProportional, poPrintToFit), with the caption as the job's name.
void formPrint(NativeCall &c)
{
    QWidget *w = form(c);
    const QVariant scale = w->property(kPrintScale);
    // PRINTSCALE is a kept integer and may hold anything, so it is limited before the conversion
    // to the enumeration: 7 prints as 2 and -1 as 0, while the script still reads back what it
    // wrote. A form that was never told prints in proportion, in line with the default of 1 that
    // PRINTSCALE reads.
    const int mode = scale.isValid() ? std::clamp(scale.toInt(), 0, 2) : int(ui::PagePrinter::Proportional);
    // A form without a caption prints under its object name.
    const QString title = w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle();
    const QString error = ui::PagePrinter::printImage(controlPicture(w), ui::PagePrinter::Scale(mode), w->logicalDpiX(), title);
    // printImage reports a failure as text, and an empty text means that there was none. The text
    // becomes an exception, so the script learns of it.
    if (!error.isEmpty())
        throw Exception(error);
}
// A field that was never set reads as an empty string, which is what an invalid QVariant converts
// to.
template <const char *Key>
void keptString(NativeCall &c)
{
    putString(c.result(), form(c)->property(Key).toString());
}
template <const char *Key>
void setKeptString(NativeCall &c)
{
    form(c)->setProperty(Key, toQString(c.arg(1)));
}
// The property holds a guarded pointer, so once the kept object has been deleted the script reads
// nil and not a dangling reference. An unset property gives an empty pointer and reads nil as
// well.
template <const char *Key>
void keptObject(NativeCall &c)
{
    putObject(c.result(), form(c)->property(Key).value<QPointer<QObject>>().data());
}
// The form only refers to the object and does not take ownership of it. The type stored here must
// stay the same as the one the reader asks for, or the reader would find an empty pointer.
template <const char *Key>
void setKeptObject(NativeCall &c)
{
    form(c)->setProperty(Key, QVariant::fromValue(QPointer<QObject>(toQObject(c.arg(1)))));
}
// The parentheses around the reader keep the comma between its template arguments from splitting
// it into two macro arguments.
#define QIV_KEPT_INT(name, key, fallback) QIV_HELPERS(name, (keptInt<key, fallback>), setKeptInt<key>)
#define QIV_KEPT_OBJECT(name, key) QIV_HELPERS(name, keptObject<key>, setKeptObject<key>)
// The item that stands for an OLE object's verbs is off while no object is active, and none is here.
void formSetObjectMenuItem(NativeCall &c)
{
    // The reference is kept first, then a given item is switched off. Assigning nil just clears
    // the kept reference.
    setKeptObject<kObjectMenuItem>(c);
    if (auto *item = take<TMenuItem *>(c, c.arg(1)))
        item->SetEnabled(false);
}

// An icon kept on its holder, made on first use: changing it, or loading one into it, shows it.
TIcon *keptIcon(QObject *holder, const QString &name, std::function<void(const QIcon &)> show)
{
    // Only direct children are searched. A form can lie inside another form, each with an icon of
    // the same name, and a deeper search could return the inner form's icon for the outer one.
    if (auto *icon = holder->findChild<TIcon *>(name, Qt::FindDirectChildrenOnly))
        return icon;
    // The holder is the icon's parent, so Qt deletes the icon with it. The name set next is what
    // the search above finds on the following call; without it each call would make another icon.
    auto *icon = new TIcon(holder);
    icon->setObjectName(name);
    // The icon holds this handler itself, so the captured pointer is not used after the icon is
    // gone.
    icon->OnChange = [icon, show = std::move(show)](QObject *) {
        const QImage image = icon->toImage();
        // An empty image is shown as an empty QIcon, which takes the set icon away: a window then
        // falls back to the application's icon.
        show(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    };
    return icon;
}
// The form's icon is the window's.
TIcon *formIconOf(QWidget *w)
{
    return keptIcon(w, QStringLiteral("_qiv_formIcon"), [w](const QIcon &icon) { w->setWindowIcon(icon); });
}
// Reading makes the kept icon if there is none yet, but leaves the window alone; the window's icon
// is set when OnChange runs.
void formIcon(NativeCall &c) { putObject(c.result(), formIconOf(form(c))); }
// Copies into the kept icon and does not replace it, so an object that a script got earlier from
// ICON is still the form's icon and still updates the window.
void formSetIcon(NativeCall &c) { formIconOf(form(c))->Assign(take<TIcon *>(c, c.arg(1))); }

// OnCreate runs when the form is made whole (AfterConstruction), OnDestroy before it goes: when a
// script's form is freed or released, or at BeforeDestruction.
void fireFormEvent(QWidget *w, const char *event)
{
    // The handler is looked up at the moment the event fires, so the one assigned last is the one
    // that runs.
    const pascal::ScriptMethod m = ControlEvents::of(w)->handler(event);
    if (!m.isAssigned() || !m.isAlive())
        return;
    QVariantList args{QVariant::fromValue<QObject *>(w)};
    m.call(args);
}
// A script's OnCreate handler runs from here, so it has to be assigned before AfterConstruction is
// called.
void formAfterConstruction(NativeCall &c) { fireFormEvent(form(c), "ONCREATE"); }
void formBeforeDestruction(NativeCall &c) { fireFormEvent(form(c), "ONDESTROY"); }
void formSetOnDestroy(NativeCall &c)
{
    // The handler is stored on every assignment, before the early return below, so a second
    // assignment still replaces the first. Other windows than TForm stop after this step, as they
    // lack the signal connected to below; their handler runs from BeforeDestruction.
    writeControlEvent(c);
    auto *f = qobject_cast<TForm *>(form(c));
    if (!f || f->property("_qiv_destroyHooked").toBool())
        return;
    // Marks the form as connected. Without it, assigning OnDestroy twice would make two
    // connections and run the handler twice when the form goes.
    f->setProperty("_qiv_destroyHooked", true);
    // The object that holds the form's handlers is the connection's context, so Qt drops the
    // connection when that object is destroyed and the slot cannot run with the handlers gone.
    QObject::connect(f, &TForm::aboutToBeDestroyed, ControlEvents::of(f), [f] {
        // It goes already: freeing it (or what takes it down) in the handler is no second free.
        const pascal::ObjectLife::Destroying going(f);
        fireFormEvent(f, "ONDESTROY");
    });
}

// A TWMKey record: the form's main menu takes the key when one of its items has it.
void formIsShortCut(NativeCall &c)
{
    // The record arrives as a block of fields: field 1 is the key code and field 3 the key data.
    const auto *b = static_cast<const pascal::BlockRep *>(c.varArg(1).r);
    TMainMenu *menu = FormWindow::menu(form(c));
    // The count is tested before the fields are read, since field 3 exists only in a block of at
    // least 4. A missing or shorter record, or a form without a menu, answers False.
    c.result().i = b && b->count >= 4 && menu && menu->IsShortCut(TMenu::ShortCutOfKey(int(b->s[1].i), b->s[3].i));
}

#define QIV_KEPT_STRING_HELPFILE QIV_HELPERS("HELPFILE", keptString<kHelpFile>, setKeptString<kHelpFile>)
// The entries that TForm and TCustomForm have in common for the window and its kept fields. They
// stand in both classes' tables, so a change here reaches both.
#define QIV_FORM_WINDOW                                                                              \
    QIV_HELPERS("BORDERSTYLE", formBorderStyle, formSetBorderStyle), QIV_HELPERS("MENU", formMenu, formSetMenu), \
        QIV_KEPT_INT("DROPTARGET", kDropTarget, 0), QIV_KEPT_OBJECT("ACTIVEOLECONTROL", kActiveOleControl)

// TScrollingWinControl: scroll boxes and forms scroll their controls; the node forms' design
// areas are scroll areas of Qt's own.
ControlScroller *scrollerOf(NativeCall &c) { return ControlScroller::of(form(c)); }
void scrollInView(NativeCall &c)
{
    auto *control = take<QWidget *>(c, c.arg(1));
    // A window with a scroller of its own takes the first way, and Qt's scroll areas the second,
    // where nil has to be kept out because ensureWidgetVisible needs a real widget. On any other
    // window the call does nothing.
    if (ControlScroller *scroller = scrollerOf(c))
        scroller->scrollInView(control);
    else if (auto *area = qobject_cast<QScrollArea *>(form(c)); area && control)
        area->ensureWidgetVisible(control);
}
void disableAutoRange(NativeCall &c)
{
    // A window that does not scroll has no ranges to fit, so this and enableAutoRange pass over it
    // without an error.
    if (ControlScroller *scroller = scrollerOf(c))
        scroller->disableAutoRange();
}
void enableAutoRange(NativeCall &c)
{
    if (ControlScroller *scroller = scrollerOf(c))
        scroller->enableAutoRange();
}
// A range a script gives is kept: the window stops fitting its ranges to its controls (AutoScroll
// goes off), as on the platform; a fitted range would overwrite it at the next layout.
void scrollBarSetRange(NativeCall &c)
{
    auto *bar = self<TControlScrollBar>(c);
    // A bar is the child of its scroller, and that is how the call, which gets only the bar, finds
    // the window's setting. A bar with another parent just takes the range.
    if (auto *scroller = qobject_cast<ControlScroller *>(bar->parent()))
        scroller->setAutoScroll(false);
    bar->SetRange(int(c.arg(1).i));
}
// A window that does not scroll its controls has no scroll bars.
void horzScrollBar(NativeCall &c)
{
    ControlScroller *scroller = scrollerOf(c);
    putObject(c.result(), scroller ? scroller->horz() : nullptr);
}
void vertScrollBar(NativeCall &c)
{
    ControlScroller *scroller = scrollerOf(c);
    putObject(c.result(), scroller ? scroller->vert() : nullptr);
}
// Assigning a scroll bar copies its settings.
void setHorzScrollBar(NativeCall &c)
{
    // On a window without a scroller the assignment has no effect. It does not make one; only
    // setting AutoScroll does.
    if (ControlScroller *scroller = scrollerOf(c))
        scroller->horz()->Assign(take<TControlScrollBar *>(c, c.arg(1)));
}
void setVertScrollBar(NativeCall &c)
{
    if (ControlScroller *scroller = scrollerOf(c))
        scroller->vert()->Assign(take<TControlScrollBar *>(c, c.arg(1)));
}
// Every window of the program is a form to scripts: one that does not scroll its controls yet
// starts to when AutoScroll is set (a node form's controls stay inside it, so no bar shows there).
void formAutoScroll(NativeCall &c)
{
    // No scroller reads as False, the same as a scroller with AutoScroll switched off.
    ControlScroller *scroller = scrollerOf(c);
    c.result().i = scroller && scroller->autoScroll();
}
void formSetAutoScroll(NativeCall &c)
{
    const bool value = c.arg(1).i != 0;
    // Three cases: an existing scroller takes the value, True on a window without one makes one,
    // and False on such a window leaves it as it is, since it reads False already. The new
    // scroller is not stored here, and later calls ask ControlScroller::of for it again.
    ControlScroller *scroller = scrollerOf(c);
    if (scroller)
        scroller->setAutoScroll(value);
    else if (value && form(c))
        new ControlScroller(form(c));
}

// TApplication: a script's Application is the process's application object.
TApplication *app(NativeCall &c) { return self<TApplication>(c); }
// The last argument tells whether the script owns the object. With an owner the owner looks after
// it; with nil nobody else would free it, so the script does.
void appCreate(NativeCall &c) { putObject(c.result(), new TApplication(toQObject(c.arg(1))), toQObject(c.arg(1)) == nullptr); }
void appMessageBox(NativeCall &c)
{
    c.result().i = app(c)->MessageBox(toQString(c.arg(1)), toQString(c.arg(2)), int(c.arg(3).i));
}
// For calls that have nothing to do because the program has done it or does not need it. RUN is
// among them, so a script that calls Application.Run goes straight on to its next statement.
void appNothing(NativeCall &c) { app(c); }
// The message comes from the interpreter, which knows the exception being handled; the script
// passes only the sender.
void appHandleException(NativeCall &c) { app(c)->HandleException(toQObject(c.arg(1)), c.exec->CurrentExceptionParam()); }
void appShowException(NativeCall &c)
{
    // If the argument is nil or not a script exception, the cast gives null and the text of the
    // interpreter's current exception is shown instead.
    auto *e = qobject_cast<pascal::ScriptException *>(toQObject(c.arg(1)));
    app(c)->ShowException(e ? e->message() : c.exec->CurrentExceptionParam());
}
void appExecuteAction(NativeCall &c) { c.result().i = app(c)->ExecuteAction(take<TBasicAction *>(c, c.arg(1))); }
void appUpdateAction(NativeCall &c) { c.result().i = app(c)->UpdateAction(take<TBasicAction *>(c, c.arg(1))); }
// The application's icon is every window's that has none of its own.
TIcon *appIconOf(TApplication *application)
{
    // The name differs from the one used for forms, and the lambda captures nothing, because the
    // application's window icon is set through a static function of Qt.
    return keptIcon(application, QStringLiteral("_qiv_appIcon"), [](const QIcon &icon) { QApplication::setWindowIcon(icon); });
}
void appIcon(NativeCall &c) { putObject(c.result(), appIconOf(app(c))); }
void appSetIcon(NativeCall &c) { appIconOf(app(c))->Assign(take<TIcon *>(c, c.arg(1))); }
void appMainForm(NativeCall &c) { putObject(c.result(), app(c)->MainForm()); }
// Field is a pointer to a data member, so one body serves fields of any type that put can convert,
// such as the numbers behind the hint pauses or the text of HELPFILE. Writing such a field only
// stores the value; a property whose change must act at once, such as TITLE, is bound to a setter
// instead.
template <auto Field>
void appField(NativeCall &c)
{
    put(c, c.result(), app(c)->*Field);
}
template <auto Field>
void appSetField(NativeCall &c)
{
    // decltype of this variable is a reference type, so the reference is removed to ask take for a
    // plain value of the field's own type.
    auto &field = app(c)->*Field;
    field = take<std::remove_reference_t<decltype(field)>>(c, c.arg(1));
}
// Takes the member's bare name and builds the reader and the writer for it, so both are sure to
// work on the same field.
#define QIV_APP_FIELD(name, field) QIV_HELPERS(name, appField<&TApplication::field>, appSetField<&TApplication::field>)
#define QIV_APP_EVENT(name, event)                                                                   \
    QIV_HELPERS(name, readEvent<&TApplication::event>, writeEvent<&TApplication::event>)

const AreaTypeDecl kTypes[] = {{"TComponentClass", "TComponent"}};

// What the compiler sees: for each class its name, its properties with their types, and its
// methods as Pascal headings. A trailing 1 marks a property for reading only, and those have no
// writer in kBindings either. MDICHILDREN names two types, the element and then the index.
// Capitals do not matter to Pascal, which is why Autosize here and AUTOSIZE below are one
// property.
const ClassDecls kDeclarations[] = {
    {"TControlScrollBar",
     {{"BUTTONSIZE", "Integer"}, {"COLOR", "TColor"}, {"INCREMENT", "TScrollBarInc"}, {"MARGIN", "Word"}, {"PARENTCOLOR", "Boolean"}, {"POSITION", "Integer"}, {"RANGE", "Integer"}, {"SMOOTH", "Boolean"}, {"SIZE", "Integer"}, {"STYLE", "TScrollBarStyle"}, {"THUMBSIZE", "Integer"}, {"TRACKING", "Boolean"}, {"VISIBLE", "Boolean"}, {"SCROLLPOS", "Integer", 1}, {"KIND", "TScrollBarKind", 1}},
     {"procedure Assign(Source: TPersistent)", "procedure ChangeBiDiPosition", "function IsScrollBarVisible: Boolean"}},
    {"TScrollingWinControl",
     {{"HORZSCROLLBAR", "TCONTROLSCROLLBAR"}, {"VERTSCROLLBAR", "TCONTROLSCROLLBAR"}},
     {"constructor Create(AOwner: TComponent)", "procedure DisableAutoRange", "procedure EnableAutoRange", "procedure SCROLLINVIEW(ACONTROL:TCONTROL)"}},
    {"TScrollBox",
     {{"BORDERSTYLE", "TFormBorderStyle"}, {"COLOR", "TCOLOR"}, {"FONT", "TFONT"}, {"AUTOSCROLL", "BOOLEAN"}, {"ONCLICK", "TNOTIFYEVENT"}, {"ONDBLCLICK", "TNOTIFYEVENT"}, {"ONRESIZE", "TNOTIFYEVENT"}, {"DRAGCURSOR", "TCURSOR"}, {"DRAGMODE", "TDRAGMODE"}, {"PARENTCOLOR", "BOOLEAN"}, {"PARENTFONT", "BOOLEAN"}, {"PARENTSHOWHINT", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"CTL3D", "BOOLEAN"}, {"PARENTCTL3D", "BOOLEAN"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONENDDRAG", "TENDDRAGEVENT"}, {"ONENTER", "TNOTIFYEVENT"}, {"ONEXIT", "TNOTIFYEVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}},
     {"constructor Create(AOwner: TComponent)"}},
    {"TForm",
     {{"ACTIVE", "BOOLEAN", 1}, {"Autosize", "BOOLEAN", 1}, {"ACTIVECONTROL", "TWINCONTROL"}, {"BORDERICONS", "Longint"}, {"BORDERSTYLE", "TFORMBORDERSTYLE"}, {"CAPTION", "STRING"}, {"AUTOSCROLL", "BOOLEAN"}, {"COLOR", "TCOLOR"}, {"FONT", "TFONT"}, {"FORMSTYLE", "TFORMSTYLE"}, {"KEYPREVIEW", "BOOLEAN"}, {"POSITION", "TPOSITION"}, {"ONACTIVATE", "TNOTIFYEVENT"}, {"ONCLICK", "TNOTIFYEVENT"}, {"ONDBLCLICK", "TNOTIFYEVENT"}, {"ONCLOSE", "TCLOSEEVENT"}, {"ONCLOSEQUERY", "TCLOSEQUERYEVENT"}, {"ONCREATE", "TNOTIFYEVENT"}, {"ONDESTROY", "TNOTIFYEVENT"}, {"ONDEACTIVATE", "TNOTIFYEVENT"}, {"ONHIDE", "TNOTIFYEVENT"}, {"ONKEYDOWN", "TKEYEVENT"}, {"ONKEYPRESS", "TKEYPRESSEVENT"}, {"ONKEYUP", "TKEYEVENT"}, {"ONRESIZE", "TNOTIFYEVENT"}, {"ONSHOW", "TNOTIFYEVENT"}, {"ACTIVEOLECONTROL", "TWINCONTROL"}, {"CLIENTHANDLE", "HWND", 1}, {"TILEMODE", "TTILEMODE"}, {"ACTIVEMDICHILD", "TFORM", 1}, {"CANVAS", "TCANVAS", 1}, {"DROPTARGET", "BOOLEAN"}, {"MODALRESULT", "Longint"}, {"MDICHILDCOUNT", "INTEGER", 1}, {"MDICHILDREN", "TFORM INTEGER", 1}, {"ICON", "TICON"}, {"MENU", "TMAINMENU"}, {"OBJECTMENUITEM", "TMENUITEM"}, {"PIXELSPERINCH", "INTEGER"}, {"PRINTSCALE", "TPRINTSCALE"}, {"SCALED", "BOOLEAN"}, {"WINDOWSTATE", "TWINDOWSTATE"}, {"WINDOWMENU", "TMENUITEM"}, {"CTL3D", "BOOLEAN"}, {"POPUPMENU", "TPOPUPMENU"}, {"ONDRAGDROP", "TDRAGDROPEVENT"}, {"ONDRAGOVER", "TDRAGOVEREVENT"}, {"ONMOUSEDOWN", "TMOUSEEVENT"}, {"ONMOUSEMOVE", "TMOUSEMOVEEVENT"}, {"ONMOUSEUP", "TMOUSEEVENT"}, {"ONPAINT", "TNOTIFYEVENT"}},
     {"constructor CREATENEW(AOWNER:TCOMPONENT; Dummy: Longint)", "procedure CLOSE", "procedure HIDE", "procedure SHOW", "function SHOWMODAL:INTEGER", "procedure RELEASE", "procedure ARRANGEICONS", "function GETFORMIMAGE:TBITMAP", "procedure PRINT", "procedure SENDCANCELMODE(SENDER:TCONTROL)", "procedure CASCADE", "function CLOSEQUERY:BOOLEAN", "procedure DEFOCUSCONTROL(CONTROL:TWINCONTROL;REMOVING:BOOLEAN)", "procedure FOCUSCONTROL(CONTROL:TWINCONTROL)", "procedure NEXT", "procedure PREVIOUS", "function SETFOCUSEDCONTROL(CONTROL:TWINCONTROL):BOOLEAN", "procedure TILE"}},
    {"TApplication",
     {{"ACTIVE", "BOOLEAN", 1}, {"EXENAME", "STRING", 1}, {"HANDLE", "HWND"}, {"UPDATEFORMATSETTINGS", "BOOLEAN"}, {"HINT", "STRING"}, {"MAINFORM", "TFORM", 1}, {"SHOWHINT", "BOOLEAN"}, {"SHOWMAINFORM", "BOOLEAN"}, {"TERMINATED", "BOOLEAN", 1}, {"TITLE", "STRING"}, {"ONACTIVATE", "TNOTIFYEVENT"}, {"ONDEACTIVATE", "TNOTIFYEVENT"}, {"ONIDLE", "TIDLEEVENT"}, {"ONHINT", "TNOTIFYEVENT"}, {"ONMINIMIZE", "TNOTIFYEVENT"}, {"ONRESTORE", "TNOTIFYEVENT"}, {"DIALOGHANDLE", "HWND"}, {"HELPFILE", "STRING"}, {"HINTCOLOR", "TCOLOR"}, {"HINTPAUSE", "INTEGER"}, {"HINTSHORTPAUSE", "INTEGER"}, {"HINTHIDEPAUSE", "INTEGER"}, {"ICON", "TICON"}, {"ONHELP", "THELPEVENT"}, {"ALLOWTESTING", "Boolean"}, {"DIALOGHANDLE", "HWnd"}, {"HINTSHORTCUTS", "Boolean"}, {"BIDIKEYBOARD", "string"}, {"NONBIDIKEYBOARD", "string"}, {"ONACTIONEXECUTE", "TActionEvent"}, {"ONACTIONUPDATE", "TActionEvent"}, {"ONEXCEPTION", "TExceptionEvent"}},
     {"procedure BRINGTOFRONT", "function MESSAGEBOX(TEXT,CAPTION:PCHAR;FLAGS:WORD):INTEGER", "procedure MINIMIZE", "procedure PROCESSMESSAGES", "procedure RESTORE", "procedure TERMINATE", "procedure CONTROLDESTROYED(CONTROL:TCONTROL)", "procedure CANCELHINT", "procedure HANDLEEXCEPTION(SENDER:TOBJECT)", "procedure HANDLEMESSAGE", "procedure HIDEHINT", "procedure INITIALIZE", "procedure NORMALIZETOPMOSTS", "procedure RESTORETOPMOSTS", "procedure RUN", "procedure SHOWEXCEPTION(E:EXCEPTION)", "function HELPCOMMAND(COMMAND:INTEGER;DATA:LONGINT):BOOLEAN", "function HELPCONTEXT(CONTEXT:THELPCONTEXT):BOOLEAN", "function HELPJUMP(JUMPID:STRING):BOOLEAN", "procedure CREATEHANDLE", "constructor Create(AOwner: TComponent)", "procedure ControlDestroyed(Control: TControl)", "function ExecuteAction(Action: TBasicAction): Boolean", "function IsRightToLeft: Boolean", "procedure NormalizeTopMosts", "function UpdateAction(Action: TBasicAction): Boolean", "function UseRightToLeftAlignment: Boolean", "function UseRightToLeftReading: Boolean", "function UseRightToLeftScrollBar: Boolean"}},
    {"TCustomForm",
     {{"ACTIVECONTROL", "TWinControl"}, {"ACTIVEOLECONTROL", "TWinControl"}, {"BORDERSTYLE", "TFormBorderStyle"}, {"DROPTARGET", "Boolean"}, {"HELPFILE", "string"}, {"MENU", "TMainMenu"}, {"MODALRESULT", "TModalResult"}, {"WINDOWSTATE", "TWindowState"}, {"KEYPREVIEW", "Boolean"}, {"Canvas", "TCanvas", 1}, {"FormState", "TFormState", 1}, {"Monitor", "TMonitor", 1}},
     {"constructor Create(AOwner: TComponent)", "procedure AfterConstruction", "procedure BeforeDestruction", "procedure Close", "function CloseQuery: Boolean; virtual", "procedure DefocusControl(Control: TWinControl; Removing: Boolean)", "procedure Dock(NewDockSite: TWinControl; ARect: TRect)", "procedure FocusControl(Control: TWinControl)", "function GetFormImage: TBitmap", "procedure Hide", "function IsShortCut(var Message: TWMKey): Boolean", "procedure Print", "procedure Release", "procedure SendCancelMode(Sender: TControl)", "procedure SetFocus", "function SetFocusedControl(Control: TWinControl): Boolean; virtual", "procedure Show", "function ShowModal: Integer; virtual"}},
    {"TMonitor",
     {{"Handle", "HMONITOR", 1}, {"MonitorNum", "Integer", 1}, {"Left", "Integer", 1}, {"Height", "Integer", 1}, {"Top", "Integer", 1}, {"Width", "Integer", 1}},
     {}},
};

// Shared by TForm and TCustomForm. CLOSEQUERY is left out because the two classes bind it
// differently, as a plain method in the one and a virtual one in the other.
#define QIV_FORM_COMMON                                                                                   \
    QIV_BIND(Method, "CLOSE", formClose), QIV_BIND(Method, "HIDE", formHide), QIV_BIND(Method, "SHOW", formShow), \
        QIV_BIND(Method, "RELEASE", formRelease), QIV_BIND(Method, "FOCUSCONTROL", formFocusControl),      \
        QIV_BIND(Method, "DEFOCUSCONTROL", formDefocusControl),                                          \
        QIV_BIND(Method, "SENDCANCELMODE", formNoChildren), QIV_BIND(Method, "GETFORMIMAGE", formImage),  \
        QIV_BIND(Method, "PRINT", formPrint), QIV_HELPERS("MODALRESULT", formModalResult, formSetModalResult)

// What runs: each class with its Qt meta object and its handlers, where {} in place of a writer
// makes a property read-only. TCustomForm and TScrollingWinControl stand on QWidget so that node
// forms match them too. RANGE reads straight from the bar but writes through scrollBarSetRange,
// which must switch AutoScroll off first. ONDESTROY is spelled out because it pairs the common
// reader with a writer of its own, formSetOnDestroy, and both need the event's name.
const ClassBindings kBindings[] = {
    {"TControlScrollBar",
     &TControlScrollBar::staticMetaObject,
     {QIV_METHOD("ASSIGN", &TControlScrollBar::Assign), QIV_METHOD("CHANGEBIDIPOSITION", &TControlScrollBar::ChangeBiDiPosition),
      QIV_METHOD("ISSCROLLBARVISIBLE", &TControlScrollBar::IsScrollBarVisible),
      QIV_READ("SCROLLPOS", &TControlScrollBar::ScrollPos), QIV_READ("KIND", &TControlScrollBar::Kind),
      QIV_HELPERS("RANGE", call<&TControlScrollBar::Range>, scrollBarSetRange)}},
    {"TScrollBox",
     &TScrollBox::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::create), QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS, QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS, QIV_FOCUS_EVENTS,
      QIV_CONTROL_EVENT("ONRESIZE")}},
    {"TScrollingWinControl",
     &QWidget::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::createControlOr<TScrollBox>), QIV_BIND(Method, "DISABLEAUTORANGE", disableAutoRange),
      QIV_BIND(Method, "ENABLEAUTORANGE", enableAutoRange), QIV_BIND(Method, "SCROLLINVIEW", scrollInView),
      QIV_HELPERS("HORZSCROLLBAR", horzScrollBar, setHorzScrollBar),
      QIV_HELPERS("VERTSCROLLBAR", vertScrollBar, setVertScrollBar)}},
    {"TForm",
     &TForm::staticMetaObject,
     {QIV_BIND(VirtualConstructor, "CREATENEW", formCreateNew), QIV_FORM_COMMON, QIV_DRAG_EVENTS, QIV_PARENT_LOOK_HELPERS,
      QIV_BIND(Method, "SHOWMODAL", formShowModal), QIV_BIND(Method, "ARRANGEICONS", formNoChildren),
      QIV_BIND(Method, "CASCADE", formNoChildren), QIV_BIND(Method, "CLOSEQUERY", formCloseQuery),
      QIV_BIND(Method, "NEXT", formNoChildren), QIV_BIND(Method, "PREVIOUS", formNoChildren),
      QIV_BIND(Method, "SETFOCUSEDCONTROL", formSetFocusedControl), QIV_BIND(Method, "TILE", formNoChildren),
      QIV_HELPERS("ACTIVE", formActive, {}), QIV_HELPERS("CLIENTHANDLE", formZero, {}),
      QIV_HELPERS("ACTIVEMDICHILD", formNil, {}), QIV_HELPERS("MDICHILDCOUNT", formZero, {}),
      QIV_HELPERS("MDICHILDREN", formMdiChildren, {}),
      // Every window of the program is served, the node forms included.
      QIV_HELPERS("CAPTION", formCaption, formSetCaption), QIV_HELPERS("KEYPREVIEW", formKeyPreview, formSetKeyPreview),
      QIV_HELPERS("ACTIVECONTROL", formActiveControl, formSetActiveControl),
      QIV_HELPERS("WINDOWSTATE", formWindowState, formSetWindowState), QIV_HELPERS("CANVAS", readControlCanvas, {}), QIV_CLICK_EVENTS, QIV_MOUSE_EVENTS,
      QIV_KEY_EVENTS, QIV_CONTROL_EVENT("ONACTIVATE"), QIV_CONTROL_EVENT("ONDEACTIVATE"), QIV_CONTROL_EVENT("ONCLOSE"),
      QIV_CONTROL_EVENT("ONCLOSEQUERY"), QIV_CONTROL_EVENT("ONHIDE"), QIV_CONTROL_EVENT("ONSHOW"),
      QIV_CONTROL_EVENT("ONRESIZE"), QIV_CONTROL_EVENT("ONPAINT"), QIV_FORM_WINDOW,
      QIV_HELPERS("BORDERICONS", formBorderIcons, formSetBorderIcons), QIV_HELPERS("FORMSTYLE", formFormStyle, formSetFormStyle),
      QIV_HELPERS("POSITION", formPosition, formSetPosition), QIV_HELPERS("AUTOSCROLL", formAutoScroll, formSetAutoScroll), QIV_HELPERS("ICON", formIcon, formSetIcon),
      // No form here sizes itself to its controls.
      QIV_HELPERS("AUTOSIZE", formZero, {}),
      QIV_HELPERS("PIXELSPERINCH", formPixelsPerInch, formSetPixelsPerInch), QIV_KEPT_INT("SCALED", kScaled, 1),
      QIV_KEPT_INT("TILEMODE", kTileMode, 0), QIV_KEPT_INT("PRINTSCALE", kPrintScale, 1),
      QIV_KEPT_OBJECT("WINDOWMENU", kWindowMenu), QIV_HELPERS("OBJECTMENUITEM", keptObject<kObjectMenuItem>, formSetObjectMenuItem),
      QIV_CONTROL_EVENT("ONCREATE"),
      {BindKind::EventProperty, "ONDESTROY", {readControlEvent, "ONDESTROY"}, {formSetOnDestroy, "ONDESTROY"}}}},
    // SHOWHINT, ICON, ONACTIONEXECUTE and ONACTIONUPDATE have no counterpart.
    {"TApplication",
     &TApplication::staticMetaObject,
     {QIV_METHOD("BRINGTOFRONT", &TApplication::BringToFront), QIV_BIND(Method, "MESSAGEBOX", appMessageBox),
      QIV_METHOD("MINIMIZE", &TApplication::Minimize), QIV_METHOD("PROCESSMESSAGES", &TApplication::ProcessMessages),
      QIV_METHOD("RESTORE", &TApplication::Restore), QIV_METHOD("TERMINATE", &TApplication::Terminate),
      QIV_BIND(Method, "CONTROLDESTROYED", appNothing), QIV_METHOD("CANCELHINT", &TApplication::CancelHint),
      QIV_BIND(Method, "HANDLEEXCEPTION", appHandleException), QIV_METHOD("HANDLEMESSAGE", &TApplication::HandleMessage),
      QIV_METHOD("HIDEHINT", &TApplication::CancelHint), QIV_BIND(Method, "INITIALIZE", appNothing),
      // No window here stays on top of the others, and the program's own loop is already running.
      QIV_BIND(Method, "NORMALIZETOPMOSTS", appNothing), QIV_BIND(Method, "RESTORETOPMOSTS", appNothing),
      QIV_BIND(Method, "RUN", appNothing), QIV_BIND(Method, "SHOWEXCEPTION", appShowException),
      QIV_METHOD("HELPCOMMAND", &TApplication::HelpCommand), QIV_METHOD("HELPCONTEXT", &TApplication::HelpContext),
      QIV_METHOD("HELPJUMP", &TApplication::HelpJump), QIV_BIND(Method, "CREATEHANDLE", appNothing),
      QIV_BIND(Constructor, "CREATE", appCreate), QIV_BIND(Method, "EXECUTEACTION", appExecuteAction),
      QIV_METHOD("ISRIGHTTOLEFT", &TApplication::IsRightToLeft), QIV_BIND(Method, "UPDATEACTION", appUpdateAction),
      QIV_METHOD("USERIGHTTOLEFTALIGNMENT", &TApplication::IsRightToLeft),
      QIV_METHOD("USERIGHTTOLEFTREADING", &TApplication::IsRightToLeft),
      QIV_METHOD("USERIGHTTOLEFTSCROLLBAR", &TApplication::IsRightToLeft), QIV_READ("ACTIVE", &TApplication::Active),
      QIV_READ("EXENAME", &TApplication::ExeName), QIV_APP_FIELD("HANDLE", Handle),
      QIV_APP_FIELD("UPDATEFORMATSETTINGS", UpdateFormatSettings), QIV_PROP("HINT", &TApplication::Hint, &TApplication::SetHint),
      QIV_HELPERS("MAINFORM", appMainForm, {}), QIV_APP_FIELD("SHOWMAINFORM", ShowMainForm),
      QIV_READ("TERMINATED", &TApplication::Terminated), QIV_PROP("TITLE", &TApplication::Title, &TApplication::SetTitle),
      QIV_APP_EVENT("ONACTIVATE", OnActivate), QIV_APP_EVENT("ONDEACTIVATE", OnDeactivate),
      QIV_HELPERS("ONIDLE", (readAdaptedEvent<IdleHandler, &TApplication::OnIdle>),
                  (writeAdaptedEvent<IdleHandler, &TApplication::OnIdle>)),
      QIV_APP_EVENT("ONHINT", OnHint), QIV_APP_EVENT("ONMINIMIZE", OnMinimize), QIV_APP_EVENT("ONRESTORE", OnRestore),
      QIV_APP_FIELD("DIALOGHANDLE", DialogHandle), QIV_APP_FIELD("HELPFILE", HelpFile),
      QIV_APP_FIELD("HINTCOLOR", HintColor), QIV_APP_FIELD("HINTPAUSE", HintPause),
      QIV_APP_FIELD("HINTSHORTPAUSE", HintShortPause), QIV_APP_FIELD("HINTHIDEPAUSE", HintHidePause),
      QIV_HELPERS("ONHELP", (readAdaptedEvent<HelpHandler, &TApplication::OnHelp>),
                  (writeAdaptedEvent<HelpHandler, &TApplication::OnHelp>)),
      QIV_APP_FIELD("ALLOWTESTING", AllowTesting), QIV_APP_FIELD("HINTSHORTCUTS", HintShortcuts),
      QIV_APP_FIELD("BIDIKEYBOARD", BiDiKeyboard), QIV_APP_FIELD("NONBIDIKEYBOARD", NonBiDiKeyboard),
      QIV_HELPERS("ONEXCEPTION", (readAdaptedEvent<ExceptionHandler, &TApplication::OnException>),
                  (writeAdaptedEvent<ExceptionHandler, &TApplication::OnException>)),
      QIV_TYPED_EVENT("ONACTIONEXECUTE", ActionHandler, &TApplication::OnActionExecute),
      QIV_TYPED_EVENT("ONACTIONUPDATE", ActionHandler, &TApplication::OnActionUpdate),
      QIV_APP_FIELD("SHOWHINT", ShowHint), QIV_HELPERS("ICON", appIcon, appSetIcon)}},
    // Its own declarations are served by helpers alone, the same as TForm's.
    {"TCustomForm",
     &QWidget::staticMetaObject,
     {QIV_BIND(Constructor, "CREATE", component::createControlOr<TForm>), QIV_BIND(Method, "AFTERCONSTRUCTION", formAfterConstruction),
      QIV_BIND(VirtualMethod, "CLOSEQUERY", formCloseQuery), QIV_HELPERS("KEYPREVIEW", formKeyPreview, formSetKeyPreview),
      QIV_BIND(Method, "BEFOREDESTRUCTION", formBeforeDestruction), QIV_FORM_COMMON, QIV_FORM_WINDOW,
      QIV_KEPT_STRING_HELPFILE, QIV_BIND(Method, "DOCK", control::dock), QIV_BIND(Method, "ISSHORTCUT", formIsShortCut),
      QIV_HELPERS("MONITOR", formMonitor, {}),
      QIV_BIND(Method, "SETFOCUS", formShow), QIV_BIND(Method, "SETFOCUSEDCONTROL", formSetFocusedControl),
      QIV_BIND(Method, "SHOWMODAL", formShowModal), QIV_HELPERS("ACTIVECONTROL", formActiveControl, formSetActiveControl),
      QIV_HELPERS("WINDOWSTATE", formWindowState, formSetWindowState), QIV_HELPERS("FORMSTATE", formState, {}),
      QIV_HELPERS("CANVAS", readControlCanvas, {})}},
    // A form's monitor is the screen it stands on.
    {"TMonitor",
     &QScreen::staticMetaObject,
     {QIV_HELPERS("HANDLE", monitorNum, {}), QIV_HELPERS("MONITORNUM", monitorNum, {}),
      QIV_HELPERS("LEFT", monitorSide<&QRect::left>, {}), QIV_HELPERS("TOP", monitorSide<&QRect::top>, {}),
      QIV_HELPERS("WIDTH", monitorSide<&QRect::width>, {}), QIV_HELPERS("HEIGHT", monitorSide<&QRect::height>, {})}},
};

} // namespace

// The three spans only view the constant tables above, which last as long as the program, so a
// caller may keep them.
std::span<const AreaTypeDecl> formsTypes() { return kTypes; }
std::span<const ClassDecls> formsDeclarations() { return kDeclarations; }
std::span<const ClassBindings> formsBindings() { return kBindings; }

} // namespace qiv::scripting

void CompImportForms(qiv::pascal::ApiBuilder &x)
{
    // Only names and types are passed on here; no handler is involved until ExecImportForms binds
    // them.
    qiv::scripting::declareArea(x, qiv::scripting::formsTypes(), qiv::scripting::formsDeclarations());
}

void ExecImportForms(TIFPSRuntimeClassImporter &x)
{
    // Without this hook a form freed inside its own ShowModal would leave its loop running with no
    // script able to close it. The setting is not tied to the importer passed in, and calling the
    // entry again sets the same function.
    qiv::pascal::ObjectLife::setWaitingHook(qiv::scripting::endModalLoopsOf);
    qiv::scripting::bindArea(x, qiv::scripting::formsBindings());
}
