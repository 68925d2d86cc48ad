#pragma once

#include "platform/text/Exception.h"
#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>

class QIODevice;

QIV_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
QIV_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

// A picture of some format: its size, its change and progress events, and loading and saving in
// the format of the subclass. Changed marks it modified and fires OnChange. System handles and
// palettes do not exist here: every picture is true colour.
class TGraphic : public QObject
{
    Q_OBJECT
    // Streams carry a picture as its Data (the subclass's); these are for scripts only.
    Q_PROPERTY(int Width READ Width WRITE SetWidth STORED false)
    Q_PROPERTY(int Height READ Height WRITE SetHeight STORED false)
    Q_PROPERTY(bool Empty READ Empty)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified STORED false)
    Q_PROPERTY(bool PaletteModified READ PaletteModified WRITE SetPaletteModified STORED false)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent STORED false)

public:
    enum TProgressStage { psStarting, psRunning, psEnding };
    using TProgressEvent = std::function<void(QObject *Sender, TProgressStage Stage, int PercentDone, bool RedrawNow,
                                              const QRect &R, const QString &Msg)>;

    virtual int Width() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual int Height() const = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool Empty() const = 0;
    bool Modified() const { return m_modified; }
    void SetModified(bool Value);
    bool PaletteModified() const { return m_paletteModified; }
    void SetPaletteModified(bool Value) { m_paletteModified = Value; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool Value);

    // Reads the picture from the device's position to its end; what the format cannot read raises
    // EInvalidGraphic and leaves the picture as it was.
    virtual void LoadFromStream(QIODevice &Stream) = 0;
    virtual void SaveToStream(QIODevice &Stream) const = 0;
    // A file that cannot be opened or created raises EFOpenError or EFCreateError.
    virtual void LoadFromFile(const QString &Filename);
    virtual void SaveToFile(const QString &Filename) const;
    // Takes the picture of another graphic of the same kind; any other raises EConvertError.
    Q_INVOKABLE virtual void Assign(const QObject *Source) = 0;
    // The picture as an image, for drawing it (null when empty).
    virtual QImage toImage() const = 0;

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

signals:
    // Every change, for the program's own watchers, whatever handler a script set as OnChange.
    void changed();

protected:
    explicit TGraphic(QObject *parent) : QObject(parent) {}
    void Changed();
    [[noreturn]] void cannotAssign(const QObject *Source) const;

private:
    bool m_modified = false;
    bool m_paletteModified = false;
    bool m_transparent = false;
};

// An icon: a picture whose size is its image's; it cannot be resized.
class TIcon : public TGraphic
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TIcon(QObject *parent = nullptr) : TGraphic(parent) {}
    ~TIcon() override;

    int Width() const override { return m_image.width(); }
    void SetWidth(int Value) override;
    int Height() const override { return m_image.height(); }
    void SetHeight(int Value) override;
    bool Empty() const override { return m_image.isNull(); }
    void LoadFromStream(QIODevice &Stream) override;
    // Writes the icon in the icon file format.
    void SaveToStream(QIODevice &Stream) const override;
    void Assign(const QObject *Source) override;
    QImage toImage() const override { return m_image; }
    // The icon's picture; a null image empties it.
    void setImage(const QImage &image);
    // The icon's handle: its picture kept under a number (GraphicHandles.h), 0 while empty.
    // Setting one takes the picture that number holds (a bitmap's as well; 0 empties); a number
    // that holds none raises EInvalidGraphic.
    quint32 Handle();
    void SetHandle(quint32 Value);
    // Hands the picture out under a handle of its own and empties the icon.
    quint32 ReleaseHandle();

private:
    QImage m_image;
    quint32 m_handle = 0;
};

// A vector picture of the Windows metafile formats. It cannot be drawn here: its bytes, size and
// header values are kept and written back as they were read.
class TMetafile : public TGraphic
{
    Q_OBJECT
    Q_PROPERTY(int MMWidth READ MMWidth WRITE SetMMWidth)
    Q_PROPERTY(int MMHeight READ MMHeight WRITE SetMMHeight)
    Q_PROPERTY(int Inch READ Inch WRITE SetInch)
    Q_PROPERTY(bool Enhanced READ Enhanced WRITE SetEnhanced)
    Q_PROPERTY(QString CreatedBy READ CreatedBy)
    Q_PROPERTY(QString Description READ Description)

public:
    Q_INVOKABLE explicit TMetafile(QObject *parent = nullptr) : TGraphic(parent) {}

    int Width() const override { return m_width; }
    void SetWidth(int Value) override;
    int Height() const override { return m_height; }
    void SetHeight(int Value) override;
    bool Empty() const override { return m_data.isEmpty(); }
    // Hundredths of a millimetre.
    int MMWidth() const { return m_mmWidth; }
    void SetMMWidth(int Value);
    int MMHeight() const { return m_mmHeight; }
    void SetMMHeight(int Value);
    int Inch() const { return m_inch; }
    void SetInch(int Value);
    bool Enhanced() const { return m_enhanced; }
    void SetEnhanced(bool Value);
    QString CreatedBy() const { return m_createdBy; }
    QString Description() const { return m_description; }

    void Clear();
    // An enhanced metafile gives its frame, device size and description from its header; any
    // other bytes are kept as a placeable or plain metafile of unknown size.
    void LoadFromStream(QIODevice &Stream) override;
    void SaveToStream(QIODevice &Stream) const override;
    void Assign(const QObject *Source) override;
    QImage toImage() const override { return {}; }
    const QByteArray &data() const { return m_data; }
    // The metafile's handle: its bytes kept under a number (GraphicHandles.h). Setting one reads the
    // bytes that number holds (0 empties; a number holding none raises EInvalidGraphic); releasing
    // hands them out under a number of their own and empties the metafile.
    quint32 Handle();
    void SetHandle(quint32 Value);
    quint32 ReleaseHandle();
    ~TMetafile() override;

private:
    void readEnhancedHeader();

    QByteArray m_data;
    QString m_createdBy;
    QString m_description;
    int m_width = 0;
    int m_height = 0;
    int m_mmWidth = 0;
    int m_mmHeight = 0;
    int m_inch = 0;
    bool m_enhanced = true;
    quint32 m_handle = 0;
};
