/*
 * Checks the colour combo box, whose colour value and selected item are two separate things that
 * mostly move together. Setting the value selects the matching item if there is one, and a
 * person's pick or typed text sets the value; selecting an item from code leaves the value alone.
 * Handlers record the order of the change and click reports. The remaining tests measure the
 * painted swatch, the room left for the names, and the style that keeps its list open.
 */
#include "mail/web/AppComm.h"
#include "mail/web/TColorComboBox.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>

class tst_TColorComboBox : public QObject
{
    Q_OBJECT
private slots:
    void optionsAddNoneAndDefault_data();
    void optionsAddNoneAndDefault();
    void aNameInColorNamesRenamesItsEntryOnly();
    void settingTheValueSelectsItsItem();
    void aValueWithoutItemShowsItsName();
    void pickingAnItemSetsTheValueThenClicks();
    void selectingFromCodeKeepsTheValue();
    void typedTextIsReadAsAColour_data();
    void typedTextIsReadAsAColour();
    void theClosedListShowsItsColour();
    void everyNameFitsBesideItsSwatch_data();
    void everyNameFitsBesideItsSwatch();
    void theSimpleStyleShowsItsListAlways();
};

void tst_TColorComboBox::optionsAddNoneAndDefault_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<int>("count");
    // The tail holds the last two entries. The 16 standard colours end in White, and each option
    // appends one entry, None before Default.
    QTest::newRow("none of them") << 0 << QStringList{"Aqua", "White"} << 16;
    QTest::newRow("none") << int(TColorComboBox::coIncludeNone) << QStringList{"White", "None"} << 17;
    QTest::newRow("default") << int(TColorComboBox::coIncludeDefault) << QStringList{"White", "Default"} << 17;
    QTest::newRow("both") << int(TColorComboBox::coIncludeNone | TColorComboBox::coIncludeDefault)
                          << QStringList{"None", "Default"} << 18;
}

void tst_TColorComboBox::optionsAddNoneAndDefault()
{
    QFETCH(int, options);
    QFETCH(QStringList, tail);
    QFETCH(int, count);
    TColorComboBox combo;
    combo.SetOptions(options);
    QCOMPARE(combo.count(), count);
    QCOMPARE(combo.itemText(0), QStringLiteral("Black"));
    // The braces contain commas, and QCOMPARE is a macro, so the list needs its own parentheses to
    // count as one argument.
    QCOMPARE((QStringList{combo.itemText(count - 2), combo.itemText(count - 1)}), tail);
}

void tst_TColorComboBox::aNameInColorNamesRenamesItsEntryOnly()
{
    TColorComboBox combo;
    QStringList names;
    // Names are matched by position. Nine empty texts fill places 0 to 8 and leave the standard
    // names there, so the tenth text renames entry 9.
    for (int i = 0; i < 9; ++i)
        names << QString();
    names << QStringLiteral("红色");
    combo.SetColorNames(names);
    QCOMPARE(combo.itemText(9), QStringLiteral("红色"));
    QCOMPARE(combo.itemColor(9), 0x0000FF);
    QCOMPARE(combo.itemText(8), QStringLiteral("Silver"));
    QCOMPARE(combo.itemText(10), QStringLiteral("Lime"));
}

void tst_TColorComboBox::settingTheValueSelectsItsItem()
{
    TColorComboBox combo;
    int changes = 0;
    combo.OnChange = [&](QObject *) { ++changes; };
    combo.SetColorValue(0x00FF00);
    QCOMPARE(combo.currentText(), QStringLiteral("Lime"));
    QCOMPARE(combo.ColorValue(), 0x00FF00);
    QCOMPARE(changes, 1);
    combo.SetColorValue(0x00FF00);
    // Setting the value it already has is no change, so the count stays at 1.
    QCOMPARE(changes, 1);
}

void tst_TColorComboBox::aValueWithoutItemShowsItsName()
{
    TColorComboBox list;
    // Without coIncludeNone no item carries this colour, so nothing is selected, yet the value is
    // kept.
    list.SetColorValue(clNoneColor);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(list.ColorValue(), clNoneColor);

    TColorComboBox editable;
    // Style 0 has an edit line, which can show the name of a colour that has no item.
    editable.SetStyle(0);
    editable.SetColorValue(clNoneColor);
    QCOMPARE(editable.currentIndex(), -1);
    QCOMPARE(editable.currentText(), QStringLiteral("None"));
}

void tst_TColorComboBox::pickingAnItemSetsTheValueThenClicks()
{
    TColorComboBox combo;
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QStringList events;
    // The handler reads ColorValue() itself, so the recorded text also proves that the new value
    // is in place before the change is reported.
    combo.OnChange = [&](QObject *) { events << QStringLiteral("change ") + ColorToHtml(combo.ColorValue()); };
    combo.OnClick = [&](QObject *) { events << QStringLiteral("click"); };
    combo.setFocus();
    // The keyboard picks as the mouse does.
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.currentText(), QStringLiteral("Maroon"));
    // The change comes first and the click second, so a click handler can rely on the new value.
    QCOMPARE(events, (QStringList{"change #800000", "click"}));
}

void tst_TColorComboBox::selectingFromCodeKeepsTheValue()
{
    TColorComboBox combo;
    combo.SetColorValue(0xFF0000);
    // Moves the selection to another item from code; the blue set before must survive, since no
    // person picked anything.
    combo.setCurrentIndex(3);
    QCOMPARE(combo.ColorValue(), 0xFF0000);
}

