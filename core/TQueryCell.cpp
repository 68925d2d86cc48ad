#include "core/TQueryCell.h"

#include "core/ExpressionHost.h"
#include "core/GlobalState.h"
#include "core/QueryDialogHost.h"
#include "core/RequiredHook.h"
#include "core/SqlDesignHost.h"
#include "core/TADOCellTable.h"
#include "core/TEvent.h"
#include "core/TextUtils.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TADOQuery.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TParameters.h"
#include "platform/data/TParams.h"
#include "platform/data/TQuery.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/TReader.h"
#include "platform/vcl/TWriter.h"

#include <QtCore/QMetaEnum>

namespace {

// The query of either road, seen through what the cell needs: its lines and its parameters'
// types and values by position.
class QueryAccess
{
public:
    explicit QueryAccess(TDataSet *dataSet)
        : m_bde(qobject_cast<TQuery *>(dataSet)), m_ado(qobject_cast<TADOQuery *>(dataSet))
    {
    }

    QStringList sql() const { return m_bde ? m_bde->SQL() : m_ado ? m_ado->SQL() : QStringList(); }
    void setSql(const QStringList &lines)
    {
        if (m_bde)
            m_bde->SetSQL(lines);
        else if (m_ado)
            m_ado->SetSQL(lines);
    }
    int paramCount() const { return m_bde ? m_bde->Params()->Count() : m_ado ? m_ado->Parameters()->Count() : 0; }
    // Raises for a position the query has no parameter at.
    template <class F>
    auto visit(int i, F f) const
    {
        if (i < 0 || i >= paramCount())
            throw EDatabaseError(QStringLiteral("参数索引越界: %1").arg(i));
        return m_bde ? f(m_bde->Params()->Items(i)) : f(m_ado->Parameters()->Items(i));
    }

    TFieldType dataType(int i) const { return visit(i, [](auto *p) { return p->DataType(); }); }
    QString name(int i) const { return visit(i, [](auto *p) { return p->Name(); }); }
    void setValue(int i, const QVariant &value) const
    {
        visit(i, [&](auto *p) {
            p->SetValue(value);
            return 0;
        });
    }
    void setDataType(int i, TFieldType type) const
    {
        visit(i, [&](auto *p) {
            p->SetDataType(type);
            return 0;
        });
    }
    QVariant value(int i) const { return visit(i, [](auto *p) { return p->Value(); }); }
    void set(int i, TFieldType type, const QVariant &value) const
    {
        visit(i, [&](auto *p) {
            p->SetDataType(type);
            p->SetValue(value);
            return 0;
        });
    }

private:
    TQuery *m_bde;
    TADOQuery *m_ado;
};

// A parameter's value as the stream keeps it; a value that cannot be read as text is empty.
QString valueText(const QVariant &value)
{
    if (value.isNull() || !value.canConvert<QString>())
        return QString();
    return value.toString();
}

} // namespace

TQueryCell::TQueryCell(QObject *parent) : TCustomDBCell(parent) {}

TQueryCell::~TQueryCell() = default;

TDataSet *TQueryCell::CreateDataset()
{
    // A plain query: the result is read-only and raises no script events.
    TDataSet *dataSet = nullptr;
    if (appDatabases().UseADO) {
        auto *query = new TADOQuery(this);
        query->SetConnectionString(qiv::core::platformConnectionString());
        dataSet = query;
    } else {
        dataSet = new TQuery(this);
    }
    dataSet->setObjectName(QLatin1String(kDatasetName));
    return dataSet;
}

TQuery *TQueryCell::QUERY()
{
    return qobject_cast<TQuery *>(DATASET());
}

QStringList TQueryCell::SQLLines()
{
    return QueryAccess(DATASET()).sql();
}

QString TQueryCell::SQLText()
{
    QString text;
    for (const QString &line : SQLLines())
        text += line + QLatin1String("\r\n");
    return text;
}

int TQueryCell::ParamCount()
{
    return QueryAccess(DATASET()).paramCount();
}

