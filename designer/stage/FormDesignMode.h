#pragma once

class QWidget;
class ComponentPalette;
class TCustomDBCell;
class TCustomInspector;
class TDsnDpRegister;
class TDsnStage;

// Design mode of a designable form (a node form, the start screen): the form's controller
// "DsnDpRegister1", its inspector when one is installed (whose window carries the palette),
// otherwise the palette in a tool window "控件" of the form's own. Errors of the first undo
// step are shown, not raised: design mode is on by then.
namespace qiv::designer {

// The form's controller, made (owned by the form) on first need.
TDsnDpRegister *formController(QWidget *Form);
// The window that carries the form's palette: the inspector's window while design mode is on,
// else the form's own palette window; nullptr while there is neither.
QWidget *formPaletteWindow(QWidget *Form);
ComponentPalette *formPalette(QWidget *Form);
// The form's inspector ("DsnInspector1"), made by the installed factory when design mode first
// started; nullptr without one.
TCustomInspector *formInspectorOf(QWidget *Form);

// Binds the controller to the stage, switches design mode on, records "开始设计状态" and shows
// the inspector (or the palette) at left 10, top 120. False when the form cannot be designed.
bool startFormDesign(QWidget *Form, TDsnStage *Stage, TCustomDBCell *Cell);
// Clears the undo steps (their errors swallowed), switches design mode off and hides the tools.
// Without an inspector the form's attached components are written into the cell here.
void endFormDesign(QWidget *Form, TCustomDBCell *Cell);
// Shows the tools when hidden and hides them when shown (the hot key F11).
void toggleFormDesignTools(QWidget *Form);

} // namespace qiv::designer
