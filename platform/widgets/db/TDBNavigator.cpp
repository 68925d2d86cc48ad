/*
 * Builds the row of ten navigator buttons and keeps their state, hints and layout in step with the
 * data source, the visible set and the widget's size. Notices from the link, a new data source and
 * a change of the widget's own enabled state all lead to updateButtons, while size and visibility
 * changes lead to layoutButtons. A press runs BtnClick, which calls the handlers around the shared
 * navigator action. The array position of a button is also its TNavigateBtn value and its place in
 * the glyph and hint tables.
 */
#include "platform/widgets/db/TDBNavigator.h"

#include "platform/widgets/db/NavImages.h"
#include "platform/widgets/db/RefusedChanges.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/ui/Guarded.h"
#include "platform/text/ObjectHold.h"

#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include <algorithm>

namespace {

// In button order: the glyph resource ("sedbn_" + name) and the default hint.
constexpr const char *kGlyphs[] = {"FIRST", "PRIOR", "NEXT", "LAST", "INSERT", "DELETE", "EDIT", "POST", "CANCEL", "REFRESH"};
constexpr const char *kHints[] = {"First record", "Prior record", "Next record", "Last record", "Insert record",
                                  "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
// Only the lengths are checked; the order of both tables must be kept equal to TNavigateBtn by
// hand.
static_assert(std::size(kGlyphs) == qiv::controls::kNavButtonCount && std::size(kHints) == std::size(kGlyphs));

} // namespace

TNavButton::TNavButton(TDBNavigator *navigator, int index) : QToolButton(navigator), m_index(index)
{
    // A click leaves the keyboard focus where it was, for instance in the control that edits a
    // field.
    setFocusPolicy(Qt::NoFocus);
    SetGlyph(qiv::controls::navImage(QStringLiteral("sedbn_") + QLatin1String(kGlyphs[index])));
    // Only the single steps repeat while held: after 400 ms, then every 100 ms, so about ten
    // records a second.
    if (index == TDBNavigator::nbPrior || index == TDBNavigator::nbNext) {
        setAutoRepeat(true);
        setAutoRepeatDelay(400);
        setAutoRepeatInterval(100);
    }
}

void TNavButton::SetGlyph(const QImage &glyph)
{
    m_glyph = glyph;
    QIcon icon;
    if (!glyph.isNull()) {
        // An image 32 pixels wide gives w = 16: columns 0 to 15 become the normal icon and 16 to
        // 31 the disabled one. With an odd width the last column is dropped.
        const int w = glyph.width() / 2;
        icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, w, glyph.height())), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(glyph.copy(w, 0, w, glyph.height())), QIcon::Disabled);
    }
    setIcon(icon);
}

TNavDataLink::TNavDataLink(TDBNavigator *ANav) : m_navigator(ANav) {}

void TNavDataLink::notify()
{
    if (m_navigator)
        m_navigator->updateButtons();
}

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent)
{
    for (int i = 0; i < qiv::controls::kNavButtonCount; ++i) {
        auto *button = new TNavButton(this, i);
        m_buttons[i] = button;
        connect(button, &QToolButton::clicked, this, [this, button] {
            // Releasing the button when guarded returns false also stops its repeat timer, so a
            // held Next does not run into the same error again and again.
            if (!qiv::ui::guarded(this, [&] { BtnClick(TNavigateBtn(button->Index())); }))
                button->setDown(false);
        });
    }
    applyHints();
    resize(qiv::controls::navAdjustedSize(QSize(241, 25), m_visible, false));
    // Called from the constructor, this reaches the version of this class even when a subclass
    // overrides layoutButtons.
    layoutButtons();
    updateButtons();
    // A record button that the dataset's refusal disabled says why when pressed.
    qiv::controls::NavButtons buttons{};
    std::copy(m_buttons.begin(), m_buttons.end(), buttons.begin());
    // The dataset is looked up at the time of the call, so a data source set or changed later is
    // taken into account.
    qiv::controls::explainDisabledNavButtons(this, buttons, [this]() -> TDataSet * {
        TDataSource *source = m_link.DataSource();
        return source ? source->DataSet() : nullptr;
    });
}

