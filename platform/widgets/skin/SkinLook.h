#pragma once

#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <algorithm>

class QObject;

namespace qiv::controls {

// What every skinned control keeps of its skin: the skinned controls of this library hold one, and
// a skinned control of a higher library (the main window's speed button) derives from it.
class SkinLook
{
public:
    virtual ~SkinLook();

    TSeSkinEngine *skinEngine() const { return m_skinEngine; }
    void setSkinEngine(TSeSkinEngine *engine) { m_skinEngine = engine; }
    QString skinVersion() const { return m_version; }
    void setSkinVersion(const QString &value) { m_version = value; }
    bool blend() const { return m_blend; }
    void setBlend(bool value) { m_blend = value; }
    int blendValue() const { return m_blendValue; }
    void setBlendValue(int value) { m_blendValue = std::clamp(value, 0, 255); }
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value) { m_transparent = value; }

private:
    QPointer<TSeSkinEngine> m_skinEngine;
    QString m_version;
    int m_blendValue = 255;
    bool m_blend = false;
    bool m_transparent = false;
};

// The skin a control keeps, or nullptr for a control that is not skinned.
SkinLook *skinOf(QObject *control);

} // namespace qiv::controls
