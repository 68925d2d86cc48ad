/*
 * Edits a TDBGridEh the way the inspector's "..." does and follows the result into the saved
 * layout and back. Forms come from DesignedForm on a registry of the test's own;
 * InspectorButtonActions makes the change, and the bytes of save() are loaded into a second form
 * for comparison. Dialogs are answered either by a callback armed with onModal() before the action
 * runs or by a replaced chooser function. The editor and chooser tables outlive a test, so
 * cleanup() resets them.
 */
#include "designer/inspector/InspectorButtonActions.h"
#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/inspector/InspectorEditors.h"
#include "designer/inspector/InspectorRowModel.h"
#include "designer/editors/TFlagSetForm.h"

#include "tests/core/ModalDriver_helper.h"
#include "tests/designer/DesignedForm_helper.h"

#include "controls/ControlClasses.h"
#include "controls/grid/TColumnDefValuesEh.h"
#include "controls/grid/TDBGridEh.h"
#include "platform/widgets/vcl/VclColor.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

using qiv::test::DesignedForm;
using qiv::test::onModal;

// The browse grid's OptionsEh and ColumnDefValues in the designer: shown by the inspector, set
// through their "..." (the option dialog, the colour dialog) and kept with the layout.
class tst_GridEhSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void optionsEhAreASetOfTheGridsOptions();
    void optionsDialogSetsTheOptionsOfEveryGrid_data();
    void optionsDialogSetsTheOptionsOfEveryGrid();
    void titleColourOfTheColumnDefaultsIsStoredAndReopens();
    void sortMarkersOfTheTitlesAreStoredAndReopen();

private:
    qiv::designer::InspectorButtonActions::Call call(const QList<QObject *> &targets, const QString &name);
    qiv::vcl::ClassRegistry m_registry;
    // A call stores only the address of its value, so the text lives here, where it outlasts the
    // temporary Call objects.
    QString m_value;
};

void tst_GridEhSettings::initTestCase()
{
    qiv::controls::registerControlClasses(m_registry);
    m_registry.RegisterClass<TDBGridEh, QWidget>();
}

void tst_GridEhSettings::cleanup()
{
    // Editors go back to the missing ones, not to working ones, so a test that needs a real editor
    // dialog has to install the editors itself.
    qiv::designer::inspectorEditors() = qiv::designer::missingEditors();
    qiv::designer::inspectorChoosers() = qiv::designer::standardChoosers();
}

// Builds the call for one "..." click on the given targets. Parent and form keep their defaults,
// and all calls share m_value.
qiv::designer::InspectorButtonActions::Call tst_GridEhSettings::call(const QList<QObject *> &targets, const QString &name)
{
    qiv::designer::InspectorButtonActions::Call c;
    c.targets = targets;
    c.propName = name;
    c.value = &m_value;
    return c;
}

void tst_GridEhSettings::optionsEhAreASetOfTheGridsOptions()
{
    DesignedForm designed(m_registry);
    auto *grid = designed.add<TDBGridEh>(QStringLiteral("DBGridEh1"));
    // Each option is a bit whose position is its enum value; the inspector turns the set bits back
    // into names between brackets.
    grid->SetOptionsEh((1 << TDBGridEh::dghFixed3D) | (1 << TDBGridEh::dghRowHighlight));
    InspectorRowModel model;
    model.setObject(grid);
    const QModelIndex options = model.indexOfProperty(QStringLiteral("OptionsEh"));
    QVERIFY(options.isValid());
    QCOMPARE(options.data().toString(), QStringLiteral("[dghFixed3D,dghRowHighlight]"));
    QVERIFY(InspectorRowModel::isSetRow(*model.rowAt(options)));
    QVERIFY(model.indexOfProperty(QStringLiteral("ColumnDefValues")).isValid());
}

void tst_GridEhSettings::optionsDialogSetsTheOptionsOfEveryGrid_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("确定") << true;
    QTest::newRow("取消") << false;
}

