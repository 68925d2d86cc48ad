/*
 * Checks a data-aware check box against a data set of one record: how a field's value becomes a
 * check state, and how a click travels back into the field. Each test builds its own OneRecord,
 * points the box at its source and at the field 标志, then compares the box with the record. The
 * tests for showing and for writing take their cases from the _data slot beside them, so a new
 * case is a new row. Nothing is shared between tests.
 */
#include "platform/widgets/db/TDBCheckBox.h"

#include "platform/data/TClientDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"

#include <QtTest/QTest>

namespace {

// One record whose field of the type given holds the value given (an invalid value: null).
struct OneRecord {
    // Declared before source and so destroyed after it: the source goes first and is not left
    // pointing at a destroyed data set.
    TClientDataSet data;
    TDataSource source;
    explicit OneRecord(TFieldType type, const QVariant &value)
    {
        // Only ftString gets a size, 10; the other types pass 0.
        data.FieldDefs()->Add(QStringLiteral("标志"), type, type == ftString ? 10 : 0);
        data.CreateDataSet();
        data.AppendRecord({value});
        data.First();
        source.SetDataSet(&data);
    }
    TField *field() { return data.FieldByName(QStringLiteral("标志")); }
};

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the slot of the same name.
class tst_TDBCheckBox : public QObject
{
    Q_OBJECT
private slots:
    void showsTheFieldsValue_data();
    void showsTheFieldsValue();
    void clickWritesTheValue_data();
    void clickWritesTheValue();
    void clickDoesNothingOnAReadOnlyBox();
};

void tst_TDBCheckBox::showsTheFieldsValue_data()
{
    // Enums travel as int, which QFETCH can handle without registering a type; the test casts them
    // back.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("allowGrayed");
    QTest::addColumn<int>("state");
    QTest::newRow("boolean true") << int(ftBoolean) << QVariant(true) << false << int(Qt::Checked);
    QTest::newRow("boolean false") << int(ftBoolean) << QVariant(false) << false << int(Qt::Unchecked);
    QTest::newRow("null, grey allowed") << int(ftBoolean) << QVariant() << true << int(Qt::PartiallyChecked);
    QTest::newRow("null, no grey") << int(ftBoolean) << QVariant() << false << int(Qt::Unchecked);
    // Matches the y in the list 是;y that the test sets, so case is ignored.
    QTest::newRow("text among the checked values, other case") << int(ftString) << QVariant(QStringLiteral("Y")) << false << int(Qt::Checked);
    QTest::newRow("Chinese checked value") << int(ftString) << QVariant(QStringLiteral("是")) << false << int(Qt::Checked);
    QTest::newRow("unchecked value") << int(ftString) << QVariant(QStringLiteral("否")) << true << int(Qt::Unchecked);
    QTest::newRow("neither, grey allowed") << int(ftString) << QVariant(QStringLiteral("也许")) << true << int(Qt::PartiallyChecked);
    // The same text as in the row above: only allowGrayed decides between grey and unchecked.
    QTest::newRow("neither, no grey") << int(ftString) << QVariant(QStringLiteral("也许")) << false << int(Qt::Unchecked);
}

void tst_TDBCheckBox::showsTheFieldsValue()
{
    QFETCH(int, type);
    QFETCH(QVariant, value);
    QFETCH(bool, allowGrayed);
    QFETCH(int, state);
    OneRecord record(TFieldType(type), value);
    TDBCheckBox box;
    box.setTristate(allowGrayed);
    // The list is split at the semicolon, so 是 and y both count as checked.
    box.SetValueChecked(QStringLiteral("是;y"));
    box.SetValueUnchecked(QStringLiteral("否;n"));
    box.SetDataSource(&record.source);
    box.SetDataField(QStringLiteral("标志"));
    QCOMPARE(int(box.checkState()), state);
    QCOMPARE(box.Field(), record.field());
}

void tst_TDBCheckBox::clickWritesTheValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("boolean") << int(ftBoolean) << QVariant(false) << QVariant(true);
    // The first of the values is written.
    QTest::newRow("text checked") << int(ftString) << QVariant(QStringLiteral("否")) << QVariant(QStringLiteral("是"));
    // y is the second checked value, so the box starts checked. The click unchecks it and writes
    // 否, the first unchecked value, not n.
    QTest::newRow("text unchecked") << int(ftString) << QVariant(QStringLiteral("y")) << QVariant(QStringLiteral("否"));
}

void tst_TDBCheckBox::clickWritesTheValue()
{
    QFETCH(int, type);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    OneRecord record(TFieldType(type), before);
    TDBCheckBox box;
    box.SetValueChecked(QStringLiteral("是;y"));
    box.SetValueUnchecked(QStringLiteral("否;n"));
    box.SetDataSource(&record.source);
    box.SetDataField(QStringLiteral("标志"));
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    // The click changes the record only in edit mode; it takes the Post below to finish the edit.
    QCOMPARE(record.data.State(), dsEdit);
    record.data.Post();
    QCOMPARE(record.field()->AsVariant(), after);
}

void tst_TDBCheckBox::clickDoesNothingOnAReadOnlyBox()
{
    OneRecord record(ftBoolean, false);
    TDBCheckBox box;
    box.SetReadOnly(true);
    box.SetDataSource(&record.source);
    box.SetDataField(QStringLiteral("标志"));
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    // The field is false, so a click that got through would check the box, start an edit and write
    // true. All three are looked at.
    QVERIFY(!box.isChecked());
    QCOMPARE(record.data.State(), dsBrowse);
    QCOMPARE(record.field()->AsBoolean(), false);
}

// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp; without
// it the meta-object code would be missing at link time.
QTEST_MAIN(tst_TDBCheckBox)
#include "tst_TDBCheckBox.moc"
