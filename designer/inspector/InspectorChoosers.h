#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>

class QWidget;
class TFont;

namespace qiv::designer {

// The common dialogs of the inspector and its button actions: a colour, a font, a file, a
// picture file. Each answer is empty when the user cancels. Tests replace them with answers.
struct InspectorChoosers
{
    std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)> chooseColor;
    // Edits the font in place: a choice shows at once, OK or Apply keeps it, Cancel puts back
    // the font of the last Apply. True when the font was kept changed (OK, or Cancel after Apply).
    std::function<bool(QWidget *parent, TFont &font)> chooseFont;
    std::function<std::optional<QString>(QWidget *parent, const QString &filter)> chooseOpenFile;
    std::function<std::optional<QString>(QWidget *parent)> choosePictureFile;
};

// The installed choosers; the Qt dialogs unless a test replaced them.
InspectorChoosers &inspectorChoosers();
// The dialogs of Qt, for putting them back.
InspectorChoosers standardChoosers();
// The file filter of the picture dialog: every image format Qt can read here.
QString pictureFileFilter();

} // namespace qiv::designer
