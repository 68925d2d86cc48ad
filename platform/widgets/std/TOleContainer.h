#pragma once

#include "platform/widgets/vcl/VclControl.h"

#include <QtCore/QByteArray>
#include <QtWidgets/QFrame>

class TStream;

// A container for an OLE object. There is no OLE here: the container keeps the stored object's
// bytes, loads and saves them unchanged and shows that it holds something; every operation that
// would need the object itself (creating, linking, running a verb, the OLE dialogs, pasting)
// raises EInvalidOperation naming the operation.
class TOleContainer : public QFrame, public qiv::controls::VclControl<TOleContainer>
{
    Q_OBJECT
    QIV_VCL_CONTROL_PROPERTIES
    Q_PROPERTY(bool AllowInPlace READ AllowInPlace WRITE SetAllowInPlace)
    Q_PROPERTY(bool AllowActiveDoc READ AllowActiveDoc WRITE SetAllowActiveDoc)
    Q_PROPERTY(bool AutoVerbMenu READ AutoVerbMenu WRITE SetAutoVerbMenu)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool CopyOnSave READ CopyOnSave WRITE SetCopyOnSave)
    Q_PROPERTY(bool Iconic READ Iconic WRITE SetIconic)
    Q_PROPERTY(bool OldStreamFormat READ OldStreamFormat WRITE SetOldStreamFormat)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

public:
    // osEmpty, osLoaded, osRunning, osOpen, osInPlaceActive, osUIActive.
    enum TObjectState { osEmpty, osLoaded, osRunning, osOpen, osInPlaceActive, osUIActive };

    Q_INVOKABLE explicit TOleContainer(QWidget *parent = nullptr);

    bool AllowInPlace() const { return m_allowInPlace; }
    void SetAllowInPlace(bool value) { m_allowInPlace = value; }
    bool AllowActiveDoc() const { return m_allowActiveDoc; }
    void SetAllowActiveDoc(bool value) { m_allowActiveDoc = value; }
    bool AutoVerbMenu() const { return m_autoVerbMenu; }
    void SetAutoVerbMenu(bool value) { m_autoVerbMenu = value; }
    int BorderStyle() const { return frameShape() == QFrame::NoFrame ? 0 : 1; }
    void SetBorderStyle(int value) { setFrameShape(value == 0 ? QFrame::NoFrame : QFrame::Box); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &value) { setWindowTitle(value); }
    bool CopyOnSave() const { return m_copyOnSave; }
    void SetCopyOnSave(bool value) { m_copyOnSave = value; }
    bool Iconic() const { return m_iconic; }
    void SetIconic(bool value) { m_iconic = value; }
    bool OldStreamFormat() const { return m_oldStreamFormat; }
    void SetOldStreamFormat(bool value) { m_oldStreamFormat = value; }
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    TObjectState State() const { return m_data.isEmpty() ? osEmpty : osLoaded; }
    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }
    // The stored object's bytes as they were loaded.
    QByteArray data() const { return m_data; }

    // Reads the rest of the file or stream as the object; raises EFOpenError for a file it cannot read.
    void LoadFromFile(const QString &FileName);
    void LoadFromStream(TStream *Stream);
    // Writes the object's bytes; an empty container raises EInvalidOperation.
    void SaveToFile(const QString &FileName);
    void SaveToStream(TStream *Stream);
    void DestroyObject();
    void Close() {}
    void UpdateVerbs() {}

    // Raises EInvalidOperation: the member needs OLE.
    [[noreturn]] static void needsOle(const char *member);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QByteArray m_data;
    bool m_allowInPlace = true;
    bool m_allowActiveDoc = true;
    bool m_autoVerbMenu = true;
    bool m_copyOnSave = true;
    bool m_iconic = false;
    bool m_oldStreamFormat = false;
    bool m_modified = false;
};
