#pragma once

#include "platform/widgets/std/LabelAlignment.h"
#include "platform/widgets/std/OwnerDrawItems.h"
#include "platform/widgets/vcl/TBasicAction.h"
#include "platform/widgets/vcl/VclControl.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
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

#include <algorithm>
#include <functional>
#include <limits>

// The standard controls that forms hold and scripts make, each over the Qt widget of its kind,
// with the VCL's published names. Their list properties (Items, Lines) are the widgets' own
// lists: scripts reach them as string lists that read and change the widget directly.

class TLabel : public QLabel, public qiv::controls::VclControl<TLabel>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)
    Q_PROPERTY(DBGrids::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(int Layout READ Layout WRITE SetLayout)

public:
    // TTextLayout
    enum { tlTop, tlCenter, tlBottom };

    Q_INVOKABLE explicit TLabel(QWidget *parent = nullptr);

    // With AutoSize the label takes the size of its new text (its height only when it wraps),
    // unless it was given a size of its own since it last fitted its text.
    void SetCaption(const QString &value);
    TAlignment Alignment() const { return qiv::controls::labelAlignment(*this); }
    void SetAlignment(TAlignment value) { qiv::controls::setLabelAlignment(*this, value); }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool value) { setAutoFillBackground(!value); }
    // The accelerator of the caption ("&N") moves the focus to FocusControl; without
    // ShowAccelChar the "&" is shown as it is and there is no accelerator.
    QWidget *FocusControl() const { return m_focusControl.data(); }
    void SetFocusControl(QWidget *value);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool value);
    int Layout() const;
    void SetLayout(int value);

private:
    QSize m_fitted; // the size the text gave it last
    bool m_autoSize = true;
    bool m_showAccelChar = true;
    QPointer<QWidget> m_focusControl;
};

class TEdit : public QLineEdit, public qiv::controls::VclControl<TEdit>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(int CharCase READ CharCase WRITE SetCharCase)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    // TEditCharCase
    enum { ecNormal, ecUpperCase, ecLowerCase };

    Q_INVOKABLE explicit TEdit(QWidget *parent = nullptr);

    // 0 is no limit: the edit keeps whatever a program sets or the user types (Qt's own default
    // would cut it at 32,767 characters without a word).
    static constexpr int noLengthLimit = std::numeric_limits<int>::max();
    int MaxLength() const { return maxLength() >= noLengthLimit ? 0 : maxLength(); }
    void SetMaxLength(int value) { setMaxLength(value > 0 ? value : noLengthLimit); }
    QString PasswordChar() const { return echoMode() == Normal ? QString() : QStringLiteral("*"); }
    void SetPasswordChar(const QString &value) { setEchoMode(value.isEmpty() || value == QChar(0) ? Normal : Password); }
    // Typed and pasted letters become upper or lower case; setting it converts the text there is.
    int CharCase() const { return m_charCase; }
    void SetCharCase(int value);
    // The whole text is selected when the edit gets the focus by the keyboard (Tab, an accelerator).
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    // The height follows the font of a shown edit.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    // bsNone (0) or bsSingle (1).
    int BorderStyle() const { return hasFrame() ? 1 : 0; }
    void SetBorderStyle(int value) { setFrame(value != 0); }
    // The selection stays when the edit loses the focus; HideSelection shows it only while the
    // edit has the focus.
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QString cased(const QString &text) const;

    int m_charCase = ecNormal;
    bool m_autoSelect = true;
    bool m_autoSize = true;
    bool m_hideSelection = true;
};

class TMemo : public QPlainTextEdit, public qiv::controls::VclControl<TMemo>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Text READ toPlainText WRITE setPlainText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(int ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(bool WantReturns READ WantReturns WRITE SetWantReturns)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    // TScrollStyle
    enum { ssNone, ssHorizontal, ssVertical, ssBoth };

    Q_INVOKABLE explicit TMemo(QWidget *parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList &lines) { setPlainText(lines.join(QLatin1Char('\n'))); }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool value) { setLineWrapMode(value ? WidgetWidth : NoWrap); }
    // The scroll bars shown: none, the horizontal, the vertical or both, whether needed or not.
    int ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(int value);
    // Without WantReturns Enter goes to the form (its default button) and Ctrl+Enter makes a
    // new line; with WantTabs Tab is typed instead of moving the focus.
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool value) { m_wantReturns = value; }
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool value) { setTabChangesFocus(!value); }
    // The most characters the user can type or paste; 0 is no limit. Text a program sets is not cut.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = std::max(0, value); }
    // bsNone (0) or bsSingle (1).
    int BorderStyle() const { return frameShape() == NoFrame ? 0 : 1; }
    void SetBorderStyle(int value) { setFrameShape(value ? StyledPanel : NoFrame); }
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many more characters fit in place of the selection (a large number without a limit).
    int room() const;
    // Wraps anywhere once text holds a run without spaces too long to wrap at word boundaries;
    // a whole new text without one wraps at words again.
    void fitWrapping(QStringView text, bool whole);

    int m_scrollBars = ssNone;
    bool m_wantReturns = true;
    int m_maxLength = 0;
    bool m_hideSelection = true;
};

