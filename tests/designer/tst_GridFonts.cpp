/*
 * Follows a font from the place it is chosen to the QFont a grid draws with, the row heights that
 * depend on it, and the saved layout. Some tests run InspectorButtonActions with a replaced
 * chooseFont function, another clicks the inspector row and answers the real QFontDialog. GridForm
 * places the grids and drawnFont() reads the font in question by property name. Reopening means
 * saving one form and loading the bytes into another on the same registry; cleanup() restores the
 * shared choosers.
 */
#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorPropertyView.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/inspector/PropertyEditorTable.h"
#include "designer/palette/PalettePrototypes.h"
#include "designer/stage/TDsnStage.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/DesignedForm_helper.h"

#include "controls/ControlClasses.h"
#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TQivDBGrid.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtCore/QBuffer>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QToolButton>

using qiv::test::onModal;

namespace {

// A designed form whose grids stand one below the other.
struct GridForm : qiv::test::DesignedForm
{
    // The size leaves room for two grids: the second one ends at 10 + 110 + 100 = 220.
    explicit GridForm(qiv::vcl::ClassRegistry &registry) : DesignedForm(registry) { resize(QSize(500, 300)); }
    template <class G>
    G *addGrid(const QString &name)
    {
        auto *grid = add<G>(name);
        // add() has already put the new grid on the stage, so the count includes it and 1 is taken
        // off: the first grid gets y = 10, the second y = 120, with a gap of 10 below the 100 high
        // first one.
        grid->setGeometry(10, 10 + 110 * int(stage->findChildren<TDBGrid *>().size() - 1), 300, 100);
        return grid;
    }
};

// The QFont a grid draws that font with.
QFont drawnFont(TQivDBGrid *grid, const QString &name)
{
    if (name == QLatin1String("Font"))
        return grid->font();
    if (name == QLatin1String("TitleFont"))
        return grid->TitleFont();
    // Any name other than the two above ends here, so a mistyped property name would silently read
    // the footer font.
    return grid->FooterFont();
}

} // namespace

// The grids' Font, TitleFont and FooterFont: chosen in the font dialog from the inspector's
// "..." (one grid) or the common properties' "..." (several), drawn with, kept with the layout.
class tst_GridFonts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void fontChosenForSeveralGridsIsDrawnStoredAndReopens_data();
    void fontChosenForSeveralGridsIsDrawnStoredAndReopens();
    void fontDialogOfTheInspectorRowSetsTheTitleFont();
    void dataRowsHoldALineOfTheGridsFontAlsoReopened_data();
    void dataRowsHoldALineOfTheGridsFontAlsoReopened();
    void cancelledDialogChangesNothing();
    void prototypeTitleFontIsSongTi();

private:
    qiv::vcl::ClassRegistry m_registry;
};

void tst_GridFonts::initTestCase()
{
    qiv::controls::registerControlClasses(m_registry);
    // The browse grid of the palette is a class the designer registers.
    m_registry.RegisterClass<TDBGridEh, QWidget>();
    // The editor table is shared by the process; filling it only while it is empty avoids
    // registering the standard editors twice.
    if (qiv::designer::propertyEditorTable().count() == 0)
        qiv::designer::registerStandardPropertyEditors(qiv::designer::propertyEditorTable());
}

void tst_GridFonts::cleanup()
{
    // The choosers set by the tests capture locals by reference in places, so they must not stay
    // in the table once a test has returned.
    qiv::designer::inspectorChoosers() = qiv::designer::standardChoosers();
}

void tst_GridFonts::fontChosenForSeveralGridsIsDrawnStoredAndReopens_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("Font") << QStringLiteral("Font");
    QTest::newRow("TitleFont") << QStringLiteral("TitleFont");
    QTest::newRow("FooterFont") << QStringLiteral("FooterFont");
}

