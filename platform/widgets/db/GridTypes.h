#pragma once

#include "platform/data/EnumSet.h"

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtGui/QFont>

// The enumerations of the database grids, with the ordinals layouts and scripts store: numbered from
// 0 in the order written, so never insert or reorder one. They live in the meta-namespace DBGrids
// for their names and are brought into the global namespace below.
namespace DBGrids {
Q_NAMESPACE

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TDBGridOption {
    dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
    dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect
};
Q_ENUM_NS(TDBGridOption)

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
Q_ENUM_NS(TColumnButtonStyle)

enum TDBGridColumnsState { csDefault, csCustomized };
Q_ENUM_NS(TDBGridColumnsState)

enum TEnterKeyDown { ekNone, ekDouble, ekTab };
Q_ENUM_NS(TEnterKeyDown)

enum TTitleBtnStyle { tbNone, tbFix, tbDownUp, tbOneFix, tbDisallowAllUp, tbTraceSelect, tbSorted };
Q_ENUM_NS(TTitleBtnStyle)

enum TFooterType { foNone, foStatic, foColumn };
Q_ENUM_NS(TFooterType)

enum TColumnFooterType { cfoNone, cfoStatic, cfoSum, cfoCount, cfoAvg, cfoFormula };
Q_ENUM_NS(TColumnFooterType)

enum Tcellstyle { csRaised, csLowered, csNone };
Q_ENUM_NS(Tcellstyle)

} // namespace DBGrids

using DBGrids::TAlignment;
using DBGrids::TDBGridOption;
using DBGrids::TColumnButtonStyle;
using DBGrids::TDBGridColumnsState;
using DBGrids::TEnterKeyDown;
using DBGrids::TTitleBtnStyle;
using DBGrids::TFooterType;
using DBGrids::TColumnFooterType;
using DBGrids::Tcellstyle;

using enum DBGrids::TAlignment;
using enum DBGrids::TDBGridOption;
using enum DBGrids::TColumnButtonStyle;
using enum DBGrids::TDBGridColumnsState;
using enum DBGrids::TEnterKeyDown;
using enum DBGrids::TTitleBtnStyle;
using enum DBGrids::TFooterType;
using enum DBGrids::TColumnFooterType;
using enum DBGrids::Tcellstyle;

using TDBGridOptions = qiv::data::EnumSet<TDBGridOption>;
Q_DECLARE_METATYPE(TDBGridOptions)

namespace qiv::controls {

// The platform's colours as the grids store them (TColor: $00BBGGRR), with the system colours the
// grids name (the high byte set).
enum : int {
    clBlack = 0x000000,
    clWhite = 0xFFFFFF,
    clSilver = 0xC0C0C0,
    clGray = 0x808080,
    clNavy = 0x800000,
    clSystemColor = int(0xFF000000),
    clBtnShadow = clSystemColor | 16,
    clWindow = clSystemColor | 5,
    clWindowText = clSystemColor | 8,
    clBtnFace = clSystemColor | 15,
    clHighlight = clSystemColor | 13,
    clHighlightText = clSystemColor | 14,
    clGrayText = clSystemColor | 17,
    clInfoBk = clSystemColor | 24,
};

// The colour a TColor names; system colours come from the application's palette.
QColor toQColor(int color);
// The platform's font height: negative for the height of the characters in pixels.
int vclFontHeight(const QFont &font);
void setVclFontHeight(QFont &font, int height);

} // namespace qiv::controls
