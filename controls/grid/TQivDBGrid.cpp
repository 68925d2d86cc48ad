/*
 * Keeps a database grid's columns, title row, footer strip and cell hints in step with its dataset
 * and its settings. The constructor swaps the base class's column collection for its own, and
 * SetDefaultColumns decides which column class that collection creates. When the data link opens
 * or closes, LinkActive registers the dataset with the formula interpreter or takes it out, and
 * brings the title button states in line with the columns. Layout passes go through
 * SetColumnAttributes, which can fit the column widths to the client area before the base class
 * applies them. Multi-line captions rest on two fonts: m_realTitleFont measures the text, while
 * the base TitleFont is resized so that the title row becomes high enough.
 */
#include "controls/grid/TQivDBGrid.h"

#include "platform/widgets/db/GridFit.h"
#include "controls/grid/TIncEdit.h"
#include "platform/widgets/vcl/TImageList.h"
#include "controls/grid/TcellRcinfo.h"
#include "expr/StdFunctions.h"
#include "expr/TVLInterpreter.h"
#include "platform/data/TDataLink.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/ui/Guarded.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

using qiv::controls::setVclFontHeight;
using qiv::controls::vclFontHeight;

namespace {

// The scroll code (scLineUp … scBottom of TScrollCode) of what the user did to the horizontal
// scroll bar; -1 for nothing.
int scrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return 0;
    case QAbstractSlider::SliderSingleStepAdd: return 1;
    case QAbstractSlider::SliderPageStepSub: return 2;
    case QAbstractSlider::SliderPageStepAdd: return 3;
    // Code 4 is missing from this table because the end of a drag is no slider action: the
    // constructor reports it from the bar's sliderReleased signal.
    case QAbstractSlider::SliderMove: return 5;
    case QAbstractSlider::SliderToMinimum: return 6;
    case QAbstractSlider::SliderToMaximum: return 7;
    default: return -1;
    }
}

} // namespace

TQivDBGrid::TQivDBGrid(QWidget *parent) : TDBGrid(parent), m_footerColor(Color())
{
    // The columns are the grid's own collection; TColumn items until DefaultColumns says otherwise.
    delete m_columns;
    m_columns = new TQivDBGridColumns(this, [](TDBGridColumns *c) { return new TColumn(c); });
    m_footerFontObject = new TFont(static_cast<QObject *>(this));
    m_footerFontObject->takeQFont(m_footerFont);
    // Links the two forms of the footer font: a change made on the font object comes back through
    // SetFooterFont, which updates m_footerFont and redraws the footer.
    m_footerFontObject->OnChange = [this] { SetFooterFont(m_footerFontObject->toQFont(m_footerFont)); };
    m_realTitleFont = TitleFont();
    // Font heights read as negative numbers here (UpdateTitleHeight negates them to get pixels),
    // so adding 3 gives a smaller font: -13 becomes -10. The font comes into use once MultiCaption
    // is on.
    setVclFontHeight(m_realTitleFont, vclFontHeight(TitleFont()) + 3);
    m_interpreter = std::make_unique<TVLInterpreter>();
    m_cellInfo = new TcellRcinfo(this);
    setRowSizing(true);
    m_defaultColumns = true; // so that the setting below changes the class
    SetDefaultColumns(false);
    resizeTitlesState();
    m_footerHeight = DefaultRowHeight();
    LayoutChanged();
    // What the user does to the horizontal scroll bar is told before the grid scrolls: the bar has
    // taken its new place, its value (and so the grid) not yet. The place is the one the thumb is
    // dragged or dropped to, else where the bar stands.
    QScrollBar *bar = horizontalScrollBar();
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
        const int code = scrollCode(action);
        if (code >= 0 && OnHScroll)
            qiv::ui::guarded(this, [&] { OnHScroll(this, code, short(code == 5 ? bar->sliderPosition() : bar->value())); });
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar] {
        if (OnHScroll)
            qiv::ui::guarded(this, [&] { OnHScroll(this, 4, short(bar->sliderPosition())); });
    });
}

