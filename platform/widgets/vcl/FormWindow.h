#pragma once

class QWidget;
class TMainMenu;

// The window a form is, as the VCL's form properties describe it: its border style, border icons
// and form style become the window's flags, its position places it when it shows, and its main
// menu is a menu bar along its top. The values are kept on the form widget itself, so that every
// form of the program takes them (the node forms as well as the forms scripts make); a form
// embedded in another window keeps them and takes the flags once it is a window of its own.
namespace qiv::controls {

class FormWindow
{
public:
    // TFormBorderStyle
    enum { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
    // TBorderIcons as bits
    enum { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
    // TFormStyle: there are no MDI frames here, so the MDI styles are kept and look normal.
    enum { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
    // TPosition
    enum { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };

    static int borderStyle(const QWidget *form);
    static void setBorderStyle(QWidget *form, int value);
    static int borderIcons(const QWidget *form);
    static void setBorderIcons(QWidget *form, int value);
    static int formStyle(const QWidget *form);
    static void setFormStyle(QWidget *form, int value);
    static int position(const QWidget *form);
    // A shown form moves at once; one not yet shown moves when it shows (TForm does that).
    static void setPosition(QWidget *form, int value);
    static void place(QWidget *form);

    // The controls move down below the bar, and the form grows by its height, so that the
    // client area keeps its size; nil takes the bar away again. The bar shows the menu's items
    // as they are when it is set and whenever the form shows.
    static TMainMenu *menu(const QWidget *form);
    static void setMenu(QWidget *form, TMainMenu *menu);

private:
    static void applyFlags(QWidget *form);
};

} // namespace qiv::controls
