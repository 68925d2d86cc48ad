/*
 * Lets the user step through and edit a dataset with a row of buttons. A mouse click, the repeat
 * of a held button and the Space key all end in buttonClicked, which runs BtnClick under a guard;
 * in the other direction the data link's notifications end in updateButtons. The navigator, not
 * its buttons, takes the keyboard focus: m_focused names the current button, and each button reads
 * it when painting to decide on the focus frame. Sizing, layout, enabling and the dataset step
 * itself are left to the shared qiv::controls helpers.
 */
#include "platform/widgets/skin/TSeSkinNavigator.h"

#include "platform/widgets/db/NavImages.h"
#include "platform/widgets/db/RefusedChanges.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"
#include "platform/text/BuildSize.h"
#include "platform/text/ObjectHold.h"

#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyle>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionFocusRect>

namespace {

struct ButtonInfo
{
    const char *name;
    const char16_t *hint;
};

// In the order of TSeSkinNavigateBtn: the glyph resource is "sedbn_" + name.
constexpr ButtonInfo kButtons[] = {
    {"FIRST", u"第一条"}, {"PRIOR", u"上一条"}, {"NEXT", u"下一条"}, {"LAST", u"最后一条"}, {"INSERT", u"新建"},
    {"DELETE", u"删除"},  {"EDIT", u"编辑"},    {"POST", u"保存"},   {"CANCEL", u"不保存"},  {"REFRESH", u"刷新"},
};
// buttonIcon and applyHints index the table by button number, so a button added without its row
// stops the build here instead of reading past the end. Only the count is checked, not the order.
static_assert(std::size(kButtons) == TSeSkinNavigator::ButtonCount);

// The glyph bitmap holds the normal and the disabled image side by side.
QIcon buttonIcon(int index)
{
    const QImage both = qiv::controls::navImage(QStringLiteral("sedbn_") + QLatin1String(kButtons[index].name));
    QIcon icon;
    if (both.isNull())
        return icon;
    // An image 36 pixels wide gives w = 18: columns 0 to 17 are the normal glyph, 18 to 35 the
    // disabled one. The last column of an odd width is dropped.
    const int w = both.width() / 2;
    icon.addPixmap(QPixmap::fromImage(both.copy(0, 0, w, both.height())), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(both.copy(w, 0, w, both.height())), QIcon::Disabled);
    return icon;
}

} // namespace

// This and the next two notifications share one answer, a refresh of the whole row, and do nothing
// when no navigator is set.
void TSeSkinNavDataLink::ActiveChanged()
{
    if (m_navigator)
        m_navigator->updateButtons();
}

void TSeSkinNavDataLink::DataSetChanged()
{
    if (m_navigator)
        m_navigator->updateButtons();
}

void TSeSkinNavDataLink::EditingChanged()
{
    if (m_navigator)
        m_navigator->updateButtons();
}

TSeSkinNavButton::TSeSkinNavButton(TSeSkinNavigator *navigator, int index)
    : QToolButton(navigator), m_navigator(navigator), m_index(index),
      m_repeat(index == TSeSkinNavigator::nbPrior || index == TSeSkinNavigator::nbNext)
{
    setAutoRaise(true);
    // A click must not pull the focus onto the button, since the arrow keys and Space are handled
    // by the navigator.
    setFocusPolicy(Qt::NoFocus);
    setIcon(buttonIcon(index));
    if (m_repeat) {
        // Qt's own repeat gives the held button's timing: a first delay, then a shorter interval.
        setAutoRepeat(true);
        setAutoRepeatDelay(400);
        setAutoRepeatInterval(100);
    }
    // Auto-repeat emits clicked each time as well, so a held button takes one step per repeat.
    connect(this, &QToolButton::clicked, this, [this] { m_navigator->buttonClicked(this); });
}

void TSeSkinNavButton::mousePressEvent(QMouseEvent *event)
{
    // Comes before the base class handles the press, so m_focused already names this button when
    // clicked arrives.
    m_navigator->buttonPressed(this);
    QToolButton::mousePressEvent(event);
}

void TSeSkinNavButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    // Its own focus: the focused control it stands in for under the pointer is not it.
    if (QApplication::focusWidget() != m_navigator || m_navigator->FocusedButton() != m_index)
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // A 25 by 25 button gets a 19 by 19 frame at (3, 3), moved to (4, 4) while it is held down.
    option.rect = rect().adjusted(3, 3, -3, -3);
    if (isDown())
        option.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

