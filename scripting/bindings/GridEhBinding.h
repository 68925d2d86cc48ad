/*
 * Declares the native functions behind the script classes of the browse grid and lists, as macros,
 * the rows that tie script names to them. A row either binds a member of a grid class directly or
 * goes through a function declared here, where arguments need checking, converting or an owner.
 * The row lists are comma-separated initialisers without a trailing comma, so they can be joined
 * inside one table, and the two grid classes share several of them. The handler types say which
 * values an event passes to a script; parameters taken as non-const references can carry a change
 * back to the caller.
 */
#pragma once

#include "scripting/bindings/DBGridDrawing.h"
#include "scripting/bindings/GridBinding.h"
#include "scripting/bindings/ImportGraphics.h"
#include "scripting/bindings/ImportStd.h"
#include "scripting/bindings/NativeBinding.h"

#include "platform/widgets/db/TColCellParamsEh.h"
#include "controls/grid/TColumnDefValuesEh.h"
#include "controls/grid/TColumnFooterEh.h"
#include "controls/grid/TDBGridEh.h"
#include "controls/grid/TDBGridEhSumList.h"
#include "controls/grid/THeadTreeNode.h"
#include "platform/vcl/IniFileObjects.h"

// The browse grid's family as scripts reach it: the grid (TDBGridEh, TCustomDBGridEh), its columns,
// scroll bars, chosen rows and sum list, each served by the program's own grid and its parts. The
// rows below are those of the DBCtrls area's tables for these classes.
namespace qiv::scripting::gridEh {

using pascal::NativeCall;

// The grid's columns, scroll bars and sum list: reading gives the grid's own, writing copies the
// settings of the one given.
void readColumns(NativeCall &c);
// The grid's own collection object stays in place and only takes over settings, so a script that
// read Columns earlier still holds the right object.
void writeColumns(NativeCall &c);
// Gives the bar itself and not a copy, so a script can change a single setting on it without
// writing the property back.
void readHorzScrollBar(NativeCall &c);
void readVertScrollBar(NativeCall &c);
void writeHorzScrollBar(NativeCall &c);
void writeVertScrollBar(NativeCall &c);
// Accepts a TDBSumListProducer, not just a grid's own sum list. There is no matching read
// function, because the SumList row reads the member directly.
void writeSumList(NativeCall &c);
void readVisible(NativeCall &c);
// Any number but 0 shows the grid.
void writeVisible(NativeCall &c);
// Argument 1 is the owner. It becomes the parent widget only when it is a control.
void create(NativeCall &c);
// Can be less than the number of columns: with five columns, two of them without a field, the
// answer is 3. The columns are walked again on each call, so the count follows changes to them.
void fieldCount(NativeCall &c);
// The index counts shown fields, not columns. With columns A, one without a field, and B, index 1
// gives B although its column has index 2. An index outside the list raises EListError.
void fields(NativeCall &c);
// Lets a script test an index before it reads Fields, since it answers with a boolean and does not
// raise for a bad number.
void validFieldIndex(NativeCall &c);
// Finds the place by column index and not by the index Fields uses: with columns A, one without a
// field, and B, choosing B selects column 2. Nil leaves the selection alone.
void writeSelectedField(NativeCall &c);
void cellRect(NativeCall &c);
void dataRect(NativeCall &c);
// Takes the number first and the column second, and gives the result as a string.
void getFooterValue(NativeCall &c);

// TDBGridColumnsEh
void columnsItems(NativeCall &c);
// As the writer of an indexed property it gets the new value as argument 1 and the index as
// argument 2, the reverse of what a reader of columnsItems might expect. The column at that place
// is kept and only its settings change.
void setColumnsItems(NativeCall &c);
// Looks through every footer row of the columns that are TQivColumn objects and skips the others.
// A number without a footer type of its own is looked up as cfoNone, so it asks for a row that has
// no type.
void existFooterValueType(NativeCall &c);

// TColumnEh
void columnCreate(NativeCall &c);
// Only the name of the given field is passed on to the column, not the field object.
void columnSetField(NativeCall &c);
// With argument 1 at 0 this is a pure question. With another number it may put the dataset into
// editing, and the answer then also depends on whether that worked.
void columnCanModify(NativeCall &c);
// Answers with the grid's colour even when the column has one of its own, and with clWindow when
// the column is in no grid.
void columnDefaultColor(NativeCall &c);
// Looks at the field's flag alone; ReadOnly on the column or the grid plays no part, unlike in
// columnCanModify. Without a field the answer is false.
void columnDefaultReadOnly(NativeCall &c);
// Uses the column's own font, so the same field gives a wider default in a larger font. Without a
// field the font does not matter and the width is fixed.
void columnDefaultWidth(NativeCall &c);
// A column without a field gives an empty string and does not raise.
void columnDisplayText(NativeCall &c);
// The answer is the kind's place in the enum, from 0 for a plain column to 5 for check boxes. It
// is worked out on each call from the column's current settings, so nothing has to be kept in step
// when those change.
void columnType(NativeCall &c);
// Does nothing when no column is given.
void columnAssign(NativeCall &c);
// The footer comes from TColumnFooterEh::of, which is also what columnSetFooter copies into, so
// reading and writing reach the footer in the same way.
void columnFooter(NativeCall &c);
void columnSetFooter(NativeCall &c);
// Gives the list of footer rows, where columnFooter gives a single footer.
void columnFooters(NativeCall &c);
void columnSetFooters(NativeCall &c);
// Argument 1 is the footer row; TColumnFootersEh::usedFooter decides which footer serves it.
void columnUsedFooter(NativeCall &c);

// TColumnFooterEh, TColumnFootersEh
void footerCreate(NativeCall &c);
// Takes a column where footerCreate takes a footer list, and adds no row. Both raise EListError
// when that argument is missing.
void footerCreateApart(NativeCall &c);
void footerAssign(NativeCall &c);
void footersItems(NativeCall &c);
// The value comes before the row number, as in setColumnsItems.
void setFootersItems(NativeCall &c);

// TDBGridEhScrollBar
void scrollBarCreate(NativeCall &c);
// Copies settings between bars; neither bar is replaced, so the grid keeps the one it has.
void scrollBarAssign(NativeCall &c);

// TBookmarkListEh
void bookmarksCreate(NativeCall &c);
// Argument 2 must be a variable of the script, because the index is written back into it. The
// result itself says whether the bookmark was found, and the index alone does not tell.
void bookmarksFind(NativeCall &c);

// TDBGridEhSumList, TDBSumListProducer
void sumListCreate(NativeCall &c);
// With an owner the producer belongs to that object, without one to the script. The owner is also
// what the constructor gets.
void producerCreate(NativeCall &c);
void producerAssign(NativeCall &c);

// The grid's record operations, edit actions and options as the scripts' sets.
void readAllowedOperations(NativeCall &c);
// Takes the set's bits over without a mask, where writeEditActions keeps only the low five.
void writeAllowedOperations(NativeCall &c);
void readEditActions(NativeCall &c);
// Bits above the fifth are dropped without an error, so a script that writes them reads back a
// smaller set than it wrote.
void writeEditActions(NativeCall &c);
void readOptionsEh(NativeCall &c);
// A set crosses as plain bits, so the order of the script's set elements has to match the bit
// order of the native options.
void writeOptionsEh(NativeCall &c);

// The handlers of a title button's click and of a moved column.
using TitleBtnClickHandler = binding::EventHandler<QObject *, int, TColumn *>;
using ColumnMovedHandler = binding::EventHandler<QObject *, int, int>;

// THeadTreeNode
void headTreeCreate(NativeCall &c);
// Takes a text and two numbers, handed to the node's constructor in that order. The node belongs
// to the script, as one from headTreeCreate does.
void headTreeCreateText(NativeCall &c);
// The column-level settings: the columns' cell, button, list and update events, their parameters,
// the grid's defaults for its columns and the grid's cell and title events.
using ColCellParamsHandler = binding::EventHandler<QObject *, bool, TColCellParamsEh *>;
using ButtonClickHandler = binding::EventHandler<QObject *, bool &>;
using ButtonDownHandler = binding::EventHandler<QObject *, bool, bool &, bool &>;
using NotInListHandler = binding::EventHandler<QObject *, const QString &, bool &>;
using UpdateDataHandler = binding::EventHandler<QObject *, QString &, QVariant &, bool &, bool &>;
using CheckButtonHandler = binding::EventHandler<QObject *, int, TColumn *, bool &>;
// Not an EventHandler alias like the types above: the font has to reach the script as an object,
// and its changes have to be turned back into a QFont and a colour after the run.
struct GridCellParamsHandler {
    // Run from a const operator(), so its run method has to be callable on a const object.
    binding::ScriptHandler handler;
    // The script sees five values: sender, column, font object, background and state. FontColor is
    // not among them; it is the colour of the font object. AFont, FontColor and Background can
    // come back changed, while State goes in by value.
    void operator()(QObject *Sender, TColumn *Column, QFont &AFont, int &FontColor, int &Background, int State) const;
};
// Hands the font over as an object in the same way as GridCellParamsHandler, but passes a sort
// marker and a pressed flag in place of the cell's state.
struct TitleParamsHandler {
    binding::ScriptHandler handler;
    // After the run the background is read from position 3 and the marker from position 4, so this
    // order has to match in the argument list and in the reads. The marker is kept within 0 to 2.
    // IsDown goes in only; a change the script makes to it is dropped.
    void operator()(QObject *Sender, TColumn *Column, QFont &AFont, int &Background, int &SortMarker, bool IsDown) const;
};
void columnAssignedValues(NativeCall &c);
// Inside a grid this is a view of the grid's own font: a script that changes it changes the grid,
// not just this column.
void columnDefaultFont(NativeCall &c);
void columnFillColCellParams(NativeCall &c);
// Argument 1 is a boolean, where any number but 0 counts as true; argument 2 is the parameters
// object.
void columnGetColCellParams(NativeCall &c);
void footerAssignedValues(NativeCall &c);
// Inside a grid, changes reach the grid's FooterFont and so are not limited to the footer that was
// asked.
void footerDefaultFont(NativeCall &c);
// Takes a file name, where the stream version takes a TStream object and raises EListError when
// there is none.
void columnsLoadFromFile(NativeCall &c);
void columnsLoadFromStream(NativeCall &c);
void columnsSaveToFile(NativeCall &c);
void columnsSaveToStream(NativeCall &c);
// Gives the grid's own defaults object, so changes a script makes on it act on the grid without
// writing the property back.
void readColumnDefValues(NativeCall &c);
// Copies into the defaults the grid already has; the object given is not kept.
void writeColumnDefValues(NativeCall &c);
// Ownership follows the argument: a TQivDBGrid as argument 1 takes the defaults, otherwise the
// script does.
void defValuesCreate(NativeCall &c);
void defValuesAssign(NativeCall &c);
// The title defaults are a part of the column defaults. The setter copies into that part, so a
// script that read Title before still holds the current object.
void defValuesTitle(NativeCall &c);
void setDefValuesTitle(NativeCall &c);
// Expects the column defaults as owner, not a grid. Without them the script owns the new object.
void titleDefValuesCreate(NativeCall &c);
void titleDefValuesAssign(NativeCall &c);
void titleDefValuesAssigned(NativeCall &c);
// Each read loads the font object again from the parameters, so values left in it from before are
// replaced. A change the script makes goes straight into the parameters and needs no write of the
// property.
void cellParamsFont(NativeCall &c);
void cellParamsState(NativeCall &c);

} // namespace qiv::scripting::gridEh

