#pragma once

#include "platform/ui/TSeSkinEngine.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QSystemTrayIcon;

// The skinned frame of a form: dropped on a form, it takes over the form's caption bar, border
// icons, border style, blending and window state. Skins are not drawn here; the frame's settings
// go to the form's own window (flags, opacity, size state) while the frame is active.
class TSeSkinForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString SkinObject READ SkinObject WRITE SetSkinObject)
    Q_PROPERTY(int BorderIcons READ BorderIcons WRITE SetBorderIcons)
    Q_PROPERTY(TKsBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TKsWindowState WindowState READ WindowState WRITE SetWindowState)
    Q_PROPERTY(bool Blend READ Blend WRITE SetBlend)
    Q_PROPERTY(int BlendValue READ BlendValue WRITE SetBlendValue)
    Q_PROPERTY(bool CanMove READ CanMove WRITE SetCanMove)
    Q_PROPERTY(bool CanResize READ CanResize WRITE SetCanResize)
    Q_PROPERTY(bool StayOnTop READ StayOnTop WRITE SetStayOnTop)

public:
    enum TKsBorderIcon { kbiSystemMenu, kbiMinimize, kbiMaximize, kbiRollup, kbiHelp, kbiTray };
    Q_ENUM(TKsBorderIcon)
    enum TKsBorderStyle { kbsNone, kbsSingle, kbsSizeable, kbsDialog, kbsToolWindow, kbsSizeToolWin };
    Q_ENUM(TKsBorderStyle)
    enum TKsWindowState { kwsNormal, kwsMinimized, kwsMaximized, kwsRollup };
    Q_ENUM(TKsWindowState)

    // The owner is the form, or a control on it.
    Q_INVOKABLE explicit TSeSkinForm(QObject *owner = nullptr);

    // The form the frame belongs to (the owner's window), nullptr when none.
    QWidget *Form() const;
    QWidget *Control() const { return m_control; }
    void SetControl(QWidget *value);

    bool Active() const { return m_active; }
    void SetActive(bool value);
    QString SkinObject() const { return m_skinObject; }
    void SetSkinObject(const QString &value) { m_skinObject = value; }
    TSeSkinEngine *SkinEngine() const { return m_skinEngine; }
    void SetSkinEngine(TSeSkinEngine *value) { m_skinEngine = value; }
    QString Version() const { return m_version; }
    void SetVersion(const QString &value) { m_version = value; }
    // The icon set as its bits (kbiSystemMenu is bit 0), as scripts pass sets.
    int BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(int value);
    TKsBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TKsBorderStyle value);
    TKsWindowState WindowState() const;
    void SetWindowState(TKsWindowState value);
    bool Blend() const { return m_blend; }
    void SetBlend(bool value);
    int BlendValue() const { return m_blendValue; }
    void SetBlendValue(int value);
    bool CanMove() const { return m_canMove; }
    void SetCanMove(bool value) { m_canMove = value; }
    bool CanResize() const { return m_canResize; }
    void SetCanResize(bool value);
    bool StayOnTop() const { return m_stayOnTop; }
    void SetStayOnTop(bool value);
    int Width() const;
    int Height() const;

    // The frame's buttons.
    void Close();
    void Maximize();
    void Minimize();
    void Restore();
    void Rollup();
    // Hides the form behind an icon in the system tray (its tray menu on the icon); a click on
    // the icon, or Restore, brings it back. Without a tray the form is minimised.
    void MinToTray();
    bool InTray() const;
    // The form's window menu at its top left corner: 还原, 最小化 and 最大化 as the border icons and
    // the form's state allow, and 关闭. It stays open until an entry is chosen or it is dismissed.
    void SysMenu();
    void UpdateForm() { apply(); }
    // Hooking applies the frame's settings to the form; unhooking gives the form its own back.
    void HookForm();
    void UnHookForm();

    // After the form has painted itself; the handler draws on the form's canvas, which it gets.
    std::function<void(QObject *Canvas)> OnPaint;
    // The popup menu (a TPopupMenu) the tray icon pops up, or nullptr.
    QObject *TrayMenu() const { return m_trayMenu; }
    void SetTrayMenu(QObject *value) { m_trayMenu = value; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void watchForm();
    void fromTray();

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_watched;
    QPointer<QObject> m_trayMenu;
    QSystemTrayIcon *m_tray = nullptr;
    QPointer<TSeSkinEngine> m_skinEngine;
    QString m_skinObject;
    QString m_version;
    int m_borderIcons = 1 << kbiSystemMenu | 1 << kbiMinimize | 1 << kbiMaximize;
    TKsBorderStyle m_borderStyle = kbsSizeable;
    int m_blendValue = 255;
    int m_rolledHeight = 0;
    bool m_active = true;
    bool m_hooked = false;
    bool m_blend = false;
    bool m_canMove = true;
    bool m_canResize = true;
    bool m_stayOnTop = false;
    bool m_rolled = false;
};
