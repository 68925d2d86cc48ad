// The library functions that reach out of an expression into datasets, fields, message boxes,
// INI files, the shell, the run forms' published cells and the process-wide state.

#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/LoggedInUser.h"
#include "core/TCustomDBCell.h"
#include "core/TDBTemplate.h"
#include "expr/Conversions.h"
#include "expr/StdFunctionArgs.h"
#include "expr/StdFunctionHost.h"
#include "expr/StdFunctions.h"
#include "expr/TVLDataField.h"
#include "expr/TVLInterpreter.h"
#include "platform/data/ControlsGuard.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SourceSum.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TFields.h"
#include "platform/data/TNumericField.h"
#include "platform/data/TQuery.h"
#include "platform/data/TTable.h"
#include "platform/os/Shell.h"
#include "platform/text/Codec.h"
#include "platform/text/NativeRecursion.h"
#include "platform/text/RegularFile.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>
#include <QtCore/QScopeGuard>

#include <optional>

namespace {

using qiv::expr::dataSetArg;
using qiv::expr::fieldArg;
using qiv::expr::textArg;

// An INI file name as the private-profile functions resolve it: beside the executable when the
// file is there, else a bare name in the Windows folder, else the name as given.
QString iniPath(const QString &name)
{
    if (QFileInfo(name).isAbsolute())
        return name;
    if (!appPaths().ExePath.isEmpty() && QFile::exists(appPaths().ExePath + name))
        return appPaths().ExePath + name;
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
        return AddPathDelimiter(GetWinDir()) + name;
    return name;
}

// What one record adds to a sum: texts count as their integer, other kinds as nothing. An empty
// cell adds nothing, whatever the column's kind: a footer total must not fail on a blank row.
double recordValue(TField &field)
{
    if (field.IsNull())
        return 0;
    switch (field.DataType()) {
    case ftString:
        return qiv::expr::strToInt(qiv::text::toAnsi(field.AsString()));
    case ftSmallint:
    case ftInteger:
    case ftWord:
        return field.AsInteger();
    case ftFloat:
        return field.AsFloat();
    case ftCurrency:
        return field.AsCurrency();
    default:
        return 0;
    }
}

// The values of the fields in the record beside the one being inserted: the last record when the
// new one goes to the end, otherwise the record it is inserted before; nothing when there is none.
// The record is read the way a grid paints a row, so the dataset does not move.
std::optional<QVariantList> neighbourValues(TDataSet &dataSet, const QList<TField *> &fields)
{
    TDataSource source;
    source.SetDataSet(&dataSet);
    // A window that starts at the first row shows every row at its own index.
    TDataLink rows;
    rows.SetBufferCount(1 << 30);
    rows.SetDataSource(&source);
    const int at = rows.ActiveRecord();
    const int neighbour = at >= dataSet.RecordCount() ? at - 1 : at + 1;
    if (neighbour < 0)
        return std::nullopt;
    rows.SetActiveRecord(neighbour);
    const auto back = qScopeGuard([&] { rows.SetActiveRecord(at); });
    QVariantList values;
    for (TField *field : fields)
        values.append(field->AsVariant());
    return values;
}

} // namespace

void TFuncResult::Execute()
{
    qiv::expr::stdLibraryState().resultText = Arg(0).GetAsString();
}

double TFuncCount::GetAsFloat()
{
    return dataSetArg(Arg(0))->RecordCount();
}

// Walks every record from the first and comes back to the record it started from, also when a
// record's value fails: the caller's dataset must not be left somewhere else. The bound controls
// (a grid whose footer asks) stay where they are during the walk.
double TFuncSum::GetAsFloat()
{
    TField *field = fieldArg(Arg(0));
    TDataSet *dataSet = dataSetArg(Arg(0));
    // A database sums its own column without the cursor moving (a grid's footer runs this at
    // every paint).
    if (const std::optional<double> total = qiv::data::sourceSum(field))
        return qiv::expr::checkedFloat(*total);
    qiv::data::ControlsGuard quiet(*dataSet);
    // Back to the record and to the ends it stood at, which the record buttons show.
    const TDataSet::CursorPlace place = dataSet->cursorPlace();
    const auto goBack = [&] { dataSet->returnTo(place); };
    double sum = 0;
    try {
        dataSet->First();
        while (!dataSet->Eof()) {
            sum += recordValue(*field);
            dataSet->Next();
        }
    } catch (...) {
        // The first error is the one to report; a failure to go back must not replace it.
        try {
            goBack();
        } catch (...) {
        }
        throw;
    }
    goBack();
    return qiv::expr::checkedFloat(sum);
}

