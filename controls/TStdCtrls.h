/*
 * Puts VCL property names on Qt's standard widgets. Each class joins a Qt widget with VclControl,
 * and most properties go straight to the widget's own getters and setters, so a change made
 * through Qt shows under the VCL name too. Where the two differ, small accessors translate, and
 * some translations keep less than was written. Only what Qt has no place for, such as Cancel or
 * ModalResult, is stored in a member here.
 */
#pragma once

#include "controls/VclControl.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>

// The standard controls that forms hold and scripts make, each over the Qt widget of its kind,
// with the VCL's published names. Their list properties (Items, Lines) are the widgets' own
// lists: scripts reach them as string lists that read and change the widget directly.

class TLabel : public QLabel, public qiv::controls::VclControl<TLabel>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    Q_INVOKABLE explicit TLabel(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    // The reverse of Qt's flag: a label that does not fill its background lets its parent show
    // through.
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool value) { setAutoFillBackground(!value); }

private:
    // Remembers the setting only; the fitting happens inside SetAutoSize(true).
    bool m_autoSize = true;
};

class TEdit : public QLineEdit, public qiv::controls::VclControl<TEdit>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE SetPasswordChar)

public:
    // Starts with the length that MaxLength reports as 0, no limit.
    Q_INVOKABLE explicit TEdit(QWidget *parent = nullptr);

    // 0 is no limit.
    int MaxLength() const { return maxLength() >= 32767 ? 0 : maxLength(); }
    // 32767 stands for no limit: 20 reads back as 20, while 0, -1 and 40000 all read back as 0.
    void SetMaxLength(int value) { setMaxLength(value > 0 ? value : 32767); }
    // The character itself is not kept, so whatever was set reads back as an asterisk while the
    // text is masked.
    QString PasswordChar() const { return echoMode() == Normal ? QString() : QStringLiteral("*"); }
    // An empty string or a single null character shows the text; anything else masks it, with the
    // mask character that the widget's style chooses.
    void SetPasswordChar(const QString &value) { setEchoMode(value.isEmpty() || value == QChar(0) ? Normal : Password); }
};

class TMemo : public QPlainTextEdit, public qiv::controls::VclControl<TMemo>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ toPlainText WRITE setPlainText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    Q_INVOKABLE explicit TMemo(QWidget *parent = nullptr);

    // A memo given a single empty line reads back as no lines, since both are the same empty text.
    QStringList lines() const;
    // Replaces the whole text, which also drops the undo history.
    void setLines(const QStringList &lines) { setPlainText(lines.join(QLatin1Char('\n'))); }
    // Any Qt mode other than NoWrap counts as wrapping.
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool value) { setLineWrapMode(value ? WidgetWidth : NoWrap); }
};

class TListBox : public QListWidget, public qiv::controls::VclControl<TListBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ currentRow WRITE SetItemIndex)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool Sorted READ isSortingEnabled WRITE SetSorted)

public:
    Q_INVOKABLE explicit TListBox(QWidget *parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList &lines);
    // ItemIndex is Qt's current row, which is -1 when there is none.
    void SetItemIndex(int value) { setCurrentRow(value); }
    // True for MultiSelection alone; Qt's extended and contiguous modes read as false, and setting
    // false always gives SingleSelection.
    bool MultiSelect() const { return selectionMode() == MultiSelection; }
    void SetMultiSelect(bool value) { setSelectionMode(value ? MultiSelection : SingleSelection); }
    void SetSorted(bool value);
    // Builds the list of selected items on every call, so keep the result when looping.
    int SelCount() const { return int(selectedItems().size()); }
    bool Selected(int Index) const;
    // Changes nothing when the index is outside the list.
    void SetSelected(int Index, bool Value);
};

class TComboBox : public QComboBox, public qiv::controls::VclControl<TComboBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(QString Text READ currentText WRITE SetText)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(int DropDownCount READ maxVisibleItems WRITE setMaxVisibleItems)
    Q_PROPERTY(TComboBoxStyle Style READ Style WRITE SetStyle)

