#pragma once

#include <QtCore/QList>

#include <functional>

struct QMetaObject;
class QObject;

namespace qiv::designer {

// The editors of object values that the inspector offers behind a "..." button: the first entry,
// in the order registered, whose class is the value's class or an ancestor of it edits the value
// in place. One table for the process, filled at start-up.
class PropertyEditorTable
{
public:
    using Editor = std::function<void(void *context, QObject *object)>;
    static constexpr int capacity = 1000;

    // Replaces the editor of exactly that class, else appends one. False when the table is full.
    bool AddPropertyEditor(const QMetaObject *editedClass, Editor editor, void *context = nullptr);
    bool HasPropertyEditor(const QObject *object) const;
    // Nothing when no entry matches.
    void ExecutePropertyEditor(QObject *object) const;
    int count() const { return int(m_entries.size()); }
    const QMetaObject *classAt(int index) const { return m_entries.value(index).editedClass; }

private:
    struct Entry
    {
        const QMetaObject *editedClass = nullptr;
        Editor editor;
        void *context = nullptr;
    };
    const Entry *find(const QObject *object) const;

    QList<Entry> m_entries;
};

PropertyEditorTable &propertyEditorTable();

// The editors of fonts, pictures (TPicture, TBitmap, any other TGraphic), string lists and
// datasets, in that order.
void registerStandardPropertyEditors(PropertyEditorTable &table);

// The font of a control, in a font dialog; an applied choice shows at once.
void EditFontProperty(QObject *object);
// A picture or a graphic, in the picture editor; a picture takes a loaded image as its bitmap.
void EditPictureProperty(QObject *object);
// A string list, in the string list editor.
void EditStringsProperty(QObject *object);
// A dataset, browsed and edited live in a window of its own; an inactive one is opened first
// when the user agrees.
void EditDataSetProperty(QObject *object);

} // namespace qiv::designer
