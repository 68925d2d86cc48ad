#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

class QFont;
class QWidget;

// A control's font as scripts and streams see it: name, size in points, TColor, style set. Every
// change goes to the control it belongs to at once (its QFont and its text colour). A font made
// on its own (by a script) belongs to no control until a control's Font is assigned from it.
class TFont : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)

public:
    enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)
    enum TFontPitch { fpDefault, fpVariable, fpFixed };
    Q_ENUM(TFontPitch)

    // A font of the control (its child), which starts as the control's own font.
    explicit TFont(QWidget *control);
    Q_INVOKABLE explicit TFont(QObject *parent = nullptr);

    QString Name() const { return m_name; }
    void SetName(const QString &value);
    int Size() const { return m_size; }
    void SetSize(int value);
    // Pixels at 96 dpi, negative as the VCL gives it for a size in points.
    int Height() const { return -(m_size * 96 + 36) / 72; }
    void SetHeight(int value);
    int Color() const { return m_color; }
    void SetColor(int value);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles value);
    TFontPitch Pitch() const { return m_pitch; }
    void SetPitch(TFontPitch value);
    int Charset() const { return m_charset; }
    void SetCharset(int value) { m_charset = value; }
    int PixelsPerInch() const { return 96; }

    Q_INVOKABLE void Assign(const TFont *Source);
    // The style set a QFont's bold, italic, underline and strike-out make.
    static TFontStyles stylesOf(const QFont &font);
    // Called after every change, for a font that stands for a value kept elsewhere.
    std::function<void()> OnChange;
    // The change event a script gives the font, as every drawing object has one; raised after
    // OnChange, with the font as the sender.
    std::function<void(QObject *Sender)> scriptOnChange;
    // Copies this font onto a widget.
    void applyTo(QWidget *widget) const;
    // For a font that stands for a QFont kept elsewhere: takes its name, size and style without
    // calling OnChange, and gives the QFont back changed only where this font differs, so a
    // size kept in pixels stays in pixels until the size is changed.
    void takeQFont(const QFont &font);
    QFont toQFont(const QFont &base) const;

private:
    void changed();

    QPointer<QWidget> m_control;
    QString m_name;
    int m_size = 9;
    int m_color = 0;
    TFontStyles m_style;
    TFontPitch m_pitch = fpDefault;
    int m_charset = 134; // GB2312_CHARSET
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFont::TFontStyles)
