// Fields: conversions, texts and formats, validation, calculated and lookup fields, persistent fields.
#include "tests/FormatCases.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TBooleanField.h"
#include "platform/data/TClientDataSet.h"
#include "platform/data/TDateTimeField.h"
#include "platform/data/TField.h"
#include "platform/data/TFieldDefs.h"
#include "platform/data/TFields.h"
#include "platform/data/TLookupList.h"
#include "platform/data/TNumericField.h"
#include "platform/data/TStringField.h"
#include "platform/data/Values.h"

#include <QtCore/QMetaEnum>
#include <QtTest/QTest>

namespace {

// A persistent field of the dataset, of that class, name and kind.
template <class F>
F *addField(TDataSet &dataSet, const QString &name, TFieldKind kind = fkData)
{
    // The dataset given to the constructor owns the field, so callers need not delete it. Name and
    // kind are set before SetDataSet, so the dataset receives a field that already says what it
    // is.
    auto *field = new F(&dataSet);
    field->SetFieldName(name);
    field->SetFieldKind(kind);
    field->SetDataSet(&dataSet);
    return field;
}

// A lookup field: the result field of the lookup dataset's record whose lookup key fields hold
// the values of this dataset's key fields.
template <class F>
F *addLookupField(TDataSet &dataSet, const QString &name, TDataSet *lookup, const QString &keys,
                  const QString &lookupKeys, const QString &result)
{
    // The field joins the dataset before its lookup settings are made, so callers must finish this
    // while the dataset is closed. Key lists are separated by semicolons and paired by position:
    // the first key field with the first lookup key field.
    F *field = addField<F>(dataSet, name, fkLookup);
    field->SetLookupDataSet(lookup);
    field->SetKeyFields(keys);
    field->SetLookupKeyFields(lookupKeys);
    field->SetLookupResultField(result);
    return field;
}

// Cities by code: 1 北京, 2 上海, 3 广州.
void fillCities(TClientDataSet &cities)
{
    // Records are appended in code order, so the record number equals the code. The cache test
    // relies on that when it moves by record number.
    cities.FieldDefs()->Add(QStringLiteral("code"), ftInteger);
    cities.FieldDefs()->Add(QStringLiteral("title"), ftString, 10);
    cities.CreateDataSet();
    cities.AppendRecord({1, QStringLiteral("北京")});
    cities.AppendRecord({2, QStringLiteral("上海")});
    cities.AppendRecord({3, QStringLiteral("广州")});
}

} // namespace

// Exercises fields through a client dataset held in memory, without a database. init gives each
// test a fresh open dataset with one known record, and tests that need calculated, lookup or
// aggregate fields build further datasets of their own. The usual course is to enter the edit
// state, write through a field, and read the value back or expect a refusal that leaves the old
// value in place.
class tst_TField : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Destroying the dataset also drops the fields with their handlers, formats and flags, so
    // settings made in one test do not reach the next.
    void cleanup() { m_cds.reset(); }
    void fieldClassFollowsType_data();
    void fieldClassFollowsType();
    void numericTypesAreTheNumericFieldClasses_data();
    void numericTypesAreTheNumericFieldClasses();
    void conversionsReadAndRefuse_data();
    void conversionsReadAndRefuse();
    void writingOutsideEditIsRefused();
    void readOnlyFieldIsRefused();
    void validateCanRejectAValue();
    void valueInPlaceIsTheValueOfEveryState();
    void changeEventFollowsEveryWrite();
    void textEventsReplaceTexts();
    void formatsShapeDisplayText_data();
    void formatsShapeDisplayText();
    void dateFormatsShapeDisplayText_data();
    void dateFormatsShapeDisplayText();
    void booleanDisplayValuesReadAndWrite();
    void calculatedFieldsFollowRecord();
    void lookupFieldReadsOtherDataSet();
    void persistentFieldsBindByName();
    void fieldValuesReadsSeveralFields();
    void emptyDataSetEditInserts();
    void clearFieldsEmptiesWritableFields();
    void lookupCacheServesValuesFromItsList();
    void lookupCacheKeysOfSeveralFields();
    void validCharsNarrowWhatAFieldTakes_data();
    void validCharsNarrowWhatAFieldTakes();
    void aggregateFieldsAreListedApart();

private:
    std::unique_ptr<TClientDataSet> m_cds;
};

