#pragma once

#include <QtCore/QString>

#include <functional>

class QScrollArea;
class QTabWidget;
class QToolButton;
class QWidget;
class TDsnStage;
class TNodeForm;
class TQivDBGrid;
class TSeSkinSpeedButton;
class TSeSkinItem;
class TSeSkinMenuBar;

namespace qiv::shell {

// The object names of a book's widgets, by which layouts and scripts find them.
struct FormGridBookNames
{
    const char *book;
    const char *formPage;
    const char *scrollBox;
    const char *stage;
    const char *gridPage;
    const char *grid;
};

// The members of the form that receive the book's widgets.
struct FormGridBookMembers
{
    QTabWidget *&book;
    QWidget *&formPage;
    QScrollArea *&scrollBox;
    TDsnStage *&stage;
    QWidget *&gridPage;
    TQivDBGrid *&grid;
};

// Builds the two pages a node form (and a detail pane) switches between with its own buttons, the
// book's tabs hidden: the form page, a scroll box round the design stage of the form, and the grid
// page with its browse grid. The book is a child of the parent; the stage belongs to the form,
// which attaches its routing to every control read into the stage.
void buildFormGridBook(QWidget *parent, TNodeForm *form, const FormGridBookNames &names, const FormGridBookMembers &members);

// A flat text button of a form's tool bar, named so that layouts and scripts find it, its hint
// shown.
TSeSkinSpeedButton *makeFormButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {});

// An entry of a form's skinned menu bar, owned by the form and named so that scripts find it;
// choosing it runs the handler, its errors reported.
TSeSkinItem *addMenuItem(TSeSkinMenuBar *bar, QWidget *form, const char *name, const QString &caption,
                         const std::function<void()> &handler);

} // namespace qiv::shell