TSeSkinNavigator::TSeSkinNavigator(QWidget *parent) : TSeSkinPanel(parent)
{
    SetBevelOuter(bvNone);
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new TSeSkinNavButton(this, i);
        button->setVisible(qiv::controls::navButtonVisible(m_visible, i));
        button->setGeometry(i * qiv::controls::kNavMinButtonWidth, 0, qiv::controls::kNavMinButtonWidth,
                            qiv::controls::kNavMinButtonHeight);
        m_buttons[i] = button;
    }
    applyHints();
    // Hints, bounds and button states all go through m_buttons, so these calls must stay after the
    // loop that fills it.
    SetBounds(0, 0, 241, 25);
    updateButtons();
    // A record button that the dataset's refusal disabled says why when pressed.
    qiv::controls::explainDisabledNavButtons(this, m_buttons, [this]() -> TDataSet * {
        // Looked up at each call, so a data source set later is the one asked.
        TDataSource *source = m_link.DataSource();
        return source ? source->DataSet() : nullptr;
    });
}

TSeSkinNavButton *TSeSkinNavigator::button(TSeSkinNavigateBtn index) const
{
    // The cast holds because the constructor puts nothing but TSeSkinNavButton objects into
    // m_buttons. The index is not checked.
    return static_cast<TSeSkinNavButton *>(m_buttons[index]);
}

TSeSkinNavigator::~TSeSkinNavigator()
{
    m_link.dropNavigator();
}

QStringList TSeSkinNavigator::defaultHints()
{
    QStringList hints;
    for (const ButtonInfo &info : kButtons)
        hints << QString::fromUtf16(info.hint);
    return hints;
}

void TSeSkinNavigator::SetDataSource(TDataSource *value)
{
    m_link.SetDataSource(value);
    updateButtons();
}

void TSeSkinNavigator::SetVisibleButtons(DBNav::TButtonSet value)
{
    m_visible = value;
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(qiv::controls::navButtonVisible(value, i));
    const QSize adjusted = adjustedSize(size());
    // A changed size reaches layoutButtons through resizeEvent; an unchanged one sends no event,
    // so the buttons are laid out here directly.
    if (adjusted != size())
        resize(adjusted);
    else
        layoutButtons();
    update();
}

void TSeSkinNavigator::SetFlat(bool value)
{
    if (value == m_flat)
        return;
    m_flat = value;
    for (QAbstractButton *button : m_buttons)
        static_cast<QToolButton *>(button)->setAutoRaise(value);
}

void TSeSkinNavigator::SetHints(const QStringList &value)
{
    // The default texts are kept as an empty list, which applyHints reads as "nothing customised".
    m_hints = value == defaultHints() ? QStringList() : value;
    applyHints();
}

void TSeSkinNavigator::applyHints()
{
    const QStringList defaults = defaultHints();
    for (int i = 0; i < ButtonCount; ++i) {
        // A missing or empty entry falls back to the default: with the list "", "Back" the second
        // button shows "Back" and the other nine keep their own texts.
        const QString custom = i < m_hints.size() ? m_hints[i] : QString();
        m_buttons[i]->setToolTip(custom.isEmpty() ? defaults[i] : custom);
    }
}

void TSeSkinNavigator::SetAlign(TAlign value)
{
    m_align = value;
    layoutButtons();
}


QSize TSeSkinNavigator::adjustedSize(QSize size) const
{
    return qiv::controls::navAdjustedSize(size, m_visible, m_align != alNone);
}

void TSeSkinNavigator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    qiv::text::checkControlGeometry(ALeft, ATop, AWidth, AHeight);
    setGeometry(QRect(QPoint(ALeft, ATop), adjustedSize(QSize(AWidth, AHeight))));
    // Qt sends no resize event for an unchanged size and delays it for a hidden widget, so the
    // layout does not wait for one.
    layoutButtons();
}

void TSeSkinNavigator::resizeEvent(QResizeEvent *event)
{
    TSeSkinPanel::resizeEvent(event);
    // The resize below can come back into this method. The nested call stops here, and the outer
    // one lays the buttons out once, at the final size.
    if (m_resizing)
        return;
    const QSize adjusted = adjustedSize(size());
    if (adjusted != size()) {
        const QScopedValueRollback resizing(m_resizing, true);
        resize(adjusted);
    }
    layoutButtons();
}