void tst_TField::init()
{
    m_cds = std::make_unique<TClientDataSet>();
    m_cds->FieldDefs()->Add(QStringLiteral("s"), ftString, 10);
    m_cds->FieldDefs()->Add(QStringLiteral("i"), ftInteger);
    m_cds->FieldDefs()->Add(QStringLiteral("f"), ftFloat);
    m_cds->FieldDefs()->Add(QStringLiteral("d"), ftDate);
    m_cds->FieldDefs()->Add(QStringLiteral("b"), ftBoolean);
    m_cds->CreateDataSet();
    // The expected values of many tests come from this record. The string is "12" so that it can
    // also be read as a number, and the columns are numbered from 1 in the order defined above,
    // which makes "d" number 4.
    m_cds->AppendRecord({QStringLiteral("12"), 7, 2.5, QDate(2024, 5, 6), true});
}

// The types travel as plain integers, so the enumeration needs no handling of its own in the test
// table.
void tst_TField::fieldClassFollowsType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    QTest::newRow("string") << int(ftString) << "TStringField";
    QTest::newRow("wide") << int(ftWideString) << "TWideStringField";
    QTest::newRow("smallint") << int(ftSmallint) << "TSmallintField";
    QTest::newRow("integer") << int(ftInteger) << "TIntegerField";
    QTest::newRow("word") << int(ftWord) << "TWordField";
    QTest::newRow("autoinc") << int(ftAutoInc) << "TAutoIncField";
    QTest::newRow("largeint") << int(ftLargeint) << "TLargeintField";
    QTest::newRow("float") << int(ftFloat) << "TFloatField";
    QTest::newRow("currency") << int(ftCurrency) << "TCurrencyField";
    QTest::newRow("bcd") << int(ftBCD) << "TBCDField";
    QTest::newRow("boolean") << int(ftBoolean) << "TBooleanField";
    QTest::newRow("date") << int(ftDate) << "TDateField";
    QTest::newRow("time") << int(ftTime) << "TTimeField";
    QTest::newRow("datetime") << int(ftDateTime) << "TDateTimeField";
    QTest::newRow("bytes") << int(ftBytes) << "TBytesField";
    QTest::newRow("varbytes") << int(ftVarBytes) << "TVarBytesField";
    QTest::newRow("blob") << int(ftBlob) << "TBlobField";
    QTest::newRow("memo") << int(ftMemo) << "TMemoField";
    QTest::newRow("graphic") << int(ftGraphic) << "TGraphicField";
    QTest::newRow("guid") << int(ftGuid) << "TGuidField";
    QTest::newRow("variant") << int(ftVariant) << "TVariantField";
}

void tst_TField::fieldClassFollowsType()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    // The owner is a local object, so the created field is deleted with it at the end of the
    // function.
    QObject owner;
    TField *f = qiv::data::createFieldOfType(TFieldType(type), &owner);
    // The name comes from the meta-object, so a class that lacked its own Q_OBJECT would report
    // its base class here and fail.
    QCOMPARE(QString::fromLatin1(f->metaObject()->className()), className);
    QCOMPARE(f->DataType(), TFieldType(type));
}

// Every field type, so that a type added to the enumeration is decided here too: the numbers are
// the types whose field class is a TNumericField (auto-increment, large integer and FMT-BCD
// included), and nothing else.
void tst_TField::numericTypesAreTheNumericFieldClasses_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("numeric");
    const QList<TFieldType> numbers{ftSmallint, ftInteger, ftWord,      ftFloat,   ftCurrency,
                                    ftBCD,      ftAutoInc, ftLargeint, ftFMTBcd};
    // Walking the enumeration's meta data makes a row for a newly added type by itself. Such a row
    // expects "not numeric" until the type is put into the list above.
    const QMetaEnum types = QMetaEnum::fromType<TFieldType>();
    for (int i = 0; i < types.keyCount(); ++i) {
        const auto type = TFieldType(types.value(i));
        QTest::newRow(types.key(i)) << int(type) << numbers.contains(type);
    }
}

