#pragma once

#include "platform/widgets/vcl/TGraphic.h"
#include "platform/vcl/DefinedProperties.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class TBitmap;
class TIcon;
class TMetafile;

// Holds one graphic of any kind. Asking for Bitmap, Icon or Metafile when the picture holds
// another kind (or none) puts an empty graphic of that kind in its place, as the VCL does; setting
// Graphic keeps a copy. Every change of the graphic fires OnChange with the picture as sender.
// A layout keeps the graphic as "Data": its kind, then its file (a bitmap as PNG).
class TPicture : public QObject, public qiv::vcl::DefinedProperties
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)

public:
    Q_INVOKABLE explicit TPicture(QObject *parent = nullptr);

    TGraphic *Graphic() const { return m_graphic; }
    void SetGraphic(const TGraphic *Value);
    TBitmap *Bitmap();
    void SetBitmap(const TBitmap *Value);
    TIcon *Icon();
    void SetIcon(const TIcon *Value) { SetGraphic(Value); }
    TMetafile *Metafile();
    void SetMetafile(const TMetafile *Value) { SetGraphic(Value); }
    int Width() const { return m_graphic ? m_graphic->Width() : 0; }
    int Height() const { return m_graphic ? m_graphic->Height() : 0; }

    // The kind follows the extension: .ico an icon, .emf and .wmf a metafile, every picture format
    // Qt reads a bitmap; any other extension raises EInvalidGraphic.
    void LoadFromFile(const QString &Filename);
    // An empty picture writes nothing.
    void SaveToFile(const QString &Filename) const;
    // From another picture or a graphic; nil empties it.
    Q_INVOKABLE void Assign(const QObject *Source);

    // The graphic as a layout keeps it; empty for none. setData also takes a picture file as it
    // stands (the form layouts of earlier versions kept those); bytes that no reader knows leave
    // the picture empty.
    QByteArray data() const;
    void setData(const QByteArray &bytes);
    void writeDefinedProperties(TWriter &writer, const QString &prefix) const override;
    bool readDefinedProperty(TReader &reader, QStringView name) override;

    TNotifyEvent OnChange;
    TGraphic::TProgressEvent OnProgress;

private:
    template <class G>
    G *ensure();
    void take(TGraphic *graphic);
    void changed();

    QPointer<TGraphic> m_graphic;
};
