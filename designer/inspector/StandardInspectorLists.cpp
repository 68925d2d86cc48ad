/*
 * Supplies the fixed property lists and start settings that node forms give an inspector. The name
 * tables are turned into string lists on each call, and applyNodeFormInspectorSettings hands them
 * over together with the window and grid values. The self list carries "name|caption" lines in the
 * form SplitPropList cuts apart, while the button list carries bare names. The order of the self
 * list matters, since it is the order OrderByNames can restore later.
 */
#include "designer/inspector/StandardInspectorLists.h"

#include "designer/inspector/TDsnInspector.h"

#include <iterator>

namespace qiv::designer {

namespace {

// In the order the node forms store them; a few names come twice, as stored.
const char *const kSelfProps[] = {
    "Caption", "Width", "Height", "Left", "Top", "Color", "Font", "DataField", "DataSource", "Columns", "stretch",
    "transparent", "Picture", "FooterRowCount", "OptionsEh", "Tag", "Options", "Name", "VisibleButtons", "Align",
    "OnClick", "OnChange", "Visible", "FooterColor", "FooterFont", "FixedColor", "TitleFont", "FrozenCols", "lineColor",
    "BorderStyle", "Flat", "SelectedColor", "SelectedFontColor", "ColumnDefValues", "Enabled", "Active", "Center",
    "AutoSize", "AutoSelect", "Glyph", "NumGlyphs", "Kind", "Layout", "ModalResult", "ShowCaption", "Hint", "ShowHint",
    "SKinEngine", "Blend", "BlendValue", "ReadOnly", "TextAlignment", "Text", "Sorted", "WordWrap", "TabOrder",
    "TabStop", "ListStyle", "Items", "ItemIndex", "DropDownCount", "ComboStyle", "CaptionMargin", "Associate", "Max",
    "Min", "Increment", "PasswordChar", "ImeMode", "HideSelection", "ScrollBars", "Cancel", "Checked", "State",
    "MutiSelect", "Style", "BorderWidth", "DockSite", "Spacing", "Shape", "Pen", "FileName", "CommonAVI", "Timers",
    "VisibleButtons", "Action", "BevelInner", "BevelOuter", "BevelWidth", "ListField", "ListSource", "ListFieldIndex",
    "KeyField", "ParentFont", "ParentColor", "DateOnly", "Ctl3D", "OnKeyPress", "OnKeyDown", "FieldDataID",
    "FieldDisplay", "FieldParent", "EnDrag", "HotTrack", "Images", "SeSkinEngine", "ReadOnly", "OnCellClick",
    "OnDrawColumnCell", "OnDblClick", "OnColEnter", "FieldIsButton", "OnMouseMove", "UnderLine", "Alignment", "Layout",
    "WordWrap", "Brush", "Rolled", "OldHeight"};

// Spelling is kept as stored, including "SKinEngine" and "SkinEngine", which differ only in case.
const char *const kBtnProps[] = {
    "Color", "Font", "DataField", "Picture", "Columns", "DataSource", "OptionsEh", "Options", "OnClick", "OnChange",
    "FooterColor", "FooterFont", "FixedColor", "TitleFont", "lineColor", "SelectedColor", "SelectedFontColor",
    "ColumnDefValues", "SKinEngine", "Items", "Pen", "FileName", "VisibleButtons", "Glyph", "SkinEngine", "Action",
    "OnKeyDown", "OnKeyPress", "FieldDataID", "FieldDisplay", "FieldParent", "Images", "SeSkinEngine", "OnCellClick",
    "OnDrawColumnCell", "OnDblClick", "OnColEnter", "FieldIsButton", "OnMouseMove", "Brush"};

// Repeated names count too. Adding or removing an entry without changing the number here stops the
// build.
static_assert(std::size(kSelfProps) == 120, "the node forms offer 120 common properties");
static_assert(std::size(kBtnProps) == 40, "the node forms give 40 properties a \"...\" button");

} // namespace

QStringList nodeFormSelfProps()
{
    QStringList lines;
    for (const char *name : kSelfProps) {
        const QString n = QString::fromLatin1(name);
        // "Width" becomes "Width|Width". Only "ColumnDefValues" has a caption of its own, and its
        // name before the bar must stay unchanged because properties are looked up by it.
        lines << (n == QLatin1String("ColumnDefValues") ? n + QStringLiteral("|ColumnDefValues Title Color")
                                                        : n + QLatin1Char('|') + n);
    }
    return lines;
}

QStringList nodeFormBtnProps()
{
    QStringList names;
    for (const char *name : kBtnProps)
        names << QString::fromLatin1(name);
    return names;
}

void applyNodeFormInspectorSettings(TDsnInspector &inspector)
{
    inspector.SetSelfProps(nodeFormSelfProps());
    inspector.SetBtnProps(nodeFormBtnProps());
    // A CommonPropsOfList call given this empty list holds no name back when several components
    // are selected.
    inspector.SetOutProps({});
    // These go through Qt's property system by name, so a misspelt name is not caught by the
    // compiler: QObject would store it as a dynamic property instead.
    inspector.setProperty("ShowCombo", false);
    inspector.setProperty("StayOnTop", false);
    inspector.setProperty("Caption", QStringLiteral("属性编辑"));
    inspector.setProperty("HotKey", 122); // F11
    // Position and grid settings are objects the inspector already holds; they are filled in
    // place, not replaced.
    TInspectorPos *at = inspector.Position();
    at->Left = 15;
    at->Top = 50;
    at->Width = 250;
    at->Height = 400;
    TGridCp *grid = inspector.Grid();
    grid->PropCp = QStringLiteral("Properties");
    grid->ValueCp = QStringLiteral("Values");
    grid->PropWid = 80;
    grid->ValueWid = 100;
}

} // namespace qiv::designer