// The type test and the field class are checked against the same expectation, because code that
// asks isNumericFieldType may go on to treat the field as a TNumericField.
void tst_TField::numericTypesAreTheNumericFieldClasses()
{
    QFETCH(int, type);
    QFETCH(bool, numeric);
    QCOMPARE(qiv::data::isNumericFieldType(TFieldType(type)), numeric);
    QObject owner;
    QCOMPARE(qiv::data::createFieldOfType(TFieldType(type), &owner)->inherits("TNumericField"), numeric);
}

void tst_TField::conversionsReadAndRefuse_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // For refused rows this is the value the record held from init, 7 for the integer and
    // 2024-05-06 for the date.
    QTest::addColumn<QString>("readBack");
    QTest::newRow("integer") << "i" << "42" << true << "42";
    // Blanks around a number are dropped, while the last row shows that a text field keeps them.
    QTest::newRow("integer, blanks") << "i" << " 42 " << true << "42";
    QTest::newRow("integer, decimal") << "i" << "4.5" << false << "7";
    QTest::newRow("integer, letters") << "i" << "abc" << false << "7";
    QTest::newRow("float") << "f" << "0.125" << true << "0.125";
    QTest::newRow("date") << "d" << "2024-12-31" << true << "2024-12-31";
    // A date may be typed with slashes and without leading zeros, but it reads back in the one
    // standard form.
    QTest::newRow("date, other form") << "d" << "2024/1/2" << true << "2024-01-02";
    QTest::newRow("date, wrong") << "d" << "2024-13-01" << false << "2024-05-06";
    // Blank text is not a conversion error for a number: it empties the field, which then reads as
    // empty text and not as 0.
    QTest::newRow("blank empties a number") << "i" << "" << true << "";
    QTest::newRow("text keeps blanks") << "s" << " a " << true << " a ";
}

void tst_TField::conversionsReadAndRefuse()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, readBack);
    TField *f = m_cds->FieldByName(field);
    m_cds->Edit();
    if (accepted)
        f->SetAsString(text);
    else
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f->SetAsString(text));
    // Checked after both outcomes: an accepted text comes back in its normal form, a refused one
    // must have left the earlier value.
    QCOMPARE(f->AsString(), readBack);
}

// Two different refusals: writing without Edit is an error of the dataset's state, and reading a
// text that is no number is a conversion error.
void tst_TField::writingOutsideEditIsRefused()
{
    TField *s = m_cds->FieldByName(QStringLiteral("s"));
    QCOMPARE(m_cds->State(), dsBrowse);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, s->SetAsString(QStringLiteral("x")));
    QCOMPARE(s->AsString(), QStringLiteral("12"));
    QCOMPARE(s->AsInteger(), 12); // a string field reads as a number when it holds one
    m_cds->Edit();
    s->SetAsString(QStringLiteral("x"));
    // Reading must throw here; a quiet 0 would be taken for a real value.
    QVERIFY_THROWS_EXCEPTION(EConvertError, s->AsInteger());
}

void tst_TField::readOnlyFieldIsRefused()
{
    TField *i = m_cds->FieldByName(QStringLiteral("i"));
    i->SetReadOnly(true);
    QVERIFY(!i->CanModify());
    m_cds->Edit();
    // The dataset is in the edit state by now, so the refusal comes from the field's read-only
    // flag and not from the state.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, i->SetAsInteger(1));
    QCOMPARE(i->AsInteger(), 7);
}

void tst_TField::validateCanRejectAValue()
{
    TField *i = m_cds->FieldByName(QStringLiteral("i"));
    // While the handler runs, the field already shows the proposed value, so AsInteger gives -1
    // and not the stored 7. Throwing from the handler is the way to refuse it.
    i->OnValidate = [](TField *sender) {
        if (sender->AsInteger() < 0)
            throw EDatabaseError(QStringLiteral("不能为负数"));
    };
    m_cds->Edit();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, i->SetAsInteger(-1));
    QCOMPARE(i->AsInteger(), 7); // the refused value never stays
    // A refusal does not end the edit, so a valid value can follow at once.
    i->SetAsInteger(3);
    QCOMPARE(i->AsInteger(), 3);
}