void TSeSkinNavigator::layoutButtons()
{
    qiv::controls::layoutNavButtons(m_buttons, m_visible, size());
}

void TSeSkinNavigator::updateButtons()
{
    qiv::controls::updateNavButtons(m_buttons, m_link, isEnabled());
}

void TSeSkinNavigator::changeEvent(QEvent *event)
{
    TSeSkinPanel::changeEvent(event);
    // Enabling the navigator re-enables every button, so the dataset's view is applied again.
    if (event->type() == QEvent::EnabledChange)
        updateButtons();
}

bool TSeSkinNavigator::event(QEvent *event)
{
    qiv::controls::keepFocusUnderNavigator(this, event);
    return TSeSkinPanel::event(event);
}

void TSeSkinNavigator::BtnClick(TSeSkinNavigateBtn Index)
{
    TDataSource *source = m_link.DataSource();
    // Without a source, a dataset or an active state, BeforeAction and the step are skipped, yet
    // OnClick below still runs. An exception from either of them leaves the method before OnClick.
    if (source && source->DataSet() && source->State() != dsInactive) {
        // The handler may free or unlink the source or the dataset: the step takes the link's.
        const qiv::text::ObjectHold hold(source);
        if (BeforeAction)
            BeforeAction(this, Index);
        qiv::controls::performNavAction(this, m_link, Index, m_confirmDelete, QStringLiteral("skinnav.confirmDelete"),
                                        QStringLiteral("Delete record?"));
    }
    if (OnClick)
        OnClick(this, Index);
}

// The guard sits here and not in BtnClick, so code that calls BtnClick directly gets its
// exceptions itself.
void TSeSkinNavigator::buttonClicked(TSeSkinNavButton *button)
{
    if (!qiv::ui::guarded(this, [&] { BtnClick(TSeSkinNavigateBtn(button->Index())); })) {
        // A failing step ends the repeat of a held button.
        button->setDown(false);
    }
}

void TSeSkinNavigator::buttonPressed(TSeSkinNavButton *button)
{
    const TSeSkinNavigateBtn old = m_focused;
    // Remembered even when the navigator takes no focus, so a later focus or arrow key starts from
    // the button last pressed.
    m_focused = TSeSkinNavigateBtn(button->Index());
    if (focusPolicy() != Qt::NoFocus && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        // Handlers run by the focus change may send the focus elsewhere; then no frame is shown
        // and nothing needs repainting.
        if (!hasFocus())
            return;
    }
    if (hasFocus()) {
        m_buttons[old]->update();
        button->update();
    }
}

void TSeSkinNavigator::moveFocus(int step)
{
    // Hidden buttons are passed over: from 0 with button 1 hidden, step 1 lands on 2. Disabled
    // buttons are not skipped, and running off either end leaves the focus where it was. step must
    // not be 0, or the loop would never leave a hidden button.
    int i = m_focused + step;
    while (i >= 0 && i < ButtonCount && !qiv::controls::navButtonVisible(m_visible, i))
        i += step;
    if (i < 0 || i >= ButtonCount)
        return;
    const TSeSkinNavigateBtn old = m_focused;
    m_focused = TSeSkinNavigateBtn(i);
    m_buttons[old]->update();
    m_buttons[m_focused]->update();
}

void TSeSkinNavigator::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        // click() takes the same path as the mouse. On a disabled button nothing runs, but the key
        // still counts as handled.
        if (m_buttons[m_focused]->isEnabled())
            m_buttons[m_focused]->click();
        break;
    case Qt::Key_Left:
        moveFocus(-1);
        break;
    case Qt::Key_Right:
        moveFocus(1);
        break;
    default:
        TSeSkinPanel::keyPressEvent(event);
        // Leaves before accept(), so the panel's handler decides whether the key travels on to the
        // parent.
        return;
    }
    event->accept();
}

void TSeSkinNavigator::focusInEvent(QFocusEvent *event)
{
    TSeSkinPanel::focusInEvent(event);
    // The frame is painted by the button, a separate widget, so it has to be repainted explicitly
    // when the navigator gains focus.
    m_buttons[m_focused]->update();
}

void TSeSkinNavigator::focusOutEvent(QFocusEvent *event)
{
    TSeSkinPanel::focusOutEvent(event);
    // By the time this repaint runs the focus has moved on, so paintEvent leaves the frame out.
    m_buttons[m_focused]->update();
}