public:
    enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(TComboBoxStyle)

    Q_INVOKABLE explicit TComboBox(QWidget *parent = nullptr);

    QStringList items() const;
    // Replaces the items but keeps the text, even when no new item matches it and the box is
    // editable.
    void setItems(const QStringList &lines);
    void SetText(const QString &value);
    // Only whether the box can be edited is kept, so the five styles come back as two: csSimple
    // and both owner-drawn styles read back as csDropDown.
    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle value) { setEditable(value != csDropDownList); }
};

class TButton : public QPushButton, public qiv::controls::VclControl<TButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    Q_INVOKABLE explicit TButton(QWidget *parent = nullptr);

    bool Cancel() const { return m_cancel; }
    // Stored for whoever handles the Escape key; setting it does nothing to the button itself.
    void SetCancel(bool value) { m_cancel = value; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }
    // A press as by the user: the click handlers run, and a modal result closes the form.
    void Click() { click(); }

private:
    // QPushButton has a default flag but no cancel flag, so this one is kept here.
    bool m_cancel = false;
    int m_modalResult = 0;
};

class TCheckBox : public QCheckBox, public qiv::controls::VclControl<TCheckBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool AllowGrayed READ isTristate WRITE setTristate)
    Q_PROPERTY(TCheckBoxState State READ State WRITE SetState)

public:
    // The order differs from Qt::CheckState, where partially checked is 1 and checked is 2. A cast
    // would swap the two, so State and SetState map them by name.
    enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
    Q_ENUM(TCheckBoxState)

    Q_INVOKABLE explicit TCheckBox(QWidget *parent = nullptr);

    TCheckBoxState State() const;
    void SetState(TCheckBoxState value);
};

// Qt makes radio buttons with the same parent exclusive by default, so setting Checked on one
// clears the others.
class TRadioButton : public QRadioButton, public qiv::controls::VclControl<TRadioButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)

public:
    Q_INVOKABLE explicit TRadioButton(QWidget *parent = nullptr);
};

class TGroupBox : public QGroupBox, public qiv::controls::VclControl<TGroupBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ title WRITE setTitle)

public:
    Q_INVOKABLE explicit TGroupBox(QWidget *parent = nullptr);
};

// Built on QLabel and not on TLabel, so a cast to TLabel does not find it and AutoSize is declared
// again.
class TStaticText : public QLabel, public qiv::controls::VclControl<TStaticText>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    Q_INVOKABLE explicit TStaticText(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);

private:
    bool m_autoSize = true;
};

// Min and Max keep Qt's rule that the range stays valid: a minimum set above the maximum raises
// the maximum with it.
class TScrollBar : public QScrollBar, public qiv::controls::VclControl<TScrollBar>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(int Min READ minimum WRITE setMinimum)
    Q_PROPERTY(int Max READ maximum WRITE setMaximum)
    Q_PROPERTY(int Position READ value WRITE setValue)
    Q_PROPERTY(int LargeChange READ pageStep WRITE setPageStep)
    Q_PROPERTY(int SmallChange READ singleStep WRITE setSingleStep)
    Q_PROPERTY(TScrollBarKind Kind READ Kind WRITE SetKind)

public:
    enum TScrollBarKind { sbHorizontal, sbVertical };
    Q_ENUM(TScrollBarKind)

    Q_INVOKABLE explicit TScrollBar(QWidget *parent = nullptr);

    // Translated by name because Qt::Horizontal is 1 while sbHorizontal is 0.
    TScrollBarKind Kind() const { return orientation() == Qt::Horizontal ? sbHorizontal : sbVertical; }
    void SetKind(TScrollBarKind value) { setOrientation(value == sbHorizontal ? Qt::Horizontal : Qt::Vertical); }
    // Sets range and position in one call, so the position is checked against the new range and
    // not the old one.
    void SetParams(int APosition, int AMin, int AMax);
};