void tst_TField::valueInPlaceIsTheValueOfEveryState()
{
    TField *i = m_cds->FieldByName(QStringLiteral("i"));
    // valueInPlace returns a pointer, which can be null when there is no value. The wrapper turns
    // that into an invalid QVariant, so the checks below can compare plain values.
    const auto inPlace = [i]() -> QVariant {
        const QVariant *value = i->valueInPlace();
        return value ? *value : QVariant();
    };
    QCOMPARE(inPlace(), QVariant(7));
    m_cds->Edit();
    i->SetAsInteger(9);
    QCOMPARE(inPlace(), QVariant(9)); // the edited record, not the one read
    QVariant presented;
    i->OnValidate = [&](TField *) { presented = inPlace(); };
    // Validate shows the handler 5 without storing it. The edited 9 must be back in place
    // afterwards, or merely checking a value would change the record.
    i->Validate(QVariant(5));
    QCOMPARE(presented, QVariant(5)); // what Validate presents to its handler
    QCOMPARE(inPlace(), QVariant(9));
    i->OnValidate = nullptr;
    // Cancel drops the edited 9, so the value in place is again the posted 7.
    m_cds->Cancel();
    QCOMPARE(inPlace(), QVariant(7));
    m_cds->Append();
    QVERIFY(!inPlace().isValid()); // a new record holds nulls
    m_cds->Cancel();
}

void tst_TField::changeEventFollowsEveryWrite()
{
    TField *s = m_cds->FieldByName(QStringLiteral("s"));
    QStringList seen;
    // The handler reads the field instead of receiving the value, so the list also proves that the
    // new value is in place when the event runs.
    s->OnChange = [&seen](TField *sender) { seen << sender->AsString(); };
    m_cds->Edit();
    s->SetAsString(QStringLiteral("一"));
    s->SetValue(QStringLiteral("二"));
    s->Clear();
    // Three ways of writing give one event apiece, in order. Clearing counts as a write, and the
    // emptied field reads as empty text.
    QCOMPARE(seen, (QStringList{"一", "二", ""}));
    QVERIFY(m_cds->Modified());
}

void tst_TField::textEventsReplaceTexts()
{
    TField *i = m_cds->FieldByName(QStringLiteral("i"));
    // The flag tells the two uses apart: true for DisplayText, which gives 第7号, and false for
    // Text, which gives the bare 7 to edit.
    i->OnGetText = [](TField *sender, QString &text, bool display) {
        text = (display ? QStringLiteral("第%1号") : QStringLiteral("%1")).arg(sender->AsInteger());
    };
    // The text arrives as const, so a copy is made before the suffix is removed: "9号" becomes "9"
    // and is stored as 9.
    i->OnSetText = [](TField *sender, const QString &text) {
        sender->SetAsInteger(QString(text).remove(QStringLiteral("号")).toInt());
    };
    QCOMPARE(i->DisplayText(), QStringLiteral("第7号"));
    QCOMPARE(i->Text(), QStringLiteral("7"));
    m_cds->Edit();
    i->SetText(QStringLiteral("9号"));
    QCOMPARE(i->AsInteger(), 9);
}

void tst_TField::formatsShapeDisplayText_data()
{
    // The rows live in a shared header and supply the columns format, value and text fetched
    // below.
    qiv::test::addNumberFormatRows();
}

void tst_TField::formatsShapeDisplayText()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, text);
    auto *f = qobject_cast<TFloatField *>(m_cds->FieldByName(QStringLiteral("f")));
    QVERIFY(f);
    m_cds->Edit();
    f->SetAsFloat(value);
    // The edit format shapes the text being edited, the display format the text shown.
    f->SetEditFormat(format);
    // A display format different from the tested one shows which of the two Text uses. With an
    // empty edit format Text falls back to the display format, so it is compared with DisplayText
    // instead.
    f->SetDisplayFormat(QStringLiteral("0.0000"));
    QCOMPARE(f->Text(), format.isEmpty() ? f->DisplayText() : text);
    // Now the roles are swapped: with no edit format set, the tested format must shape both the
    // text shown and the text being edited.
    f->SetEditFormat(QString());
    f->SetDisplayFormat(format);
    QCOMPARE(f->DisplayText(), text);
    QCOMPARE(f->Text(), text);
}

void tst_TField::dateFormatsShapeDisplayText_data()
{
    qiv::test::addDateFormatRows();
}

