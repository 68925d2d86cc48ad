#pragma once

#include "platform/widgets/db/NavigatorCore.h"

#include <functional>

class QWidget;
class TDataSet;

namespace qiv::controls {

// Shows, in the error box above parent, why the dataset refuses changes of its records in its
// own words (a node the person may only browse, a table without a key, a read-only query), for
// the keys and buttons that would otherwise do nothing. Nothing for a closed dataset or one that
// takes changes.
void sayWhyReadOnly(QWidget *parent, TDataSet *dataSet);

// A press on the navigator's insert, delete or edit button, disabled because its dataset refuses
// changes, says why. Installs a watcher on those buttons, owned by the navigator.
void explainDisabledNavButtons(QWidget *navigator, const NavButtons &buttons,
                               std::function<TDataSet *()> dataSet);

} // namespace qiv::controls