class TListBox : public QListWidget, public qiv::controls::VclControl<TListBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ currentRow WRITE SetItemIndex)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(bool Sorted READ isSortingEnabled WRITE SetSorted)
    Q_PROPERTY(bool ExtendedSelect READ ExtendedSelect WRITE SetExtendedSelect)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool IntegralHeight READ IntegralHeight WRITE SetIntegralHeight)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    // TListBoxStyle
    enum { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

    Q_INVOKABLE explicit TListBox(QWidget *parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList &lines);
    void SetItemIndex(int value) { setCurrentRow(value); }
    bool MultiSelect() const { return selectionMode() != SingleSelection; }
    void SetMultiSelect(bool value);
    // With MultiSelect, Shift and Ctrl extend the selection; without it every click toggles an item.
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool value);
    void SetSorted(bool value);
    int SelCount() const { return int(selectedItems().size()); }
    bool Selected(int Index) const;
    void SetSelected(int Index, bool Value);
    // An owner-drawn list paints its items with OnDrawItem, ItemHeight high (or as OnMeasureItem
    // says in the variable style); a standard list's ItemHeight is its font's row.
    int Style() const { return m_style; }
    void SetStyle(int value);
    // More than 0: the items run down in that many columns of the list's width, then scroll sideways.
    int Columns() const { return m_columns; }
    void SetColumns(int value);
    int ItemHeight() const;
    void SetItemHeight(int value);
    // The list's height is a whole number of rows.
    bool IntegralHeight() const { return m_integralHeight; }
    void SetIntegralHeight(bool value);
    int TabWidth() const { return m_items->tabWidth(); }
    void SetTabWidth(int value);
    int BorderStyle() const { return frameShape() == NoFrame ? 0 : 1; }
    void SetBorderStyle(int value) { setFrameShape(value ? StyledPanel : NoFrame); }
    // The rectangle of an item in the list's client area (empty for an index outside the list).
    QRect ItemRect(int Index) const;

    qiv::controls::OwnerDrawItems::DrawHandler OnDrawItem;
    qiv::controls::OwnerDrawItems::MeasureHandler OnMeasureItem;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int rowHeight() const;
    void layOutColumns();
    void fitIntegralHeight();

    qiv::controls::OwnerDrawItems *m_items;
    int m_style = lbStandard;
    int m_columns = 0;
    int m_itemHeight = 0;
    bool m_extendedSelect = true;
    bool m_integralHeight = false;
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
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)

public:
    static constexpr int vclDefaultColor = qiv::controls::clWindowColor;
    enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
    Q_ENUM(TComboBoxStyle)

    Q_INVOKABLE explicit TComboBox(QWidget *parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList &lines);
    void SetText(const QString &value);
    // Runs a change of the items as one change of what the user sees: the box's signals wait while
    // it runs and then tell once what moved (the text, whether an item is chosen), so that
    // OnChange runs once for it, after it, and not at all for an edit that leaves both alone.
    void editItems(const std::function<void()> &edit);
    // The drop-down styles have an edit; the list and owner-draw styles do not, and the owner-draw
    // ones paint their list's items with OnDrawItem.
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle value);
    // The items are kept in alphabetical order, those added later too.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value);
    // The most characters the edit takes; 0 is no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value);
    int ItemHeight() const;
    void SetItemHeight(int value);
    // OnDropDown runs before the list drops, so that it can fill the list.
    void showPopup() override;

    TNotifyEvent OnDropDown;
    qiv::controls::OwnerDrawItems::DrawHandler OnDrawItem;
    qiv::controls::OwnerDrawItems::MeasureHandler OnMeasureItem;

private:
    qiv::controls::OwnerDrawItems *m_items;
    TComboBoxStyle m_style = csDropDown;
    bool m_sorted = false;
    int m_maxLength = 0;
    int m_itemHeight = 0;
};

class TButton : public QPushButton, public qiv::controls::VclControl<TButton>,
                       public qiv::controls::ActionControl<TButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_VCL_ACTION_PROPERTY
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    Q_INVOKABLE explicit TButton(QWidget *parent = nullptr);

    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value) { m_cancel = value; }
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }
    // A press as by the user: the click handlers run, and a modal result closes the form.
    void Click() { click(); }

private:
    bool m_cancel = false;
    int m_modalResult = 0;
};

class TCheckBox : public QCheckBox, public qiv::controls::VclControl<TCheckBox>,
                         public qiv::controls::ActionControl<TCheckBox>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_VCL_ACTION_PROPERTY
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool AllowGrayed READ isTristate WRITE setTristate)
    Q_PROPERTY(TCheckBoxState State READ State WRITE SetState)

public:
    enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
    Q_ENUM(TCheckBoxState)

    Q_INVOKABLE explicit TCheckBox(QWidget *parent = nullptr);

    TCheckBoxState State() const;
    void SetState(TCheckBoxState value);
};

class TRadioButton : public QRadioButton, public qiv::controls::VclControl<TRadioButton>,
                            public qiv::controls::ActionControl<TRadioButton>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    QIV_VCL_ACTION_PROPERTY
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

class TStaticText : public QLabel, public qiv::controls::VclControl<TStaticText>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QString Caption READ text WRITE SetCaption)
    Q_PROPERTY(DBGrids::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)

public:
    Q_INVOKABLE explicit TStaticText(QWidget *parent = nullptr);

    // With AutoSize the control takes the size of its new text (its height only when it wraps),
    // unless it was given a size of its own since it last fitted its text.
    void SetCaption(const QString &value);
    TAlignment Alignment() const { return qiv::controls::labelAlignment(*this); }
    void SetAlignment(TAlignment value) { qiv::controls::setLabelAlignment(*this, value); }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    // As a label's.
    QWidget *FocusControl() const { return m_focusControl.data(); }
    void SetFocusControl(QWidget *value);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool value);

private:
    QSize m_fitted; // the size the text gave it last
    bool m_autoSize = true;
    bool m_showAccelChar = true;
    QPointer<QWidget> m_focusControl;
};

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

    TScrollBarKind Kind() const { return orientation() == Qt::Horizontal ? sbHorizontal : sbVertical; }
    void SetKind(TScrollBarKind value) { setOrientation(value == sbHorizontal ? Qt::Horizontal : Qt::Vertical); }
    void SetParams(int APosition, int AMin, int AMax);
};