// The condition of the current grid's rows: a table's filter, or what follows the first "where" of
// a query's SQL (lower-cased, every line ended by a line break); other datasets have none.
QByteArray TFuncFilter::GetAsString()
{
    TDataSet *dataSet = qiv::expr::stdLibraryState().filterDataSet;
    if (auto *table = qobject_cast<TTable *>(dataSet))
        return qiv::text::toAnsi(table->Filter());
    auto *query = qobject_cast<TQuery *>(dataSet);
    if (!query)
        return QByteArray();
    QByteArray sql;
    for (const QString &line : query->SQL())
        sql += qiv::text::toAnsi(line) + "\r\n";
    sql = sql.toLower();
    const qsizetype where = sql.indexOf("where");
    return where < 0 ? QByteArray() : sql.mid(where + 5);
}

// Copies into the record being inserted the values of its neighbour: the last record when the new
// one goes to the end, otherwise the record it is inserted before. Blobs and blank values are not
// copied; with only field arguments, just those fields are.
void TInheriteData::Execute()
{
    if (ArgCount() == 0)
        return;
    TDataSet *dataSet = dataSetArg(Arg(0));
    if (dataSet->State() != dsInsert)
        return;
    QList<TField *> fields;
    if (ArgCount() == 1 || dynamic_cast<TVLDataField *>(GetArg(1))) {
        for (int i = 0; i < ArgCount(); ++i)
            fields.append(fieldArg(Arg(i)));
    } else {
        fields = dataSet->Fields()->list();
    }
    fields.removeIf([&](const TField *field) {
        return field->IsBlob() || field->FieldKind() != fkData || field->DataSet() != dataSet;
    });
    const std::optional<QVariantList> values = neighbourValues(*dataSet, fields);
    if (!values)
        return;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!qiv::expr::variantIsNull(values->at(i)))
            fields[i]->SetAsVariant(values->at(i));
    }
}

bool TFuncIsNull::GetAsBoolean()
{
    CheckArgClasses({&TVLIFunction::isInstance<TVLDataField>});
    return fieldArg(Arg(0))->IsNull();
}

void TFuncSetRange::Execute()
{
    TField *field = fieldArg(Arg(0));
    if (auto *f = qobject_cast<TFloatField *>(field)) {
        f->SetMinValue(Arg(1).GetAsFloat());
        f->SetMaxValue(Arg(2).GetAsFloat());
    } else if (auto *i = qobject_cast<TIntegerField *>(field)) {
        i->SetMinValue(Arg(1).GetAsInteger());
        i->SetMaxValue(Arg(2).GetAsInteger());
    } else if (auto *b = qobject_cast<TBCDField *>(field)) {
        // Currency values: four decimals.
        b->SetMinValue(std::nearbyint(Arg(1).GetAsFloat() * 10000) / 10000);
        b->SetMaxValue(std::nearbyint(Arg(2).GetAsFloat() * 10000) / 10000);
    }
}

void TFuncSetMask::Execute()
{
    const QString mask = textArg(*this, 1);
    fieldArg(Arg(0))->SetEditMask(mask);
}

void TFuncSetFieldProp::Execute()
{
    const QVariant value = Arg(2).GetAsVariant();
    const QByteArray name = Arg(1).GetAsString();
    TField *field = fieldArg(Arg(0));
    const QMetaObject *meta = field->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        QMetaProperty property = meta->property(i);
        if (qstricmp(property.name(), name.constData()) != 0)
            continue;
        QVariant converted;
        if (property.isEnumType() || property.typeId() == QMetaType::Int || property.typeId() == QMetaType::Bool
            || property.typeId() == QMetaType::QChar)
            converted = qiv::expr::variantToInteger(value);
        else if (property.typeId() == QMetaType::Double || property.typeId() == QMetaType::Float)
            converted = qiv::expr::variantToFloat(value);
        else if (property.typeId() == QMetaType::QString)
            converted = qiv::text::fromAnsi(qiv::expr::variantToText(value));
        else
            return;
        if (property.typeId() == QMetaType::Bool)
            converted = converted.toInt() != 0;
        property.write(field, converted);
        return;
    }
    VLStdError(QStringLiteral("字段“%1”没有属性“%2”"), field->FieldName(), name);
}

void TFuncMessage::Execute()
{
    qiv::ui::messageBox(nullptr, QStringLiteral("expr.message"), textArg(*this, 0), QString(),
                        qiv::ui::Buttons::Ok, qiv::ui::Icon::Information);
}

bool TConfirmation::GetAsBoolean()
{
    CheckArgTypes({dtString});
    return qiv::ui::messageBox(nullptr, QStringLiteral("expr.confirm"), textArg(*this, 0), QString(),
                               qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question)
           == qiv::ui::IDYES;
}

void TError::Execute()
{
    CheckArgTypes({dtString});
    throw EDatabaseError(textArg(*this, 0));
}

void TDataError::Execute()
{
    CheckArgTypes({dtString});
    const QString message = textArg(*this, 0);
    if (ArgCount() > 1)
        fieldArg(Arg(1))->FocusControl();
    throw EDatabaseError(message);
}

