/*
 * Runs the script's calls on the browse grid. The bound functions take a NativeCall, find their
 * object with self, read the arguments from 1 up and store the answer in c.result(). Reading a
 * part of the grid gives the live object, while writing one copies settings into it through
 * Assign, so the grid keeps its own parts. Objects made for a script are marked as the script's
 * own when no grid or owner takes them. The two event handlers run a script procedure on a list of
 * values and then read the changed ones back by position.
 */
#include "scripting/bindings/GridEhBinding.h"

#include "controls/grid/TQivColumn.h"
#include "scripting/bindings/GridBinding.h"
#include "scripting/bindings/ImportStd.h"

#include "platform/vcl/TStream.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "platform/vcl/EListError.h"

#include <QtGui/QFontMetrics>

namespace qiv::scripting::gridEh {

using namespace binding;

namespace {

// Does not return, so callers use it as a plain guard before they narrow an index. It takes the
// 64-bit number, so the message shows the value the script really passed.
[[noreturn]] void outOfBounds(qint64 index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The fields the grid shows, in column order (columns without a field add none).
QList<TField *> shownFields(const TDBGrid *grid)
{
    // A field shown by two columns is listed twice, because each column is looked at on its own.
    // fieldCount, fields and validFieldIndex all build on this list, so their numbers agree.
    QList<TField *> list;
    for (const TColumn *column : grid->Columns()->items())
        if (TField *field = column->Field())
            list << field;
    return list;
}

// The footer kinds of the grid pack, in their script order, as the program's footer types.
enum FooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };
// The script's number is matched by its place in the enum above: 3 is fvtCount and gives cfoCount.
// Both 0 and a number outside 0 to 5 end in the default and give cfoNone.
TColumnFooterType footerTypeOf(qint64 valueType)
{
    switch (valueType) {
    case fvtSum:
        return cfoSum;
    case fvtAvg:
        return cfoAvg;
    case fvtCount:
        return cfoCount;
    case fvtFieldValue:
        return cfoFormula;
    case fvtStaticText:
        return cfoStatic;
    default:
        return cfoNone;
    }
}

// The column kinds: plain, a pick list, a lookup field, a pick list with keys, key images, check boxes.
enum ColumnEhType { ctCommon, ctPickList, ctLookupField, ctKeyPickList, ctKeyImageList, ctCheckboxes };

} // namespace

void readColumns(NativeCall &c) { putObject(c.result(), self<TDBGrid>(c)->Columns()); }

void writeColumns(NativeCall &c)
{
    // When no columns object is given, the grid's columns stay as they are.
    if (auto *from = take<TDBGridColumns *>(c, c.arg(1)))
        self<TDBGrid>(c)->Columns()->Assign(from);
}

void readHorzScrollBar(NativeCall &c) { putObject(c.result(), self<TDBGridEh>(c)->HorzScrollBar()); }
void readVertScrollBar(NativeCall &c) { putObject(c.result(), self<TDBGridEh>(c)->VertScrollBar()); }
void writeHorzScrollBar(NativeCall &c) { self<TDBGridEh>(c)->HorzScrollBar()->Assign(take<TDBGridEhScrollBar *>(c, c.arg(1))); }
void writeVertScrollBar(NativeCall &c) { self<TDBGridEh>(c)->VertScrollBar()->Assign(take<TDBGridEhScrollBar *>(c, c.arg(1))); }
void writeSumList(NativeCall &c) { self<TDBGridEh>(c)->SumList()->Assign(take<TDBSumListProducer *>(c, c.arg(1))); }

// Visible is the control's own flag, shown or not whatever its parent does.
void readVisible(NativeCall &c) { c.result().i = !self<QWidget>(c)->isHidden(); }
void writeVisible(NativeCall &c) { self<QWidget>(c)->setVisible(c.arg(1).i != 0); }

// A grid made by a script belongs to the owner given, else to the script; it is shown on the
// owner when that is a control.
void create(NativeCall &c)
{
    // The owner need not be a control: qobject_cast gives null for another kind of object, so the
    // grid starts without a parent widget, yet the owner itself still goes to putMade.
    QObject *owner = toQObject(c.arg(1));
    component::putMade(c, new TDBGridEh(qobject_cast<QWidget *>(owner)), owner);
}

void fieldCount(NativeCall &c) { c.result().i = shownFields(self<TDBGrid>(c)).size(); }

void fields(NativeCall &c)
{
    // Built once and used for both the range check and the lookup, so both see the same columns.
    const QList<TField *> list = shownFields(self<TDBGrid>(c));
    const qint64 index = c.arg(1).i;
    // The 64-bit index is tested before it is narrowed to int; 4294967296 would otherwise become 0
    // and pass for the first field.
    if (index < 0 || index >= list.size())
        outOfBounds(index);
    putObject(c.result(), list.at(int(index)));
}

void validFieldIndex(NativeCall &c)
{
    const qint64 index = c.arg(1).i;
    // The range test of fields, answering false where fields raises. With three shown fields 0 to
    // 2 pass, 3 and -1 do not.
    c.result().i = index >= 0 && index < shownFields(self<TDBGrid>(c)).size();
}

// Choosing a field moves to the first column that shows it; a field no column shows changes nothing.
void writeSelectedField(NativeCall &c)
{
    TDBGrid *grid = self<TDBGrid>(c);
    auto *field = take<TField *>(c, c.arg(1));
    // Must come before the search: a column without a field gives null from Field(), so a nil
    // argument would match the first such column and move the selection there.
    if (!field)
        return;
    const QList<TColumn *> &columns = grid->Columns()->items();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i]->Field() == field)
            return grid->SetSelectedIndex(i);
}

