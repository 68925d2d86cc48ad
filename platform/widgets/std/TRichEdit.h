#pragma once

#include "platform/widgets/std/TConversion.h"
#include "platform/widgets/std/TStdCtrls.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QTextCharFormat>

#include <memory>

class TRichEdit;
class TStream;

// The character attributes of a rich edit: its default ones (for new text) or those of the
// selection. Reading gives the attributes at the caret or of the selection; writing sets them.
class TTextAttributes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(bool Protected READ Protected WRITE SetProtected)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    enum TAttributeType { atSelected, atDefaultText };
    Q_ENUM(TAttributeType)
    enum TFontPitch { fpDefault, fpVariable, fpFixed };
    Q_ENUM(TFontPitch)

    TTextAttributes(TRichEdit *owner, TAttributeType type);

    int Charset() const { return m_charset; }
    void SetCharset(int value) { m_charset = value; }
    int Color() const;
    void SetColor(int value);
    QString Name() const { return format().font().family(); }
    void SetName(const QString &value);
    TFontPitch Pitch() const;
    void SetPitch(TFontPitch value);
    bool Protected() const { return m_protected; }
    void SetProtected(bool value);
    int Size() const;
    void SetSize(int value);
    // The height in pixels at the screen's resolution, as the font's Height.
    int Height() const;
    void SetHeight(int value);
    // fsBold, fsItalic, fsUnderline, fsStrikeOut as bits 0 to 3.
    std::uint32_t Style() const;
    void SetStyle(std::uint32_t bits);
    // Which attributes the whole selection shares (caBold .. caProtected as bits 0 to 8).
    std::uint32_t ConsistentAttributes() const;
    void Assign(TTextAttributes *source);

private:
    QTextCharFormat format() const;
    void merge(const QTextCharFormat &f);

    TRichEdit *m_edit;
    TAttributeType m_type;
    int m_charset = 1; // DEFAULT_CHARSET
    bool m_protected = false;
};

// The paragraph attributes of the paragraphs the selection touches.
class TParaAttributes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int FirstIndent READ FirstIndent WRITE SetFirstIndent)
    Q_PROPERTY(int LeftIndent READ LeftIndent WRITE SetLeftIndent)
    Q_PROPERTY(int RightIndent READ RightIndent WRITE SetRightIndent)
    Q_PROPERTY(TNumberingStyle Numbering READ Numbering WRITE SetNumbering)

public:
    enum TNumberingStyle { nsNone, nsBullet };
    Q_ENUM(TNumberingStyle)

    explicit TParaAttributes(TRichEdit *owner);

    int FirstIndent() const;
    void SetFirstIndent(int value);
    int LeftIndent() const;
    void SetLeftIndent(int value);
    int RightIndent() const;
    void SetRightIndent(int value);
    TNumberingStyle Numbering() const;
    void SetNumbering(TNumberingStyle value);
    int Tab(int index) const;
    void SetTab(int value, int index);
    int TabCount() const;
    void SetTabCount(int value);
    void Assign(TParaAttributes *source);

private:
    QTextBlockFormat format() const;
    void merge(const QTextBlockFormat &f);

    TRichEdit *m_edit;
};

// A memo whose text carries fonts, colours and paragraph indents; its lines and text are the
// memo's, so everything a memo offers works on it too.
class TRichEdit : public TMemo
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TRichEdit(QWidget *parent = nullptr);

    TTextAttributes *DefAttributes() const { return m_defAttributes; }
    TTextAttributes *SelAttributes() const { return m_selAttributes; }
    TParaAttributes *Paragraph() const { return m_paragraph; }
    QRect PageRect() const { return m_pageRect; }
    void SetPageRect(const QRect &value) { m_pageRect = value; }
    // The position of the first match in [StartPos, StartPos + Length), -1 when none.
    // Options: stWholeWord bit 0, stMatchCase bit 1.
    int FindText(const QString &searchStr, int startPos, int length, std::uint32_t options) const;

    // The converter class the edit reads and writes its text through (TConversion unless set; nil
    // sets TConversion again).
    const QMetaObject *DefaultConverter() const { return m_defaultConverter; }
    void SetDefaultConverter(const QMetaObject *value);
    // A converter of DefaultConverter's class that belongs to the edit: how scripts hold the class.
    TConversion *defaultConverterObject();
    // The lines from the stream's position to its end, and onto the stream, in the program's code
    // page, through a new converter of DefaultConverter's class.
    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream);

private:
    std::unique_ptr<TConversion> makeConverter() const;

    const QMetaObject *m_defaultConverter;
    QPointer<TConversion> m_converterObject;
    TTextAttributes *m_defAttributes;
    TTextAttributes *m_selAttributes;
    TParaAttributes *m_paragraph;
    QRect m_pageRect;
};