void tst_GridEhSettings::optionsDialogSetsTheOptionsOfEveryGrid()
{
    QFETCH(bool, confirm);
    // Needed for the option dialog to appear, because cleanup() takes the editors away after each
    // test.
    qiv::designer::installInspectorEditors(qiv::designer::inspectorEditors());
    DesignedForm designed(m_registry);
    auto *first = designed.add<TDBGridEh>(QStringLiteral("DBGridEh1"));
    auto *second = designed.add<TDBGridEh>(QStringLiteral("DBGridEh2"));
    const int before = first->OptionsEh();
    // The second grid starts with no options, so it differs from the first and shows whether it
    // receives the whole set or just the changed bit.
    second->SetOptionsEh(0);
    QVERIFY(!first->hasOptionEh(TDBGridEh::dghRowHighlight));
    // The callback is armed before run(), which does not come back until the modal dialog has been
    // closed.
    onModal<TFlagSetForm>([confirm](TFlagSetForm *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("设置DBGridEhOptions"));
        // The dialog starts with the first grid's options.
        QVERIFY(dialog->box(0)->isChecked());
        QVERIFY(!dialog->box(14)->isChecked());
        // Box 14 is the one for dghRowHighlight, as the value of chosen below confirms. The click
        // goes to the left edge at half height, onto the check mark, since a check box need not
        // react over its full width.
        QTest::mouseClick(dialog->box(14), Qt::LeftButton, {}, QPoint(4, dialog->box(14)->height() / 2));
        QTest::mouseClick(confirm ? dialog->BitBtn1 : dialog->BitBtn2, Qt::LeftButton);
    });
    qiv::designer::InspectorButtonActions().run(call({first, second}, QStringLiteral("OptionsEh")));
    if (!confirm) {
        // Cancel must drop the tick made in the dialog and must not copy the first grid's options
        // to the second either.
        QCOMPARE(first->OptionsEh(), before);
        QCOMPARE(second->OptionsEh(), 0);
        return;
    }
    // OK writes the full set shown in the dialog to both grids: the second goes from 0 to the
    // first grid's old options plus the new bit.
    const int chosen = before | (1 << TDBGridEh::dghRowHighlight);
    QCOMPARE(first->OptionsEh(), chosen);
    QCOMPARE(second->OptionsEh(), chosen);

    const QByteArray layout = designed.save();
    QVERIFY(layout.contains("dghRowHighlight"));
    DesignedForm reopened(m_registry);
    reopened.load(layout);
    // The second grid is the telling one, since its entire set came from the dialog.
    QCOMPARE(reopened.find<TDBGridEh>(QStringLiteral("DBGridEh2"))->OptionsEh(), chosen);
}

void tst_GridEhSettings::titleColourOfTheColumnDefaultsIsStoredAndReopens()
{
    DesignedForm designed(m_registry);
    auto *grid = designed.add<TDBGridEh>(QStringLiteral("DBGridEh1"));
    // The replaced chooser answers at once with a fixed colour, so no colour dialog opens.
    qiv::designer::inspectorChoosers().chooseColor = [](QWidget *, const QColor &) {
        return std::optional<QColor>(QColor(0x12, 0x34, 0x56));
    };
    qiv::designer::InspectorButtonActions().run(call({grid}, QStringLiteral("ColumnDefValues")));
    // The grid keeps colours as integers, so the expected colour goes through the same conversion
    // before it is compared.
    const int colour = qiv::controls::tColorFromColor(QColor(0x12, 0x34, 0x56));
    QCOMPARE(grid->ColumnDefValues()->Title()->Color(), colour);
    // Titles without a colour of their own take it.
    QCOMPARE(grid->titleColorDefault(), colour);
    const QByteArray layout = designed.save();
    QVERIFY(layout.contains("ColumnDefValues.Title.Color"));
    DesignedForm reopened(m_registry);
    reopened.load(layout);
    QCOMPARE(reopened.find<TDBGridEh>(QStringLiteral("DBGridEh1"))->ColumnDefValues()->Title()->Color(), colour);
}

void tst_GridEhSettings::sortMarkersOfTheTitlesAreStoredAndReopen()
{
    DesignedForm designed(m_registry);
    auto *grid = designed.add<TDBGridEh>(QStringLiteral("DBGridEh1"));
    for (const char *name : {"名称", "金额"})
        grid->Columns()->Add()->SetFieldName(QString::fromUtf8(name));
    // The two added columns stand at Items(1) and Items(2), so the marker goes to 金额 and 名称 stays
    // without one.
    grid->Columns()->Items(2)->Title()->SetSortMarker(TDBGridEh::smUpEh);
    QCOMPARE(grid->sortMarker(grid->Columns()->Items(2)), TDBGridEh::smUpEh);
    const QByteArray layout = designed.save();
    // Exactly one hit: a column whose marker was never set writes no entry.
    QCOMPARE(layout.count("SortMarker"), 1);
    DesignedForm reopened(m_registry);
    reopened.load(layout);
    auto *again = reopened.find<TDBGridEh>(QStringLiteral("DBGridEh1"));
    QCOMPARE(again->Columns()->Items(2)->FieldName(), QStringLiteral("金额"));
    QCOMPARE(again->sortMarker(again->Columns()->Items(2)), TDBGridEh::smUpEh);
    // The unmarked column must come back unmarked, which shows that the marker is tied to its own
    // column.
    QCOMPARE(again->sortMarker(again->Columns()->Items(1)), TDBGridEh::smNoneEh);
}

QTEST_MAIN(tst_GridEhSettings)
#include "tst_GridEhSettings.moc"
