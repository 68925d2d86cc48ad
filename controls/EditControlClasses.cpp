/*
 * Registers the edit controls and their helper widgets with the class registry, one call per
 * class, so that they can be found by class name when a form is read.
 */
#include "controls/EditControlClasses.h"

#include "controls/TAdvCalendar.h"
#include "controls/TAdvDBLookupCombo.h"
#include "controls/TAdvDBLookupList.h"
#include "controls/TAtdbedit.h"
#include "controls/TAdvDBDateTimeEdit.h"
#include "controls/TAdvDateTimeEdit.h"
#include "controls/TAdvDateTimePanel.h"
#include "controls/TDBEdit.h"
#include "controls/TDBEditBtn.h"
#include "controls/TNewDBEdit.h"
#include "controls/TNewAdvDBDateTimeEdit.h"
#include "controls/TUpDown.h"
#include "platform/vcl/ClassRegistry.h"

void registerEditControlClasses(qiv::vcl::ClassRegistry &registry)
{
    // The class is a template argument, so its full declaration must be included above. A new edit
    // control needs both its header and a line here, and runs through this function before the
    // first form that uses it.
    registry.RegisterClass<TUpDown, QWidget>();
    registry.RegisterClass<TAdvCalendar, QWidget>();
    registry.RegisterClass<TAdvDateTimePanel, QWidget>();
    registry.RegisterClass<TAdvDateTimeEdit, QWidget>();
    registry.RegisterClass<TAdvDBDateTimeEdit, QWidget>();
    registry.RegisterClass<TNewAdvDBDateTimeEdit, QWidget>();
    registry.RegisterClass<TDBEdit, QWidget>();
    registry.RegisterClass<TNewDBEdit, QWidget>();
    registry.RegisterClass<TDBEditBtn, QWidget>();
    registry.RegisterClass<TAtdbedit, QWidget>();
    registry.RegisterClass<TAdvDBLookupList, QWidget>();
    registry.RegisterClass<TAdvDBLookupCombo, QWidget>();
}
