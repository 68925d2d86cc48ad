/*
 * Maps classes of object values to the editors that change them, and holds the standard editors
 * themselves. AddPropertyEditor fills the table; HasPropertyEditor and ExecutePropertyEditor both
 * go through find, so an object reported as editable is the one that gets an editor. Each standard
 * editor casts the plain QObject back to its type and returns quietly if it does not fit. The font
 * editor hands the live object to the chooser, while pictures and string lists are edited as a
 * copy that is written back only on acceptance.
 */
#include "designer/inspector/PropertyEditorTable.h"

#include "designer/inspector/InspectorChoosers.h"
#include "designer/inspector/InspectorEditorEntries.h"
#include "designer/editors/TDSEdit.h"

#include "platform/widgets/vcl/TBitmap.h"
#include "platform/widgets/vcl/TFont.h"
#include "platform/widgets/vcl/TGraphic.h"
#include "platform/widgets/vcl/TPicture.h"
#include "platform/data/TDataSet.h"
#include "platform/ui/MessageService.h"
#include "platform/vcl/TStrings.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>

namespace qiv::designer {

bool PropertyEditorTable::AddPropertyEditor(const QMetaObject *editedClass, Editor editor, void *context)
{
    for (Entry &entry : m_entries) {
        // An exact match, not an inherited one. The replaced entry keeps its position, which
        // matters because find takes the first entry that fits.
        if (entry.editedClass == editedClass) {
            entry.editor = std::move(editor);
            entry.context = context;
            return true;
        }
    }
    // Tested after the replacement loop, so a full table still accepts a new editor for a class it
    // already holds.
    if (m_entries.size() >= capacity)
        return false;
    m_entries.append({editedClass, std::move(editor), context});
    return true;
}

const PropertyEditorTable::Entry *PropertyEditorTable::find(const QObject *object) const
{
    if (!object)
        return nullptr;
    for (const Entry &entry : m_entries) {
        // inherits also accepts the class itself. An entry for a base class hides entries for its
        // descendants that come later, so register the more specific class first.
        if (object->metaObject()->inherits(entry.editedClass))
            return &entry;
    }
    return nullptr;
}

bool PropertyEditorTable::HasPropertyEditor(const QObject *object) const
{
    return find(object) != nullptr;
}

void PropertyEditorTable::ExecutePropertyEditor(QObject *object) const
{
    if (const Entry *entry = find(object))
        entry->editor(entry->context, object);
}

PropertyEditorTable &propertyEditorTable()
{
    // Built on the first call and shared by all later ones.
    static PropertyEditorTable table;
    return table;
}

void registerStandardPropertyEditors(PropertyEditorTable &table)
{
    // Calling this again on the same table replaces these entries instead of adding more. The
    // TGraphic entry catches graphics that are not bitmaps, which is why it stands behind TBitmap.
    table.AddPropertyEditor(&TFont::staticMetaObject, [](void *, QObject *o) { EditFontProperty(o); });
    table.AddPropertyEditor(&TPicture::staticMetaObject, [](void *, QObject *o) { EditPictureProperty(o); });
    table.AddPropertyEditor(&TBitmap::staticMetaObject, [](void *, QObject *o) { EditPictureProperty(o); });
    table.AddPropertyEditor(&TGraphic::staticMetaObject, [](void *, QObject *o) { EditPictureProperty(o); });
    table.AddPropertyEditor(&TStrings::staticMetaObject, [](void *, QObject *o) { EditStringsProperty(o); });
    table.AddPropertyEditor(&TDataSet::staticMetaObject, [](void *, QObject *o) { EditDataSetProperty(o); });
}

void EditFontProperty(QObject *object)
{
    if (auto *font = qobject_cast<TFont *>(object))
        inspectorChoosers().chooseFont(QApplication::activeWindow(), *font);
}

void EditPictureProperty(QObject *object)
{
    auto *picture = qobject_cast<TPicture *>(object);
    // A picture may hold no graphic; it is then edited from an empty image. Any other object must
    // itself be a graphic, or there is nothing to edit.
    auto *graphic = picture ? picture->Graphic() : qobject_cast<TGraphic *>(object);
    if (!picture && !graphic)
        return;
    QImage edited = graphic ? graphic->toImage() : QImage();
    if (!inspectorEditors().editPicture(QApplication::activeWindow(), edited))
        return;
    // Through the graphic's own setter, so its size follows and whoever shows it hears of the change.
    if (picture) {
        // A null image empties the picture. Otherwise the image goes into the picture's bitmap,
        // whatever kind of graphic it held before.
        if (edited.isNull())
            picture->Assign(nullptr);
        else
            picture->Bitmap()->setImage(edited);
    } else if (auto *bitmap = qobject_cast<TBitmap *>(graphic)) {
        bitmap->setImage(edited);
    } else if (auto *icon = qobject_cast<TIcon *>(graphic)) {
        icon->setImage(edited);
    } else {
        // A metafile is not pixels: only a picture can change its kind to take the edited image.
        qiv::ui::messageBox(QApplication::activeWindow(), QStringLiteral("inspector.metafileNotEdited"),
                            QStringLiteral("图元文件不能换成位图，它保持原样。"), QStringLiteral("图片编辑"),
                            qiv::ui::Buttons::Ok, qiv::ui::Icon::Warning);
    }
}

void EditStringsProperty(QObject *object)
{
    auto *strings = qobject_cast<TStrings *>(object);
    if (!strings)
        return;
    // Edited as a copy, so a cancelled dialog leaves the list as it was.
    QStringList lines;
    for (int i = 0; i < strings->Count(); ++i)
        lines << strings->Strings(i);
    if (!inspectorEditors().editStrings(QApplication::activeWindow(), lines))
        return;
    // Brackets the clearing and refilling as one update; between these calls the list is empty or
    // only partly filled.
    strings->BeginUpdate();
    strings->Clear();
    for (const QString &line : lines)
        strings->Add(line);
    strings->EndUpdate();
}

void EditDataSetProperty(QObject *object)
{
    auto *dataSet = qobject_cast<TDataSet *>(object);
    if (!dataSet)
        return;
    QWidget *parent = QApplication::activeWindow();
    if (!dataSet->Active()) {
        const int answer = qiv::ui::messageBox(parent, QStringLiteral("inspector.activateDataSet"),
                                               QStringLiteral("This table is inactive. Do you want to activate it?"),
                                               QStringLiteral("确认"), qiv::ui::Buttons::YesNo, qiv::ui::Icon::Question);
        if (answer != qiv::ui::IDYES)
            return;
        // A failed opening is shown to the user and ends here, so the browsing window appears only
        // after Open has returned without an exception or for a dataset already active.
        try {
            dataSet->Open();
        } catch (const std::exception &e) {
            qiv::ui::showException(parent, e);
            return;
        }
    }
    TDSEdit::showFor(dataSet);
}

} // namespace qiv::designer
