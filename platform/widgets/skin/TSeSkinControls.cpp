/*
 * Gives the skinned controls their common colours, finds the skin settings of a control, and holds
 * the working code of the skinned button and panel. Button setters store a value and mostly ask
 * for a repaint; paintEvent then applies the display choices to a temporary style option, so the
 * button's own caption and icon stay as set. Panel setters that affect the caption bar go through
 * placeBar, which builds the bar on first use and afterwards only brings it up to date. The bar's
 * button leads to buttonClicked, which may call SetRolled, and that ends in placeBar again.
 */
#include "platform/widgets/skin/TSeSkinControls.h"

#include "platform/ui/Guarded.h"
#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/skin/TSeSkinMenus.h"
#include "platform/widgets/skin/TSeSkinTabControl.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QToolButton>

namespace qiv::controls {

void applySkinLook(QWidget *control)
{
    // A soft blue frame over the standard control; the widget's own font and metrics stay.
    QPalette p = control->palette();
    // Without a colour group, setColor changes the active, inactive and disabled groups alike;
    // roles not named here keep the control's own colours.
    p.setColor(QPalette::Button, QColor(0xE8, 0xEE, 0xF8));
    p.setColor(QPalette::Light, QColor(0xF4, 0xF7, 0xFC));
    p.setColor(QPalette::Mid, QColor(0x7F, 0x9D, 0xB9));
    p.setColor(QPalette::Dark, QColor(0x5A, 0x7E, 0xA8));
    control->setPalette(p);
}

SkinLook::~SkinLook() = default;

// The result points into the control itself, so it lasts no longer than the control. A class that
// derives from SkinLook instead of holding one is found by the final dynamic_cast; a null or
// unskinned control gives nullptr.
SkinLook *skinOf(QObject *control)
{
    // Every skinned class keeps its skin through QIV_SKIN_OBJECT_MEMBERS; the list is the classes
    // of this file, the navigator's panel, the menu bar and the tab control.
#define QIV_SKIN_OF(T)                                                                               \
    if (auto *c = qobject_cast<T *>(control))                                                        \
        return &c->skin();
    QIV_SKIN_OF(TSeSkinButton)
    QIV_SKIN_OF(TSeSkinCheckBox)
    QIV_SKIN_OF(TSeSkinPanel)
    QIV_SKIN_OF(TSeSkinDBComboBox)
    QIV_SKIN_OF(TSeSkinComboBox)
    QIV_SKIN_OF(TSeSkinDBEdit)
    QIV_SKIN_OF(TSeSkinEdit)
    QIV_SKIN_OF(TSeSkinDBCheckBox)
    QIV_SKIN_OF(TSeSkinRadioGroup)
    QIV_SKIN_OF(TSeSkinGroupBox)
    QIV_SKIN_OF(TSeSkinRadioButton)
    QIV_SKIN_OF(TSeSkinDBListBox)
    QIV_SKIN_OF(TSeSkinListBox)
    QIV_SKIN_OF(TSeSkinProgressBar)
    QIV_SKIN_OF(TSeSkinStringGrid)
    QIV_SKIN_OF(TSeSkinDrawGrid)
    QIV_SKIN_OF(TSeSkinMenuBar)
    QIV_SKIN_OF(TSeSkinTabControl)
#undef QIV_SKIN_OF
    return dynamic_cast<SkinLook *>(control);
}

} // namespace qiv::controls

