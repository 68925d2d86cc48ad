#include "platform/data/ControlsGuard.h"

#include "platform/data/TDataSet.h"

namespace qiv::data {

ControlsGuard::ControlsGuard(TDataSet &dataSet) : m_dataSet(dataSet)
{
    m_dataSet.DisableControls();
}

ControlsGuard::~ControlsGuard()
{
    try {
        m_dataSet.EnableControls();
    } catch (...) {
        // A control failing to catch up must not replace the error that may be unwinding.
    }
}

} // namespace qiv::data