void cellRect(NativeCall &c) { putRect(c, c.result(), self<TDBGrid>(c)->CellRect(int(c.arg(1).i), int(c.arg(2).i))); }
void dataRect(NativeCall &c) { putRect(c, c.result(), self<TDBGridEh>(c)->DataRect()); }

void getFooterValue(NativeCall &c)
{
    putString(c.result(), self<TDBGridEh>(c)->GetFooterValue(int(c.arg(1).i), take<TColumn *>(c, c.arg(2))));
}

// ---------------------------------------------------------------- TDBGridColumnsEh

void columnsItems(NativeCall &c)
{
    // The index here counts all columns, with or without a field, unlike the one fields takes.
    const TDBGridColumns *columns = self<TDBGridColumns>(c);
    const qint64 index = c.arg(1).i;
    if (index < 0 || index >= columns->Count())
        outOfBounds(index);
    putObject(c.result(), columns->Items(int(index)));
}

// Writing an item copies the given column's settings into the column at that place.
void setColumnsItems(NativeCall &c)
{
    const TDBGridColumns *columns = self<TDBGridColumns>(c);
    // The index is the second argument, since the value written comes first. It is checked before
    // the column is looked at, so a bad index raises even when no column is given.
    const qint64 index = c.arg(2).i;
    if (index < 0 || index >= columns->Count())
        outOfBounds(index);
    if (auto *from = take<TColumn *>(c, c.arg(1)))
        columns->Items(int(index))->Assign(from);
}

void existFooterValueType(NativeCall &c)
{
    const TColumnFooterType wanted = footerTypeOf(c.arg(1).i);
    // Shared by both loops: once it is set, the inner loop ends at its first test for the columns
    // that remain.
    bool found = false;
    for (const TColumn *item : self<TDBGridColumns>(c)->items())
        if (const auto *column = qobject_cast<const TQivColumn *>(item))
            for (int row = 0; row < column->footerCount() && !found; ++row)
                found = column->footerCell(row).type == wanted;
    c.result().i = found;
}

// ---------------------------------------------------------------- TColumnEh

void columnCreate(NativeCall &c)
{
    auto *collection = take<TDBGridColumns *>(c, c.arg(1));
    // Without a collection the column stands outside a grid and the script owns it, hence the
    // true.
    if (!collection) {
        putObject(c.result(), new TQivColumn(nullptr), true);
        return;
    }
    auto *column = new TQivColumn(collection);
    // The collection takes the finished column over, so it is not handed out with the ownership
    // flag used above.
    collection->adopt(column);
    putObject(c.result(), column);
}

void columnSetField(NativeCall &c)
{
    auto *field = take<TField *>(c, c.arg(1));
    // Giving nil unbinds the column by writing an empty field name.
    self<TColumn>(c)->SetFieldName(field ? field->FieldName() : QString());
}