TQivDBGrid::~TQivDBGrid() = default;

// ---------------------------------------------------------------- properties

void TQivDBGrid::SetDefaultColumns(bool value)
{
    const bool changes = value != m_defaultColumns;
    m_defaultColumns = value;
    if (!changes)
        return;
    // The layout is held until EndLayout, so the grid is not laid out in between, while the
    // collection is cleared. The factory is set before Add so that the new column is of the class
    // just chosen.
    BeginLayout();
    if (value)
        m_columns->setItemFactory([](TDBGridColumns *c) { return new TColumn(c); });
    else
        m_columns->setItemFactory([](TDBGridColumns *c) { return new TQivColumn(c); });
    m_columns->Clear();
    // The added column names no field and only holds a place: LinkActive deletes it when a dataset
    // opens and it is still the only column.
    if (!value)
        m_columns->Add();
    EndLayout();
}

// Stands for the setters that change only how cells are painted: they store the value and repaint
// the viewport. Setters that can change the size or place of rows and columns call LayoutChanged
// instead.
void TQivDBGrid::SetDrawingEllipse(bool value)
{
    m_drawingEllipse = value;
    viewport()->update();
}

void TQivDBGrid::SetDrawReadOnly(bool value)
{
    m_drawReadOnly = value;
    viewport()->update();
}

void TQivDBGrid::SetFillFields(bool value)
{
    m_fillFields = value;
    LayoutChanged();
}

void TQivDBGrid::SetFooterColor(int value)
{
    m_footerColor = value;
    DrawFooter(nullptr);
}

void TQivDBGrid::SetFooterFont(const QFont &value)
{
    m_footerFont = value;
    m_footerFontObject->takeQFont(value);
    DrawFooter(nullptr);
}

void TQivDBGrid::SetFooterString(const QString &value)
{
    m_footerString = value;
    if (m_footerType != foNone)
        DrawFooter(nullptr);
}

// Lays out the whole grid and not just the footer, since the footer's rows are taken off the
// client area in GetClientRect.
void TQivDBGrid::SetFooterType(TFooterType value)
{
    m_footerType = value;
    LayoutChanged();
}

void TQivDBGrid::SetImageList(TImageList *value)
{
    m_imageList = value;
    viewport()->update();
}

void TQivDBGrid::SetLongCaption(bool value)
{
    m_longCaption = value;
    viewport()->update();
}

void TQivDBGrid::SetMultiCaption(bool value)
{
    // The early return matters when the value is already false: the branch below would otherwise
    // overwrite TitleFont with m_realTitleFont, although nothing was switched off.
    if (value == m_multiCaption)
        return;
    m_multiCaption = value;
    // While MultiCaption is on, TitleFont only carries the height of the title row and the
    // captions are measured with m_realTitleFont. Switching it off hands the real font back to
    // TitleFont, which replaces the enlarged one.
    if (value)
        UpdateTitleHeight();
    else
        SetTitleFont(m_realTitleFont);
    viewport()->update();
}

// Without MultiCaption the font is only kept for later: titleFontOf goes on using TitleFont until
// the mode is switched on.
void TQivDBGrid::SetRealTitleFont(const QFont &value)
{
    m_realTitleFont = value;
    if (m_multiCaption)
        UpdateTitleHeight();
    viewport()->update();
}

void TQivDBGrid::SetTitleBtn(TTitleBtnStyle value)
{
    m_titleBtn = value;
    // Emptying the list first makes resizeTitlesState fill it again with false, so no pressed
    // title survives a change of button style. Without this a list of the right length would be
    // left as it is.
    m_titlesState.clear();
    resizeTitlesState();
    viewport()->update();
}

void TQivDBGrid::SetlineColor(int value)
{
    m_lineColor = value;
    viewport()->update();
}

void TQivDBGrid::SetSelectedColor(int value)
{
    m_selectedColor = value;
    viewport()->update();
}