// The settings both grid classes declare.
#define QIV_GRIDEH_SETTINGS                                                                                           \
    QIV_HELPERS("Columns", ::qiv::scripting::gridEh::readColumns, ::qiv::scripting::gridEh::writeColumns),            \
        QIV_PROP("DrawMemoText", &TQivDBGrid::ShowMemoText, &TQivDBGrid::SetShowMemoText),                             \
        QIV_PROP("Flat", &TQivDBGrid::Flat, &TQivDBGrid::SetFlat),                                                     \
        QIV_PROP("FooterRowCount", &TDBGridEh::FooterRowCount, &TDBGridEh::SetFooterRowCount),                         \
        QIV_HELPERS("HorzScrollBar", ::qiv::scripting::gridEh::readHorzScrollBar,                                      \
                    ::qiv::scripting::gridEh::writeHorzScrollBar),                                                     \
        QIV_PROP("MinAutoFitWidth", &TDBGridEh::MinAutoFitWidth, &TDBGridEh::SetMinAutoFitWidth),                      \
        QIV_PROP("RowHeight", &TDBGridEh::RowHeight, &TDBGridEh::SetRowHeight),                                        \
        QIV_PROP("RowLines", &TDBGridEh::RowLines, &TDBGridEh::SetRowLines),                                           \
        QIV_PROP("RowSizingAllowed", &TDBGrid::rowSizing, &TDBGrid::setRowSizing),                                     \
        {::qiv::scripting::BindKind::Property, "SumList", {::qiv::scripting::binding::call<&TDBGridEh::SumList>, nullptr}, \
         {::qiv::scripting::gridEh::writeSumList, nullptr}},                                                           \
        QIV_FONT("TitleFont", TDBGrid, TitleFont, SetTitleFont),                                                       \
        QIV_PROP("TitleHeight", &TDBGridEh::TitleHeight, &TDBGridEh::SetTitleHeight),                                  \
        QIV_PROP("TitleImages", &TQivDBGrid::TitleImages, &TQivDBGrid::SetTitleImages),                                \
        QIV_PROP("TitleLines", &TDBGridEh::TitleLines, &TDBGridEh::SetTitleLines),                                     \
        QIV_PROP("UseMultiTitle", &TQivDBGrid::MultiCaption, &TQivDBGrid::SetMultiCaption),                            \
        QIV_HELPERS("VertScrollBar", ::qiv::scripting::gridEh::readVertScrollBar,                                      \
                    ::qiv::scripting::gridEh::writeVertScrollBar),                                                     \
        QIV_EVENT_OF("OnColWidthsChanged", &TDBGridEh::OnColWidthsChanged),                                            \
        QIV_EVENT_OF("OnSumListRecalcAll", &TDBGridEh::OnSumListRecalcAll)

