#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QIcon>

class QImage;
class QObject;

// The component tree's pictures: a list of names (the class names the pictures were stored under)
// whose positions are the picture indexes. Filled when the inspector window is made, first from
// the icon library beside the program when there is one, then from the program's own bitmaps;
// each picture is stretched to the inspector's icon size, olive ($008080) showing through.
class ClassIcons
{
public:
    explicit ClassIcons(int iconSize);

    // The library's bitmaps whose names begin with "T" and that are at most 36 x 36. A file that
    // is no library, or a bitmap that cannot be read, raises the reader's error (EExeError).
    void addLibrary(const QString &fileName);
    // The designer's own class pictures.
    void addProgramBitmaps();

    // The picture of the component's class: its own name, else the nearest ancestor's (every
    // component descends from TComponent), else "TUNKNOWN"; -1 when none of them has one.
    int ClassIconIndex(const QObject *component) const;
    // The position of a name (any case), -1 when absent.
    int indexOf(const QString &name) const;
    QIcon icon(int index) const;
    const QStringList &names() const { return m_names; }

private:
    void add(const QString &name, const QImage &bitmap);

    int m_size;
    QStringList m_names;
    QList<QIcon> m_icons;
};
