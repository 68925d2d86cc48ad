/*
 * Builds the palette as nested widgets: a scroll box holds the stage, the stage holds the tab
 * control, and each tab is a panel with an arrow and its buttons. A button knows its prototype
 * only by name; the prototypes themselves are loaded into a hidden panel on the first page.
 * Binding a controller hands it the panel and arrow of the shown page, and each later page change
 * does so again. Without a controller, page changes have no effect.
 */
#include "designer/palette/ComponentPalette.h"

#include "designer/stage/DesignBitmaps.h"
#include "designer/palette/PalettePrototypes.h"
#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnRegister.h"
#include "designer/stage/TDsnStage.h"

#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kButtonSide = 30;
// The arrow takes x 8 to 38 (kMargin + kButtonSide), so the first button starts right beside it;
// changing either of those means changing this too.
constexpr int kFirstButtonX = 38;
constexpr int kMargin = 8;

// The picture of the class a prototype stands for ("Dpst_TDBGridEhX" is a TDBGridEh).
QIcon prototypeGlyph(const QString &prototype)
{
    QString className = prototype.mid(QStringLiteral("Dpst_").size());
    if (className.endsWith(QLatin1Char('X')))
        className.chop(1);
    return QIcon(QPixmap::fromImage(qiv::designer::designBitmap(className)));
}

// A negative index stands for the arrow's place at x 8; index 0 lies at 38 and index 2 at 98.
void placeButton(TSpeedButton *button, int index)
{
    button->setGeometry(index < 0 ? kMargin : kFirstButtonX + index * kButtonSide, kMargin, kButtonSide, kButtonSide);
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

} // namespace

ComponentPalette::ComponentPalette(QWidget *parent, const qiv::vcl::ClassRegistry *registry) : QWidget(parent)
{
    setObjectName(QStringLiteral("SeSkinPanel3"));
    // The registry is needed only while the constructor runs and is not kept.
    const qiv::vcl::ClassRegistry &classes = registry ? *registry : qiv::vcl::ClassRegistry::global();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The stage fills the scroll box but does not shrink below its minimum size; that is what
    // makes the horizontal bar appear for pages wider than the box.
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll);

    // Made without a parent; setWidget below hands it over to the scroll area, which then owns it.
    DsnStage1 = new TDsnStage;
    DsnStage1->setObjectName(QStringLiteral("DsnStage1"));
    DsnStage1->setForm(this);
    m_scroll->setWidget(DsnStage1);
    auto *stageLayout = new QVBoxLayout(DsnStage1);
    stageLayout->setContentsMargins(0, 0, 0, 0);
    PageControl2 = new QTabWidget(DsnStage1);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->tabBar()->setMouseTracking(true);
    stageLayout->addWidget(PageControl2);

    const QStringList captions = qiv::designer::palettePageCaptions();
    // Both name arrays and the captions are indexed by page number, so a further page needs an
    // entry in each, as well as a higher loop limit.
    const char *const panelNames[] = {"DsnPanel1", "DsnPanel2", "DsnPanel5"};
    const char *const arrowNames[] = {"ArrowButton1", "ArrowButton2", "ArrowButton5"};
    int widest = 0;
    for (int page = 0; page < 3; ++page) {
        auto *panel = new TDsnPanel;
        panel->setObjectName(QString::fromLatin1(panelNames[page]));
        panel->setOwner(this);
        PageControl2->addTab(panel, captions.at(page));
        m_panels << panel;
        auto *arrow = new TArrowButton(panel);
        arrow->setObjectName(QString::fromLatin1(arrowNames[page]));
        arrow->setIcon(QIcon(QPixmap::fromImage(qiv::designer::designBitmap(QStringLiteral("ARROWBUTTON")))));
        arrow->SetHint(QStringLiteral("选择"));
        arrow->SetShowHint(true);
        placeButton(arrow, -1);
        m_arrows << arrow;
        // Panel and arrow are linked in both directions; PageControl2Change sets the same two
        // links again when the page is shown.
        panel->SetArrowButton(arrow);
        arrow->SetPalette(panel);
        int index = 0;
        for (const qiv::designer::PaletteEntry &entry : qiv::designer::paletteEntries()) {
            if (entry.page != page)
                continue;
            auto *button = new TDsnButton(panel);
            // Numbers start at 1 on the first page, 101 on the second and 201 on the third, so
            // names stay unique as long as no page has more than 100 buttons.
            button->setObjectName(QStringLiteral("DsnButton%1").arg(index + 1 + page * 100));
            button->SetGeneName(entry.prototype);
            button->SetHint(entry.hint);
            button->SetShowHint(true);
            button->setIcon(prototypeGlyph(entry.prototype));
            placeButton(button, index);
            panel->addButton(button);
            ++index;
        }
        // Ten buttons need 38 + 300 + 8 = 346 pixels. The widest page sets the width for all, so
        // the scroll range does not change with the page.
        widest = qMax(widest, kFirstButtonX + index * kButtonSide + kMargin);
    }
    for (TDsnPanel *panel : std::as_const(m_panels))
        panel->setMinimumSize(widest, kButtonSide + 2 * kMargin);

    // The prototypes stand hidden on the first page, outside what it shows.
    DsnDpstPanel = new QWidget(m_panels.first());
    DsnDpstPanel->setObjectName(QStringLiteral("DsnDpstPanel"));
    DsnDpstPanel->setGeometry(-100, -100, 50, 50);
    DsnDpstPanel->hide();
    // The panel must already hang in the widget tree here, because the loader climbs from it to
    // the topmost parent and reads the prototypes with that as root.
    qiv::designer::loadPalettePrototypes(DsnDpstPanel, classes);

    connect(PageControl2, &QTabWidget::currentChanged, this, &ComponentPalette::PageControl2Change);
    // The pages are wider than the bar, so the scroll box shows its horizontal bar; the height
    // leaves room for it, so the buttons never need a vertical one.
    setMinimumHeight(DsnStage1->minimumSizeHint().height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                     + 2 * m_scroll->frameWidth());
}