// The grid-wide settings both grid classes declare: record operations, edit actions, frozen columns,
// options, sort marking and title buttons.
#define QIV_GRIDEH_GRID_SETTINGS                                                                                      \
    QIV_HELPERS("AllowedOperations", ::qiv::scripting::gridEh::readAllowedOperations,                                  \
                ::qiv::scripting::gridEh::writeAllowedOperations),                                                     \
        QIV_HELPERS("EditActions", ::qiv::scripting::gridEh::readEditActions,                                          \
                    ::qiv::scripting::gridEh::writeEditActions),                                                       \
        QIV_PROP("FrozenCols", &TDBGridEh::FrozenCols, &TDBGridEh::SetFrozenCols),                                     \
        QIV_HELPERS("OptionsEh", ::qiv::scripting::gridEh::readOptionsEh, ::qiv::scripting::gridEh::writeOptionsEh),   \
        QIV_EVENT_OF("OnSortMarkingChanged", &TDBGridEh::OnSortMarkingChanged),                                        \
        QIV_TYPED_EVENT("OnTitleBtnClick", ::qiv::scripting::gridEh::TitleBtnClickHandler,       \
                        &TDBGridEh::OnTitleBtnClick)

// A row list of one, kept apart from QIV_GRIDEH_SETTINGS, so a table that expands those settings
// has to name it as well. Both grid lists below do.
#define QIV_GRIDEH_AUTOFIT QIV_PROP("AutoFitColWidths", &TDBGridEh::AutoFitColWidths, &TDBGridEh::SetAutoFitColWidths)