// A column can be changed when neither it, its grid nor its field is read only and the dataset can
// be edited; TryEdit puts the dataset into editing.
void columnCanModify(NativeCall &c)
{
    TColumn *column = self<TColumn>(c);
    TField *field = column->Field();
    TDBGrid *grid = column->Grid();
    // The tests run from left to right, so the field and the grid are known to exist before they
    // are asked for their flags.
    bool can = field && grid && !column->ReadOnly() && !grid->ReadOnly() && field->CanModify();
    if (can && c.arg(1).i != 0) {
        // Reached only when the read-only tests have passed, so a refused column does not start an
        // edit on the dataset.
        TDataSet *data = field->DataSet();
        data->Edit();
        // The state tells whether Edit worked. dsInsert counts too, because a record being
        // inserted takes changes as well.
        can = data->State() == dsEdit || data->State() == dsInsert;
    }
    c.result().i = can;
}

void columnDefaultColor(NativeCall &c)
{
    const TDBGrid *grid = self<TColumn>(c)->Grid();
    c.result().i = grid ? grid->Color() : qiv::controls::clWindow;
}

void columnDefaultReadOnly(NativeCall &c)
{
    const TField *field = self<TColumn>(c)->Field();
    c.result().i = field && field->ReadOnly();
}

// The width the field's display width gives in the column's font.
void columnDefaultWidth(NativeCall &c)
{
    const TColumn *column = self<TColumn>(c);
    const TField *field = column->Field();
    const QFontMetrics metrics(column->Font());
    // Ten characters with a digit width of 7 pixels give 10 * 7 + 4 = 74; a column without a field
    // gets 64.
    c.result().i = field ? field->DisplayWidth() * metrics.horizontalAdvance(QLatin1Char('0')) + 4 : 64;
}

void columnDisplayText(NativeCall &c)
{
    const TField *field = self<TColumn>(c)->Field();
    putString(c.result(), field ? field->DisplayText() : QString());
}

void columnType(NativeCall &c)
{
    const auto *column = self<TQivColumn>(c);
    const TField *field = column->Field();
    // Stays ctCommon when no test below matches. Their order decides when several would: a column
    // with check boxes and a pick list is ctCheckboxes, and one with both a key list and a pick
    // list is ctKeyPickList, because the key list is asked first.
    ColumnEhType type = ctCommon;
    if (column->Checkboxes())
        type = ctCheckboxes;
    else if (column->ImageList())
        type = ctKeyImageList;
    else if (field && field->Lookup())
        type = ctLookupField;
    else if (!column->KeyList().isEmpty())
        type = ctKeyPickList;
    else if (!column->PickList().isEmpty())
        type = ctPickList;
    c.result().i = type;
}

void columnAssign(NativeCall &c)
{
    if (auto *from = take<TColumn *>(c, c.arg(1)))
        self<TColumn>(c)->Assign(from);
}

TQivColumn *qivColumn(NativeCall &c) { return self<TQivColumn>(c); }

void columnFooter(NativeCall &c) { putObject(c.result(), TColumnFooterEh::of(qivColumn(c))); }
void columnSetFooter(NativeCall &c) { TColumnFooterEh::of(qivColumn(c))->Assign(take<TColumnFooterEh *>(c, c.arg(1))); }
void columnFooters(NativeCall &c) { putObject(c.result(), TColumnFootersEh::of(qivColumn(c))); }

// Writing the footers copies the given column's footers, every row.
void columnSetFooters(NativeCall &c)
{
    // No footers given means no change; the column's rows are not emptied.
    if (auto *from = take<TColumnFootersEh *>(c, c.arg(1)))
        TColumnFootersEh::of(qivColumn(c))->Assign(from);
}

void columnUsedFooter(NativeCall &c)
{
    putObject(c.result(), TColumnFootersEh::of(qivColumn(c))->usedFooter(int(c.arg(1).i)));
}

// ---------------------------------------------------------------- TColumnFooterEh, TColumnFootersEh

// A footer made in a column's footers is the column's footer of the next row.
void footerCreate(NativeCall &c)
{
    // A footer has to stand in some column's list, so a missing list raises instead of giving a
    // loose footer.
    auto *footers = take<TColumnFootersEh *>(c, c.arg(1));
    if (!footers)
        throw EListError(QStringLiteral("表尾需要所属的列"));
    putObject(c.result(), footers->Add());
}

