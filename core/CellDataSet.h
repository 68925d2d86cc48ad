#pragma once

#include "core/CellEventPolicy.h"
#include "core/CurrentCell.h"
#include "core/GlobalState.h"
#include "core/TCustomDBCell.h"

#include "platform/data/DataSetEvents.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

#include <QtCore/QPointer>

namespace qiv::core {

// The part the four cell datasets share, over their dataset class: every dataset event runs the
// owner cell's event named after the dataset and the event, with the policy of the variant
// (whether a deferred script error aborts, raises or waits), and Post raises the new-record events
// around the write.
template <class Base>
class CellDataSet : public Base
{
public:
    explicit CellDataSet(CellEventPolicy::Variant variant, QObject *AOwner) : Base(AOwner), m_variant(variant) {}

    TCustomDBCell *OwnerCell() const { return m_ownerCell; }
    void SetOwnerCell(TCustomDBCell *Value) { m_ownerCell = Value; }

    TDataSetNotifyEvent BEFOREPOSTNEW;
    TDataSetNotifyEvent AFTERPOSTNEW;

    void Post() override
    {
        const bool inserting = this->State() == dsInsert;
        try {
            if (inserting)
                DoBeforePostNew();
            Base::Post();
            if (inserting)
                DoAfterPostNew();
        } catch (const std::exception &e) {
            // The error is shown here once; a record that was not written stays in its edit or
            // insert state with every value, and the caller learns that the post failed.
            CellEventPolicy::postFailed(e);
            if (this->State() == dsEdit || this->State() == dsInsert)
                CellEventPolicy::abortSilently();
        }
    }

    virtual void DoBeforePostNew()
    {
        if (BEFOREPOSTNEW)
            BEFOREPOSTNEW(this);
        fire(QStringLiteral(".BeforePostNew"), CellEventPolicy::Raising);
    }

    virtual void DoAfterPostNew()
    {
        if (AFTERPOSTNEW)
            AFTERPOSTNEW(this);
        fire(QStringLiteral(".AfterPostNew"), CellEventPolicy::Plain);
    }

protected:
#define QIV_CELL_HOOK_Notify(name)                                                              \
    void Do##name() override                                                                    \
    {                                                                                           \
        route(qiv::data::DataSetEvent::name, [this] { Base::Do##name(); });                     \
    }
#define QIV_CELL_HOOK_Error(name)
#define QIV_CELL_HOOK_Filter(name)
#define QIV_CELL_HOOK(name, kind) QIV_CELL_HOOK_##kind(name)
    QIV_DATASET_EVENTS(QIV_CELL_HOOK)
#undef QIV_CELL_HOOK
#undef QIV_CELL_HOOK_Notify
#undef QIV_CELL_HOOK_Error
#undef QIV_CELL_HOOK_Filter

    void DataEvent(TDataEvent Event, qintptr Info) override
    {
        Base::DataEvent(Event, Info);
        if (Event == deFieldChange && Info) {
            const auto *field = reinterpret_cast<const TField *>(Info);
            if (!field->FieldName().isEmpty())
                fire(field->FieldName() + CellEventPolicy::fieldChangeSuffix(m_variant), CellEventPolicy::Plain,
                     false);
        }
        // Every data event tests the deferred error, whichever script set it.
        CellEventPolicy::abortIfPending();
    }

    // Runs the event of that suffix (or of that whole name) with a policy.
    void fire(const QString &suffixOrName, CellEventPolicy::Kind kind, bool prefixed = true)
    {
        const QString name = prefixed ? this->objectName() + suffixOrName : suffixOrName;
        CellEventPolicy::run(m_ownerCell, name, kind);
    }

    void DoValidateEvent() { fire(QStringLiteral(".OnValidate"), CellEventPolicy::Plain); }

private:
    template <class Inherited>
    void route(qiv::data::DataSetEvent event, Inherited inherited)
    {
        const CellEventPolicy::Kind kind = CellEventPolicy::kindOf(m_variant, event);
        if (event == qiv::data::DataSetEvent::BeforeOpen && !m_ownerCell)
            m_ownerCell = qiv::core::currentCell().cell();
        if (kind == CellEventPolicy::RefreshOwner) {
            CellEventPolicy::refreshOwnerDataset(m_ownerCell);
            return;
        }
        inherited();
        if (kind == CellEventPolicy::None)
            return;
        fire(QLatin1Char('.') + qiv::data::dataSetEventName(event), kind);
        if (event == qiv::data::DataSetEvent::AfterDelete && m_variant == CellEventPolicy::EngineQuery)
            CellEventPolicy::refreshOwnerDataset(m_ownerCell);
    }

    CellEventPolicy::Variant m_variant;
    QPointer<TCustomDBCell> m_ownerCell;
};

} // namespace qiv::core