TDBNavigator::~TDBNavigator()
{
    // Letting go of the data source must not update buttons of a navigator being destroyed.
    m_link.drop();
}

QStringList TDBNavigator::defaultHints()
{
    QStringList hints;
    for (const char *hint : kHints)
        hints << QString::fromLatin1(hint);
    return hints;
}

qiv::controls::NavButtons TDBNavigator::allButtons() const
{
    qiv::controls::NavButtons all{};
    std::copy(m_buttons.begin(), m_buttons.end(), all.begin());
    return all;
}

void TDBNavigator::SetDataSource(TDataSource *value)
{
    m_link.SetDataSource(value);
    updateButtons();
}

void TDBNavigator::SetVisibleButtons(DBNav::TButtonSet value)
{
    m_visible = value;
    for (int i = 0; i < qiv::controls::kNavButtonCount; ++i)
        m_buttons[i]->setVisible(qiv::controls::navButtonVisible(value, i));
    const QSize adjusted = qiv::controls::navAdjustedSize(size(), m_visible, false);
    if (adjusted != size())
        resize(adjusted);
    // Needed even after resize: the size may not have changed, and a hidden widget gets its resize
    // event only when it is shown.
    layoutButtons();
}

void TDBNavigator::SetFlat(bool value)
{
    m_flat = value;
    for (TNavButton *button : m_buttons)
        button->setAutoRaise(value);
}

void TDBNavigator::SetHints(const QStringList &value)
{
    // A list equal to the defaults is stored as empty, so Hints() then returns an empty list.
    m_hints = value == defaultHints() ? QStringList() : value;
    applyHints();
}

void TDBNavigator::applyHints()
{
    const QStringList defaults = defaultHints();
    for (int i = 0; i < qiv::controls::kNavButtonCount; ++i) {
        // Missing and empty entries both fall back to the default. With a list of one hint, the
        // first button shows it and the other nine keep their standard texts.
        const QString custom = m_hints.value(i);
        m_buttons[i]->setToolTip(custom.isEmpty() ? defaults[i] : custom);
    }
}

void TDBNavigator::updateButtons()
{
    qiv::controls::updateNavButtons(allButtons(), m_link, isEnabled());
}

void TDBNavigator::layoutButtons()
{
    qiv::controls::layoutNavButtons(allButtons(), m_visible, size());
}

void TDBNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The resize below can re-enter this method before it returns. The inner call stops here, and
    // the outer one lays the buttons out once, using the final size.
    if (m_resizing)
        return;
    const QSize adjusted = qiv::controls::navAdjustedSize(size(), m_visible, false);
    if (adjusted != size()) {
        const QScopedValueRollback resizing(m_resizing, true);
        resize(adjusted);
    }
    layoutButtons();
}

void TDBNavigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateButtons();
}

void TDBNavigator::BtnClick(TNavigateBtn Index)
{
    TDataSource *source = m_link.DataSource();
    // Without an active dataset both BeforeAction and the step are skipped, yet OnClick is still
    // called.
    if (source && source->DataSet() && source->State() != dsInactive) {
        // The handler may free or unlink the source or the dataset: the step takes the link's.
        const qiv::text::ObjectHold hold(source);
        if (BeforeAction)
            BeforeAction(this, Index);
        qiv::controls::performNavAction(this, m_link, Index, m_confirmDelete, QStringLiteral("dbnavigator.confirmDelete"),
                                        QStringLiteral("Delete record?"));
    }
    // A dataset error thrown by the step leaves the method before this point, so OnClick does not
    // follow a failed action.
    if (OnClick)
        OnClick(this, Index);
}