void tst_TField::dateFormatsShapeDisplayText()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    // The common dataset has a date column without a time, so this test needs its own with a date
    // and time.
    TClientDataSet cds;
    cds.FieldDefs()->Add(QStringLiteral("t"), ftDateTime);
    cds.CreateDataSet();
    cds.AppendRecord({QDateTime(qiv::test::formatCaseDate(), qiv::test::formatCaseTime())});
    auto *t = qobject_cast<TDateTimeField *>(cds.FieldByName(QStringLiteral("t")));
    QVERIFY(t);
    t->SetDisplayFormat(format);
    QCOMPARE(t->DisplayText(), text);
}

void tst_TField::booleanDisplayValuesReadAndWrite()
{
    auto *b = qobject_cast<TBooleanField *>(m_cds->FieldByName(QStringLiteral("b")));
    QVERIFY(b);
    QCOMPARE(b->AsString(), QStringLiteral("True"));
    // The first part is the text for true, the second the text for false.
    b->SetDisplayValues(QStringLiteral("是;否"));
    QCOMPARE(b->DisplayText(), QStringLiteral("是"));
    m_cds->Edit();
    b->SetAsString(QStringLiteral("否"));
    QCOMPARE(b->AsBoolean(), false);
    // The plain word is still accepted beside the display values, and in lower case too, although
    // AsString writes it as "True".
    b->SetAsString(QStringLiteral("true"));
    QCOMPARE(b->AsBoolean(), true);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, b->SetAsString(QStringLiteral("也许")));
    auto *d = qobject_cast<TDateField *>(m_cds->FieldByName(QStringLiteral("d")));
    d->SetDisplayFormat(QStringLiteral("yyyy年m月d日"));
    QCOMPARE(d->DisplayText(), QStringLiteral("2024年5月6日"));
    // The display format does not reach AsString, so text taken from there keeps one form whatever
    // the user sees.
    QCOMPARE(d->AsString(), QStringLiteral("2024-05-06"));
}

// The handler computes total as price times qty whenever the dataset asks for it. The expected
// values follow the records: 2.5 × 4 = 10, after the edit 2.5 × 10 = 25, and 1.0 × 3 = 3 on the
// second record.
void tst_TField::calculatedFieldsFollowRecord()
{
    TClientDataSet cds;
    auto *price = new TFloatField(&cds);
    price->SetFieldName(QStringLiteral("price"));
    price->SetDataSet(&cds);
    auto *qty = new TIntegerField(&cds);
    qty->SetFieldName(QStringLiteral("qty"));
    qty->SetDataSet(&cds);
    auto *total = new TFloatField(&cds);
    total->SetFieldName(QStringLiteral("total"));
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(&cds);
    int calls = 0;
    cds.OnCalcFields = [&](TDataSet *ds) {
        ++calls;
        // Writing total is allowed inside this event, although CanModify denies it to everyone
        // outside, as checked below.
        ds->FieldByName(QStringLiteral("total"))->SetAsFloat(price->AsFloat() * qty->AsInteger());
    };
    // No field definitions were added, so the columns are derived from the persistent fields:
    // price and qty, without total.
    cds.CreateDataSet();
    QCOMPARE(cds.FieldDefs()->Count(), 2); // the calculated field has no column
    cds.AppendRecord({2.5, 4});
    cds.AppendRecord({1.0, 3});
    cds.First();
    QCOMPARE(total->AsFloat(), 10.0);
    QVERIFY(total->Calculated());
    QVERIFY(!total->CanModify());
    cds.Edit();
    qty->SetAsInteger(10);
    QCOMPARE(total->AsFloat(), 25.0); // recalculated at once while editing
    cds.Post();
    cds.Next();
    QCOMPARE(total->AsFloat(), 3.0);
    // The dataset stands on the second record, so finding 25 means computing the total of other
    // records during the search. The quantity 10 confirms that the first one was found.
    QVERIFY(cds.Locate(QStringLiteral("total"), 25.0, {}));
    QCOMPARE(qty->AsInteger(), 10);
    QVERIFY(calls > 0);
}

