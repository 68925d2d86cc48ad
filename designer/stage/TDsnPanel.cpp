/*
 * Keeps a palette of buttons that each stand for a prototype component, and builds new buttons
 * while the palette itself is being designed. Activation links the buttons to their prototypes by
 * component name; a button pressed afterwards stores its prototype as the palette's selection, and
 * the arrow clears it. In design mode a dropped control comes in through childEvent, passes a
 * queued check and an alternating notice, and is then moved to a hidden holder and given a button.
 * Panel and buttons refer to each other through guarded pointers.
 */
#include "designer/stage/TDsnPanel.h"

#include "designer/stage/DesignBitmaps.h"
#include "designer/stage/DesignedControls.h"
#include "designer/stage/TDsnRegister.h"
#include "designer/stage/TDsnStage.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/std/TExtCtrls.h"
#include "platform/vcl/Component.h"

#include <QtCore/QChildEvent>

namespace {

// Where a palette button shows its glyph: above the caption.
constexpr int blGlyphTop = 2;

} // namespace

// TDsnPanel

TDsnPanel::TDsnPanel(QWidget *parent) : TCustomCmpPlt(parent) {}

TDsnPanel::~TDsnPanel()
{
    // The buttons are freed after this body, when the panel is no palette any more.
    for (TDsnButton *button : buttons())
        button->setPanel(nullptr);
}

TDsnStage *TDsnPanel::designStage() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *stage = qobject_cast<TDsnStage *>(w))
            return stage;
    }
    return nullptr;
}

QObject *TDsnPanel::owner() const
{
    // The pointer is guarded: once a set owner has been destroyed, the answer falls back to the
    // stage's form or the window.
    if (m_owner)
        return m_owner;
    if (TDsnStage *stage = designStage())
        return stage->form();
    return window();
}

bool TDsnPanel::beingDesigned() const
{
    const TDsnStage *stage = designStage();
    return stage && stage->Designing();
}

void TDsnPanel::childEvent(QChildEvent *event)
{
    TCustomCmpPlt::childEvent(event);
    QObject *child = event->child();
    if (!child->isWidgetType())
        return;
    if (event->added()) {
        // A child announced while it is being made is not yet of its class: look at it when it is.
        QMetaObject::invokeMethod(
            this,
            [this, arrived = QPointer<QWidget>(static_cast<QWidget *>(child))] {
                // The control may be deleted before the queued call runs; the pointer is then null
                // and nothing is announced.
                if (arrived)
                    childArrived(arrived);
            },
            Qt::QueuedConnection);
    } else if (event->removed()) {
        // A live palette button handed to another parent; a freed one reports from its destructor.
        if (auto *button = qobject_cast<TDsnButton *>(child); button && button->panel() == this) {
            // Cutting the link first keeps the button's destructor from reporting the same
            // departure again later.
            button->setPanel(nullptr);
            buttonTakenOut(button, button->GeneName());
        }
        // The control itself is no longer on the palette, so its notice needs no control.
        if (m_others.remove(child))
            postNotice(nullptr);
    }
}

void TDsnPanel::childArrived(QWidget *control)
{
    // The control may have moved on before the queued call ran, so its parent is checked again.
    // The set keeps two queued arrivals of one control from counting as two notices.
    if (control->parentWidget() != this || qobject_cast<TDsnButton *>(control)
        || qobject_cast<TArrowButton *>(control) || qiv::designer::isDesignAid(control) || m_others.contains(control))
        return;
    m_others.insert(control);
    PaletteNotice(control);
}

void TDsnPanel::postNotice(QWidget *control)
{
    QMetaObject::invokeMethod(
        this, [this, notified = QPointer<QWidget>(control)] { PaletteNotice(notified); }, Qt::QueuedConnection);
}

void TDsnPanel::PaletteNotice(QWidget *Control)
{
    // The toggle starts true, so a first drop clears it and authors the prototype. Moving that
    // control to the holder posts a second notice, which finds the toggle false and only sets it
    // back.
    if (!m_noticeToggle) {
        m_noticeToggle = true;
        return;
    }
    m_noticeToggle = false;
    if (Control && Control->parentWidget() == this && beingDesigned())
        authorPrototype(Control);
}

