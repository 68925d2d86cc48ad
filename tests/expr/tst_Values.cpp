/*
 * Checks the typed elements that expressions are built on: variables created by a TVLVariableList,
 * dataset fields wrapped in a TVLDataField, and expressions that resolve names to either. Tests of
 * refused operations compare the text caught by errorOf. Tests with data open a MemoryTable, put
 * it into a TVLDatasetList and hand that list to an expression. A field element has no value of
 * its own: readings follow the table's current record, and a write moves the table into an edit or
 * insert state that the test ends with Post.
 */
#include "tests/expr/ExprTest_helper.h"

#include "expr/TVLDataField.h"
#include "expr/TVLDataValue.h"
#include "expr/TVLDatasetList.h"
#include "expr/TVLExpression.h"
#include "expr/TVLVariableList.h"
#include "platform/data/TField.h"
#include "platform/data/TStringField.h"

#include <QtTest/QTest>

// Typed values: storage by type pair, the strictness of readings, variants and field operands.
class tst_Values : public QObject
{
    Q_OBJECT

private slots:
    // Each row writes a double into a numeric variable and states what it reads back as. A tie
    // goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4.
    void numericStorageRoundsAndWraps_data()
    {
        QTest::addColumn<int>("numericType");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("held");
        QTest::newRow("integer rounds half down to even") << int(ntInteger) << 2.5 << 2.0;
        QTest::newRow("integer rounds half up to even") << int(ntInteger) << 3.5 << 4.0;
        QTest::newRow("integer rounds negative to even") << int(ntInteger) << -2.5 << -2.0;
        // An out-of-range value wraps and is not clamped or refused: 300 - 256 = 44, and -1
        // becomes 255 in the next row.
        QTest::newRow("byte keeps low 8 bits") << int(ntByte) << 300.0 << 44.0;
        QTest::newRow("byte of -1") << int(ntByte) << -1.0 << 255.0;
        // The expected value is the float widened again. It is off from 0.1 by about 1.5 parts in
        // 10^8, far more than the tolerance of about 1 in 10^12 that QCOMPARE allows doubles, so
        // the row does tell single from double.
        QTest::newRow("single loses precision") << int(ntSingle) << 0.1 << double(0.1f);
        QTest::newRow("double keeps the value") << int(ntDouble) << 0.1 << 0.1;
    }
    void numericStorageRoundsAndWraps()
    {
        QFETCH(int, numericType);
        QFETCH(double, written);
        QFETCH(double, held);
        TVLVariableList vars;
        TVLVariable *v = vars.AddVariable("v", dtNumeric, quint8(numericType));
        v->SetAsFloat(written);
        QCOMPARE(v->GetAsFloat(), held);
    }

    // Elements do not convert between types: a reading or writing of another type raises an error
    // and gives no default value.
    void readingsOfAnotherTypeMismatch()
    {
        TVLVariableList vars;
        TVLVariable *n = vars.AddVariable("n", dtNumeric, ntInteger);
        TVLVariable *s = vars.AddVariable("s", dtString, ntNone);
        // Numeric without a numeric type: even the numeric accessors refuse it, for reading and
        // for writing.
        TVLVariable *none = vars.AddVariable("none", dtNumeric, ntNone);
        const QString mismatch = QStringLiteral("错误: 类型不匹配");
        QCOMPARE(exprtest::errorOf([&] { n->GetAsString(); }), mismatch);
        QCOMPARE(exprtest::errorOf([&] { s->GetAsFloat(); }), mismatch);
        QCOMPARE(exprtest::errorOf([&] { s->GetAsBoolean(); }), mismatch);
        QCOMPARE(exprtest::errorOf([&] { n->SetAsDateTime(1); }), mismatch);
        QCOMPARE(exprtest::errorOf([&] { none->GetAsFloat(); }), mismatch);
        QCOMPARE(exprtest::errorOf([&] { none->SetAsInteger(1); }), mismatch);
    }

