/*
 * Checks that the classes a form designer can place are registered and survive saving and loading.
 * One test works through the user interface, clicking palette buttons and dragging on the stage;
 * the others look classes up in the registry or build objects from its factories. Saved layouts
 * are loaded into a second Form and saved again, so the bytes can be compared. The tests share the
 * global class registry, which initTestCase fills before the first of them runs.
 */
#include "designer/stage/AttachedComponents.h"
#include "designer/palette/ComponentPalette.h"
#include "designer/palette/DesignClasses.h"
#include "designer/palette/PalettePrototypes.h"
#include "designer/stage/TDsnDpRegister.h"
#include "designer/stage/TDsnPanel.h"
#include "designer/stage/TDsnStage.h"

#include "shell/mainwin/ShellClasses.h"

#include "controls/ControlClasses.h"
#include "core/CoreClasses.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TReader.h"

#include <QtCore/QBuffer>
#include "tests/designer/MouseDrag_helper.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

using qiv::test::drag;

namespace {

// The attached components a form may hold; they are no controls, so no row describes them.
const QStringList kAttachedClasses = {"TImageList", "TTable", "TQuery", "TDataSource", "TADOTable", "TADOQuery",
                                      "TDatabase", "TCellTable", "TCellQuery", "TADOCellTable", "TADOCellQuery"};

// Every class a designed layout or a form's attached components may name: the design classes of
// the control table, the classes on the palette and the attached components.
QStringList designClasses()
{
    QStringList names;
    for (const qiv::vcl::ControlClassInfo &info : qiv::controls::controlClassTable()) {
        // Either mark is enough: a class with rank 0 still counts if it sits on page 0, while rank
        // 0 with a negative page leaves it out.
        if (info.designRank > 0 || info.palette.page >= 0)
            names << QString::fromLatin1(info.className);
    }
    return names + kAttachedClasses;
}

QByteArray layoutOf(TDsnStage *stage)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    stage->SaveToStream(buffer);
    return buffer.data();
}

// A bare form with a stage covering it. Each instance gets the same names and sizes, so a layout
// saved from one is loaded into an equal setting.
struct Form
{
    Form()
    {
        widget.setObjectName(QStringLiteral("fmEntry"));
        widget.resize(900, 600);
        stage = new TDsnStage(&widget);
        stage->setObjectName(QStringLiteral("DsnStage1"));
        stage->setGeometry(0, 0, 900, 600);
    }
    QWidget widget;
    TDsnStage *stage = nullptr;
};

} // namespace

class tst_DesignClasses : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyDesignClassIsRegistered();
    void everyPrototypeIsDroppedStoredAndReloaded();
    void layoutWithEveryClassRoundTripsByteExactly();
    void layoutWithUnknownClassFails();
};

void tst_DesignClasses::initTestCase()
{
    qiv::vcl::ClassRegistry &registry = qiv::vcl::ClassRegistry::global();
    qiv::core::registerCoreClasses(registry);
    qiv::controls::registerControlClasses(registry);
    qiv::shell::registerShellClasses(registry);
    qiv::designer::RegisterDesignClasses(registry);
}

void tst_DesignClasses::everyDesignClassIsRegistered()
{
    for (const QString &name : designClasses()) {
        const qiv::vcl::ClassRegistry::Entry *entry = qiv::vcl::ClassRegistry::global().FindClass(name);
        QVERIFY2(entry, qPrintable(name));
        // Its own implementation, not a stand-in of another name.
        QCOMPARE(QString::fromLatin1(entry->metaObject->className()), name);
    }
}

