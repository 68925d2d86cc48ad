/*
 * Wraps one footer cell value in a QObject so that Qt's property system can read and write its
 * parts by name. The accessors work on the item's own cell and notify nobody, so a change made
 * here reaches a column only when the cell is handed to it.
 */
#pragma once

#include "controls/grid/TQivColumn.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QFont>

namespace qiv::controls {

// One footer cell of a column as the component stream writes and reads it: an item of the
// column's "Footers" collection, its properties named as the column's own footer properties.
class FooterCellItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DBGrids::TColumnFooterType FooterType READ FooterType WRITE SetFooterType)
    Q_PROPERTY(QStringList FooterFormula READ FooterFormula WRITE SetFooterFormula)
    Q_PROPERTY(QString FooterString READ FooterString WRITE SetFooterString)
    Q_PROPERTY(int FooterColor READ FooterColor WRITE SetFooterColor)
    Q_PROPERTY(QFont FooterFont READ FooterFont WRITE SetFooterFont)
    Q_PROPERTY(DBGrids::TAlignment FooterAlig READ FooterAlig WRITE SetFooterAlig)
    Q_PROPERTY(bool EndEllipsis READ EndEllipsis WRITE SetEndEllipsis)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

public:
    // Invokable, so that an item can be created through its meta-object; a parent, if given, owns
    // it.
    Q_INVOKABLE explicit FooterCellItem(QObject *parent = nullptr) : QObject(parent) {}

    // Public so that a whole cell can be copied in or out in one assignment, without going through
    // the properties.
    TQivColumn::FooterCell cell;

    TColumnFooterType FooterType() const { return cell.type; }
    // Type, formula and text are stored without being checked against each other, so the
    // properties may be set in any order.
    void SetFooterType(TColumnFooterType value) { cell.type = value; }
    QStringList FooterFormula() const { return cell.formula; }
    void SetFooterFormula(const QStringList &value) { cell.formula = value; }
    QString FooterString() const { return cell.text; }
    void SetFooterString(const QString &value) { cell.text = value; }
    int FooterColor() const { return cell.color; }
    void SetFooterColor(int value) { cell.color = value; }
    QFont FooterFont() const { return cell.font; }
    void SetFooterFont(const QFont &value) { cell.font = value; }
    TAlignment FooterAlig() const { return cell.alignment; }
    void SetFooterAlig(TAlignment value) { cell.alignment = value; }
    bool EndEllipsis() const { return cell.endEllipsis; }
    void SetEndEllipsis(bool value) { cell.endEllipsis = value; }
    bool WordWrap() const { return cell.wordWrap; }
    void SetWordWrap(bool value) { cell.wordWrap = value; }
};

} // namespace qiv::controls