void TDsnPanel::buttonTakenOut(TDsnButton *button, const QString &geneName)
{
    m_buttons.removeAll(button);
    if (!beingDesigned() || geneName.isEmpty())
        return;
    // The prototype may be on its way out in the same delete; freeing it later cannot free it twice.
    if (QObject *prototype = qiv::vcl::findOwnedComponent(owner(), geneName))
        prototype->deleteLater();
}

TArrowButton *TDsnPanel::ownArrowButton() const
{
    // The children are searched instead of m_arrow, because SetArrowButton also accepts an arrow
    // that stands somewhere else.
    return findChild<TArrowButton *>(QString(), Qt::FindDirectChildrenOnly);
}

QString TDsnPanel::freeName(const QString &base, bool numbered) const
{
    // Unnumbered, a taken "Dpst_TEdit" becomes "Dpst_TEditX", then "Dpst_TEditXX". Numbered,
    // counting starts at 1 and the first gap is used.
    const QObject *form = owner();
    if (!numbered) {
        QString name = base;
        while (qiv::vcl::findOwnedComponent(form, name))
            name += QLatin1Char('X');
        return name;
    }
    for (int number = 1;; ++number) {
        const QString name = base + QString::number(number);
        if (!qiv::vcl::findOwnedComponent(form, name))
            return name;
    }
}

void TDsnPanel::placeButton(TSpeedButton *button, int position)
{
    // The position counts from 1, and both qMax calls keep the row length at 1 or more. With a
    // width of 300 and buttons of 90 by 50, three fit in a row: position 5 becomes the second
    // place of row 1, at x 98 and y 58.
    const int perRow = qMax(1, width() / qMax(1, m_btnWidth));
    int row = 0;
    while (position > perRow) {
        position -= perRow;
        ++row;
    }
    button->setGeometry(m_btnWidth * (position - 1) + 8, m_btnHeight * row + 8, m_btnWidth, m_btnHeight);
    button->SetGroupIndex(kPaletteGroupIndex);
}

void TDsnPanel::authorPrototype(QWidget *control)
{
    QObject *form = owner();
    // 1. The hidden panel that holds the prototypes, beside the palette.
    QObject *found = qiv::vcl::findOwnedComponent(form, QStringLiteral("DsnDpstPanel"));
    auto *holder = qobject_cast<QWidget *>(found);
    if (found && !holder)
        return;
    QList<QWidget *> made;
    if (!holder) {
        holder = new TPanel(parentWidget());
        holder->setObjectName(QStringLiteral("DsnDpstPanel"));
        // Its right and bottom edges lie at -50, outside the parent's visible area, so the
        // prototypes can be shown without being seen.
        holder->setGeometry(-100, -100, 50, 50);
        holder->show();
        made << holder;
    }
    // 2. The arrow, when the palette has none of its own.
    if (!ownArrowButton()) {
        auto *arrow = new TArrowButton(this);
        arrow->setObjectName(freeName(QStringLiteral("ArrowButton"), true));
        arrow->setGeometry(8, 8, m_btnWidth, m_btnHeight);
        arrow->Glyph()->setImage(qiv::designer::glyphOnFace(qiv::designer::designBitmap(QStringLiteral("ARROWBUTTON")),
                                                            arrow->palette().color(QPalette::Button)));
        arrow->SetGroupIndex(kPaletteGroupIndex);
        SetArrowButton(arrow);
        arrow->SetPalette(this);
        arrow->show();
        made << arrow;
    }
    // 3. The control becomes the prototype.
    const QString className = QString::fromLatin1(control->metaObject()->className());
    control->setParent(holder);
    // The old name is cleared first, or freeName could find this very control and append an X for
    // nothing.
    control->setObjectName(QString());
    control->setObjectName(freeName(QStringLiteral("Dpst_") + className, false));
    control->setGeometry(0, 0, 50, 50);
    control->show();
    // 4. Its button.
    auto *button = new TDsnButton(this);
    button->setPrototype(control);
    button->SetGeneName(control->objectName());
    int position = 0;
    // The new button is already a child and counts itself: beside the arrow, the first button gets
    // position 2.
    for (QObject *child : children()) {
        if (qobject_cast<TDsnButton *>(child) || qobject_cast<TArrowButton *>(child))
            ++position;
    }
    button->setObjectName(freeName(QStringLiteral("DsnButton"), true));
    // 5. Its glyph: the program's picture of the class, else the one of any component.
    QImage glyph = qiv::designer::designBitmap(className.toUpper());
    if (glyph.isNull())
        glyph = qiv::designer::designBitmap(QStringLiteral("TCOMPONENT"));
    button->Glyph()->setImage(qiv::designer::glyphOnFace(glyph, button->palette().color(QPalette::Button)));
    // 6. Its caption.
    if (m_btnCaption)
        button->setText(className.toUpper().mid(1));
    button->SetLayout(blGlyphTop);
    // 7. Its place, row by row.
    if (width() < m_btnWidth)
        resize(m_btnWidth + 24, height());
    // The resize has to come first, since the row length is computed from the panel's width.
    placeButton(button, position);
    button->show();
    made << button;

    // The new controls belong to the designed form like any placed one.
    if (auto *controller = dynamic_cast<TDsnRegister *>(designStage()->controller())) {
        controller->clearSelection();
        for (QWidget *widget : std::as_const(made))
            controller->CoverControl(widget);
    }
}