void tst_TField::lookupFieldReadsOtherDataSet()
{
    // Declared before people, so it is destroyed after it and the lookup field does not point to a
    // dataset that is gone.
    TClientDataSet cities;
    fillCities(cities);
    TClientDataSet people;
    addField<TStringField>(people, QStringLiteral("name"));
    addField<TIntegerField>(people, QStringLiteral("city"));
    auto *cityName = addLookupField<TStringField>(people, QStringLiteral("city_name"), &cities, QStringLiteral("city"),
                                                  QStringLiteral("code"), QStringLiteral("title"));
    people.CreateDataSet();
    people.AppendRecord({QStringLiteral("张三"), 2});
    // No city has the code 9. An unmatched key gives a null and not an error, and it must not keep
    // the name found for the previous record.
    people.AppendRecord({QStringLiteral("李四"), 9});
    people.First();
    QCOMPARE(cityName->AsString(), QStringLiteral("上海"));
    people.Next();
    QVERIFY(cityName->IsNull());
    QVERIFY(cityName->Lookup());
}

void tst_TField::persistentFieldsBindByName()
{
    TClientDataSet cds;
    cds.FieldDefs()->Add(QStringLiteral("a"), ftInteger);
    cds.FieldDefs()->Add(QStringLiteral("b"), ftString, 5);
    auto *b = new TStringField(&cds);
    // Upper case on purpose: the field must bind to column "b" regardless of case.
    b->SetFieldName(QStringLiteral("B"));
    b->SetDisplayLabel(QStringLiteral("乙"));
    b->SetDataSet(&cds);
    cds.CreateDataSet();
    QCOMPARE(cds.FieldCount(), 1); // only the persistent field, not one per column
    QVERIFY(!cds.DefaultFields());
    // The field number is the position of the bound column, 2 for "b", even though this is the
    // sole field in the list.
    QCOMPARE(b->FieldNo(), 2);
    QCOMPARE(b->DisplayName(), QStringLiteral("乙"));
    cds.Append();
    b->SetAsString(QStringLiteral("x"));
    cds.Post();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, b->SetFieldName(QStringLiteral("c"))); // open: fixed
    cds.Close();
    // Allowed once closed, but no column has this name. Opening must then fail and leave the
    // dataset closed, not open with an unbound field.
    b->SetFieldName(QStringLiteral("nosuch"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cds.CreateDataSet());
    QVERIFY(!cds.Active());
    // A deleted field takes itself out of its dataset, so no dangling entry remains in the list.
    delete b;
    QCOMPARE(cds.FieldCount(), 0);
}

void tst_TField::fieldValuesReadsSeveralFields()
{
    QCOMPARE(m_cds->FieldValues(QStringLiteral("i")).toInt(), 7);
    // Several names separated by semicolons give a list in the order of the names, not of the
    // columns. A single name gives the bare value, as above.
    const QVariantList both = m_cds->FieldValues(QStringLiteral("s;i")).toList();
    QCOMPARE(both, (QVariantList{QStringLiteral("12"), 7}));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->FieldValues(QStringLiteral("nosuch")));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->SetFieldValues(QStringLiteral("i"), 1)); // not editing
    m_cds->Edit();
    // The list is matched to the names by position: 1 goes to "i" and 0.5 to "f".
    m_cds->SetFieldValues(QStringLiteral("i;f"), QVariantList{1, 0.5});
    QCOMPARE(m_cds->FieldByName(QStringLiteral("f"))->AsFloat(), 0.5);
}

void tst_TField::emptyDataSetEditInserts()
{
    // Removes the records but leaves the dataset open, which is the state the next call is about.
    m_cds->EmptyDataSet();
    m_cds->Edit(); // nothing to edit: a new record is made instead
    QCOMPARE(m_cds->State(), dsInsert);
    m_cds->FieldByName(QStringLiteral("i"))->SetAsInteger(1);
    m_cds->Post();
    QCOMPARE(m_cds->RecordCount(), 1);
}

void tst_TField::clearFieldsEmptiesWritableFields()
{
    // Set before clearing, so that one field is left that ClearFields has to pass over instead of
    // failing on it.
    m_cds->FieldByName(QStringLiteral("b"))->SetReadOnly(true);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m_cds->ClearFields()); // only while editing
    m_cds->Edit();
    m_cds->ClearFields();
    QVERIFY(m_cds->FieldByName(QStringLiteral("s"))->IsNull());
    QVERIFY(m_cds->FieldByName(QStringLiteral("d"))->IsNull());
    QVERIFY(m_cds->FieldByName(QStringLiteral("b"))->AsBoolean()); // read-only: kept
    m_cds->Post();
    QVERIFY(m_cds->FieldByName(QStringLiteral("i"))->IsNull());
    // Moving a field changes the order of Fields, not the columns.
    TField *d = m_cds->FieldByName(QStringLiteral("d"));
    d->SetIndex(0);
    QCOMPARE(m_cds->Fields()->Fields(0), d);
    // In the order s, i, f, d, b the date is column 4, and it stays so although the field now
    // stands first.
    QCOMPARE(d->FieldNo(), 4);
}