void TQivDBGrid::SetSelectedFontColor(int value)
{
    m_selectedFontColor = value;
    viewport()->update();
}

void TQivDBGrid::SetSeekColor(int value)
{
    m_seekColor = value;
    viewport()->update();
}

void TQivDBGrid::SetSeekFontColor(int value)
{
    m_seekFontColor = value;
    viewport()->update();
}

void TQivDBGrid::SetSelColumColor(int value)
{
    m_selColumColor = value;
    viewport()->update();
}

void TQivDBGrid::SetSelColumFontColor(int value)
{
    m_selColumFontColor = value;
    viewport()->update();
}

void TQivDBGrid::SetFlat(bool value)
{
    m_flat = value;
    // A flat grid has a thin sunken edge instead of the 3-D border.
    if (value && Ctl3D()) {
        setFrameStyle(BorderStyle() == bsSingle ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        setLineWidth(1);
    } else {
        // Without the flat edge the frame is left to the border style's own setter, which gets the
        // current style once more.
        SetBorderStyle(BorderStyle());
    }
    LayoutChanged();
}

void TQivDBGrid::SetTitleImages(TImageList *value)
{
    m_titleImages = value;
    LayoutChanged();
}

void TQivDBGrid::SetCellstyle(Tcellstyle value)
{
    m_cellstyle = value;
    viewport()->update();
}

void TQivDBGrid::SetCellSpacing(int value)
{
    // Values outside -1 to 32 are ignored, not clamped: 33 leaves the spacing as it was.
    // FitColumns counts a spacing of -1 as a line width of 0.
    if (value < -1 || value > 32)
        return;
    SetGridLineWidth(value);
}

void TQivDBGrid::SetDefaultRowHeight(int value)
{
    TDBGrid::SetDefaultRowHeight(value);
}

void TQivDBGrid::SetShowImages(bool value)
{
    m_showImages = value;
    viewport()->update();
}

void TQivDBGrid::setDrawBooleans(bool value)
{
    m_drawBooleans = value;
    viewport()->update();
}

void TQivDBGrid::SetCheckField(const QString &value)
{
    if (value == m_checkField)
        return;
    m_checkField = value;
    viewport()->update();
}

void TQivDBGrid::SetSQL(const QStringList &value)
{
    if (value == m_sql)
        return;
    m_sql = value;
    viewport()->update();
}

void TQivDBGrid::SetDrawStyle(const QString &value)
{
    if (value == m_drawStyle)
        return;
    m_drawStyle = value;
    viewport()->update();
}

void TQivDBGrid::SetShowMemoText(bool value)
{
    m_showMemoText = value;
    viewport()->update();
}

void TQivDBGrid::SetOptions(TDBGridOptions value)
{
    TDBGrid::SetOptions(value);
}

int TQivDBGrid::titleRowHeight() const
{
    // The title row's height follows from TitleFont alone, which is why UpdateTitleHeight makes
    // room for wrapped captions by changing that font's height.
    return QFontMetrics(TitleFont()).height() + 4;
}

QRect TQivDBGrid::GetClientRect() const
{
    QRect rect = TDBGrid::GetClientRect();
    // Keeps the data rows clear of the footer: two footer rows of 20 pixels take 40 off the
    // bottom.
    rect.setBottom(rect.bottom() - footerRows() * m_footerHeight);
    return rect;
}

QSize TQivDBGrid::CheckBoxSize()
{
    const QStyle *style = QApplication::style();
    return QSize(style->pixelMetric(QStyle::PM_IndicatorWidth), style->pixelMetric(QStyle::PM_IndicatorHeight));
}

// ---------------------------------------------------------------- lifecycle

void TQivDBGrid::Loaded()
{
    // The second collection is created once and then refilled on each call, so it holds a copy of
    // the columns as they stood when Loaded last ran.
    if (!m_defColumns)
        m_defColumns = new TQivDBGridColumns(this, [](TDBGridColumns *c) { return new TQivColumn(c); });
    m_defColumns->Assign(m_columns);
    resizeTitlesState();
    UpdateFooterHeight(nullptr);
}

void TQivDBGrid::resizeTitlesState()
{
    // Without columns the list still gets two entries. When the length changes, the states that
    // remain keep their values and new ones start as false.
    const int wanted = m_columns->Count() > 0 ? m_columns->Count() : 2;
    if (m_titlesState.size() != wanted)
        m_titlesState.resize(wanted, false);
}

void TQivDBGrid::LinkActive(bool Value)
{
    TDataSet *ds = dataSet();
    if (Value) {
        // Drops the fieldless placeholder column before the base class sees the open dataset. A
        // single column that names a field stays.
        if (m_columns->Count() == 1 && m_columns->Items(0)->FieldName().isEmpty())
            m_columns->Delete(0);
        qiv::expr::stdLibraryState().setFilterDataSet(ds);
        if (ds)
            m_interpreter->AddDataset(ds);
    } else if (ds) {
        m_interpreter->RemoveDataset(ds);
    } else {
        // With the dataset already gone there is nothing to pass to RemoveDataset, so a fresh
        // interpreter takes the place of the one that may still know it.
        m_interpreter = std::make_unique<TVLInterpreter>();
    }
    m_ascending = false;
    TDBGrid::LinkActive(Value);
    // Runs after the base class, which may have changed the columns; the title states set below
    // need a list that matches them.
    resizeTitlesState();
    if (Value) {
        if (m_titleBtn == tbTraceSelect && SelectedIndex() >= 0) {
            SetTitlesState(SelectedIndex(), true);
            viewport()->update();
        }
        // Applies the remembered sort field again to the newly opened dataset, though not in the
        // designer.
        if (m_titleBtn == tbSorted && !m_designing && !m_sortFieldName.isEmpty())
            SetSortFieldName(m_sortFieldName);
    } else {
        for (int i = 0; i < m_titlesState.size(); ++i)
            m_titlesState[i] = false;
    }
}

void TQivDBGrid::DataChanged()
{
    // While m_holding is set the notification is dropped and not queued, here as in Scroll and
    // RecordChanged. Nothing in these methods repeats it once the hold ends.
    if (m_holding)
        return;
    TDBGrid::DataChanged();
}

void TQivDBGrid::Scroll(int Distance)
{
    if (m_holding)
        return;
    TDBGrid::Scroll(Distance);
}

void TQivDBGrid::RecordChanged(TField *Field)
{
    if (m_holding)
        return;
    TDBGrid::RecordChanged(Field);
}

void TQivDBGrid::TopLeftChanged()
{
    TDBGrid::TopLeftChanged();
    DrawFooter(nullptr);
}

void TQivDBGrid::RowHeightsChanged()
{
    if (destroying())
        return;
    // All data rows share one height. The first row that differs from the default sets the new
    // default: with a default of 17, a row dragged to 25 makes 25 the height for all. Title rows
    // are skipped.
    for (int r = TitleOffset(); r < RowCount(); ++r) {
        if (RowHeights(r) != DefaultRowHeight()) {
            SetDefaultRowHeight(RowHeights(r));
            break;
        }
    }
    TDBGrid::RowHeightsChanged();
}

void TQivDBGrid::SetColumnAttributes()
{
    hideEditor();
    if (m_fillFields && !m_designing) {
        int first = 0;
        if (columnSizing()) {
            // The sizing column counts the indicator, the collection does not. With an indicator
            // offset of 1, dragging grid column 3 gives index 2, and the fit starts at 3, so the
            // dragged column keeps the width the user gives it. For the last column, or when no
            // column is being dragged, the fit starts at 0.
            const int sized = sizingColumn() - IndicatorOffset();
            if (sized >= 0 && sized < m_columns->Count() - 1)
                first = sized + 1;
        }
        FitColumns(first);
    }
    TDBGrid::SetColumnAttributes();
}

void TQivDBGrid::ColEnter()
{
    TDBGrid::ColEnter();
    if (m_titleBtn == tbTraceSelect && SelectedIndex() >= 0) {
        SetTitlesState(SelectedIndex(), true);
        viewport()->update();
    }
}

void TQivDBGrid::resizeEvent(QResizeEvent *event)
{
    TDBGrid::resizeEvent(event);
}

void TQivDBGrid::focusInEvent(QFocusEvent *event)
{
    TDBGrid::focusInEvent(event);
    // The form learns that its grid was entered (the platform's WM_USER + 105 with the grid).
    if (m_doChangeFocus && window() && window() != this)
        QCoreApplication::postEvent(window(), new QEvent(QEvent::Type(QEvent::User + 105)));
}

// ---------------------------------------------------------------- script members

TColumn *TQivDBGrid::ColumnByField(const QString &FieldName) const
{
    // The comparison ignores case, and if several columns show the same field, the first one in
    // column order is returned.
    const QString wanted = FieldName.toUpper();
    for (TColumn *column : m_columns->items())
        if (column->FieldName().toUpper() == wanted)
            return column;
    return nullptr;
}

int TQivDBGrid::GetPureColumn(int X, int Y) const
{
    // Turns a pixel position into an index of the column collection. Over the indicator column the
    // result is negative: grid column 0 with an offset of 1 gives -1.
    return MouseCoord(X, Y).x() - IndicatorOffset();
}

bool TQivDBGrid::HasRecord() const
{
    // Whether there is a record, not how many: counting a large table is a pass over it.
    TDataSet *ds = dataSet();
    return DataLink()->Active() && ds && !ds->IsEmpty();
}

void TQivDBGrid::SetColumnFooter(TColumn *Column, const QVariant &Value)
{
    auto *column = qobject_cast<TQivColumn *>(Column);
    if (!column)
        return;
    // Only the first footer value is replaced and the others stay: "a", "b" with the value 5
    // becomes "5", "b". The values are stored without a repaint, so the caller has to redraw the
    // footer if the change is to show at once.
    QStringList values = column->FooterValue();
    if (values.isEmpty())
        values.append(Value.toString());
    else
        values[0] = Value.toString();
    column->storeFooterValue(values);
}

TcellRcinfo *TQivDBGrid::GetCellInfo(int ACol, int ARow, bool Fix)
{
    // Each call fills the same object, which the grid keeps, so a caller must read what it needs
    // before asking for another cell. ACol is an index into the columns, without the indicator. If
    // there is no such column, only the span is set.
    TcellRcinfo *info = m_cellInfo;
    info->setSpan(ACol, ARow, ACol, ARow);
    TColumn *column = m_columns->Items(ACol);
    if (!column)
        return info;
    if (ARow == 0 && Fix) {
        info->SetBGColor(FixedColor());
        info->SetAlign(column->Title()->Alignment());
        info->SetFont(column->Title()->Font());
        info->setText(column->Title()->Caption());
    } else if (ARow > m_recordCountValue) {
        auto *qiv = qobject_cast<TQivColumn *>(column);
        info->SetBGColor(qiv ? qiv->FooterColor() : FooterColor());
        info->SetAlign(qiv ? qiv->FooterAlig() : taLeftJustify);
        info->SetFont(qiv ? qiv->FooterFont() : FooterFont());
        // Takes the stored text, so asking for cell information does not run the footer formula.
        info->setText(qiv ? qiv->storedFooterString() : QString());
        int start = ACol;
        // A footer cell spreads to the left over neighbours that have no footer of their own. If
        // columns 0 and 1 have the type cfoNone, the cell of column 2 spans 0 to 2. A column with
        // a footer, or one that is not a TQivColumn, ends the span.
        while (start > 0) {
            auto *before = qobject_cast<TQivColumn *>(m_columns->Items(start - 1));
            if (!before || before->FooterType() != cfoNone)
                break;
            --start;
        }
        info->setSpan(start, ARow, ACol, ARow);
    } else {
        info->SetBGColor(column->Color());
        info->SetAlign(column->Alignment());
        info->SetFont(column->Font());
        // The text is that of the record the field stands on at the moment; ARow does not move the
        // data link.
        TField *field = column->Field();
        info->setText(field ? field->DisplayText() : QString());
    }
    return info;
}

QString TQivDBGrid::GetCellText(TcellRcinfo *Cell) const
{
    return Cell ? Cell->text() : QString();
}

QVariant TQivDBGrid::TitlesState(int Index) const
{
    return Index >= 0 && Index < m_titlesState.size() ? QVariant(m_titlesState[Index]) : QVariant(false);
}

// ---------------------------------------------------------------- fitting

void TQivDBGrid::FitColumns(int First)
{
    qiv::controls::ColumnFit fit;
    for (TColumn *column : m_columns->items())
        fit.widths.append(column->Width());
    fit.first = First;
    // Column lines take up width only when they are shown, and a negative line width counts as 0.
    fit.lineWidth = Options().contains(dgColLines) ? qMax(0, GridLineWidth()) : 0;
    fit.clientWidth = ClientWidth();
    fit.indicatorOffset = IndicatorOffset();
    const QList<int> widths = qiv::controls::fitColumns(fit, m_fitCounter);
    // Groups the width changes into one update of the collection. Columns that already have the
    // right width are not touched.
    m_columns->BeginUpdate();
    for (int i = 0; i < widths.size(); ++i)
        if (TColumn *column = m_columns->Items(i); column && column->Width() != widths[i])
            column->SetWidth(widths[i]);
    m_columns->EndUpdate();
    if (m_footerType == foColumn && qobject_cast<TQivColumn *>(m_columns->Items(First)))
        DrawFooter(nullptr);
}

bool TQivDBGrid::BestFitColumn(QPoint Point, bool UpdateTitles)
{
    // Point holds grid coordinates, not pixels: x is the column number including the indicator.
    TColumn *column = m_columns->Items(Point.x() - IndicatorOffset());
    TField *field = column ? column->Field() : nullptr;
    TDataSet *ds = dataSet();
    if (!DataLink()->Active() || !field || !ds)
        return false;
    TDataLink *link = DataLink();
    const int active = link->ActiveRecord();
    int need = 0;
    // Measuring moves the link's active record through the rows it has buffered, so the controls
    // are disabled meanwhile. Both the record and the controls must be restored on every way out,
    // hence the catch block that repeats the two calls. Records outside the link's buffer do not
    // count towards the width.
    ds->DisableControls();
    try {
        const QFontMetrics text(column->Font());
        for (int r = 0; r < link->RecordCount(); ++r) {
            link->SetActiveRecord(r);
            need = qMax(need, text.horizontalAdvance(field->DisplayText()) + 2);
        }
        const QFontMetrics title(titleFontOf(column));
        const QString caption = column->Title()->Caption();
        // A wrapped caption needs only the width of its longest word, since it can break at each
        // space; otherwise the whole caption has to fit on one line.
        if (m_multiCaption) {
            for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                need = qMax(need, title.horizontalAdvance(word));
        } else {
            need = qMax(need, title.horizontalAdvance(caption));
        }
    } catch (...) {
        link->SetActiveRecord(active);
        ds->EnableControls();
        throw;
    }
    link->SetActiveRecord(active);
    ds->EnableControls();
    if (Point.x() + need - column->Width() >= ClientWidth())
        return false;
    // With a widest text of 80 pixels, need is 82 and the column becomes 88 wide.
    column->SetWidth(need + 6);
    if (m_multiCaption && UpdateTitles)
        UpdateTitleHeight();
    return true;
}

void TQivDBGrid::SetAllColumnsWidth()
{
    TDataSet *ds = dataSet();
    if (!DataLink()->Active() || !ds)
        return;
    ds->DisableControls();
    try {
        // The first column that BestFitColumn turns down, for instance one without a field, ends
        // the pass; the columns before it keep their new widths. False is passed so that the title
        // height is worked out once at the end and not for each column.
        for (int c = 0; c < m_columns->Count(); ++c)
            if (!BestFitColumn(QPoint(c + IndicatorOffset(), 0), false))
                break;
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    if (m_multiCaption)
        UpdateTitleHeight();
}

QFont TQivDBGrid::titleFontOf(TColumn *column) const
{
    // A column's own title font counts only when the columns are customized and the font was
    // really assigned. Otherwise MultiCaption calls for m_realTitleFont, because TitleFont then
    // has the height of the whole title row.
    if (column && m_columns->State() == csCustomized && column->Title()->fontAssigned())
        return column->Title()->Font();
    return m_multiCaption ? m_realTitleFont : TitleFont();
}

void TQivDBGrid::UpdateTitleHeight()
{
    int height = 0;
    try {
        for (TColumn *column : m_columns->items()) {
            const QFontMetrics metrics(titleFontOf(column));
            // Measures the caption wrapped at the column's width, with a height limit that leaves
            // ample room for many lines. A column of width 0 is measured as 1 pixel wide. The
            // highest caption wins: 28 and 42 give 42.
            const QRect bound = metrics.boundingRect(QRect(0, 0, qMax(1, column->Width()), 10000),
                                                     Qt::TextWordWrap, column->Title()->Caption());
            height = qMax(height, bound.height());
        }
    } catch (...) {
        return; // a title that cannot be measured keeps the height it had
    }
    // Without columns, or with nothing to measure in their captions, the title keeps its present
    // height.
    if (height <= 0)
        return;
    const int current = -vclFontHeight(TitleFont());
    if (m_multiLineTitle)
        m_multiLineTitle = current >= height;
    else
        m_multiLineTitle = current < height;
    if (vclFontHeight(TitleFont()) != -height) {
        QFont font = TitleFont();
        setVclFontHeight(font, height);
        SetTitleFont(font);
    }
}

// ---------------------------------------------------------------- hints

bool TQivDBGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !m_showCellHint)
        return TDBGrid::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    QString hint;
    QRect cellRect;
    try {
        const QPoint cell = MouseCoord(help->pos().x(), help->pos().y());
        if (DataLink()->Active() && cell.x() >= IndicatorOffset()) {
            cellRect = CellRect(cell.x(), cell.y());
            TColumn *column = m_columns->Items(cell.x() - IndicatorOffset());
            if (column && cell.y() < TitleOffset()) {
                auto *qiv = qobject_cast<TQivColumn *>(column);
                // A title shows its own hint first; without one, the caption appears only if it is
                // too wide for the column.
                if (qiv && !qiv->Hint().isEmpty())
                    hint = qiv->Hint();
                else if (QFontMetrics(titleFontOf(column)).horizontalAdvance(column->Title()->Caption())
                         >= column->Width())
                    hint = column->Title()->Caption();
            } else if (column && column->Field()) {
                const int active = DataLink()->ActiveRecord();
                // The link is moved to the row under the mouse just to read its text and then set
                // back, so the current record stays the same for the user.
                DataLink()->SetActiveRecord(cell.y() - TitleOffset());
                const QString text = column->Field()->DisplayText();
                DataLink()->SetActiveRecord(active);
                const int width = QFontMetrics(column->Font()).horizontalAdvance(text);
                const bool wholeColumn = cellRect.width() >= column->Width();
                // No hint is needed when the column is fully visible and the text fits. In a
                // partly visible column, a left-aligned text needs one only if it is wider than
                // the visible part: 50 pixels of text in 60 visible ones gives none. With another
                // alignment the hint is always given, because the text may lie in the hidden part.
                if (!(wholeColumn && width < column->Width())
                    && (width >= cellRect.width() || column->Alignment() != taLeftJustify))
                    hint = text;
            }
        }
    } catch (...) {
        hint.clear();
    }
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(viewport()->mapToGlobal(cellRect.topLeft()), hint, viewport(), cellRect.adjusted(-1, -1, 1, 1));
    // The event counts as handled even without a hint, so the base class does not put up a tooltip
    // of its own.
    return true;
}