// The footer cells' drawing event, declared on both grid classes.
#define QIV_GRIDEH_DRAW_FOOTER                                                                                        \
    QIV_TYPED_EVENT("OnDrawFooterCell", ::qiv::scripting::binding::DrawFooterCellHandler, &TQivDBGrid::OnDrawFooterCell)

// The rows of one grid class, made of the shared lists plus its own. QIV_GRIDEH_COLUMN_ROWS is not
// part of it, so a table that needs the column defaults and the cell and title events has to name
// that list beside this one. Canvas can be read, but a write goes to refuseCanvasWrite.
#define QIV_DBGRIDEH_ROWS                                                                                             \
    QIV_GRIDEH_SETTINGS, QIV_GRIDEH_AUTOFIT,                                                                           \
        QIV_HELPERS("Visible", ::qiv::scripting::gridEh::readVisible, ::qiv::scripting::gridEh::writeVisible),         \
        QIV_EVENT_OF("OnCellClick", &TDBGrid::OnCellClick), QIV_EVENT_OF("OnTitleClick", &TDBGrid::OnTitleClick),      \
        QIV_EVENT_OF("OnColEnter", &TDBGrid::OnColEnter), QIV_EVENT_OF("OnColExit", &TDBGrid::OnColExit),              \
        QIV_PROP("RowCount", &TDBGrid::RowCount, &TDBGrid::SetRowCount), QIV_READ("GridHeight", &TDBGrid::GridHeight), \
        QIV_GRIDEH_GRID_SETTINGS,                                                                                      \
        QIV_TYPED_EVENT("OnColumnMoved", ::qiv::scripting::gridEh::ColumnMovedHandler,               \
                        &TDBGridEh::OnColumnMoved),                                                                    \
        QIV_GRIDEH_DRAW_FOOTER, QIV_HELPERS("Canvas", ::qiv::scripting::readControlCanvas, ::qiv::scripting::binding::refuseCanvasWrite)