// With LookupCache the values come from the list filled when the dataset opened: a change in the
// lookup dataset shows only after RefreshLookupList, which leaves that dataset where it was.
void tst_TField::lookupCacheServesValuesFromItsList()
{
    TClientDataSet cities;
    fillCities(cities);
    TClientDataSet people;
    addField<TIntegerField>(people, QStringLiteral("city"));
    auto *cityName = addLookupField<TStringField>(people, QStringLiteral("city_name"), &cities, QStringLiteral("city"),
                                                  QStringLiteral("code"), QStringLiteral("title"));
    // Switched on before the dataset opens, so CreateDataSet below fills the list with the three
    // cities.
    cityName->SetLookupCache(true);
    // Filling the list reads through the whole lookup dataset. Standing on the second record
    // beforehand lets the check below show that the position was restored.
    cities.SetRecNo(2);
    people.CreateDataSet();
    QCOMPARE(cityName->LookupList()->count(), 3);
    QCOMPARE(cities.RecNo(), 2);
    people.AppendRecord({3});
    QCOMPARE(cityName->AsString(), QStringLiteral("广州"));

    cities.Last();
    cities.Edit();
    cities.FieldByName(QStringLiteral("title"))->SetAsString(QStringLiteral("深圳"));
    cities.Post();
    // Works the lookup out again for the current record. The old name proves that the value comes
    // from the list and not from the changed dataset.
    people.Refresh();
    QCOMPARE(cityName->AsString(), QStringLiteral("广州")); // still the cached value
    cityName->RefreshLookupList();
    QCOMPARE(cities.RecNo(), 3);
    // The new list is in place, and this makes the current record take its value from it.
    people.Refresh();
    QCOMPARE(cityName->AsString(), QStringLiteral("深圳"));

    // A closed lookup dataset leaves an empty cache, and the field without values.
    cities.Close();
    cityName->RefreshLookupList();
    QCOMPARE(cityName->LookupList()->count(), 0);
    people.Refresh();
    QVERIFY(cityName->IsNull());
}

// Keys of several fields are kept and matched as lists, value by value.
void tst_TField::lookupCacheKeysOfSeveralFields()
{
    TClientDataSet prices;
    prices.FieldDefs()->Add(QStringLiteral("item"), ftInteger);
    prices.FieldDefs()->Add(QStringLiteral("grade"), ftString, 2);
    prices.FieldDefs()->Add(QStringLiteral("price"), ftFloat);
    prices.CreateDataSet();
    prices.AppendRecord({1, QStringLiteral("A"), 10.0});
    prices.AppendRecord({1, QStringLiteral("B"), 8.0});
    // Neither item nor grade is unique alone; 1 and "A" both occur twice. A lookup that compared
    // just one of them would return a wrong price.
    prices.AppendRecord({2, QStringLiteral("A"), 5.0});

    TClientDataSet orders;
    orders.FieldDefs()->Add(QStringLiteral("item"), ftInteger);
    orders.FieldDefs()->Add(QStringLiteral("grade"), ftString, 2);
    // Once a dataset has a persistent field it makes no default ones, so the lookup field alone
    // would leave the key columns without fields. The size 2 matches the column defined above.
    addField<TIntegerField>(orders, QStringLiteral("item"));
    addField<TStringField>(orders, QStringLiteral("grade"))->SetSize(2);
    auto *price = addLookupField<TFloatField>(orders, QStringLiteral("price"), &prices, QStringLiteral("item;grade"),
                                              QStringLiteral("item;grade"), QStringLiteral("price"));
    orders.CreateDataSet();
    orders.AppendRecord({1, QStringLiteral("B")});
    // Read before the cache is on, so the same double key is also tried directly against the
    // lookup dataset.
    QCOMPARE(price->AsFloat(), 8.0);
    price->SetLookupCache(true); // turned on while open: filled at once
    QCOMPARE(price->LookupList()->count(), 3);
    orders.AppendRecord({2, QStringLiteral("A")});
    QCOMPARE(price->AsFloat(), 5.0);
    // Item 2 and grade "B" both exist, but not together, so there is no price.
    orders.AppendRecord({2, QStringLiteral("B")});
    QVERIFY(price->IsNull());
    QCOMPARE(price->LookupList()->ValueOfKey(QVariantList{1, QStringLiteral("A")}).toDouble(), 10.0);
    // A list of one value is not taken as the beginning of a longer key, although two entries
    // start with 1.
    QVERIFY(price->LookupList()->ValueOfKey(QVariantList{1}).isNull());
}