void tst_GridFonts::fontChosenForSeveralGridsIsDrawnStoredAndReopens()
{
    QFETCH(QString, property);
    GridForm designed(m_registry);
    auto *first = designed.addGrid<TQivDBGrid>(QStringLiteral("QivDBGrid1"));
    auto *second = designed.addGrid<TDBGridEh>(QStringLiteral("DBGridEh1"));
    // A copy taken before the change, to prove at the end that the second grid's font really moved
    // and did not merely match by chance.
    QFont startSecond = drawnFont(second, property);
    int asked = 0;
    // The chooser edits the font in place and returns true to accept it. The check inside sits in
    // a lambda of its own because QCOMPARE leaves with a plain return on failure, which a function
    // returning bool does not allow.
    qiv::designer::inspectorChoosers().chooseFont = [&](QWidget *, TFont &font) {
        ++asked;
        // The dialog starts with the first target's font.
        [&] { QCOMPARE(font.Size(), QFontInfo(drawnFont(first, property)).pointSize()); }();
        font.SetSize(17);
        font.SetStyle(TFont::fsBold | TFont::fsItalic);
        return true;
    };
    QString value = QStringLiteral("(TFont)");
    qiv::designer::InspectorButtonActions::Call call;
    call.parent = designed.form.get();
    call.form = designed.form.get();
    call.targets = {first, second};
    call.propName = property;
    call.value = &value;
    qiv::designer::InspectorButtonActions().run(call);
    // One dialog serves all targets; it is not asked again for the second grid.
    QCOMPARE(asked, 1);
    // The two pointers have different types, and a braced list needs a single one, hence the cast
    // to the base class.
    for (TQivDBGrid *grid : {first, static_cast<TQivDBGrid *>(second)}) {
        const QFont drawn = drawnFont(grid, property);
        QCOMPARE(drawn.pointSize(), 17);
        QVERIFY(drawn.bold());
        QVERIFY(drawn.italic());
    }
    QVERIFY(startSecond != drawnFont(second, property));

    const QByteArray layout = designed.save();
    // One entry per grid. For the property Font the search text would also match inside
    // "TitleFont.Size" and "FooterFont.Size", so a count of 2 also shows that those untouched
    // fonts are not written.
    QCOMPARE(layout.count((property + QStringLiteral(".Size")).toLatin1()), 2);
    GridForm reopened(m_registry);
    reopened.load(layout);
    for (const QString &name : {QStringLiteral("QivDBGrid1"), QStringLiteral("DBGridEh1")}) {
        // Looking up by the base class finds both kinds of grid.
        auto *grid = reopened.find<TQivDBGrid>(name);
        QVERIFY(grid);
        const QFont drawn = drawnFont(grid, property);
        QCOMPARE(drawn.pointSize(), 17);
        QVERIFY(drawn.bold());
        QVERIFY(drawn.italic());
    }
    // Saving the reopened form must give the same bytes, so nothing was lost or added on the way.
    QCOMPARE(reopened.save(), layout);
}

void tst_GridFonts::dataRowsHoldALineOfTheGridsFontAlsoReopened_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("size");
    QTest::newRow("browse grid, 14 pt") << QStringLiteral("TDBGridEh") << 14;
    QTest::newRow("designed grid, 14 pt") << QStringLiteral("TQivDBGrid") << 14;
    QTest::newRow("designed grid, 24 pt") << QStringLiteral("TQivDBGrid") << 24;
}

void tst_GridFonts::dataRowsHoldALineOfTheGridsFontAlsoReopened()
{
    QFETCH(QString, className);
    QFETCH(int, size);
    GridForm designed(m_registry);
    // Both branches convert to TQivDBGrid, so the rest of the test is the same for either class.
    auto *grid = className == QLatin1String("TDBGridEh") ? designed.addGrid<TDBGridEh>(QStringLiteral("Grid1"))
                                                        : designed.addGrid<TQivDBGrid>(QStringLiteral("Grid1"));
    // TitleOffset() is the index of the first row below the titles, so this is the height of a
    // data row with the default font.
    const int before = grid->RowHeights(grid->TitleOffset());
    grid->vclFont()->SetSize(size);
    // A row fits when it is at least as high as one line of the font the grid draws with; exact
    // heights would depend on the fonts installed.
    const auto fits = [](TQivDBGrid *g) {
        return g->RowHeights(g->TitleOffset()) >= QFontMetrics(g->font()).height();
    };
    QVERIFY(grid->RowHeights(grid->TitleOffset()) > before);
    QVERIFY(fits(grid));
    GridForm reopened(m_registry);
    reopened.load(designed.save());
    auto *again = reopened.find<TQivDBGrid>(QStringLiteral("Grid1"));
    QVERIFY(again);
    // QFontInfo reports the font actually in use, so this checks the resolved size and not just
    // the requested one.
    QCOMPARE(QFontInfo(again->font()).pointSize(), size);
    QVERIFY(fits(again));
    // Back to a small font, the rows follow it down again.
    again->vclFont()->SetSize(9);
    // The row must end up lower than one line of the earlier large font, in the same family. A row
    // height that only ever grew would fail here.
    QVERIFY(again->RowHeights(again->TitleOffset()) < QFontMetrics(QFont(again->font().family(), size)).height());
}