QList<TDsnButton *> TDsnPanel::buttons() const
{
    // The result is a copy, so callers may change m_buttons while they walk it.
    QList<TDsnButton *> live;
    for (const QPointer<TDsnButton> &button : m_buttons) {
        if (button)
            live << button;
    }
    return live;
}

void TDsnPanel::addButton(TDsnButton *button)
{
    if (!button || m_buttons.contains(button))
        return;
    m_buttons << button;
    button->setPanel(this);
    button->SetGroupIndex(kPaletteGroupIndex);
    // A button joining an active palette is enabled at once, but its prototype is looked up by
    // SetActive, not here.
    button->setEnabled(m_active);
}

void TDsnPanel::SetActive(bool Value)
{
    // Switching off keeps m_selected; the controller clears it separately through SelectPrototype.
    m_active = Value;
    if (m_arrow)
        m_arrow->setEnabled(Value);
    for (TDsnButton *button : buttons()) {
        if (Value)
            button->setPrototype(qiv::vcl::findOwnedComponent(owner(), button->GeneName()));
        button->setEnabled(Value);
    }
    if (Value)
        PressArrow();
}

void TDsnPanel::SelectPrototype(QObject *Prototype)
{
    // With no prototype selected, the controller's mouse methods select and move instead of
    // creating.
    if (Prototype && Prototype == static_cast<QObject *>(m_arrow.data()))
        Prototype = nullptr;
    m_selected = Prototype;
}

void TDsnPanel::SetArrowButton(QWidget *Button)
{
    if (auto *arrow = qobject_cast<TArrowButton *>(Button)) {
        m_arrow = arrow;
        arrow->SetGroupIndex(kPaletteGroupIndex);
        arrow->setEnabled(m_active);
    }
}

void TDsnPanel::PressArrow()
{
    if (m_arrow)
        m_arrow->SetDown(true);
}

// TDsnButton

TDsnButton::TDsnButton(QWidget *parent) : TSpeedButton(parent)
{
    SetGroupIndex(kPaletteGroupIndex);
    // This has to precede addButton, which sets the enabled state again from the panel's own.
    setEnabled(false);
    SetFlat(true);
    // A button read onto a palette joins it.
    if (auto *panel = qobject_cast<TDsnPanel *>(parent))
        panel->addButton(this);
}

TDsnButton::~TDsnButton()
{
    if (m_palette)
        m_palette->buttonTakenOut(this, m_geneName);
}

void TDsnButton::afterClick()
{
    if (!Down() || !m_palette)
        return;
    // The prototype is null when no component matched the name at activation or when it has been
    // freed since.
    if (m_prototype)
        m_palette->SelectPrototype(m_prototype);
    else
        m_palette->PressArrow();
}

// TArrowButton

TArrowButton::TArrowButton(QWidget *parent) : TSpeedButton(parent)
{
    SetGroupIndex(kPaletteGroupIndex);
    // The group never goes all up.
    SetAllowAllUp(false);
    setEnabled(false);
    SetFlat(true);
}

void TArrowButton::SetPalette(TDsnPanel *palette)
{
    if (palette)
        m_palette = palette;
}

void TArrowButton::afterClick()
{
    if (Down() && m_palette)
        m_palette->SelectPrototype(nullptr);
}