void tst_DesignClasses::everyPrototypeIsDroppedStoredAndReloaded()
{
    Form form;
    form.widget.show();
    TDsnDpRegister controller(&form.widget);
    controller.SetDsnStage(form.stage);
    ComponentPalette palette;
    palette.bindController(&controller);
    controller.SetDesigning(true);
    QList<QWidget *> made;
    int x = 0;
    int y = 0;
    // Each entry goes through one palette click and one drag. The drops fill rows of nine: the
    // tenth entry has x = 0 and y = 1 and lands at (8, 64). Steps of 96 by 56 exceed the 80 by 40
    // drags, which leaves a gap between neighbours.
    for (const qiv::designer::PaletteEntry &entry : qiv::designer::paletteEntries()) {
        palette.PageControl2->setCurrentIndex(entry.page);
        TDsnButton *button = palette.buttonFor(entry.prototype);
        QObject *prototype = palette.prototype(entry.prototype);
        QVERIFY2(prototype, qPrintable(entry.prototype));
        // The click selects the prototype in the controller; the drag that follows depends on that
        // selection to know what to create.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(controller.DsnPanel()->SelectedPrototype(), prototype);
        const QPoint at(8 + x * 96, 8 + y * 56);
        // The drag starts one pixel inside the target and covers 80 by 40, yet the control must
        // end up exactly at the target corner.
        drag(form.stage, at + QPoint(1, 1), at + QPoint(81, 41));
        QCOMPARE(controller.selectedControls().size(), 1);
        QWidget *control = controller.selectedControls().first();
        QCOMPARE(QByteArray(control->metaObject()->className()), QByteArray(prototype->metaObject()->className()));
        // The dragged place and size; navigators keep the width their buttons need.
        QVERIFY2(control->pos() == at, qPrintable(entry.prototype));
        if (!entry.prototype.contains(QLatin1String("Navigator")))
            QVERIFY2(control->size() == QSize(80, 40), qPrintable(entry.prototype));
        QVERIFY(control->objectName() != entry.prototype && !control->objectName().isEmpty());
        made << control;
        if (++x == 9) {
            x = 0;
            ++y;
        }
    }
    // One control is added per palette entry, so this pins the length of the palette; adding or
    // removing an entry means changing the number.
    QCOMPARE(made.size(), 59);
    controller.SetDesigning(false);
    const QByteArray stored = layoutOf(form.stage);
    Form reopened;
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    reopened.stage->LoadFromStream(buffer);
    const QList<QWidget *> back = reopened.stage->childControls();
    QCOMPARE(back.size(), made.size());
    // Compares by index, so loading must also restore the order in which the controls were
    // dropped.
    for (int i = 0; i < back.size(); ++i) {
        QCOMPARE(back.at(i)->objectName(), made.at(i)->objectName());
        QCOMPARE(QByteArray(back.at(i)->metaObject()->className()), QByteArray(made.at(i)->metaObject()->className()));
        QVERIFY2(back.at(i)->geometry() == made.at(i)->geometry(), made.at(i)->metaObject()->className());
    }
    // Saving the reloaded stage again covers stored properties that the loop above does not
    // compare.
    QCOMPARE(layoutOf(reopened.stage), stored);
}

void tst_DesignClasses::layoutWithEveryClassRoundTripsByteExactly()
{
    Form form;
    QObject attachedOwner;
    int i = 0;
    for (const QString &name : designClasses()) {
        const qiv::vcl::ClassRegistry::Entry &entry = qiv::vcl::ClassRegistry::global().GetClass(name);
        // Widgets are created on the stage and go into the layout stream; other classes are
        // created on the form and go into the separate attached stream.
        const bool control = entry.metaObject->inherits(&QWidget::staticMetaObject);
        QObject *made = control ? entry.factory(form.stage) : nullptr;
        if (!control) {
            // A non-visual class: one of the form's attached components.
            made = entry.factory(&form.widget);
            qiv::vcl::setComponentTag(made, qiv::designer::kAttachedTag);
        }
        QVERIFY2(made, qPrintable(name));
        // Drops the leading T and appends 1, so TLabel is named Label1.
        made->setObjectName(name.mid(1) + QStringLiteral("1"));
        // Ten cells per row, 60 by 40 apart, leave room for 56 by 32 controls: i = 23 gives (188,
        // 88). Attached components also advance i, so their cells stay empty.
        if (auto *control = qobject_cast<QWidget *>(made))
            control->setGeometry(8 + (i % 10) * 60, 8 + (i / 10) * 40, 56, 32);
        ++i;
    }
    const QByteArray layout = layoutOf(form.stage);
    const QByteArray attached = qiv::designer::attachedComponentStream(&form.widget);
    // Guards the comparisons below: two empty streams would also match byte for byte.
    QVERIFY(layout.size() > 1000);
    QVERIFY(attached.size() > 100);

    Form reopened;
    QBuffer attachedBuffer;
    attachedBuffer.setData(attached);
    attachedBuffer.open(QIODevice::ReadOnly);
    TReader reader(&attachedBuffer);
    reader.ReadComponents(&reopened.widget, nullptr);
    QBuffer buffer;
    buffer.setData(layout);
    buffer.open(QIODevice::ReadOnly);
    reopened.stage->LoadFromStream(buffer);
    QCOMPARE(reopened.stage->childControls().size(), form.stage->childControls().size());
    QCOMPARE(layoutOf(reopened.stage), layout);
    QCOMPARE(qiv::designer::attachedComponentStream(&reopened.widget), attached);
}

void tst_DesignClasses::layoutWithUnknownClassFails()
{
    Form form;
    auto *label = qiv::vcl::ClassRegistry::global().GetClass(u"TLabel").factory(form.stage);
    label->setObjectName(QStringLiteral("Label1"));
    QByteArray layout = layoutOf(form.stage);
    // Both names have six letters, so the stream keeps its length and the load has to fail on the
    // class name alone.
    layout.replace("TLabel", "TLebal");
    Form reopened;
    QBuffer buffer;
    buffer.setData(layout);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(std::exception, reopened.stage->LoadFromStream(buffer));
}

QTEST_MAIN(tst_DesignClasses)
#include "tst_DesignClasses.moc"