QByteArray TFuncReadIniString::GetAsString()
{
    const QString file = iniPath(textArg(*this, 0));
    const QString section = textArg(*this, 1);
    const QString key = textArg(*this, 2);
    const QByteArray defaultValue = Arg(3).GetAsString();
    // The platform reads into a buffer of 256 bytes.
    const QByteArray value = qiv::text::cutAnsi(qiv::text::toAnsi(TIniFile(file).ReadString(section, key, QString())), 255);
    return value.isEmpty() ? defaultValue : value;
}

void TFuncWriteIniString::Execute()
{
    const QString file = iniPath(textArg(*this, 0));
    const QString section = textArg(*this, 1);
    const QString key = textArg(*this, 2);
    const QString value = textArg(*this, 3);
    try {
        TIniFile(file).WriteString(section, key, value);
    } catch (const EIniFileException &) {
        // The platform's profile write reports nothing; neither does the function.
    }
}

void TFuncExec::Execute()
{
    const QString file = textArg(*this, 0);
    const QString parameters = ArgCount() > 1 ? textArg(*this, 1) : QString();
    qiv::os::shellExecute(QStringLiteral("open"), file, parameters);
}

// The name goes, never what a link there points at, nor anything through a link in its folders
// beneath the data folder.
void TDeleteExec::Execute()
{
    qiv::text::removeFile(textArg(*this, 0));
}

// Runs the code once per counter value, each time as a program of its own that declares I and
// sees the field's dataset.
void TFuncForTo::Execute()
{
    TDataSet *dataSet = dataSetArg(Arg(0));
    const int start = qiv::expr::strToInt(Arg(1).GetAsString());
    const int last = Arg(2).GetAsInteger();
    const QByteArray code = Arg(3).GetAsString();
    if (code.isEmpty())
        return;
    // Each program may run a ForTo of its own: counted with the other native calls that nest.
    const qiv::text::NativeRecursion nested([] { return QStringLiteral("ForTo"); });
    for (qint64 n = start; n <= last; ++n) {
        TVLInterpreter program;
        program.AddDataset(dataSet);
        // The blank ends a last statement written without its semicolon, which would otherwise run
        // into the closing "end".
        program.CompileBuf("var I: Integer; begin I :=" + QByteArray::number(n) + "; " + code + " end;");
        program.Run();
        program.RemoveDataset(dataSet);
    }
}

void TFuncFor::Execute()
{
    const int from = Arg(0).GetAsInteger();
    const int to = Arg(1).GetAsInteger();
    for (qint64 n = from; n <= to; ++n) {
        for (int i = 2; i < ArgCount(); ++i)
            Arg(i).GetAsString();
    }
}

void TFunAutoInsertRecord::Execute()
{
    dataSetArg(Arg(0))->Insert();
}

void TFuncLast::Execute()
{
    dataSetArg(Arg(0))->Last();
}

void TFuncDataSetCancel::Execute()
{
    dataSetArg(Arg(0))->Cancel();
}

void TFuncFilterTbl::Execute()
{
    TDataSet *dataSet = dataSetArg(Arg(0));
    const QString filter = textArg(*this, 1);
    dataSet->SetFiltered(false);
    dataSet->SetFilter(filter);
    dataSet->SetFiltered(true);
}

bool TFuncIsLocalUse::GetAsBoolean()
{
    return appSettings().IsLocalUse;
}

QByteArray TFuncGetNSRSBH::GetAsString()
{
    return qiv::text::toAnsi(scriptShared().NSRSBH);
}

double TFuncGetCurUID::GetAsFloat()
{
    return qiv::core::loggedInUserId();
}

double TFuncGetCurGroupUID::GetAsFloat()
{
    return qiv::core::loggedInUserId();
}

QByteArray Tcurks::GetAsString()
{
    return qiv::text::toAnsi(qiv::expr::stdFunctionHost().currentUserName());
}

double TFuncGetCellID::GetAsFloat()
{
    return qiv::expr::stdFunctionHost().lastRunNodeId();
}

// The next query parameter dialog keeps its values without asking; the dialog sets the switch back.
void TFuncShowParam::Execute()
{
    AskQueryParams = false;
}

void TFuncRefreshDataSet::Execute()
{
    TCustomDBCell *cell = qiv::expr::stdLibraryState().currentDetailCell;
    if (cell && cell->DATASET())
        cell->DATASET()->Refresh();
}

// Moves the data-entry form's dataset to the first record whose field of the same name holds the
// argument field's current value.
void TFuncRecordLocate::Execute()
{
    TField *field = fieldArg(Arg(0));
    const QString name = field->FieldName();
    const QVariant value = field->AsVariant();
    TCustomDBCell *cell = qiv::core::currentCell().cell();
    if (!cell || !cell->DATASET())
        VLStdError(QStringLiteral("没有正在显示的录入窗体，不能定位记录"));
    TDataSet *dataSet = cell->DATASET();
    dataSet->FieldByName(name);
    if (const auto &locate = qiv::expr::stdLibraryState().locateRecord)
        locate(dataSet, name, value);
    else
        dataSet->Locate(name, value, {});
}
