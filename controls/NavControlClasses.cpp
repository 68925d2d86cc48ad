/*
 * Registers the navigation, check box, button, text, memo and image controls with the class
 * registry, one call per class. The calls are separate from one another and keep no state here; a
 * new control needs its header above and its own line below.
 */
#include "controls/NavControlClasses.h"

#include "controls/TAdvButton.h"
#include "controls/TAdvCheckBox.h"
#include "controls/TAdvDBCheckBox.h"
#include "controls/TAdvDBComboBox.h"
#include "controls/TAdvDBText.h"
#include "controls/TAdvLabel.h"
#include "controls/TBiDiDBNavigator.h"
#include "controls/TDBNavHook.h"
#include "controls/TDBNavToolBtn.h"
#include "controls/TNewDBImage.h"
#include "controls/TNewAdvDBText.h"
#include "controls/TNewDBMemo.h"
#include "controls/TOleDBEdit.h"
#include "controls/TResizer.h"
#include "controls/TWoxDBComboBox.h"
#include "controls/TSeSkinNavigator.h"
#include "platform/vcl/ClassRegistry.h"

#include <QtWidgets/QWidget>

void registerNavControlClasses(qiv::vcl::ClassRegistry &registry)
{
    registry.RegisterClass<TAdvCheckBox, QWidget>();
    registry.RegisterClass<TAdvDBComboBox, QWidget>();
    registry.RegisterClass<TAdvDBCheckBox, QWidget>();
    registry.RegisterClass<TNewAdvDBCheckBox, QWidget>();
    registry.RegisterClass<TDBNavToolBtn, QWidget>();
    // Registered without the QWidget argument that the widgets around it pass; TDBNavHook below is
    // the other such class. Keep the two forms apart when adding a line.
    registry.RegisterClass<TResizer>();
    registry.RegisterClass<TSeSkinNavigator, QWidget>();
    registry.RegisterClass<TDBNavHook>();
    registry.RegisterClass<TBiDiDBNavigator, QWidget>();
    registry.RegisterClass<TAdvLabel, QWidget>();
    registry.RegisterClass<TAdvButton, QWidget>();
    registry.RegisterClass<TAdvGraphicButton, QWidget>();
    registry.RegisterClass<TAdvmemoButton, QWidget>();
    registry.RegisterClass<TAdvDBText, QWidget>();
    registry.RegisterClass<TNewDBMemo, QWidget>();
    registry.RegisterClass<TNewAdvDBMemo, QWidget>();
    registry.RegisterClass<TNewDBImage, QWidget>();
    registry.RegisterClass<TNewAdvDBImage, QWidget>();
    registry.RegisterClass<TNewAdvDBText, QWidget>();
    registry.RegisterClass<TOleDBEdit, QWidget>();
    // This class also has a row in the table of ControlClasses.cpp, which holds its design number
    // and script name.
    registry.RegisterClass<TWoxDBComboBox, QWidget>();
}