TSeSkinCheckBox::TSeSkinCheckBox(QWidget *parent) : TCheckBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinComboBox::TSeSkinComboBox(QWidget *parent) : TComboBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinEdit::TSeSkinEdit(QWidget *parent) : TEdit(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBEdit::TSeSkinDBEdit(QWidget *parent) : TDBEdit(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBCheckBox::TSeSkinDBCheckBox(QWidget *parent) : TDBCheckBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBComboBox::TSeSkinDBComboBox(QWidget *parent) : TAdvDBComboBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinGroupBox::TSeSkinGroupBox(QWidget *parent) : TGroupBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinRadioGroup::TSeSkinRadioGroup(QWidget *parent) : TRadioGroup(parent) { qiv::controls::applySkinLook(this); }
TSeSkinRadioButton::TSeSkinRadioButton(QWidget *parent) : TRadioButton(parent) { qiv::controls::applySkinLook(this); }
TSeSkinListBox::TSeSkinListBox(QWidget *parent) : TListBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDBListBox::TSeSkinDBListBox(QWidget *parent) : TDBListBox(parent) { qiv::controls::applySkinLook(this); }
TSeSkinProgressBar::TSeSkinProgressBar(QWidget *parent) : TProgressBar(parent) { qiv::controls::applySkinLook(this); }
TSeSkinDrawGrid::TSeSkinDrawGrid(QWidget *parent) : TDrawGrid(parent) { qiv::controls::applySkinLook(this); }
TSeSkinStringGrid::TSeSkinStringGrid(QWidget *parent) : TStringGrid(parent) { qiv::controls::applySkinLook(this); }

// ---- TSeSkinButton

TSeSkinButton::TSeSkinButton(QWidget *parent) : TButton(parent)
{
    qiv::controls::applySkinLook(this);
    // paintEvent asks underMouse() to choose between grey and coloured glyph; the hover attribute
    // brings the repaint when the mouse enters or leaves.
    setAttribute(Qt::WA_Hover);
}

void TSeSkinButton::SetLayout(int value)
{
    m_glyph.layout = std::clamp(value, 0, 3);
    // A push button shows its picture beside the caption: right of it by turning the row round.
    setLayoutDirection(m_glyph.layout == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    update();
}

void TSeSkinButton::SetNumGlyphs(int value)
{
    // Out-of-range counts are pulled in: 0 becomes 1 and 9 becomes 4.
    m_glyph.numGlyphs = std::clamp(value, 1, 4);
    update();
}

void TSeSkinButton::SetSpacing(int value)
{
    m_spacing = value;
    update();
}

void TSeSkinButton::SetKind(int value)
{
    // The standard buttons: their captions and the modal results they give.
    static const struct {
        // The position in the table is the Kind value, so the order of the entries must not
        // change. Kind 2, for example, gives 取消 and modal result 2.
        const char16_t *caption;
        int modalResult;
    } kKinds[] = {{u"", 0},     {u"确定", 1}, {u"取消", 2}, {u"帮助", 0}, {u"是", 6},   {u"否", 7},
                  {u"关闭", 0}, {u"终止", 3}, {u"重试", 4}, {u"忽略", 5}, {u"全部", 8}};
    // With eleven entries the range is 0 to 10, so 25 is taken as 10.
    m_kind = std::clamp(value, 0, int(std::size(kKinds)) - 1);
    if (m_kind == 0)
        return;
    // A caption already present is kept, but the modal result is overwritten each time a kind
    // other than 0 is set; a form wanting its own modal result must set it after Kind.
    if (text().isEmpty())
        setText(QString::fromUtf16(kKinds[m_kind].caption));
    SetModalResult(kKinds[m_kind].modalResult);
    if (m_kind == 2)
        SetCancel(true);
}

void TSeSkinButton::SetBlackAndWhiteGlyph(bool value)
{
    m_blackAndWhite = value;
    update();
}

void TSeSkinButton::SetShowCaption(bool value)
{
    m_showCaption = value;
    update();
}

void TSeSkinButton::SetShowGlyph(bool value)
{
    m_showGlyph = value;
    update();
}

void TSeSkinButton::paintEvent(QPaintEvent *)
{
    // Has to precede initStyleOption, which copies the button's state into the option; later
    // changes to the button would miss this painting.
    m_glyph.sync();
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (!m_showCaption)
        option.text.clear();
    // Leaving the glyph out takes precedence over greying it.
    if (!m_showGlyph) {
        option.icon = QIcon();
    } else if (m_blackAndWhite && !underMouse() && !option.icon.isNull()) {
        const QImage grey = option.icon.pixmap(option.iconSize).toImage().convertToFormat(QImage::Format_Grayscale8);
        option.icon = QIcon(QPixmap::fromImage(grey));
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}

// ---- TSeSkinPanel

TSeSkinPanel::TSeSkinPanel(QWidget *parent) : TPanel(parent)
{
    qiv::controls::applySkinLook(this);
}

// Worked out at each call while no height is set, so it follows the font: a line of 16 pixels
// gives a bar of 22.
int TSeSkinPanel::CaptionHeight() const { return m_captionHeight > 0 ? m_captionHeight : fontMetrics().height() + 6; }

void TSeSkinPanel::SetCaptionHeight(int value)
{
    // Zero or a negative value goes back to the height derived from the font.
    m_captionHeight = std::max(0, value);
    placeBar();
}

void TSeSkinPanel::SetBevelWidth(int value)
{
    m_bevelWidth = std::max(1, value);
    setLineWidth(m_bevelWidth);
}

void TSeSkinPanel::SetShowCaption(bool value)
{
    m_showCaption = value;
    placeBar();
}

void TSeSkinPanel::SetShowButton(bool value)
{
    m_showButton = value;
    placeBar();
}

void TSeSkinPanel::SetButtonKind(int value)
{
    m_buttonKind = std::clamp(value, int(kpbNone), int(kpbClose));
    placeBar();
}

void TSeSkinPanel::SetRolled(bool value)
{
    // Needed for more than speed: rolling up a rolled panel again would save the bar's height as
    // the height to return to.
    if (value == m_rolled)
        return;
    m_rolled = value;
    if (value) {
        // Saved before the resize. A panel 200 high with a bar of 22 stores 200, shrinks to 22,
        // and later returns to 200.
        m_unrolledHeight = height();
        resize(width(), CaptionHeight());
    } else {
        // The panel never unrolls to less than its bar: a saved height of 15 with a bar of 22
        // gives 22.
        resize(width(), std::max(m_unrolledHeight, CaptionHeight()));
    }
    // Changes the arrow to match m_rolled; OnRollup comes after it, so the handler sees the
    // finished state.
    placeBar();
    if (OnRollup)
        OnRollup(this);
}

void TSeSkinPanel::buttonClicked()
{
    // The handler may delete the panel; the QPointer is then null and no member is touched.
    // ButtonKind is read after the handler, so a change made there decides what happens next.
    QPointer<TSeSkinPanel> guard(this);
    if (OnButtonClick)
        OnButtonClick(this);
    if (!guard)
        return;
    if (m_buttonKind == kpbRollup)
        SetRolled(!m_rolled);
    else if (m_buttonKind == kpbClose)
        hide();
}

// Can be called repeatedly and in any state. m_bar, m_title and m_button are created together and
// stay null until a caption is first shown; turning the caption off only hides them.
void TSeSkinPanel::placeBar()
{
    if (!m_showCaption) {
        if (m_bar)
            m_bar->hide();
        return;
    }
    if (!m_bar) {
        m_bar = new QWidget(this);
        m_bar->setObjectName(QStringLiteral("captionBar"));
        // Without this the bar would not fill itself with the Mid colour that applySkinLook sets.
        m_bar->setAutoFillBackground(true);
        m_bar->setBackgroundRole(QPalette::Mid);
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(4, 0, 2, 0);
        m_title = new QLabel(m_bar);
        m_title->setForegroundRole(QPalette::BrightText);
        m_button = new QToolButton(m_bar);
        m_button->setAutoRaise(true);
        connect(m_button, &QToolButton::clicked, this, [this] { qiv::ui::guarded(this, [this] { buttonClicked(); }); });
        // The stretch of 1 gives the title the spare width and keeps the button at the right edge.
        row->addWidget(m_title, 1);
        row->addWidget(m_button);
    }
    m_title->setText(Caption());
    m_button->setVisible(m_showButton && m_buttonKind != kpbNone);
    m_button->setText(m_buttonKind == kpbClose ? QStringLiteral("×") : m_rolled ? QStringLiteral("▾") : QStringLiteral("▴"));
    m_bar->setGeometry(0, 0, width(), CaptionHeight());
    m_bar->show();
    // Keeps the bar above sibling controls placed on the panel after it was built.
    m_bar->raise();
}

void TSeSkinPanel::paintEvent(QPaintEvent *event)
{
    // With a caption bar the caption stands there, not in the middle of the panel.
    if (!m_showCaption)
        return TPanel::paintEvent(event);
    // Calls QFrame directly, passing over TPanel's painting, so just the frame is drawn.
    QFrame::paintEvent(event);
    // Picks up a caption changed since the last placeBar; the comparison avoids setting the label,
    // and so causing more updates, at every paint.
    if (m_title && m_title->text() != Caption())
        m_title->setText(Caption());
}

void TSeSkinPanel::hideEvent(QHideEvent *event)
{
    TPanel::hideEvent(event);
    // Spontaneous events come from the window system, such as minimising the window, and do not
    // count as hiding the panel.
    if (OnHide && !event->spontaneous())
        qiv::ui::guarded(this, [this] { OnHide(this); });
}

void TSeSkinPanel::resizeEvent(QResizeEvent *event)
{
    TPanel::resizeEvent(event);
    // Keeps the bar as wide as the panel; its text and button do not depend on the size, so
    // placeBar is not needed.
    if (m_bar && m_showCaption)
        m_bar->setGeometry(0, 0, width(), CaptionHeight());
}
