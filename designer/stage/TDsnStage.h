#pragma once

#include "designer/stage/DsnStageController.h"
#include "designer/stage/TRubberband.h"

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <functional>

class QIODevice;
class TWriter;

namespace qiv::vcl {
class ClassRegistry;
}

enum TESelectAccept { saCreate = 1, saMove = 2 };
Q_DECLARE_FLAGS(TSelectAccept, TESelectAccept)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSelectAccept)
enum TCoverAccept { caAllAccept, caNoAccept, caChildrenAccept };

using TDeleteQuery = std::function<void(QObject *Sender, QObject *Component, bool &CanDelete)>;
using TCoverQuery = std::function<void(QObject *Sender, QObject *Component, TCoverAccept &CanCover)>;
using TSelectQuery = std::function<void(QObject *Sender, QObject *Component, TSelectAccept &CanSelect)>;
using TMoveQuery = std::function<void(QObject *Sender, QObject *Component, bool &CanMove)>;
using TControlCreate = std::function<void(QObject *Sender, QObject *Component)>;
using TCallCompoEditor = std::function<void(QObject *Sender, QObject *Component)>;
using TCallPropEditor =
    std::function<void(QObject *Sender, const QList<QObject *> &Targets, const QString &PropName, QString &Value)>;

// The design surface of a designable form: its direct child controls are the designed layout,
// saved as a list of "TPF0" component records (the form as root, so references and handler names
// are written by name) ended by one zero byte, and loaded back in place of the current children.
// Loading never fails on a property a control lacks; a damaged record, an unknown class or a
// stream that ends early raises the filer's error with the controls read so far left in place.
class TDsnStage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList SelfProps READ SelfProps WRITE SetSelfProps)
    Q_PROPERTY(QStringList OutProps READ OutProps WRITE SetOutProps)
    Q_PROPERTY(TRubberband *Rubberband READ Rubberband CONSTANT)
    Q_PROPERTY(bool FixPosition READ FixPosition WRITE SetFixPosition)
    Q_PROPERTY(bool FixSize READ FixSize WRITE SetFixSize)
    Q_PROPERTY(bool Designing READ Designing STORED false)

public:
    Q_INVOKABLE explicit TDsnStage(QWidget *parent = nullptr);
    ~TDsnStage() override;

    QStringList SelfProps() const { return m_selfProps; }
    void SetSelfProps(const QStringList &Value) { m_selfProps = Value; }
    QStringList OutProps() const { return m_outProps; }
    void SetOutProps(const QStringList &Value) { m_outProps = Value; }
    TRubberband *Rubberband() const { return m_rubberband; }
    bool FixPosition() const { return m_fixPosition; }
    void SetFixPosition(bool Value) { m_fixPosition = Value; }
    bool FixSize() const { return m_fixSize; }
    void SetFixSize(bool Value) { m_fixSize = Value; }
    // Its items join the design popup menu while design mode is on; nil once the menu is freed.
    QMenu *CoverMenu() const { return m_coverMenu; }
    void SetCoverMenu(QMenu *Value) { m_coverMenu = Value; }
    bool Designing() const { return m_controller && m_controller->designing(); }

    TDeleteQuery OnDeleteQuery;
    TCoverQuery OnCoverQuery;
    TSelectQuery OnSelectQuery;
    TMoveQuery OnMoveQuery;
    TControlCreate OnControlCreate;
    TControlCreate OnControlLoading;
    TControlCreate OnControlLoaded;
    TCallCompoEditor OnCoverDblClick;
    TCallPropEditor OnMenuClick;
    TNotifyEvent OnPopup;

    // The controller sets itself here when it is linked; the stage never owns it.
    qiv::designer::DsnStageController *controller() const { return m_controller; }
    void setController(qiv::designer::DsnStageController *controller) { m_controller = controller; }
    // The form whose components the layout names: the root of the stream and the owner of the
    // controls read. Unset, the stage's window.
    QWidget *form() const;
    void setForm(QWidget *form) { m_form = form; }
    // The classes a layout may name; the process-wide registry unless set (tests).
    void setClassRegistry(const qiv::vcl::ClassRegistry *registry) { m_registry = registry; }
    const qiv::vcl::ClassRegistry &classRegistry() const;
    // The designed controls directly on the stage, in child order: what the layout holds. Design
    // aids, and widgets of classes the registry cannot make again (the form's own title label),
    // are not the layout's: they are neither written nor replaced by a load.
    QList<QWidget *> childControls() const;

    void Cut();
    void Copy();
    void Paste();
    void Delete();
    bool CanCopy() const;
    bool CanPaste() const;
    QWidget *Targets(int Index) const;
    int TargetsCount() const;
    void UpdateControl();

    // Writes the layout at the stream's position.
    void SaveToStream(QIODevice &Stream);
    // Reads the layout from the start of the stream, whatever its position, in place of the
    // current controls; design mode is switched off for the read and on again after it.
    void LoadFromStream(QIODevice &Stream);
    // Raises the file's error when it cannot be created or written.
    void SaveToFile(const QString &FileName);
    // Any failure raises "<file name> can not be read", and design mode stays off.
    void LoadFromFile(const QString &FileName);
    // Raises the filer's error when the layout at the stream's position could not be read back
    // (a class the registry lacks, a damaged record, an early end); reads nothing into the stage.
    void CheckLayout(QIODevice &Stream) const;
    // Reads the layout in place of the current one; when the layout cannot be read, the controls
    // of before come back, design mode as it was, and the filer's error is raised.
    void ReplaceLayout(const QByteArray &Layout);
    // What the form attaches to the controls it designs (event routing, lookup lists) and a stream
    // does not carry: run after every read of controls into the stage (a stored layout, an undo
    // step, the layout of before a failed read, a paste), so no road makes controls without it.
    void setControlsReadHandler(std::function<void(TDsnStage &)> handler) { m_controlsRead = std::move(handler); }
    void controlsRead();

    // One signature and one component record for the control, at the stream's position.
    virtual void WriteControl(TWriter &Writer, QWidget *Control);
    // The reading without the design-mode handling.
    virtual void ReadControls(QIODevice &Stream);
    // Called with false when design mode ends.
    virtual void DesigningChanged(bool) {}

    // The name a component read or pasted into the form gets: the name itself when the form has
    // no other component of that name (any case), else the class name without its first letter
    // and the first number that makes it free ("Edit1" for a second TEdit named "Edit1").
    static QString uniqueName(const QObject *form, const QObject *component, const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QStringList m_selfProps;
    QStringList m_outProps;
    TRubberband *m_rubberband = nullptr;
    bool m_fixPosition = false;
    bool m_fixSize = false;
    QPointer<QMenu> m_coverMenu;
    QPointer<QWidget> m_form;
    qiv::designer::DsnStageController *m_controller = nullptr;
    const qiv::vcl::ClassRegistry *m_registry = nullptr;
    std::function<void(TDsnStage &)> m_controlsRead;
};