void TQueryCell::InitBuildData()
{
    m_buildData = QByteArray();
}

void TQueryCell::PrepareQuery()
{
    if (m_manualSql || !SQLText().isEmpty())
        return;
    if (const auto &build = qiv::core::sqlDesignHost().buildSQL)
        SetSQLText(build(*this));
}

void TQueryCell::SetSQLText(const QStringList &AList)
{
    QueryAccess query(DATASET());
    if (AList == query.sql())
        return;
    if (appDatabases().UseADO) {
        if (query.paramCount() > 0 && query.sql().isEmpty())
            return;
        query.setSql(AList);
        return;
    }
    // The values the user gave stay with the parameters by position, whatever their new names.
    QList<QPair<TFieldType, QVariant>> kept;
    for (int i = 0; i < query.paramCount(); ++i)
        kept.append({query.dataType(i), query.value(i)});
    query.setSql(AList);
    for (int i = 0; i < kept.size() && i < query.paramCount(); ++i)
        query.set(i, kept[i].first, kept[i].second);
}

QString TQueryCell::GetCommandStr()
{
    const QString text = SQLText().trimmed();
    return text.startsWith(QLatin1Char(':')) ? text : QString();
}

void TQueryCell::Reset()
{
    FreeFields();
    if (!m_manualSql)
        QueryAccess(DATASET()).setSql({});
}

void TQueryCell::ParamChanged()
{
    if (ONPARAMCHANGED)
        ONPARAMCHANGED(this);
}

void TQueryCell::OpenDict(TDataSet *ADict)
{
    // The dictionary of a query lives under its dataset name; a query without one has none.
    if (!GetDataSetName().isEmpty())
        TCustomDBCell::OpenDict(ADict);
}

void TQueryCell::OpenDataset()
{
    TDataSet *dataSet = DATASET();
    if (!dataSet)
        return;
    try {
        dataSet->Open();
    } catch (const std::exception &e) {
        const EDatabaseError refused(QStringLiteral("查询没能执行：") + QString::fromUtf8(e.what()));
        if (m_openErrorsRaised)
            throw refused;
        qiv::ui::showException(nullptr, refused);
    }
    if (m_dataFiltered)
        if (const auto &find = qiv::core::queryDialogHost().showFindDialog)
            find(dataSet, 2, m_designSkinEngine);
}

TDBTemplateClass TQueryCell::GetFormClass()
{
    return FindFormClass(QLatin1String(kResultFormClass));
}

int TQueryCell::runQueryDesigner(TSeSkinEngine *ASkinEngine)
{
    m_designSkinEngine = ASkinEngine;
    const auto &designer = qiv::core::required(qiv::core::sqlDesignHost().executeQueryDesigner,
                                               "SqlDesignHost::executeQueryDesigner");
    return designer(*this, ASkinEngine);
}

bool TQueryCell::Design(TSeSkinEngine *ASkinEngine)
{
    const QString report = REPORTFILE();
    const int result = runQueryDesigner(ASkinEngine);
    return result == 1 || REPORTFILE() != report;
}

QWidget *TQueryCell::RunForm(const QString &ACaption, TSeSkinEngine *ASkinEngine, bool AShowForm)
{
    const QString command = GetCommandStr();
    if (command.isEmpty())
        return TCustomDBCell::RunForm(ACaption, ASkinEngine, AShowForm);
    const QByteArray text = qiv::text::cutAnsi(qiv::text::toAnsi(command.mid(1)), kMaxCommandBytes);
    if (const auto &evaluate = qiv::core::expressionHost().evaluate) {
        try {
            evaluate(text);
        } catch (const std::exception &e) {
            qiv::ui::showException(nullptr, e);
        }
    }
    return nullptr;
}

void TQueryCell::closeMadeDataset()
{
    if (DATASOURCE()->DataSet())
        CloseDataset();
}

bool TQueryCell::prepareToRun()
{
    PrepareQuery();
    return !SQLText().isEmpty() && askParams();
}

QVariant TQueryCell::paramValue(int index)
{
    return QueryAccess(DATASET()).value(index);
}