// The rows of the other grid class. DefDrawMemo and the shared DrawMemoText are two names for the
// same ShowMemoText flag, so setting one changes the other. SelectedIndex has no writer here; a
// script moves the selection through SelectedField, which searches the columns. FieldCount and
// Fields have an empty writer and are read-only. ExecuteAction and UpdateAction both go to
// noAction.
#define QIV_CUSTOMDBGRIDEH_ROWS                                                                                       \
    QIV_GRIDEH_SETTINGS, QIV_GRIDEH_AUTOFIT, QIV_PROP("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource),    \
        {::qiv::scripting::BindKind::Property, "SelectedField",                                                        \
         {::qiv::scripting::binding::call<&TDBGrid::SelectedField>, nullptr},                                          \
         {::qiv::scripting::gridEh::writeSelectedField, nullptr}},                                                     \
        QIV_PROP("VTitleMargin", &TDBGridEh::VTitleMargin, &TDBGridEh::SetVTitleMargin),                               \
        QIV_PROP("DefDrawMemo", &TQivDBGrid::ShowMemoText, &TQivDBGrid::SetShowMemoText),                              \
        QIV_PROP("DefDrawGraphic", &TQivDBGrid::ShowImages, &TQivDBGrid::SetShowImages),                               \
        QIV_PROP("DefDrawBool", &TDBGridEh::DefDrawBool, &TDBGridEh::SetDefDrawBool),                                  \
        QIV_PROP("CheckField", &TQivDBGrid::CheckField, &TQivDBGrid::SetCheckField),                                   \
        QIV_STRINGS("SQL", TQivDBGrid, SQL, SetSQL),                                                                   \
        QIV_PROP("DrawStyle", &TQivDBGrid::DrawStyle, &TQivDBGrid::SetDrawStyle),                                      \
        QIV_READ("SelectedIndex", &TDBGrid::SelectedIndex),                                                            \
        QIV_HELPERS("FieldCount", ::qiv::scripting::gridEh::fieldCount, {}),                                           \
        QIV_HELPERS("Fields", ::qiv::scripting::gridEh::fields, {}),                                                   \
        QIV_READ("IndicatorOffset", &TDBGrid::IndicatorOffset), QIV_READ("SelectedRows", &TDBGridEh::bookmarkList),    \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::create),                                             \
        QIV_BIND(Method, "CellRect", ::qiv::scripting::gridEh::cellRect),                                              \
        QIV_BIND(Method, "DataRect", ::qiv::scripting::gridEh::dataRect),                                              \
        QIV_METHOD("DataRowCount", &TDBGridEh::DataRowCount),                                                          \
        QIV_BIND(Method, "ExecuteAction", ::qiv::scripting::component::noAction),                                     \
        QIV_BIND(Method, "UpdateAction", ::qiv::scripting::component::noAction),                                      \
        QIV_BIND(VirtualMethod, "GetFooterValue", ::qiv::scripting::gridEh::getFooterValue),                           \
        QIV_BIND(Method, "ValidFieldIndex", ::qiv::scripting::gridEh::validFieldIndex),                                \
        QIV_METHOD("InvalidateFooter", &TDBGridEh::InvalidateFooter),                                                  \
        QIV_METHOD("RestoreBookmark", &TDBGridEh::RestoreBookmark), QIV_METHOD("SaveBookmark", &TDBGridEh::SaveBookmark), \
        QIV_GRIDEH_GRID_SETTINGS, QIV_READ("HeadTree", &TDBGridEh::HeadTree),                                          \
        QIV_METHOD("CheckCopyAction", &TDBGridEh::CheckCopyAction),                                                    \
        QIV_METHOD("CheckCutAction", &TDBGridEh::CheckCutAction),                                                      \
        QIV_METHOD("CheckDeleteAction", &TDBGridEh::CheckDeleteAction),                                                \
        QIV_METHOD("CheckPasteAction", &TDBGridEh::CheckPasteAction),                                                  \
        QIV_METHOD("CheckSelectAllAction", &TDBGridEh::CheckSelectAllAction),                                          \
        QIV_METHOD("SaveColumnsLayout", &TDBGridEh::SaveColumnsLayout),                                                \
        QIV_METHOD("SaveColumnsLayoutIni", &TDBGridEh::SaveColumnsLayoutIni),                                          \
        QIV_METHOD("SaveGridLayout", &TDBGridEh::SaveGridLayout),                                                      \
        QIV_METHOD("SaveGridLayoutIni", &TDBGridEh::SaveGridLayoutIni),                                                \
        QIV_METHOD("SetSortMarkedColumns", &TDBGridEh::SetSortMarkedColumns), QIV_GRIDEH_DRAW_FOOTER,                 \
        QIV_BIND(Method, "DefaultDrawColumnCell", ::qiv::scripting::binding::defaultDrawColumnCell),                   \
        QIV_BIND(Method, "DefaultDrawDataCell", ::qiv::scripting::binding::defaultDrawDataCell),                       \
        QIV_BIND(Method, "DefaultDrawFooterCell", ::qiv::scripting::binding::defaultDrawFooterCell)

// Items goes through helpers because the index needs its range check and a write has to copy. The
// load and save rows need them to turn script strings and streams into what the columns take. The
// plain methods are bound directly.
#define QIV_COLUMNSEH_ROWS                                                                                            \
    QIV_HELPERS("Items", ::qiv::scripting::gridEh::columnsItems, ::qiv::scripting::gridEh::setColumnsItems),           \
        QIV_PROP("State", &TDBGridColumns::State, &TDBGridColumns::SetState), QIV_READ("Grid", &TDBGridColumns::Grid),  \
        QIV_METHOD("Add", &TDBGridColumns::Add),                                                                       \
        QIV_BIND(Method, "ExistFooterValueType", ::qiv::scripting::gridEh::existFooterValueType),                      \
        QIV_METHOD("RebuildColumns", &TDBGridColumns::RebuildColumns),                                                 \
        QIV_METHOD("RestoreDefaults", &TDBGridColumns::RestoreDefaults),                                               \
        QIV_BIND(Method, "LoadFromFile", ::qiv::scripting::gridEh::columnsLoadFromFile),                               \
        QIV_BIND(Method, "LoadFromStream", ::qiv::scripting::gridEh::columnsLoadFromStream),                           \
        QIV_BIND(Method, "SaveToFile", ::qiv::scripting::gridEh::columnsSaveToFile),                                   \
        QIV_BIND(Method, "SaveToStream", ::qiv::scripting::gridEh::columnsSaveToStream)

// Some rows name members of TColumn and others of TQivColumn, so the latter need a column of that
// class; columnCreate makes one. Field is read directly but written through a helper, since the
// column takes a field name and not a field. Font, KeyList and PickList give views that write
// changes back to the column, so a script can edit them in place.
#define QIV_COLUMNEH_ROWS                                                                                             \
    {::qiv::scripting::BindKind::Property, "Field", {::qiv::scripting::binding::call<&TColumn::Field>, nullptr},       \
     {::qiv::scripting::gridEh::columnSetField, nullptr}},                                                             \
        QIV_READ("Grid", &TColumn::Grid), QIV_FONT("Font", TColumn, Font, SetFont),                                    \
        QIV_STRINGS("KeyList", TQivColumn, KeyList, SetKeyList), QIV_STRINGS("PickList", TColumn, PickList, SetPickList), \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::columnCreate),                                       \
        QIV_BIND(Method, "CanModify", ::qiv::scripting::gridEh::columnCanModify),                                      \
        QIV_BIND(Method, "DefaultColor", ::qiv::scripting::gridEh::columnDefaultColor),                                \
        QIV_BIND(Method, "DefaultReadOnly", ::qiv::scripting::gridEh::columnDefaultReadOnly),                          \
        QIV_BIND(Method, "DefaultWidth", ::qiv::scripting::gridEh::columnDefaultWidth),                                \
        QIV_BIND(Method, "DisplayText", ::qiv::scripting::gridEh::columnDisplayText),                                  \
        QIV_BIND(Method, "GetColumnType", ::qiv::scripting::gridEh::columnType),                                       \
        QIV_METHOD("GetImageIndex", &TQivColumn::ImageIndex),                                                          \
        QIV_BIND(Method, "Assign", ::qiv::scripting::gridEh::columnAssign),                                            \
        QIV_VIRTUAL("RestoreDefaults", &TColumn::RestoreDefaults),                                                     \
        QIV_HELPERS("Footer", ::qiv::scripting::gridEh::columnFooter, ::qiv::scripting::gridEh::columnSetFooter),      \
        QIV_HELPERS("Footers", ::qiv::scripting::gridEh::columnFooters, ::qiv::scripting::gridEh::columnSetFooters),   \
        QIV_BIND(Method, "UsedFooter", ::qiv::scripting::gridEh::columnUsedFooter),                                     \
        QIV_HELPERS("AssignedValues", ::qiv::scripting::gridEh::columnAssignedValues, {}),                             \
        QIV_PROP("CheckboxState", &TQivColumn::CheckboxState, &TQivColumn::SetCheckboxState),                          \
        QIV_PROP("ImageList", &TQivColumn::ImageList, &TQivColumn::SetImageList),                                      \
        QIV_PROP("PopupMenu", &TQivColumn::PopupMenu, &TQivColumn::SetPopupMenu),                                      \
        QIV_TYPED_EVENT("OnEditButtonClick", ::qiv::scripting::gridEh::ButtonClickHandler, &TQivColumn::OnEditButtonClick), \
        QIV_TYPED_EVENT("OnEditButtonDown", ::qiv::scripting::gridEh::ButtonDownHandler, &TQivColumn::OnEditButtonDown), \
        QIV_TYPED_EVENT("OnGetCellParams", ::qiv::scripting::gridEh::ColCellParamsHandler, &TQivColumn::OnGetCellParams), \
        QIV_TYPED_EVENT("OnNotInList", ::qiv::scripting::gridEh::NotInListHandler, &TQivColumn::OnNotInList),          \
        QIV_TYPED_EVENT("OnUpdateData", ::qiv::scripting::gridEh::UpdateDataHandler, &TQivColumn::OnUpdateData),       \
        QIV_BIND(Method, "DefaultFont", ::qiv::scripting::gridEh::columnDefaultFont),                                  \
        QIV_METHOD("DefaultImeMode", &TQivColumn::DefaultImeMode), QIV_METHOD("DefaultImeName", &TQivColumn::DefaultImeName), \
        QIV_METHOD("DropDown", &TQivColumn::DropDown),                                                                 \
        QIV_BIND(Method, "FillColCellParams", ::qiv::scripting::gridEh::columnFillColCellParams),                      \
        QIV_BIND(VirtualMethod, "GetColCellParams", ::qiv::scripting::gridEh::columnGetColCellParams)