    // The strictness holds for constants too: the root element of the expression 5 is a number,
    // and asking it for text raises the error.
    void literalNumberIsNoText()
    {
        TVLExpression e;
        e.SetExpression(QStringLiteral("5"));
        QCOMPARE(exprtest::errorOf([&] { e.Root()->GetAsString(); }), QStringLiteral("错误: 类型不匹配"));
    }

    void sameTypePairKeepsValueAnotherStartsEmpty()
    {
        TVLVariableList vars;
        TVLVariable *v = vars.AddVariable("v", dtNumeric, ntInteger);
        v->SetAsInteger(7);
        // Setting the pair the variable already has must not touch the value.
        v->SetDataType(dtNumeric, ntInteger);
        QCOMPARE(v->GetAsInteger(), 7);
        // Any other pair starts from that type's empty value, even where the old one would fit:
        // the integer 7 could be held as a double, but the variable reads 0.
        v->SetDataType(dtNumeric, ntDouble);
        QCOMPARE(v->GetAsFloat(), 0.0);
        v->SetDataType(dtString, ntNone);
        QCOMPARE(v->GetAsString(), QByteArray());
        v->SetDataType(dtBoolean, ntNone);
        QCOMPARE(v->GetAsBoolean(), false);
        // 9 is no known data type. The error names the variable, so the message depends on the
        // name given to AddVariable.
        QCOMPARE(exprtest::errorOf([&] { v->SetDataType(9, ntNone); }), QStringLiteral("错误: “v”数据类型未知"));
    }

