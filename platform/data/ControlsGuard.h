#pragma once

class TDataSet;

namespace qiv::data {

// Keeps a dataset's controls quiet for a scope (DisableControls), and lets them catch up when the
// scope ends, however it ends (EnableControls):
//   { ControlsGuard quiet(*table); for (table->First(); !table->Eof(); table->Next()) ...; }
class ControlsGuard
{
public:
    explicit ControlsGuard(TDataSet &dataSet);
    ~ControlsGuard();
    ControlsGuard(const ControlsGuard &) = delete;
    ControlsGuard &operator=(const ControlsGuard &) = delete;

private:
    TDataSet &m_dataSet;
};

} // namespace qiv::data
