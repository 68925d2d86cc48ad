#include "core/CellEventPolicy.h"

#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"

#include "platform/data/EDatabaseError.h"
#include "platform/data/TDataSet.h"
#include "platform/ui/MessageService.h"

namespace qiv::core {

using qiv::data::DataSetEvent;

CellEventPolicy::Kind CellEventPolicy::kindOf(Variant variant, DataSetEvent event)
{
    const bool query = variant == EngineQuery;
    switch (event) {
    case DataSetEvent::BeforeOpen:
    case DataSetEvent::BeforeEdit:
    case DataSetEvent::BeforeDelete:
        return Aborting;
    case DataSetEvent::BeforeInsert:
        return query ? Aborting : Plain;
    case DataSetEvent::BeforePost:
        return Raising;
    case DataSetEvent::OnCalcFields:
    case DataSetEvent::OnNewRecord:
        return query ? Plain : Aborting;
    case DataSetEvent::BeforeRefresh:
        return query ? RefreshOwner : Plain;
    case DataSetEvent::BeforeScroll:
    case DataSetEvent::OnDeleteError:
    case DataSetEvent::OnEditError:
    case DataSetEvent::OnPostError:
    case DataSetEvent::OnFilterRecord:
        return None;
    default:
        return Plain;
    }
}

QString CellEventPolicy::fieldChangeSuffix(Variant variant)
{
    return variant == EngineQuery ? QStringLiteral("@字段值改变(Query)") : QStringLiteral("@字段值改变");
}

void CellEventPolicy::run(TCustomDBCell *cell, const QString &name, Kind kind)
{
    if (kind == None)
        return;
    // A plain event only tells: it may wait for the form's controls. The others decide whether
    // their operation goes on, so they run now.
    if (kind == Plain && cell && cell->holdsDataSetEvent(name))
        return;
    if (cell)
        cell->ExecuteEvent(name);
    // A deferred error counts wherever it was set: in this event's script or in an earlier one
    // that nothing has tested since. That is how a script hands an error to the next step.
    switch (kind) {
    case Aborting:
        abortIfPending();
        break;
    case Raising:
        // Left set for the post that ends with it; where nothing may be raised it is told now.
        if (inTeardown())
            abortIfPending();
        else if (appRuntime().PendingScriptError)
            throw EDatabaseError(appRuntime().PendingScriptErrorText);
        break;
    default:
        break;
    }
}

void CellEventPolicy::abortIfPending()
{
    if (!appRuntime().PendingScriptError)
        return;
    const QString text = appRuntime().PendingScriptErrorText;
    appRuntime().PendingScriptError = false;
    appRuntime().PendingScriptErrorText.clear();
    qiv::ui::messageBox(nullptr, QStringLiteral("cell.scriptError"), text, QString());
    // Raised from a destructor the exception would end the program: the closing that met the
    // error goes on, the user has been told.
    if (inTeardown())
        return;
    throw EDatabaseError(text);
}

bool CellEventPolicy::inTeardown()
{
    return s_teardownDepth > 0 || std::uncaught_exceptions() > 0;
}

void endWithoutRaising(const std::function<void()> &f)
{
    const CellEventPolicy::TeardownScope teardown;
    try {
        f();
    } catch (const std::exception &e) {
        qiv::ui::showException(nullptr, e);
    } catch (...) {
        qiv::ui::showException(nullptr, QStringLiteral("未知错误"));
    }
}

void CellEventPolicy::postFailed(const std::exception &e)
{
    if (appRuntime().PendingScriptError) {
        appRuntime().PendingScriptError = false;
        appRuntime().PendingScriptErrorText.clear();
    }
    qiv::ui::showException(nullptr, e);
}

void CellEventPolicy::abortSilently()
{
    throw EAbort(QStringLiteral("Operation aborted"));
}

void CellEventPolicy::refreshOwnerDataset(TCustomDBCell *cell)
{
    TDataSet *ds = cell ? cell->DATASET() : nullptr;
    if (!ds)
        return;
    const TBookmark mark = ds->Active() ? ds->GetBookmark() : TBookmark();
    ds->Close();
    ds->Open();
    try {
        if (!mark.isEmpty() && ds->BookmarkValid(mark)) {
            ds->GotoBookmark(mark);
            return;
        }
    } catch (const std::exception &) {
    }
    ds->First();
}

} // namespace qiv::core