QString TQueryCell::paramName(int index)
{
    return QueryAccess(DATASET()).name(index);
}

TFieldType TQueryCell::paramDataType(int index)
{
    return QueryAccess(DATASET()).dataType(index);
}

void TQueryCell::setParamValue(int index, const QVariant &value)
{
    QueryAccess(DATASET()).setValue(index, value);
}

void TQueryCell::setParamDataType(int index, TFieldType type)
{
    QueryAccess(DATASET()).setDataType(index, type);
}

bool TQueryCell::askParams()
{
    if (ParamCount() == 0)
        return true;
    const auto &edit = qiv::core::queryDialogHost().editParams;
    return !edit || edit(*this);
}

void TQueryCell::Store(TWriter &AWriter)
{
    TCustomDBCell::Store(AWriter);
    storeQueryPart(AWriter);
    // What the event editor gave the node is kept after the query part. A cell without events
    // writes nothing there, so its stream stays as query streams always were.
    if (EVENTS() && EVENTS()->Count() > 0)
        TEventList::StoreBlock(AWriter, EVENTS());
}

void TQueryCell::storeQueryPart(TWriter &AWriter)
{
    AWriter.WriteBoolean(m_dataFiltered);
    AWriter.WriteBoolean(m_manualSql);
    const QByteArray body = m_manualSql ? qiv::text::toAnsi(SQLText()) : BUILDDATA();
    AWriter.WriteInteger(body.size());
    if (!body.isEmpty())
        AWriter.Write(body.constData(), body.size());
    QueryAccess query(DATASET());
    const int count = query.paramCount();
    AWriter.WriteInteger(count);
    for (int i = 0; i < count; ++i) {
        AWriter.WriteChar(char(query.dataType(i)));
        AWriter.WriteString(valueText(query.value(i)));
    }
    AWriter.WriteString(m_memo);
}

void TQueryCell::Load(TReader &AReader)
{
    TCustomDBCell::Load(AReader);
    loadQueryPart(AReader);
    // Events follow only where some were stored; a stream that ends here, or goes on with
    // something else (the node stream of a tree), has none.
    if (AReader.atEnd())
        return;
    const qint64 beforeEvents = AReader.Position();
    try {
        if (AReader.NextValue() == vaTrue)
            if (TEventList *events = TEventList::LoadBlock(AReader, this))
                setEvents(events);
    } catch (const EReadError &) {
        AReader.SetPosition(beforeEvents);
    }
}

void TQueryCell::loadQueryPart(TReader &AReader)
{
    m_dataFiltered = AReader.ReadBoolean();
    m_manualSql = AReader.ReadBoolean();
    const int size = AReader.ReadInteger();
    if (m_manualSql) {
        QueryAccess(DATASET()).setSql(qiv::core::linesOf(qiv::text::fromAnsi(AReader.readBytes(size))));
    } else if (size > 0) {
        InitBuildData();
        m_buildData = AReader.readBytes(size);
    }
    const int count = AReader.ReadInteger();
    if (count > 0)
        PrepareQuery();
    // A stored parameter that cannot be applied (more entries than the query has, a type this
    // program does not know) ends the applying; the rest of the entries are still read, so the
    // description is read from its own place.
    const QMetaEnum types = QMetaEnum::fromType<TFieldType>();
    QueryAccess query(DATASET());
    bool applying = true;
    for (int i = 0; i < count; ++i) {
        const int type = static_cast<unsigned char>(AReader.ReadChar());
        const QString text = AReader.ReadString();
        if (!applying)
            continue;
        try {
            if (!types.valueToKey(type))
                throw EDatabaseError(QStringLiteral("未知的数据类型: %1").arg(type));
            // An empty text is a value that could not be read when it was stored: no value.
            query.set(i, TFieldType(type), text.isEmpty() ? QVariant() : QVariant(text));
        } catch (const std::exception &) {
            applying = false;
        }
    }
    const QString memo = AReader.ReadString();
    if (!memo.isEmpty())
        m_memo = memo;
}
