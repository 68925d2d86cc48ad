#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;
class TCustomDBCell;
class TCustomInspector;

namespace qiv::designer {

// Makes the inspector of a form that enters design mode: owned by the form, knowing the form's
// cell (nullptr on the start screen, whose inspector has no event page) and the program folder
// where it finds its icons. Its window carries the component palette. Until one is installed the
// forms design with the palette alone.
using InspectorFactory =
    std::function<TCustomInspector *(QWidget *Form, TCustomDBCell *Cell, const QString &ProgramFolder)>;

const InspectorFactory &inspectorFactory();
// app/ (or a test) installs it once; an empty function removes it.
void setInspectorFactory(InspectorFactory factory);

} // namespace qiv::designer