void footerCreateApart(NativeCall &c)
{
    auto *column = take<TQivColumn *>(c, c.arg(1));
    if (!column)
        throw EListError(QStringLiteral("表尾需要所属的列"));
    // No constructor is called here: the script gets what TColumnFooterEh::of returns for the
    // column, the same as when it reads the column's Footer.
    putObject(c.result(), TColumnFooterEh::of(column));
}

void footerAssign(NativeCall &c) { self<TColumnFooterEh>(c)->Assign(take<TColumnFooterEh *>(c, c.arg(1))); }

void footersItems(NativeCall &c) { putObject(c.result(), self<TColumnFootersEh>(c)->Items(int(c.arg(1).i))); }

void setFootersItems(NativeCall &c)
{
    // Argument 2 is the row, argument 1 the footer whose settings are copied into it.
    self<TColumnFootersEh>(c)->Items(int(c.arg(2).i))->Assign(take<TColumnFooterEh *>(c, c.arg(1)));
}

// ---------------------------------------------------------------- scroll bars, chosen rows, sums

void scrollBarCreate(NativeCall &c)
{
    auto *grid = take<TDBGridEh *>(c, c.arg(1));
    if (!grid)
        throw EListError(QStringLiteral("滚动条需要所属的表格"));
    // Only 0 means horizontal; any other number gives a vertical bar.
    const auto kind = c.arg(2).i == 0 ? TDBGridEhScrollBar::sbHorizontal : TDBGridEhScrollBar::sbVertical;
    putObject(c.result(), new TDBGridEhScrollBar(grid, kind));
}

void scrollBarAssign(NativeCall &c) { self<TDBGridEhScrollBar>(c)->Assign(take<TDBGridEhScrollBar *>(c, c.arg(1))); }

void bookmarksCreate(NativeCall &c)
{
    auto *grid = take<TDBGrid *>(c, c.arg(1));
    if (!grid)
        throw EListError(QStringLiteral("选中行列表需要所属的表格"));
    putObject(c.result(), new TBookmarkListEh(grid));
}

void bookmarksFind(NativeCall &c)
{
    // Starts at 0 and is written back whether or not the bookmark is found, so the script's
    // variable gets a defined value in both cases.
    int index = 0;
    c.result().i = self<TBookmarkListEh>(c)->Find(toQString(c.arg(1)), index);
    c.varArg(2).i = index;
}

// A sum list made by a script serves the grid given as its owner, else belongs to the script.
void sumListCreate(NativeCall &c)
{
    // An owner that is not a TDBGridEh counts as none: the cast gives null, the list gets no grid
    // and the script owns it.
    auto *grid = qobject_cast<TDBGridEh *>(toQObject(c.arg(1)));
    putObject(c.result(), new TDBGridEhSumList(grid), grid == nullptr);
}

void producerCreate(NativeCall &c)
{
    // Takes an object of whatever class as the owner, where sumListCreate accepts a grid only.
    QObject *owner = toQObject(c.arg(1));
    putObject(c.result(), new TDBSumListProducer(owner), owner == nullptr);
}

void producerAssign(NativeCall &c) { self<TDBSumListProducer>(c)->Assign(take<TDBSumListProducer *>(c, c.arg(1))); }

// ---------------------------------------------------------------- sets of the grid

void readAllowedOperations(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TDBGridEh>(c)->AllowedOperations())); }
void writeAllowedOperations(NativeCall &c) { self<TDBGridEh>(c)->SetAllowedOperations(int(toSetBits(c.arg(1)))); }
void readEditActions(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TDBGridEh>(c)->EditActions())); }
// Keeps the five lowest bits, so 0x3F is stored as 0x1F and 0x20 as 0.
void writeEditActions(NativeCall &c) { self<TDBGridEh>(c)->SetEditActions(int(toSetBits(c.arg(1)) & 0x1F)); }
void readOptionsEh(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TDBGridEh>(c)->OptionsEh())); }
void writeOptionsEh(NativeCall &c) { self<TDBGridEh>(c)->SetOptionsEh(int(toSetBits(c.arg(1)))); }

// ---------------------------------------------------------------- THeadTreeNode