    void variantsFollowTheType()
    {
        TVLVariableList vars;
        TVLVariable *i = vars.AddVariable("i", dtNumeric, ntInteger);
        TVLVariable *d = vars.AddVariable("d", dtNumeric, ntDouble);
        TVLVariable *none = vars.AddVariable("none", dtNumeric, ntNone);
        TVLVariable *t = vars.AddVariable("t", dtDateTime, ntNone);
        // Variants go through the same rounding as SetAsFloat: 2.5 is a tie and the even 2 is
        // held. The reading gives an integer variant, not a double.
        i->SetAsVariant(QVariant(2.5));
        QCOMPARE(i->GetAsVariant(), QVariant(2));
        // Unlike the typed setters, a variant may bring text for a number.
        d->SetAsVariant(QStringLiteral("1.25"));
        QCOMPARE(d->GetAsVariant(), QVariant(1.25));
        QVERIFY(!none->GetAsVariant().isValid());
        // Without a numeric type the variant is dropped silently and the reading stays invalid,
        // whereas SetAsInteger on such a variable raises an error.
        none->SetAsVariant(QVariant(5));
        QVERIFY(!none->GetAsVariant().isValid());
        t->SetAsVariant(QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
        // Date values count days from 1899-12-30, with the time as the fraction: 1900-01-01 is day
        // 2 and noon adds 0.5.
        QCOMPARE(t->GetAsDateTime(), 2.5);
        QCOMPARE(t->GetAsVariant().toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
    }

    void globalVariablesHoldTheTypeCodes()
    {
        // The four codes are reachable as names inside an expression and add up to 10.
        QCOMPARE(exprtest::textOf(QStringLiteral("dtNumeric + dtString + dtBoolean + dtDateTime")), QStringLiteral("10"));
        // Multiplying by ten keeps the two codes apart: 4 and 3 give 43, where exchanged codes
        // would give 34.
        QCOMPARE(exprtest::textOf(QStringLiteral("ntDouble * 10 + ntSingle")), QStringLiteral("43"));
        QCOMPARE(exprtest::textOf(QStringLiteral("True and not False")), QStringLiteral("TRUE"));
    }

    // Integer kinds map to one integer type and fractional kinds to double; dates and times share
    // one data type, and bytes, blobs, memos and graphics count as text. The kinds with data type
    // 0 have no element type, ftAutoInc and ftLargeint among them.
    void fieldTypesGiveElementTypes_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("numericType");
        const struct
        {
            TFieldType field;
            int data;
            int numeric;
        } rows[] = {{ftSmallint, dtNumeric, ntInteger}, {ftInteger, dtNumeric, ntInteger},
                    {ftWord, dtNumeric, ntInteger},     {ftBoolean, dtBoolean, ntNone},
                    {ftFloat, dtNumeric, ntDouble},     {ftCurrency, dtNumeric, ntDouble},
                    {ftBCD, dtNumeric, ntDouble},       {ftDate, dtDateTime, ntNone},
                    {ftTime, dtDateTime, ntNone},       {ftDateTime, dtDateTime, ntNone},
                    {ftString, dtString, ntNone},       {ftBytes, dtString, ntNone},
                    {ftVarBytes, dtString, ntNone},     {ftBlob, dtString, ntNone},
                    {ftMemo, dtString, ntNone},         {ftGraphic, dtString, ntNone},
                    {ftUnknown, 0, ntNone},             {ftAutoInc, 0, ntNone},
                    {ftFmtMemo, 0, ntNone},             {ftWideString, 0, ntNone},
                    {ftLargeint, 0, ntNone}};
        // The rows are named by the enum's own keys through the meta-object, so a failure shows
        // the field type and not a number.
        for (const auto &r : rows)
            QTest::newRow(QMetaEnum::fromType<TFieldType>().valueToKey(r.field)) << int(r.field) << r.data << r.numeric;
    }
    void fieldTypesGiveElementTypes()
    {
        QFETCH(int, fieldType);
        QFETCH(int, dataType);
        QFETCH(int, numericType);
        // 99 is no expected result, so a 0 found afterwards was written by typeOfField and not
        // left over.
        quint8 d = 99;
        quint8 n = 99;
        TVLDataField::typeOfField(fieldType, d, n);
        QCOMPARE(int(d), dataType);
        QCOMPARE(int(n), numericType);
    }

    // An element type of 0 stops only the variant, which needs to know the type. The text and
    // number readings ask the field itself, so the stored 7 still gives "7" and 7.0.
    void autoIncFieldHasNoVariantButReadsThroughTheField()
    {
        MemoryTable t(QStringLiteral("T"), {{QStringLiteral("ID"), ftAutoInc}, {QStringLiteral("Name"), ftString}},
                      {{7, QStringLiteral("x")}});
        t.Open();
        TVLDataField id(t.FieldByName(QStringLiteral("ID")));
        QCOMPARE(id.GetDataType(), quint8(0));
        QCOMPARE(exprtest::errorOf([&] { id.GetAsVariant(); }), QStringLiteral("错误: 数据类型必须确定"));
        QCOMPARE(id.GetAsString(), QByteArray("7"));
        QCOMPARE(id.GetAsFloat(), 7.0);
    }

    void fieldsReadAsNumbers_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("reading"); // the number, or the error
        QTest::newRow("integer") << int(ftInteger) << QVariant(7) << QStringLiteral("7");
        // A null reads as 0 and raises nothing, for integers and for floats.
        QTest::newRow("null integer") << int(ftInteger) << QVariant() << QStringLiteral("0");
        QTest::newRow("float") << int(ftFloat) << QVariant(2.5) << QStringLiteral("2.5");
        QTest::newRow("null float") << int(ftFloat) << QVariant() << QStringLiteral("0");
        // 3000000000 lies above the 32-bit limit of 2147483647, so this reading must not pass
        // through an int.
        QTest::newRow("large integer") << int(ftLargeint) << QVariant(qlonglong(3000000000)) << QStringLiteral("3000000000");
        QTest::newRow("text of a number") << int(ftString) << QVariant(QStringLiteral("12.5")) << QStringLiteral("12.5");
        // Text is parsed as a number where possible; otherwise the error names the field. This
        // message comes without the prefix that the other expected errors carry.
        QTest::newRow("text of no number") << int(ftString) << QVariant(QStringLiteral("甲")) << QStringLiteral("字段“F”的值不是有效的数值");
    }
    void fieldsReadAsNumbers()
    {
        QFETCH(int, fieldType);
        QFETCH(QVariant, stored);
        QFETCH(QString, reading);
        MemoryTable t(QStringLiteral("T"), {{QStringLiteral("F"), TFieldType(fieldType)}}, {{stored}});
        t.Open();
        TVLDataField f(t.FieldByName(QStringLiteral("F")));
        QString got;
        // With 15 digits 3000000000 prints in full; the default of 6 would print 3e+09.
        const QString error = exprtest::errorOf([&] { got = QString::number(f.GetAsFloat(), 'g', 15); });
        // One column holds either outcome: the number when nothing was raised, otherwise the error
        // text.
        QCOMPARE(error == QStringLiteral("(no error)") ? got : error, reading);
    }