TDsnRegister *ComponentPalette::controller() const
{
    return m_controller;
}

// Binding does not change the page and so raises no signal; the shown page is therefore handed
// over directly.
void ComponentPalette::bindController(TDsnRegister *controller)
{
    m_controller = controller;
    if (controller)
        PageControl2Change(PageControl2->currentIndex());
}

// An index of -1, which a tab control reports when it has no current page, is ignored like a
// missing controller.
void ComponentPalette::PageControl2Change(int index)
{
    if (!m_controller || index < 0 || index >= m_panels.size())
        return;
    TDsnPanel *panel = m_panels.at(index);
    TArrowButton *arrow = m_arrows.at(index);
    // The other pages are switched off and lose their selected prototype before the new panel is
    // handed over, so no choice made on a page now out of sight stays in force.
    for (TDsnPanel *other : std::as_const(m_panels)) {
        if (other != panel && other->active()) {
            other->SetActive(false);
            other->SelectPrototype(nullptr);
        }
    }
    m_controller->SetDsnPanel(panel);
    m_controller->SetArrowButton(arrow);
    panel->SetArrowButton(arrow);
    arrow->SetPalette(panel);
    // Outside design mode the page is handed over all the same, but stays inactive.
    panel->SetActive(m_controller->designing());
}

// The name must match exactly, case included; the pages are searched in order and the first match
// wins.
TDsnButton *ComponentPalette::buttonFor(const QString &prototype) const
{
    for (TDsnPanel *panel : m_panels) {
        for (TDsnButton *button : panel->buttons()) {
            if (button->GeneName() == prototype)
                return button;
        }
    }
    return nullptr;
}

QObject *ComponentPalette::prototype(const QString &name) const
{
    return qiv::vcl::findOwnedComponent(this, name);
}
