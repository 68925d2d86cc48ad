#pragma once

#include "controls/grid/TColumn.h"
#include "platform/vcl/DefinedProperties.h"
#include "platform/widgets/vcl/TImageList.h"
#include "platform/widgets/vcl/TMenus.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class TColCellParamsEh;
class TColumnDefValuesEh;
class TQivDBGrid;

using TGetColCellParamsEventEh = std::function<void(QObject *Sender, bool EditMode, TColCellParamsEh *Params)>;
using TButtonClickEventEh = std::function<void(QObject *Sender, bool &Handled)>;
using TButtonDownEventEh = std::function<void(QObject *Sender, bool TopButton, bool &AutoRepeat, bool &Handled)>;
using TNotInListEventEh = std::function<void(QObject *Sender, const QString &NewText, bool &RecheckInList)>;
using TColCellUpdateDataEventEh =
    std::function<void(QObject *Sender, QString &Text, QVariant &Value, bool &UseText, bool &Handled)>;

// A grid column with a footer cell (fixed text or a formula of the expression language), a title
// hint, a title image and a key list. Reading FooterString runs the formula. The browse grid shows
// more footer rows: the column keeps one footer cell per row, the first being its own footer.
class TQivColumn : public TColumn, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    Q_PROPERTY(int FooterColor READ FooterColor WRITE SetFooterColor)
    Q_PROPERTY(QStringList FooterFormula READ FooterFormula WRITE SetFooterFormula)
    Q_PROPERTY(QString FooterString READ FooterString WRITE SetFooterString)
    Q_PROPERTY(DBGrids::TAlignment FooterAlig READ FooterAlig WRITE SetFooterAlig)
    Q_PROPERTY(DBGrids::TColumnFooterType FooterType READ FooterType WRITE SetFooterType)
    Q_PROPERTY(QStringList FooterValue READ FooterValue WRITE SetFooterValue)
    Q_PROPERTY(QFont FooterFont READ FooterFont WRITE SetFooterFont)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(QStringList KeyList READ KeyList WRITE SetKeyList)
    Q_PROPERTY(bool AlwaysShowEditButton READ AlwaysShowEditButton WRITE SetAlwaysShowEditButton)
    Q_PROPERTY(bool AutoDropDown READ AutoDropDown WRITE SetAutoDropDown)
    Q_PROPERTY(bool AutoFitColWidth READ AutoFitColWidth WRITE SetAutoFitColWidth)
    Q_PROPERTY(bool Checkboxes READ Checkboxes WRITE SetCheckboxes)
    Q_PROPERTY(bool DblClickNextVal READ DblClickNextVal WRITE SetDblClickNextVal)
    Q_PROPERTY(int DropDownRows READ DropDownRows WRITE SetDropDownRows)
    Q_PROPERTY(bool DropDownShowTitles READ DropDownShowTitles WRITE SetDropDownShowTitles)
    Q_PROPERTY(bool DropDownSizing READ DropDownSizing WRITE SetDropDownSizing)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)
    Q_PROPERTY(bool EndEllipsis READ EndEllipsis WRITE SetEndEllipsis)
    Q_PROPERTY(TImageList *ImageList READ ImageList WRITE SetImageList)
    Q_PROPERTY(int ImeMode READ ImeMode WRITE SetImeMode)
    Q_PROPERTY(QString ImeName READ ImeName WRITE SetImeName)
    Q_PROPERTY(QString LookupDisplayFields READ LookupDisplayFields WRITE SetLookupDisplayFields)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)
    Q_PROPERTY(int NotInKeyListIndex READ NotInKeyListIndex WRITE SetNotInKeyListIndex)
    Q_PROPERTY(TPopupMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(bool ToolTips READ ToolTips WRITE SetToolTips)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    Q_INVOKABLE explicit TQivColumn(TDBGridColumns *collection = nullptr);

    // One footer cell: what the column shows in one footer row.
    struct FooterCell
    {
        TColumnFooterType type = cfoNone;
        QStringList formula;
        // The fixed text, or the formula's last result.
        QString text;
        int color = 0;
        QFont font;
        TAlignment alignment = taLeftJustify;
        bool endEllipsis = false;
        bool wordWrap = false;
    };

    TQivDBGrid *qivGrid() const;
    int FooterColor() const { return m_footers.first().color; }
    void SetFooterColor(int value);
    QStringList FooterFormula() const { return m_footers.first().formula; }
    void SetFooterFormula(const QStringList &value);
    // The footer text: the stored text, or what the formula hands to Result when it has one (empty
    // while the grid loads or is designed). Errors of the formula reach the reader.
    QString FooterString() const { return footerString(0); }
    void SetFooterString(const QString &value);
    // The stored footer text, without running the formula.
    QString storedFooterString() const { return m_footers.first().text; }
    void setStoredFooterString(const QString &value) { m_footers.first().text = value; }
    TAlignment FooterAlig() const { return m_footers.first().alignment; }
    void SetFooterAlig(TAlignment value);
    TColumnFooterType FooterType() const { return m_footers.first().type; }
    void SetFooterType(TColumnFooterType value);
    QStringList FooterValue() const { return m_footerValue; }
    void SetFooterValue(const QStringList &value);
    // Stores the values without a new footer height or a repaint.
    void storeFooterValue(const QStringList &value) { m_footerValue = value; }
    QFont FooterFont() const { return m_footers.first().font; }
    void SetFooterFont(const QFont &value);

    // --- the footer cells, one per footer row (at least one: the column's own footer above). A row
    // the column has no cell for shows nothing.
    int footerCount() const { return int(m_footers.size()); }
    // row: 0 .. footerCount() - 1.
    const FooterCell &footerCell(int row) const { return m_footers.at(row); }
    void setFooterCell(int row, const FooterCell &cell);
    // Cells added look like the first (colour, font, alignment) and show nothing.
    void setFooterCount(int count);
    // Takes the row's cell out, the rows below moving up; the last one left is only emptied.
    void removeFooterCell(int row);
    // The text of the row's cell, running its formula (empty for a row without a cell).
    QString footerString(int row) const;
    // Keeps a formula's result as the cell's text, without a repaint.
    void storeFooterText(int row, const QString &text);

    // The cells after the first are stored as the collection "Footers" (the first is stored in the
    // column's own footer properties).
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value) { m_hint = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    QStringList KeyList() const { return m_keyList; }
    void SetKeyList(const QStringList &value);

    void Assign(TColumn *Source) override;

    // --- the browse grid's column settings. The ones its ColumnDefValues also has follow the
    // grid's default until the column sets its own; AssignedValues tells which it set.
    enum TColumnEhValue {
        cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor, cvTitleCaption, cvTitleAlignment,
        cvTitleFont, cvTitleButton, cvTitleEndEllipsis, cvTitleToolTips, cvTitleOrientation, cvImeMode, cvImeName,
        cvWordWrap, cvLookupDisplayFields, cvCheckboxes, cvAlwaysShowEditButton, cvEndEllipsis, cvAutoDropDown,
        cvDblClickNextVal, cvToolTips, cvDropDownSizing, cvDropDownShowTitles
    };
    // The input method the cell editor asks for (the scripts' TImeMode).
    enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
                    imSHanguel, imHanguel };
    enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

    // One bit per TColumnEhValue the column set.
    quint32 AssignedValues() const;
    bool AlwaysShowEditButton() const { return flag(cvAlwaysShowEditButton); }
    void SetAlwaysShowEditButton(bool value) { setFlag(cvAlwaysShowEditButton, value); }
    bool AutoDropDown() const { return flag(cvAutoDropDown); }
    void SetAutoDropDown(bool value) { setFlag(cvAutoDropDown, value); }
    // Whether the column takes part when the grid fits its columns to its width.
    bool AutoFitColWidth() const { return m_autoFitColWidth; }
    void SetAutoFitColWidth(bool value) { m_autoFitColWidth = value; }
    // The cells are check boxes: a Boolean field, or the first KeyList value checked and the
    // second unchecked (any other value grayed).
    bool Checkboxes() const { return flag(cvCheckboxes); }
    void SetCheckboxes(bool value) { setFlag(cvCheckboxes, value); }
    bool DblClickNextVal() const { return flag(cvDblClickNextVal); }
    void SetDblClickNextVal(bool value) { setFlag(cvDblClickNextVal, value); }
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int value) { m_dropDownRows = qMax(1, value); }
    bool DropDownShowTitles() const { return flag(cvDropDownShowTitles); }
    void SetDropDownShowTitles(bool value) { setFlag(cvDropDownShowTitles, value); }
    bool DropDownSizing() const { return flag(cvDropDownSizing); }
    void SetDropDownSizing(bool value) { setFlag(cvDropDownSizing, value); }
    // The drop-down list's width (0: the cell's).
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int value) { m_dropDownWidth = qMax(0, value); }
    bool EndEllipsis() const { return flag(cvEndEllipsis); }
    void SetEndEllipsis(bool value) { setFlag(cvEndEllipsis, value); }
    // The pictures of the cells: the KeyList (else PickList) position of the value picks one.
    TImageList *ImageList() const { return m_imageList.data(); }
    void SetImageList(TImageList *value);
    int ImeMode() const;
    void SetImeMode(int value);
    QString ImeName() const;
    void SetImeName(const QString &value);
    int DefaultImeMode() const { return imDontCare; }
    QString DefaultImeName() const { return QString(); }
    // The lookup dataset's fields the drop-down list shows, separated by semicolons.
    QString LookupDisplayFields() const;
    void SetLookupDisplayFields(const QString &value);
    // Bounds of the width (0: none).
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value);
    // The PickList entry shown for a value the KeyList lacks, and its picture (-1: none).
    int NotInKeyListIndex() const { return m_notInKeyListIndex; }
    void SetNotInKeyListIndex(int value);
    TPopupMenu *PopupMenu() const { return m_popupMenu.data(); }
    void SetPopupMenu(TPopupMenu *value) { m_popupMenu = value; }
    bool ToolTips() const { return flag(cvToolTips); }
    void SetToolTips(bool value) { setFlag(cvToolTips, value); }
    bool WordWrap() const { return flag(cvWordWrap); }
    void SetWordWrap(bool value) { setFlag(cvWordWrap, value); }
    QFont DefaultFont() const;

    // The check state of the current record's cell; setting it writes the field.
    int CheckboxState() const;
    void SetCheckboxState(int value);
    // The state a field value gives.
    int checkStateOf(const QString &value) const;
    // The text a cell shows for a value: the PickList entry of its KeyList position.
    QString displayTextOf(const QString &value) const;
    // The value the KeyList holds for a shown PickList text (the text itself without a KeyList);
    // empty with ok false when the text is none of the list.
    QString keyOf(const QString &text, bool *ok) const;
    // The picture index of a value (-1: none).
    int imageIndexOf(const QString &value) const;
    // The values a double click steps through, and the next after the current one.
    QStringList cycleValues() const;
    // The cell's parameters from the current record and the column's settings.
    void FillColCellParams(TColCellParamsEh *params) const;
    // Those, then the column's OnGetCellParams.
    virtual void GetColCellParams(bool EditMode, TColCellParamsEh *params);
    // Opens the cell editor's drop-down list on this column.
    void DropDown();
    int boundedWidth(int value) const override;
    // The footer's text: cut with an ellipsis, or wrapped at words over the footer's lines.
    bool footerEndEllipsis() const { return m_footers.first().endEllipsis; }
    void setFooterEndEllipsis(bool value);
    bool footerWordWrap() const { return m_footers.first().wordWrap; }
    void setFooterWordWrap(bool value);

    TGetColCellParamsEventEh OnGetCellParams;
    TButtonClickEventEh OnEditButtonClick;
    TButtonDownEventEh OnEditButtonDown;
    TNotInListEventEh OnNotInList;
    TColCellUpdateDataEventEh OnUpdateData;

private:
    void footerChanged();
    bool flag(TColumnEhValue which) const;
    void setFlag(TColumnEhValue which, bool value);
    const TColumnDefValuesEh *defaults() const;
    void repaint();

    // Never empty.
    QList<FooterCell> m_footers{FooterCell()};
    QStringList m_footerValue;
    QStringList m_keyList;
    QString m_hint;
    int m_imageIndex = -1;
    QPointer<TImageList> m_imageList;
    QPointer<TPopupMenu> m_popupMenu;
    QString m_imeName;
    QString m_lookupDisplayFields;
    quint32 m_flags = 0;
    quint32 m_assigned = 0;
    int m_imeMode = imDontCare;
    int m_dropDownRows = 7;
    int m_dropDownWidth = 0;
    int m_maxWidth = 0;
    int m_minWidth = 0;
    int m_notInKeyListIndex = -1;
    bool m_autoFitColWidth = true;
};

// The columns of a TQivDBGrid: never left empty by a change that names a column.
class TQivDBGridColumns : public TDBGridColumns
{
    Q_OBJECT

public:
    TQivDBGridColumns(TDBGrid *grid, ItemFactory factory);
    void Update(TColumn *Item) override;
};