// Has two constructors: Create takes a footer list and adds a row to it, CreateApart takes a
// column and gives that column's footer. AssignedValues has an empty writer and can only be read.
#define QIV_COLUMNFOOTEREH_ROWS                                                                                       \
    QIV_READ("Column", &TColumnFooterEh::Column), QIV_FONT("Font", TColumnFooterEh, Font, SetFont),                    \
        QIV_PROP("ValueType", &TColumnFooterEh::ValueType, &TColumnFooterEh::SetValueType),                            \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::footerCreate),                                       \
        QIV_BIND(Constructor, "CreateApart", ::qiv::scripting::gridEh::footerCreateApart),                             \
        QIV_METHOD("DefaultColor", &TColumnFooterEh::DefaultColor),                                                    \
        QIV_BIND(Method, "Assign", ::qiv::scripting::gridEh::footerAssign),                                            \
        QIV_METHOD("EnsureSumValue", &TColumnFooterEh::EnsureSumValue),                                                \
        QIV_VIRTUAL("RestoreDefaults", &TColumnFooterEh::RestoreDefaults),                                            \
        QIV_HELPERS("AssignedValues", ::qiv::scripting::gridEh::footerAssignedValues, {}),                             \
        QIV_PROP("EndEllipsis", &TColumnFooterEh::EndEllipsis, &TColumnFooterEh::SetEndEllipsis),                      \
        QIV_PROP("WordWrap", &TColumnFooterEh::WordWrap, &TColumnFooterEh::SetWordWrap),                               \
        QIV_BIND(Method, "DefaultFont", ::qiv::scripting::gridEh::footerDefaultFont)