void tst_TColorComboBox::typedTextIsReadAsAColour_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("colour");
    // Teal has equal green and blue and no red: 0x80 in the two upper bytes and 0 in the lowest.
    QTest::newRow("an item's name") << "Teal" << 0x808000;
    // 4210752 is 0x404040, a grey. It is typed digit by digit, so shorter numbers come by on the
    // way.
    QTest::newRow("a number") << "4210752" << 4210752;
    // The text passes through "olive" while it is typed, and no change may be reported there
    // either.
    QTest::newRow("anything else keeps the value") << "olivegreen" << 0x0000FF;
}

void tst_TColorComboBox::typedTextIsReadAsAColour()
{
    QFETCH(QString, typed);
    QFETCH(int, colour);
    TColorComboBox combo;
    combo.SetStyle(0);
    combo.SetColorValue(0x0000FF);
    combo.show();
    int changes = 0;
    combo.OnChange = [&](QObject *) { ++changes; };
    // Empties the selection and the edit line so the typed text stands alone. Neither step touches
    // the value, which the last row relies on.
    combo.setCurrentIndex(-1);
    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), typed);
    QCOMPARE(combo.ColorValue(), colour);
    // Each keystroke that makes another colour reports it.
    QCOMPARE(changes > 0, colour != 0x0000FF);
}

void tst_TColorComboBox::theClosedListShowsItsColour()
{
    TColorComboBox combo;
    combo.SetColorValue(0x0000FF);
    combo.resize(160, combo.sizeHint().height());
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QStyleOptionComboBox option;
    // The test asks the style for the field in the same way painting does, so the sampled point
    // moves with the style in use.
    option.initFrom(&combo);
    option.editable = false;
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const QImage face = combo.grab().toImage();
    // The swatch begins two pixels into the field; its middle is the colour.
    const QPoint middle(field.left() + 2 + 11, field.center().y());
    // The grabbed image is measured in device pixels, so the point is scaled by the image's ratio.
    // 0x0000FF must appear as pure red.
    QCOMPARE(face.pixelColor(middle * face.devicePixelRatio()), QColor(255, 0, 0));
    combo.SetColorValue(0x00FF00);
    // A second grab proves that a new value repaints the closed box.
    const QImage lime = combo.grab().toImage();
    QCOMPARE(lime.pixelColor(middle * lime.devicePixelRatio()), QColor(0, 255, 0));
}

void tst_TColorComboBox::everyNameFitsBesideItsSwatch_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("options");
    QTest::newRow("standard names") << QStringList() << 0;
    QTest::newRow("none and default") << QStringList() << int(TColorComboBox::coIncludeNone | TColorComboBox::coIncludeDefault);
    QTest::newRow("a long name of our own") << QStringList{QStringLiteral("深黑色（正文用）")} << 0;
}

void tst_TColorComboBox::everyNameFitsBesideItsSwatch()
{
    QFETCH(QStringList, names);
    QFETCH(int, options);
    TColorComboBox combo;
    combo.SetOptions(options);
    combo.SetColorNames(names);
    combo.insertColorItem(0, QStringLiteral("默认"), clDefaultColor);
    // The width comes from the size hint after the names and the extra entry are in, so the hint
    // has to take account of both.
    combo.resize(combo.sizeHint());
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = false;
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    for (int i = 0; i < combo.count(); ++i) {
        // Names are drawn 28 pixels into the field, right of the swatch.
        const int needed = 28 + combo.fontMetrics().horizontalAdvance(combo.itemText(i));
        // The message names the entry and both widths, because the loop would otherwise not tell
        // which name is too long.
        QVERIFY2(field.width() >= needed,
                 qPrintable(QStringLiteral("%1: field %2 wide, needs %3").arg(combo.itemText(i)).arg(field.width()).arg(needed)));
    }
}

void tst_TColorComboBox::theSimpleStyleShowsItsListAlways()
{
    TColorComboBox combo;
    // Style 1 is the simple one: an edit line with its list permanently below. Style 0 has the
    // edit line, and style 2, used at the end, is the plain drop-down list.
    combo.SetStyle(1);
    QVERIFY(combo.isEditable());
    combo.resize(combo.sizeHint());
    QVERIFY(combo.height() > 3 * combo.itemHeight());
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    QAbstractItemView *list = combo.simpleList();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->model()->rowCount(), combo.count());
    // The list lies under the edit, inside the box.
    QVERIFY(list->geometry().top() >= combo.lineEdit()->geometry().bottom());
    QVERIFY(combo.rect().contains(list->geometry()));

    QStringList events;
    combo.OnChange = [&](QObject *) { events << QStringLiteral("change ") + ColorToHtml(combo.ColorValue()); };
    combo.OnClick = [&](QObject *) { events << QStringLiteral("click"); };
    const QModelIndex red = list->model()->index(9, 0);
    // Red may lie below the visible part of the list; unless it is scrolled into view, the click
    // would miss it.
    list->scrollTo(red);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(red).center());
    QCOMPARE(combo.currentText(), QStringLiteral("Red"));
    QCOMPARE(combo.ColorValue(), 0x0000FF);
    // A pick in the open list gives the same two reports, in the same order, as a pick in the
    // closed box.
    QCOMPARE(events, (QStringList{"change #FF0000", "click"}));

    // The keyboard moves through the list too; nothing ever drops down.
    combo.lineEdit()->setFocus();
    QTest::keyClick(combo.lineEdit(), Qt::Key_Down);
    QCOMPARE(combo.currentText(), QStringLiteral("Lime"));
    // The list's own current row has to follow the edit line from Red at 9 to Lime at 10.
    QCOMPARE(list->currentIndex().row(), 10);
    // Asking for the popup must do nothing in this style, as the list is already on show.
    combo.showPopup();
    QVERIFY(!combo.view()->isVisible());

    // Back to a drop-down list, the list goes.
    combo.SetStyle(2);
    QVERIFY(!combo.simpleList());
}

QTEST_MAIN(tst_TColorComboBox)
#include "tst_TColorComboBox.moc"