void tst_TField::validCharsNarrowWhatAFieldTakes_data()
{
    // An empty validChars column leaves the field with the rule of its own type; otherwise the
    // given characters take its place. The last two columns list characters to be tried one at a
    // time.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("validChars");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("refused");
    QTest::newRow("text takes anything") << "s" << "" << QStringLiteral("a中-1 ") << "";
    QTest::newRow("integer takes digits and signs") << "i" << "" << "0123456789+-" << ".eA ";
    QTest::newRow("float takes the point and exponent") << "f" << "" << "1.e-E+" << "a,";
    // The set is a replacement and not an addition: the integer field now refuses even digits and
    // signs.
    QTest::newRow("set characters replace the type's") << "i" << "xy" << "xy" << "01+z";
    QTest::newRow("set on text") << "s" << QStringLiteral("是否") << QStringLiteral("是否") << "a ";
}

void tst_TField::validCharsNarrowWhatAFieldTakes()
{
    QFETCH(QString, field);
    QFETCH(QString, validChars);
    QFETCH(QString, accepted);
    QFETCH(QString, refused);
    TField *f = m_cds->FieldByName(field);
    f->SetValidChars(validChars);
    // Single characters are judged, not the text as a whole. "1.e-E+" is no valid number, yet each
    // of its characters may occur in one.
    for (QChar c : accepted)
        QVERIFY2(f->IsValidChar(c), qPrintable(QString(c)));
    for (QChar c : refused)
        QVERIFY2(!f->IsValidChar(c), qPrintable(QString(c)));
    // Setting an empty text takes the restriction away again.
    f->SetValidChars(QString());
    QVERIFY(f->ValidChars().isEmpty());
}

// Aggregate fields have no column: they are kept in AggFields, found by name after the others,
// and never written.
void tst_TField::aggregateFieldsAreListedApart()
{
    TClientDataSet cds;
    cds.FieldDefs()->Add(QStringLiteral("n"), ftInteger);
    auto *n = addField<TIntegerField>(cds, QStringLiteral("n"));
    auto *total = addField<TFloatField>(cds, QStringLiteral("total"), fkAggregate);
    // Added as a data field first, so that changing its kind afterwards has to move it from one
    // list to the other.
    auto *later = addField<TFloatField>(cds, QStringLiteral("later"));
    QCOMPARE(cds.FieldCount(), 2);
    // The move shows in both counts: the ordinary fields go from 2 to 1, and the aggregate fields
    // reach 2.
    later->SetFieldKind(fkAggregate);
    QCOMPARE(cds.FieldCount(), 1);
    QCOMPARE(cds.AggFields()->Count(), 2);
    QCOMPARE(cds.AggFields()->Fields(0), total);
    // The search by name reaches the aggregate list too, and ignores case there as well.
    QCOMPARE(cds.FieldByName(QStringLiteral("TOTAL")), total);
    cds.CreateDataSet();
    cds.AppendRecord({4});
    QCOMPARE(n->AsInteger(), 4);
    QVERIFY(total->IsNull());
    cds.Edit();
    // The dataset is being edited, so the refusal is due to the kind of field and not to the
    // state.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, total->SetAsFloat(1.0));
    cds.Cancel();
    cds.Close();
    // Done after Close, as the field now needs a column again. It returns to the end of the
    // ordinary fields, at index 1 behind "n".
    later->SetFieldKind(fkData);
    QCOMPARE(cds.AggFields()->Count(), 1);
    QCOMPARE(cds.Fields()->Fields(1), later);
    // Deleting an aggregate field must also remove it from AggFields, the list it is kept in.
    delete total;
    QCOMPARE(cds.AggFields()->Count(), 0);
}

QTEST_GUILESS_MAIN(tst_TField)
#include "tst_TField.moc"