// Create in the footer rows and Add here both end in TColumnFootersEh::Add, so both ways of making
// a footer extend the list alike. Writing an item copies settings into the row and does not swap
// the footer object.
#define QIV_COLUMNFOOTERSEH_ROWS                                                                                      \
    QIV_HELPERS("Items", ::qiv::scripting::gridEh::footersItems, ::qiv::scripting::gridEh::setFootersItems),           \
        QIV_READ("Column", &TColumnFootersEh::Column), QIV_METHOD("Add", &TColumnFootersEh::Add)

// Kind has no writer: whether a bar is horizontal or vertical is settled by the second argument of
// Create.
#define QIV_SCROLLBAREH_ROWS                                                                                          \
    QIV_READ("Kind", &TDBGridEhScrollBar::Kind), QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::scrollBarCreate), \
        QIV_METHOD("IsScrollBarVisible", &TDBGridEhScrollBar::IsScrollBarVisible),                                    \
        QIV_BIND(Method, "Assign", ::qiv::scripting::gridEh::scrollBarAssign)

// Find needs a helper because it gives back two things, the answer and an index in a variable of
// the script. IndexOf has one result and is bound directly.
#define QIV_BOOKMARKLISTEH_ROWS                                                                                       \
    QIV_PROP("CURRENTROWSELECTED", &TBookmarkListEh::CurrentRowSelected, &TBookmarkListEh::SetCurrentRowSelected),     \
        QIV_PROP("ITEMS", &TBookmarkListEh::Items, &TBookmarkListEh::SetItems),                            \
        QIV_READ("COUNT", &TBookmarkListEh::Count),                                                                    \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::bookmarksCreate),                                    \
        QIV_BIND(Method, "Find", ::qiv::scripting::gridEh::bookmarksFind), QIV_METHOD("IndexOf", &TBookmarkListEh::IndexOf), \
        QIV_METHOD("Refresh", &TBookmarkListEh::Refresh), QIV_METHOD("Clear", &TBookmarkListEh::Clear),                \
        QIV_METHOD("Delete", &TBookmarkListEh::Delete), QIV_METHOD("SelectAll", &TBookmarkListEh::SelectAll)

// The members named here are those of TDBSumListProducer, so these rows act the same way as their
// namesakes in the producer's list. Only Create differs, as it wants a grid for its owner.
#define QIV_SUMLISTEH_ROWS                                                                                            \
    QIV_PROP("Active", &TDBSumListProducer::Active, &TDBSumListProducer::SetActive),                                  \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::sumListCreate),                                      \
        QIV_METHOD("SetDataSetEvents", &TDBSumListProducer::SetDataSetEvents)

// The two events are written out as property rows with readEvent and writeEvent. ClearSumValues,
// RecalcAll and SetDataSetEvents are bound as virtual, while the sum list above binds
// SetDataSetEvents as a plain method; keep that in mind when moving rows between the two lists.
#define QIV_SUMPRODUCER_ROWS                                                                                          \
    QIV_PROP("Active", &TDBSumListProducer::Active, &TDBSumListProducer::SetActive),                                  \
        QIV_PROP("DataSet", &TDBSumListProducer::DataSet, &TDBSumListProducer::SetDataSet),                            \
        QIV_PROP("ExternalRecalc", &TDBSumListProducer::ExternalRecalc, &TDBSumListProducer::SetExternalRecalc),       \
        QIV_PROP("RecNo", &TDBSumListProducer::RecNo, &TDBSumListProducer::SetRecNo),                                  \
        {::qiv::scripting::BindKind::Property, "SumListChanged",                                                       \
         {::qiv::scripting::binding::readEvent<&TDBSumListProducer::SumListChanged>, nullptr},                         \
         {::qiv::scripting::binding::writeEvent<&TDBSumListProducer::SumListChanged>, nullptr}},                       \
        {::qiv::scripting::BindKind::Property, "OnRecalcAll",                                                          \
         {::qiv::scripting::binding::readEvent<&TDBSumListProducer::OnRecalcAll>, nullptr},                            \
         {::qiv::scripting::binding::writeEvent<&TDBSumListProducer::OnRecalcAll>, nullptr}},                          \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::producerCreate),                                     \
        QIV_METHOD("IsSequenced", &TDBSumListProducer::IsSequenced),                                                   \
        QIV_METHOD("RecordCount", &TDBSumListProducer::RecordCount),                                                   \
        QIV_METHOD("Activate", &TDBSumListProducer::Activate),                                                         \
        QIV_BIND(Method, "Assign", ::qiv::scripting::gridEh::producerAssign),                                          \
        QIV_VIRTUAL("ClearSumValues", &TDBSumListProducer::ClearSumValues),                                            \
        QIV_METHOD("Deactivate", &TDBSumListProducer::Deactivate),                                                     \
        QIV_VIRTUAL("RecalcAll", &TDBSumListProducer::RecalcAll),                                                      \
        QIV_VIRTUAL("SetDataSetEvents", &TDBSumListProducer::SetDataSetEvents),                                       \
        QIV_PROP("VirtualRecords", &TDBSumListProducer::VirtualRecords, &TDBSumListProducer::SetVirtualRecords)

