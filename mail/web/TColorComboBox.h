#pragma once

#include "mail/web/AppComm.h"

#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>

class QAbstractItemView;

#include <functional>

// A combo box whose items are drawn by the owner at a fixed height (the font's height plus 1, at
// least 9). Style 0 is an editable drop-down, 1 a simple list (the edit over a list that is always
// shown, filling the rest of the box; it never drops down), 2 a drop-down list.
class TOwnerDrawComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int Style READ Style WRITE SetStyle)

public:
    explicit TOwnerDrawComboBox(QWidget *parent = nullptr);

    int Style() const { return m_style; }
    void SetStyle(int Value);
    int itemHeight() const;
    // The list of the simple style, nullptr for the others.
    QAbstractItemView *simpleList() const { return m_list; }

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The edit's line at the top of the simple style.
    QRect editLineRect() const;
    void placeSimpleParts();

    int m_style = 2;
    QAbstractItemView *m_list = nullptr;
    bool m_placing = false;
};

// The colour combo: the sixteen standard colours, with "None" and "Default" when Options ask for
// them, each drawn as a swatch and its name. ColorValue changes when the user picks an item or
// types a colour; selecting an item from code leaves it alone.
class TColorComboBox : public TOwnerDrawComboBox
{
    Q_OBJECT
    Q_PROPERTY(int ColorValue READ ColorValue WRITE SetColorValue)
    Q_PROPERTY(QStringList ColorNames READ ColorNames WRITE SetColorNames)
    Q_PROPERTY(bool DisplayNames READ DisplayNames WRITE SetDisplayNames)
    Q_PROPERTY(int Options READ Options WRITE SetOptions)

public:
    enum TColorComboOption { coIncludeDefault = 1, coIncludeNone = 2 };

    explicit TColorComboBox(QWidget *parent = nullptr);

    TColor ColorValue() const;
    void SetColorValue(TColor Value);
    QStringList ColorNames() const { return m_colorNames; }
    void SetColorNames(const QStringList &Value);
    bool DisplayNames() const { return m_displayNames; }
    void SetDisplayNames(bool Value);
    int Options() const { return m_options; }
    void SetOptions(int Value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colour an item carries.
    TColor itemColor(int index) const;
    // Puts an item of our own among the colours (the dialogs' "默认" entry); it is dropped when the
    // items are built again.
    void insertColorItem(int index, const QString &name, TColor colour);

    // The standard name of a table colour without its "cl" ("Red"), empty for other values.
    static QString standardName(TColor colour);

    std::function<void(QObject *Sender)> OnChange;
    std::function<void(QObject *Sender)> OnClick;

protected:
    // Closed, the drop-down list shows its colour as the list does.
    void paintEvent(QPaintEvent *event) override;

private:
    void buildItems();
    void itemActivated(int index);
    void textEdited(const QString &text);
    void fireChange();

    TColor m_value = 0;
    QStringList m_colorNames;
    bool m_displayNames = true;
    int m_options = 0;
    bool m_building = false;
};