// A node a script makes is the script's own; the nodes added below it belong to it.
void headTreeCreate(NativeCall &c) { putObject(c.result(), new THeadTreeNode, true); }

void headTreeCreateText(NativeCall &c)
{
    putObject(c.result(), new THeadTreeNode(toQString(c.arg(1)), int(c.arg(2).i), int(c.arg(3).i)), true);
}

// ---------------------------------------------------------------- column-level settings

void GridCellParamsHandler::operator()(QObject *Sender, TColumn *Column, QFont &AFont, int &FontColor, int &Background,
                                       int State) const
{
    // The text colour travels inside the font object, as the argument list below has no entry of
    // its own for it.
    HandlerFont font(AFont, FontColor);
    // The positions matter: Background sits at index 3 and is read back from there after the run,
    // so an argument put in before it would shift that index.
    QVariantList args{QVariant::fromValue(Sender), QVariant::fromValue<QObject *>(Column),
                      QVariant::fromValue<QObject *>(font.object()), Background, qulonglong(State)};
    handler.run(args);
    // A font object the script left alone keeps both AFont and FontColor as they came in; a
    // changed one brings its colour along.
    if (font.applyTo(AFont))
        FontColor = font.object()->Color();
    // Read back in either case; when the script did not change it, this is the number that was put
    // in.
    Background = args.value(3).toInt();
}

void TitleParamsHandler::operator()(QObject *Sender, TColumn *Column, QFont &AFont, int &Background, int &SortMarker,
                                    bool IsDown) const
{
    // Built without a colour, since the title event has no text colour to give back.
    HandlerFont font(AFont);
    QVariantList args{QVariant::fromValue(Sender), QVariant::fromValue<QObject *>(Column),
                      QVariant::fromValue<QObject *>(font.object()), Background, SortMarker, IsDown};
    handler.run(args);
    font.applyTo(AFont);
    Background = args.value(3).toInt();
    // Forces the marker into 0 to 2: 5 becomes 2 and -1 becomes 0. A value that cannot be
    // converted reads as 0.
    SortMarker = qBound(0, args.value(4).toInt(), 2);
}

void columnAssignedValues(NativeCall &c) { putSetBits(c.result(), qivColumn(c)->AssignedValues()); }

// The grid's font, as the columns without one of their own take it.
void columnDefaultFont(NativeCall &c)
{
    TDBGrid *grid = qivColumn(c)->Grid();
    // Outside a grid there is no font to follow, so the script gets one of its own with the values
    // of a default QFont, and changes to it reach no grid.
    if (!grid) {
        auto *font = new TFont;
        fontFromQFont(font, QFont());
        putObject(c.result(), font, true);
        return;
    }
    // The view may be used after the grid is gone. The guard is null by then, so reading gives a
    // default QFont and writing does nothing.
    QPointer<TDBGrid> guard(grid);
    // Its address is the key, not its value. Being static it is the same on every call, which lets
    // fontView find the grid's existing view, and it differs from the key in footerDefaultFont.
    static const char key = 0;
    putObject(c.result(), fontView(
                              grid, &key, [guard] { return guard ? guard->font() : QFont(); },
                              [guard](const QFont &f) {
                                  if (guard)
                                      guard->setFont(f);
                              }));
}

void columnFillColCellParams(NativeCall &c) { qivColumn(c)->FillColCellParams(take<TColCellParamsEh *>(c, c.arg(1))); }

void columnGetColCellParams(NativeCall &c)
{
    qivColumn(c)->GetColCellParams(c.arg(1).i != 0, take<TColCellParamsEh *>(c, c.arg(2)));
}

void footerAssignedValues(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TColumnFooterEh>(c)->AssignedValues())); }

void footerDefaultFont(NativeCall &c)
{
    // The grid is reached through the column, and either can be missing; both cases end in the
    // free font below.
    TQivColumn *column = self<TColumnFooterEh>(c)->Column();
    TQivDBGrid *grid = column ? column->qivGrid() : nullptr;
    if (!grid) {
        // This font keeps the values a new TFont starts with; no QFont is loaded into it as in
        // columnDefaultFont.
        putObject(c.result(), new TFont, true);
        return;
    }
    QPointer<TQivDBGrid> guard(grid);
    static const char key = 0;
    putObject(c.result(), fontView(
                              grid, &key, [guard] { return guard ? guard->FooterFont() : QFont(); },
                              [guard](const QFont &f) {
                                  if (guard)
                                      guard->SetFooterFont(f);
                              }));
}