    void filterReadsEachRecordsOwnValues()
    {
        // Nulls read as 0; every reading is of the record the walk stands on.
        MemoryTable t(QStringLiteral("T"), {{QStringLiteral("A"), ftInteger}, {QStringLiteral("B"), ftFloat}},
                      {{600, 0.5}, {QVariant(), 2000.0}, {400, 300.0}, {6000, 1.0}, {100, QVariant()}});
        t.Open();
        TVLDatasetList lists;
        lists.Add(&t);
        TVLExpression e(&lists, nullptr);
        // The expression is set once and evaluated on five records. The sums are 1200.5, 2000,
        // 1100, 12001 and 200: the fourth passes the first comparison but fails A < 5000, and the
        // last does not exceed 1000.
        e.SetExpression(QStringLiteral("A * 2 + B > 1000 and A < 5000"));
        QList<bool> passed;
        for (t.First(); !t.Eof(); t.Next())
            passed << e.GetAsBoolean();
        QCOMPARE(passed, (QList<bool>{true, true, true, false, false}));
    }

    void writingAFieldEditsTheDataset()
    {
        MemoryTable t(QStringLiteral("T"), {{QStringLiteral("Qty"), ftInteger}}, {{1}, {2}});
        t.Open();
        TVLDatasetList lists;
        lists.Add(&t);
        TVLExpression e(&lists, nullptr);
        e.SetExpression(QStringLiteral("Qty := Qty * 10"));
        // Setting the expression must not touch the table; only evaluating the assignment starts
        // the edit.
        QCOMPARE(t.State(), dsBrowse);
        e.Evaluate();
        QCOMPARE(t.State(), dsEdit);
        // The assignment leaves the record in edit state, so storing it is up to the caller. Qty
        // was 1 on the first record and 1 * 10 is stored.
        t.Post();
        QCOMPARE(t.FieldByName(QStringLiteral("Qty"))->AsInteger(), 10);
    }

    void writingAFieldOfAnEmptyDatasetInserts()
    {
        MemoryTable t(QStringLiteral("T"), {{QStringLiteral("Name"), ftString}}, {});
        t.Open();
        TVLDatasetList lists;
        lists.Add(&t);
        TVLExpression e(&lists, nullptr);
        // There is no current record to edit, so the assignment has to open a new one, which
        // counts as a record after Post.
        e.SetExpression(QStringLiteral("Name := '新'"));
        e.Evaluate();
        QCOMPARE(t.State(), dsInsert);
        t.Post();
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("新"));
    }

    void fieldWithoutDatasetCannotBeWritten()
    {
        TStringField field;
        field.SetFieldName(QStringLiteral("Loose"));
        TVLDataField element(&field);
        // A write has to put a dataset into edit state first; a field that belongs to none is
        // refused with an error naming it.
        QCOMPARE(exprtest::errorOf([&] { element.SetAsString("x"); }), QStringLiteral("错误: “Loose” 不能修改"));
    }

    void fieldThatIsGoneRaisesInsteadOfCrashing()
    {
        auto *field = new TStringField;
        field->SetFieldName(QStringLiteral("Gone"));
        TVLDataField element(field);
        // The element outlives its field here. It has to notice that the field is gone, and since
        // the error still says Gone, it must keep the name apart from the field.
        delete field;
        QCOMPARE(exprtest::errorOf([&] { element.GetAsString(); }), QStringLiteral("错误: 变量“Gone” 不存在"));
    }
};

QTEST_GUILESS_MAIN(tst_Values)
#include "tst_Values.moc"