void tst_GridFonts::fontDialogOfTheInspectorRowSetsTheTitleFont()
{
    GridForm designed(m_registry);
    auto *grid = designed.addGrid<TDBGridEh>(QStringLiteral("DBGridEh1"));
    // The form has to be visible for the grid to be laid out before its title cell is measured.
    designed.form->show();
    InspectorPropertyView view;
    qiv::test::inspect(view, designed, grid);
    // Row 0 is the title row; its height is kept to compare with after the font has changed.
    const int titleHeight = grid->CellRect(1, 0).height();
    // Armed before the button is clicked, because that click opens the modal dialog and returns
    // only once it is closed. The callback starts from the dialog's current font and changes size
    // and underline alone.
    onModal<QFontDialog>([](QFontDialog *dialog) {
        QFont chosen = dialog->currentFont();
        chosen.setPointSize(24);
        chosen.setUnderline(true);
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    const QModelIndex row = view.rowModel()->indexOfProperty(QStringLiteral("TitleFont"));
    // visualRect() gives a place in the viewport, so the row must be scrolled into view first or
    // the click would miss it.
    view.scrollTo(row);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(row).center());
    // Looked up after the row was clicked, since the button must be showing for the current row
    // before it can be used.
    auto *button = view.findChild<QToolButton *>(QStringLiteral("inspectorEllipsis"));
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(grid->TitleFont().pointSize(), 24);
    QVERIFY(grid->TitleFont().underline());
    // The title row grows with its font.
    QVERIFY(grid->CellRect(1, 0).height() > titleHeight);

    GridForm reopened(m_registry);
    reopened.load(designed.save());
    QCOMPARE(reopened.find<TDBGridEh>(QStringLiteral("DBGridEh1"))->TitleFont().pointSize(), 24);
    QVERIFY(reopened.find<TDBGridEh>(QStringLiteral("DBGridEh1"))->TitleFont().underline());
}

void tst_GridFonts::cancelledDialogChangesNothing()
{
    GridForm designed(m_registry);
    auto *grid = designed.addGrid<TQivDBGrid>(QStringLiteral("QivDBGrid1"));
    const QByteArray before = designed.save();
    // The chooser changes the font and then returns false. This catches both an action that
    // ignores the result and one that lets the chooser work directly on the grid's own font.
    qiv::designer::inspectorChoosers().chooseFont = [](QWidget *, TFont &font) {
        font.SetSize(30);
        return false;
    };
    QString value;
    qiv::designer::InspectorButtonActions::Call call;
    call.targets = {grid};
    call.propName = QStringLiteral("FooterFont");
    call.value = &value;
    qiv::designer::InspectorButtonActions().run(call);
    // Comparing whole layouts covers every stored property, not just the footer font.
    QCOMPARE(designed.save(), before);
}

void tst_GridFonts::prototypeTitleFontIsSongTi()
{
    QWidget holder;
    // The holder owns the loaded prototypes, so they go with it at the end of the test.
    qiv::designer::loadPalettePrototypes(&holder, m_registry);
    auto *grid = holder.findChild<TDBGridEh *>(QStringLiteral("Dpst_TDBGridEhX"));
    QVERIFY(grid);
    QCOMPARE(grid->vclTitleFont()->Name(), QStringLiteral("宋体"));
    // A negative font height is a character height in pixels, without the leading, so -12
    // corresponds to the pixel size of 12 checked on the drawn font below.
    QCOMPARE(grid->vclTitleFont()->Height(), -12);
    QCOMPARE(grid->vclFooterFont()->Name(), QStringLiteral("宋体"));
    QCOMPARE(QFontInfo(grid->TitleFont()).pixelSize(), 12);
}

QTEST_MAIN(tst_GridFonts)
#include "tst_GridFonts.moc"
