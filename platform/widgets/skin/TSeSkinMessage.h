/*
 * Gives forms an object that asks for a text or shows a message, next to a set of stored look
 * settings. The setters only store their value: they send no signal and redraw nothing, so they
 * can be called in any order. The engine and the version have plain accessors but no Q_PROPERTY,
 * so code that sets properties by name does not reach them as it does the others.
 */
#pragma once

#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

// The skinned message and input boxes: the program's own message service asks the questions
// (so tests answer them by context id); the box's look settings are kept for the form that holds
// it and change nothing here.
class TSeSkinMessage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Blend READ Blend WRITE SetBlend)
    Q_PROPERTY(int BlendValue READ BlendValue WRITE SetBlendValue)
    Q_PROPERTY(bool CanMove READ CanMove WRITE SetCanMove)
    Q_PROPERTY(bool DropShadow READ DropShadow WRITE SetDropShadow)
    Q_PROPERTY(int ShadowWidth READ ShadowWidth WRITE SetShadowWidth)
    Q_PROPERTY(bool ShowButtonGlyph READ ShowButtonGlyph WRITE SetShowButtonGlyph)
    Q_PROPERTY(bool ShowIconImage READ ShowIconImage WRITE SetShowIconImage)
    Q_PROPERTY(int ShowAnimationTime READ ShowAnimationTime WRITE SetShowAnimationTime)
    Q_PROPERTY(bool SimpleDrag READ SimpleDrag WRITE SetSimpleDrag)

public:
    // The owner becomes the QObject parent and deletes this object along with itself.
    Q_INVOKABLE explicit TSeSkinMessage(QObject *owner = nullptr);

    bool Blend() const { return m_blend; }
    void SetBlend(bool value) { m_blend = value; }
    int BlendValue() const { return m_blendValue; }
    // Held to 0..255: 300 is stored as 255 and -5 as 0.
    void SetBlendValue(int value) { m_blendValue = std::clamp(value, 0, 255); }
    bool CanMove() const { return m_canMove; }
    void SetCanMove(bool value) { m_canMove = value; }
    bool DropShadow() const { return m_dropShadow; }
    void SetDropShadow(bool value) { m_dropShadow = value; }
    int ShadowWidth() const { return m_shadowWidth; }
    // A negative width is stored as 0; there is no upper limit.
    void SetShadowWidth(int value) { m_shadowWidth = std::max(0, value); }
    bool ShowButtonGlyph() const { return m_showButtonGlyph; }
    void SetShowButtonGlyph(bool value) { m_showButtonGlyph = value; }
    bool ShowIconImage() const { return m_showIconImage; }
    void SetShowIconImage(bool value) { m_showIconImage = value; }
    int ShowAnimationTime() const { return m_showAnimationTime; }
    void SetShowAnimationTime(int value) { m_showAnimationTime = std::max(0, value); }
    bool SimpleDrag() const { return m_simpleDrag; }
    void SetSimpleDrag(bool value) { m_simpleDrag = value; }
    TSeSkinEngine *SkinEngine() const { return m_skinEngine; }
    void SetSkinEngine(TSeSkinEngine *value) { m_skinEngine = value; }
    QString Version() const { return m_version; }
    void SetVersion(const QString &value) { m_version = value; }

    // The input box gives the default back when cancelled; the query says whether it was answered.
    QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue) const;
    // value goes in as the default text and comes out as the answer; it is written only when the
    // result is true.
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) const;
    void ShowMessage(const QString &message) const;

private:
    // Not owned: the pointer turns null by itself when the engine is destroyed, so SkinEngine()
    // can return null after a successful set.
    QPointer<TSeSkinEngine> m_skinEngine;
    QString m_version;
    int m_blendValue = 255;
    int m_shadowWidth = 4;
    int m_showAnimationTime = 200;
    bool m_blend = false;
    bool m_canMove = true;
    bool m_dropShadow = true;
    bool m_showButtonGlyph = true;
    bool m_showIconImage = true;
    bool m_simpleDrag = false;
};
