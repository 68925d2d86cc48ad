#pragma once

#include "designer/inspector/TCustomInspector.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <functional>
#include <optional>

class TCustomDBCell;
class TInspectorFm;

// Where the inspector window stood; kept with the form, the window places itself.
class TInspectorPos : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Top MEMBER Top)
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(int Height MEMBER Height)

public:
    using QObject::QObject;
    int Top = 50;
    int Left = 15;
    int Width = 200;
    int Height = 400;
};

// The headers and widths of the common-properties grid.
class TGridCp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString PropCp MEMBER PropCp)
    Q_PROPERTY(QString ValueCp MEMBER ValueCp)
    Q_PROPERTY(int PropWid MEMBER PropWid)
    Q_PROPERTY(int ValueWid MEMBER ValueWid)

public:
    using QObject::QObject;
    QString PropCp = QStringLiteral("Properties");
    QString ValueCp = QStringLiteral("Values");
    int PropWid = 80;
    int ValueWid = 100;
};

using TCallPropEditor =
    std::function<void(QObject *Sender, const QList<QObject *> &Targets, const QString &PropName, QString &Value)>;
using tShowEvent = std::function<void(QObject *Sender, bool &CanShow)>;
using TFilterObjectEvent = std::function<void(QObject *O, bool &IsOk)>;
using TFilterPropertyEvent = std::function<void(QObject *O, const QString &PropName, bool &IsOk)>;

// The inspector of a designable form: linked to the form's designer controller, it shows the
// selection's properties and events in its window "属性（事件）编辑器" while design mode is on,
// hands "..." actions and event links to the form (OnBtnClick), and when design mode ends stores
// the form's attached components into the cell.
class TDsnInspector : public TCustomInspector
{
    Q_OBJECT
    Q_PROPERTY(bool ShowCombo MEMBER m_showCombo)
    Q_PROPERTY(bool StayOnTop MEMBER m_stayOnTop)
    Q_PROPERTY(TInspectorPos *Position READ Position)
    Q_PROPERTY(QImage BtnGlyph READ BtnGlyph WRITE SetBtnGlyph)
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(TGridCp *Grid READ Grid)
    Q_PROPERTY(int HotKey MEMBER m_hotKey)
    Q_PROPERTY(bool AutoStart MEMBER m_autoStart)
    Q_PROPERTY(QString DllPath READ DllPath WRITE SetDllPath)
    Q_PROPERTY(int IconSize MEMBER m_iconSize)

public:
    Q_INVOKABLE explicit TDsnInspector(QObject *AOwner = nullptr);
    ~TDsnInspector() override;

    TInspectorPos *Position() const { return m_position; }
    QImage BtnGlyph() const { return m_btnGlyph; }
    void SetBtnGlyph(const QImage &Value) { m_btnGlyph = Value; }
    TGridCp *Grid() const { return m_grid; }
    QString DllPath() const { return m_dllPath; }
    // At most 255 characters, as the folder text in front of the icon library's name.
    void SetDllPath(const QString &Value) { m_dllPath = Value.left(255); }
    bool ShowCombo() const { return m_showCombo; }
    // The side of the component tree's pictures, in pixels.
    int IconSize() const { return m_iconSize; }
    int HotKey() const { return m_hotKey; }

    TCallPropEditor OnBtnClick;
    tShowEvent BeforeShow;
    TFilterObjectEvent OnFilterObject;
    TFilterPropertyEvent OnFilterProperty;

    // The node form's cell (none on the start screen) and the form whose components are shown
    // (the inspector's owner until set).
    TCustomDBCell *Cell() const { return m_cellGuard ? m_cell : nullptr; }
    void SetCell(TCustomDBCell *Value);
    QObject *DesignedForm() const;
    void SetDesignedForm(QObject *Value) { m_designedForm = Value; }
    // The controls the controller covers, as the form hands them over.
    void SetCoveredControls(const QList<QWidget *> &Controls);
    QList<QWidget *> coveredControls() const;
    // The skin file of the window's own skin engine.
    QString skinFile;

    void CallPropEditor(const QString &PropName, QString &Value) override;
    // The same for one component.
    void CallPropEditorFor(QObject *Component, const QString &PropName, QString &Value);
    void UpdateProps() override;
    void ShowWindow() override;
    void ActiveChanged() override;
    void GetPropNames(QStringList &Names, QStringList &Captions) override;
    virtual void SetWindowBounds(int Left, int Top, int Width, int Height);
    // The receivers' entry: the selection changed.
    void selectionChanged() { UpdateProps(); }
    // Shows the window (making it when there is none) unless BeforeShow refuses, or hides it.
    void toggleWindow();

    // The window while design mode is on, else nullptr.
    TInspectorFm *window() const;

private:
    TInspectorPos *m_position;
    TGridCp *m_grid;
    QImage m_btnGlyph;
    QString m_caption;
    QString m_dllPath = QStringLiteral("c:\\inspect");
    bool m_showCombo = false;
    bool m_stayOnTop = false;
    bool m_autoStart = true;
    int m_hotKey = 49187; // Ctrl+Alt+End
    int m_iconSize = 24;
    TCustomDBCell *m_cell = nullptr;
    QPointer<QObject> m_cellGuard; // the cell, watched
    QPointer<QObject> m_designedForm;
    QList<QPointer<QWidget>> m_covered;
    TInspectorFm *m_windowPtr = nullptr;
    QPointer<QWidget> m_windowGuard; // the window, watched
    // Where the last window stood when design mode ended; a new window takes its place.
    std::optional<QRect> m_placed;
};
