#pragma once

#include "controls/TColumn.h"

#include <QtCore/QStringList>

class TQivDBGrid;

// A grid column with a footer cell (fixed text or a formula of the expression language), a title
// hint, a title image and a key list. Reading FooterString runs the formula.
class TQivColumn : public TColumn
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

public:
    Q_INVOKABLE explicit TQivColumn(TDBGridColumns *collection = nullptr);

    TQivDBGrid *qivGrid() const;
    int FooterColor() const { return m_footerColor; }
    void SetFooterColor(int value);
    QStringList FooterFormula() const { return m_footerFormula; }
    void SetFooterFormula(const QStringList &value);
    // The footer text: the stored text, or what the formula hands to Result when it has one (empty
    // while the grid loads or is designed). Errors of the formula reach the reader.
    QString FooterString() const;
    void SetFooterString(const QString &value);
    // The stored footer text, without running the formula.
    QString storedFooterString() const { return m_footerString; }
    void setStoredFooterString(const QString &value) { m_footerString = value; }
    TAlignment FooterAlig() const { return m_footerAlig; }
    void SetFooterAlig(TAlignment value);
    TColumnFooterType FooterType() const { return m_footerType; }
    void SetFooterType(TColumnFooterType value);
    QStringList FooterValue() const { return m_footerValue; }
    void SetFooterValue(const QStringList &value);
    // Stores the values without a new footer height or a repaint.
    void storeFooterValue(const QStringList &value) { m_footerValue = value; }
    QFont FooterFont() const { return m_footerFont; }
    void SetFooterFont(const QFont &value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value) { m_hint = value; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    QStringList KeyList() const { return m_keyList; }
    void SetKeyList(const QStringList &value);

    void Assign(TColumn *Source) override;

private:
    void footerChanged();

    QStringList m_footerFormula;
    QStringList m_footerValue;
    QStringList m_keyList;
    QString m_footerString;
    QString m_hint;
    QFont m_footerFont;
    int m_footerColor = 0;
    int m_imageIndex = -1;
    TAlignment m_footerAlig = taLeftJustify;
    TColumnFooterType m_footerType = cfoNone;
};

// The columns of a TQivDBGrid: never left empty by a change that names a column.
class TQivDBGridColumns : public TDBGridColumns
{
    Q_OBJECT

public:
    TQivDBGridColumns(TDBGrid *grid, ItemFactory factory);
    void Update(TColumn *Item) override;
};