// Both constructors go through helpers so that the script becomes the owner of the new node. The
// other rows bind the node's members directly.
#define QIV_HEADTREENODE_ROWS                                                                                         \
    QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::headTreeCreate),                                         \
        QIV_BIND(Constructor, "CreateText", ::qiv::scripting::gridEh::headTreeCreateText),                             \
        QIV_METHOD("Add", &THeadTreeNode::Add), QIV_METHOD("AddChild", &THeadTreeNode::AddChild),                      \
        QIV_METHOD("Find", &THeadTreeNode::Find), QIV_METHOD("CreateFieldTree", &THeadTreeNode::CreateFieldTree),      \
        QIV_METHOD("FreeAllChild", &THeadTreeNode::FreeAllChild), QIV_METHOD("Union", &THeadTreeNode::Union)

// The column-level settings of both grid classes: the columns' defaults and the grid's cell and
// title events.
#define QIV_GRIDEH_COLUMN_ROWS                                                                                        \
    QIV_HELPERS("ColumnDefValues", ::qiv::scripting::gridEh::readColumnDefValues,                                      \
                ::qiv::scripting::gridEh::writeColumnDefValues),                                                       \
        QIV_TYPED_EVENT("OnCheckButton", ::qiv::scripting::gridEh::CheckButtonHandler, &TDBGridEh::OnCheckButton),     \
        QIV_TYPED_EVENT("OnGetBtnParams", ::qiv::scripting::gridEh::TitleParamsHandler, &TDBGridEh::OnGetBtnParams),   \
        QIV_TYPED_EVENT("OnGetCellParams", ::qiv::scripting::gridEh::GridCellParamsHandler, &TDBGridEh::OnGetCellParamsEh)

// Writing Title copies into the existing title defaults, so the two objects stay joined as they
// were.
#define QIV_COLUMNDEFVALUESEH_ROWS                                                                                    \
    QIV_HELPERS("Title", ::qiv::scripting::gridEh::defValuesTitle, ::qiv::scripting::gridEh::setDefValuesTitle),       \
        QIV_BIND(Method, "Assign", ::qiv::scripting::gridEh::defValuesAssign),                                         \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::defValuesCreate)

// Font has no writer because none is needed: a change to the font object reaches the parameters
// through its OnChange. State, Col and Row describe the cell and can only be read, while the other
// rows let a handler change how the cell is shown or edited.
#define QIV_COLCELLPARAMSEH_ROWS                                                                                      \
    QIV_PROP("Background", &TColCellParamsEh::Background, &TColCellParamsEh::SetBackground),                           \
        QIV_PROP("CheckboxState", &TColCellParamsEh::CheckboxState, &TColCellParamsEh::SetCheckboxState),              \
        QIV_PROP("ImageIndex", &TColCellParamsEh::ImageIndex, &TColCellParamsEh::SetImageIndex),                       \
        QIV_PROP("ReadOnly", &TColCellParamsEh::ReadOnly, &TColCellParamsEh::SetReadOnly),                             \
        QIV_PROP("Text", &TColCellParamsEh::Text, &TColCellParamsEh::SetText), QIV_READ("Col", &TColCellParamsEh::Col), \
        QIV_READ("Row", &TColCellParamsEh::Row), QIV_HELPERS("Font", ::qiv::scripting::gridEh::cellParamsFont, {}),    \
        QIV_HELPERS("State", ::qiv::scripting::gridEh::cellParamsState, {})

// AssignedValues can only be read here; its writer is empty.
#define QIV_COLUMNTITLEDEFVALUESEH_ROWS                                                                               \
    QIV_HELPERS("AssignedValues", ::qiv::scripting::gridEh::titleDefValuesAssigned, {}),                               \
        QIV_BIND(Constructor, "Create", ::qiv::scripting::gridEh::titleDefValuesCreate),                               \
        QIV_BIND(Method, "Assign", ::qiv::scripting::gridEh::titleDefValuesAssign)
