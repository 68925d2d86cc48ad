#pragma once

#include "controls/TAdvDBComboBox.h"
#include "controls/TAdvDBLookupCombo.h"
#include "controls/TAdvDBText.h"
#include "controls/TDBEdit.h"
#include "controls/TNewDBImage.h"
#include "controls/TNewDBMemo.h"
#include "controls/TQivDBGrid.h"
#include "controls/TStdCtrls.h"

#include <QtWidgets/QFrame>

class TDataSource;
Q_MOC_INCLUDE("platform/data/TDataSource.h")

// The platform's standard data-aware controls as designed forms name them. Each works as the
// system's own control of its kind does; the classes keep the names that layouts store.

class TDBMemo : public TNewDBMemo
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBMemo(QWidget *parent = nullptr) : TNewDBMemo(parent) {}
};

// The rich-text memo shows and edits its field as plain text.
class TDBRichEdit : public TNewDBMemo
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBRichEdit(QWidget *parent = nullptr) : TNewDBMemo(parent) {}
};

class TDBText : public TAdvDBText
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBText(QWidget *parent = nullptr) : TAdvDBText(parent) {}
};

class TDBImage : public TNewDBImage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBImage(QWidget *parent = nullptr) : TNewDBImage(parent) {}
};

class TDBComboBox : public TAdvDBComboBox
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBComboBox(QWidget *parent = nullptr) : TAdvDBComboBox(parent) {}
};

class TDBLookupComboBox : public TAdvDBLookupCombo
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDBLookupComboBox(QWidget *parent = nullptr) : TAdvDBLookupCombo(parent) {}
};

// The browse grid of other programs' forms, shown by the system's own grid.
class TDBGridEh : public TQivDBGrid
{
    Q_OBJECT
    Q_PROPERTY(bool ColumnDefValuesAssign READ ColumnDefValuesAssign WRITE SetColumnDefValuesAssign)

public:
    Q_INVOKABLE explicit TDBGridEh(QWidget *parent = nullptr) : TQivDBGrid(parent) {}

    bool ColumnDefValuesAssign() const { return m_columnDefValues; }
    void SetColumnDefValuesAssign(bool value) { m_columnDefValues = value; }

private:
    bool m_columnDefValues = true;
};

// A panel repeated once per record; the controls placed on it are those of each record panel.
class TDBCtrlGrid : public QFrame, public qiv::controls::VclControl<TDBCtrlGrid>
{
    Q_OBJECT
    Q_CLASSINFO("AcceptsControls", "true")
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(TDataSource *DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int PanelWidth READ PanelWidth WRITE SetPanelWidth)
    Q_PROPERTY(int PanelHeight READ PanelHeight WRITE SetPanelHeight)

public:
    Q_INVOKABLE explicit TDBCtrlGrid(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource *value) { m_dataSource = value; }
    int ColCount() const { return m_colCount; }
    void SetColCount(int value) { m_colCount = qMax(1, value); update(); }
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value) { m_rowCount = qMax(1, value); update(); }
    int PanelWidth() const { return m_panelWidth; }
    void SetPanelWidth(int value) { m_panelWidth = qMax(1, value); update(); }
    int PanelHeight() const { return m_panelHeight; }
    void SetPanelHeight(int value) { m_panelHeight = qMax(1, value); update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TDataSource> m_dataSource;
    int m_colCount = 1;
    int m_rowCount = 3;
    int m_panelWidth = 200;
    int m_panelHeight = 72;
};

// An edit of an amount of money, shown after the currency symbol.
class TsncCurrencyEdit : public TEdit
{
    Q_OBJECT
    Q_PROPERTY(QString CurrencySymbol READ CurrencySymbol WRITE SetCurrencySymbol)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    Q_INVOKABLE explicit TsncCurrencyEdit(QWidget *parent = nullptr);

    QString CurrencySymbol() const { return m_symbol; }
    void SetCurrencySymbol(const QString &value);
    int DecimalPlaces() const { return m_decimals; }
    void SetDecimalPlaces(int value);
    // The number in the text; 0 when it holds none.
    double Value() const;
    void SetValue(double value);

private:
    QString m_symbol;
    int m_decimals = 2;
};

class TsncDBCurrencyEdit : public TDBEdit
{
    Q_OBJECT
    Q_PROPERTY(QString CurrencySymbol READ CurrencySymbol WRITE SetCurrencySymbol)

public:
    Q_INVOKABLE explicit TsncDBCurrencyEdit(QWidget *parent = nullptr) : TDBEdit(parent) {}

    QString CurrencySymbol() const { return m_symbol; }
    void SetCurrencySymbol(const QString &value) { m_symbol = value; }

private:
    QString m_symbol;
};
