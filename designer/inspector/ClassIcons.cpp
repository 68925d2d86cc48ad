#include "designer/inspector/ClassIcons.h"

#include "designer/editors/TExeImage.h"
#include "designer/stage/DesignBitmaps.h"

#include "controls/ControlClasses.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace {

constexpr int kLargestBitmap = 36;
const QRgb kMaskColour = qRgb(0x80, 0x80, 0x00); // TColor $008080

// The script class tree's parents of the control classes that the tree knows by another class of
// the table (a TBitBtn is a TButton there, though its widget is no TButton).
const QHash<QString, QString> &tableParents()
{
    static const QHash<QString, QString> parents = [] {
        QHash<QString, QString> names;
        for (const qiv::vcl::ControlClassInfo &info : qiv::controls::controlClassTable()) {
            if (info.className && info.scriptParent)
                names.insert(QString::fromLatin1(info.className).toUpper(), QString::fromLatin1(info.scriptParent).toUpper());
        }
        return names;
    }();
    return parents;
}

// The class and its ancestors, upper case, nearest first: the widget classes it derives from and
// the parents the class table gives them, then the roots every component has.
QStringList iconAncestry(const QMetaObject *meta)
{
    QStringList names;
    const auto add = [&names](QString name) {
        // A parent names a parent in turn; the table is flat, so a few steps end it.
        for (int step = 0; step < 8 && !name.isEmpty() && !names.contains(name); ++step) {
            names << name;
            name = tableParents().value(name);
        }
    };
    for (const QMetaObject *m = meta; m; m = m->superClass())
        add(QString::fromLatin1(m->className()).toUpper());
    add(QStringLiteral("TCOMPONENT"));
    add(QStringLiteral("TPERSISTENT"));
    return names;
}

} // namespace

ClassIcons::ClassIcons(int iconSize) : m_size(qMax(1, iconSize)) {}

void ClassIcons::add(const QString &name, const QImage &bitmap)
{
    if (!name.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) || bitmap.isNull()
        || bitmap.width() > kLargestBitmap || bitmap.height() > kLargestBitmap)
        return;
    QImage picture = bitmap.scaled(m_size, m_size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == (kMaskColour & 0xFFFFFF))
                line[x] = 0;
        }
    }
    m_names << name;
    m_icons << QIcon(QPixmap::fromImage(picture));
}

void ClassIcons::addLibrary(const QString &fileName)
{
    TExeImage library(fileName);
    TResourceList *root = library.Resources();
    for (int i = 0; i < root->Count(); ++i) {
        TResourceItem *type = root->Items(i);
        if (!type || !type->IsList())
            continue;
        TResourceList *entries = type->List();
        for (int j = 0; entries && j < entries->Count(); ++j) {
            TResourceItem *entry = entries->Items(j);
            if (!dynamic_cast<TBitMapResource *>(entry))
                continue;
            const QString name = entry->ResName();
            if (name.startsWith(QLatin1Char('T')))
                add(name, entry->toImage());
        }
    }
}

void ClassIcons::addProgramBitmaps()
{
    QStringList classes = qiv::designer::designBitmapClasses();
    classes << QStringLiteral("TCOMPONENT");
    for (const QString &name : std::as_const(classes))
        add(name.toUpper(), qiv::designer::designBitmap(name));
}

int ClassIcons::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int ClassIcons::ClassIconIndex(const QObject *component) const
{
    if (component) {
        for (const QString &name : iconAncestry(component->metaObject())) {
            if (const int at = indexOf(name); at >= 0)
                return at;
        }
    }
    return indexOf(QStringLiteral("TUNKNOWN"));
}

QIcon ClassIcons::icon(int index) const
{
    return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}
