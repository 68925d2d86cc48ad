// The library functions that reach out of an expression into datasets, fields, message boxes,
// INI files, the shell and the process-wide state, as far as the libraries below this one offer
// them (the rest are deferred bodies, see StdFunctions.h).

#include "core/GlobalState.h"
#include "expr/Conversions.h"
#include "expr/StdFunctions.h"
#include "expr/TVLDataField.h"
#include "expr/TVLInterpreter.h"
#include "platform/data/EDatabaseError.h"
#include "platform/data/SourceSum.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/data/TNumericField.h"
#include "platform/os/Shell.h"
#include "platform/text/Codec.h"
#include "platform/text/TIniFile.h"
#include "platform/ui/MessageService.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaProperty>

namespace {

// The field of a field element; any other element is the platform's invalid typecast.
TField *fieldOf(TVLElement &element)
{
    auto *fieldElement = dynamic_cast<TVLDataField *>(&element);
    if (!fieldElement)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    TField *field = fieldElement->Field();
    if (!field)
        VLStdError(QStringLiteral("字段已经不存在"));
    return field;
}

TDataSet *dataSetOf(TVLElement &element)
{
    TField *field = fieldOf(element);
    if (!field->DataSet())
        VLStdError(QStringLiteral("“%1” 没有数据集"), field->FieldName());
    return field->DataSet();
}

QString textArg(const TVLIFunction &f, int index)
{
    return qiv::text::fromAnsi(f.Arg(index).GetAsString());
}

// An INI file name as the private-profile functions resolve it: beside the executable when the
// file is there, else a bare name in the Windows folder, else the name as given.
QString iniPath(const QString &name)
{
    if (QFileInfo(name).isAbsolute())
        return name;
    if (!ExePath.isEmpty() && QFile::exists(ExePath + name))
        return ExePath + name;
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')))
        return AddPathDelimiter(GetWinDir()) + name;
    return name;
}

// What one record adds to a sum: texts count as their leading integer, other kinds as nothing.
double recordValue(TField &field)
{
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

} // namespace

void TFuncResult::Execute()
{
    qiv::expr::stdLibraryState().resultText = Arg(0).GetAsString();
}

double TFuncCount::GetAsFloat()
{
    return dataSetOf(Arg(0))->RecordCount();
}

// Walks every record from the first and comes back to the record it started from, also when a
// record's value fails: the caller's dataset must not be left somewhere else.
double TFuncSum::GetAsFloat()
{
    TField *field = fieldOf(Arg(0));
    TDataSet *dataSet = dataSetOf(Arg(0));
    // A database sums its own column without the cursor moving (a grid's footer runs this at
    // every paint).
    if (const std::optional<double> total = qiv::data::sourceSum(field))
        return qiv::expr::checkedFloat(*total);
    TBookmark bookmark = dataSet->GetBookmark();
    const auto goBack = [&] {
        if (!bookmark.isEmpty())
            dataSet->GotoBookmark(bookmark);
        dataSet->FreeBookmark(bookmark);
    };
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

bool TFuncIsNull::GetAsBoolean()
{
    CheckArgClasses({&TVLIFunction::isInstance<TVLDataField>});
    return fieldOf(Arg(0))->IsNull();
}

void TFuncSetRange::Execute()
{
    TField *field = fieldOf(Arg(0));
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
    fieldOf(Arg(0))->SetEditMask(mask);
}

void TFuncSetFieldProp::Execute()
{
    const QVariant value = Arg(2).GetAsVariant();
    const QByteArray name = Arg(1).GetAsString();
    TField *field = fieldOf(Arg(0));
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
        fieldOf(Arg(1))->FocusControl();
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

void TDeleteExec::Execute()
{
    const QString file = textArg(*this, 0);
    if (QFile::exists(file))
        QFile::remove(file);
}

// Runs the code once per counter value, each time as a program of its own that declares I and
// sees the field's dataset.
void TFuncForTo::Execute()
{
    TDataSet *dataSet = dataSetOf(Arg(0));
    const int start = qiv::expr::strToInt(Arg(1).GetAsString());
    const int last = Arg(2).GetAsInteger();
    const QByteArray code = Arg(3).GetAsString();
    if (code.isEmpty())
        return;
    for (qint64 n = start; n <= last; ++n) {
        TVLInterpreter program;
        program.AddDataset(dataSet);
        program.CompileBuf("var I: Integer; begin I :=" + QByteArray::number(n) + "; " + code + "end;");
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
    dataSetOf(Arg(0))->Insert();
}

void TFuncLast::Execute()
{
    dataSetOf(Arg(0))->Last();
}

void TFuncDataSetCancel::Execute()
{
    dataSetOf(Arg(0))->Cancel();
}

void TFuncFilterTbl::Execute()
{
    TDataSet *dataSet = dataSetOf(Arg(0));
    const QString filter = textArg(*this, 1);
    dataSet->SetFiltered(false);
    dataSet->SetFilter(filter);
    dataSet->SetFiltered(true);
}

bool TFuncIsLocalUse::GetAsBoolean()
{
    return IsLocalUse;
}

QByteArray TFuncGetNSRSBH::GetAsString()
{
    return qiv::text::toAnsi(NSRSBH);
}

double TFuncGetCurUID::GetAsFloat()
{
    return qiv::expr::stdLibraryState().currentUserId;
}

double TFuncGetCurGroupUID::GetAsFloat()
{
    return qiv::expr::stdLibraryState().currentUserId;
}