namespace {
// Raising here spares the load and save functions a null check of their own.
QIODevice *streamDevice(NativeCall &c)
{
    auto *stream = take<TStream *>(c, c.arg(1));
    if (!stream)
        throw EListError(QStringLiteral("没有指定列设置的流"));
    return stream->device();
}
} // namespace

void columnsLoadFromFile(NativeCall &c) { self<TDBGridColumns>(c)->LoadFromFile(toQString(c.arg(1))); }
void columnsLoadFromStream(NativeCall &c) { self<TDBGridColumns>(c)->LoadFromStream(streamDevice(c)); }
void columnsSaveToFile(NativeCall &c) { self<TDBGridColumns>(c)->SaveToFile(toQString(c.arg(1))); }
void columnsSaveToStream(NativeCall &c) { self<TDBGridColumns>(c)->SaveToStream(streamDevice(c)); }

void readColumnDefValues(NativeCall &c) { putObject(c.result(), self<TDBGridEh>(c)->ColumnDefValues()); }
void writeColumnDefValues(NativeCall &c)
{
    self<TDBGridEh>(c)->ColumnDefValues()->Assign(take<TColumnDefValuesEh *>(c, c.arg(1)));
}

// Defaults made by a script for a grid belong to the grid, without one to the script.
void defValuesCreate(NativeCall &c)
{
    // An owner of another class is treated like none, so the defaults then belong to the script.
    auto *grid = qobject_cast<TQivDBGrid *>(toQObject(c.arg(1)));
    putObject(c.result(), new TColumnDefValuesEh(grid), grid == nullptr);
}
void defValuesAssign(NativeCall &c) { self<TColumnDefValuesEh>(c)->Assign(take<TColumnDefValuesEh *>(c, c.arg(1))); }
void defValuesTitle(NativeCall &c) { putObject(c.result(), self<TColumnDefValuesEh>(c)->Title()); }
void setDefValuesTitle(NativeCall &c)
{
    self<TColumnDefValuesEh>(c)->Title()->Assign(take<TColumnTitleDefValuesEh *>(c, c.arg(1)));
}

void titleDefValuesCreate(NativeCall &c)
{
    auto *owner = take<TColumnDefValuesEh *>(c, c.arg(1));
    putObject(c.result(), new TColumnTitleDefValuesEh(owner), owner == nullptr);
}
void titleDefValuesAssign(NativeCall &c)
{
    self<TColumnTitleDefValuesEh>(c)->Assign(take<TColumnTitleDefValuesEh *>(c, c.arg(1)));
}
void titleDefValuesAssigned(NativeCall &c)
{
    putSetBits(c.result(), std::uint32_t(self<TColumnTitleDefValuesEh>(c)->AssignedValues()));
}

// The cell's font as an object of the parameters: what the script changes, the cell gets.
void cellParamsFont(NativeCall &c)
{
    auto *params = self<TColCellParamsEh>(c);
    // The parameters keep one font as a direct child and reuse it, so a second read gives the
    // script the same object with freshly loaded values.
    auto *font = params->findChild<TFont *>(QString(), Qt::FindDirectChildrenOnly);
    if (!font)
        font = new TFont(static_cast<QObject *>(params));
    // Must come before the font is loaded. A callback left from an earlier read would otherwise
    // run on the load and write the object's old colour into the parameters, and the SetColor
    // below would then read that old colour back.
    font->OnChange = nullptr;
    fontFromQFont(font, params->Font());
    font->SetColor(params->FontColor());
    // Lets the callback do nothing once the parameters are gone.
    QPointer<TColCellParamsEh> guard(params);
    font->OnChange = [font, guard] {
        if (!guard)
            return;
        // The font the parameters hold now is the base for the new one. The colour follows
        // separately, because a QFont has none.
        guard->SetFont(qfontOf(font, guard->Font()));
        guard->SetFontColor(font->Color());
    };
    putObject(c.result(), font);
}

void cellParamsState(NativeCall &c) { putSetBits(c.result(), std::uint32_t(self<TColCellParamsEh>(c)->State())); }

} // namespace qiv::scripting::gridEh
