#pragma once

#include "platform/vcl/TNotifyEvent.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QListWidget>

#include <functional>

class QEvent;
class QInputMethodEvent;

using TSendValueEvent = std::function<void(QObject *Sender, int Kind, QString &S, int &Offset, bool &AutoSend)>;
using TGetItemsEvent = std::function<void(QObject *Sender, int Kind, QStringList &List)>;
using TPopupEvent = std::function<void(QObject *Sender, int &CaretHeight, QPoint &Pos)>;
using TCancelModeEvent = std::function<void(QObject *Sender, QEvent *Message, bool &CanClose)>;

namespace qiv::controls {

// Where a list of listSize goes for a caret whose top-left is caretPos (screen coordinates): under
// the caret line, above it when it would pass the screen's bottom, and moved left by its width when
// it would pass the screen's right edge.
QPoint caretPopupPosition(QPoint caretPos, int caretHeight, QSize listSize, QSize screenSize);

} // namespace qiv::controls

// A borderless, always-on-top pick list that pops up under the text caret of another widget (the
// target) while the typing focus stays there: the target's keys go to the list while it is shown,
// and the target losing the focus, moving or going away closes it. The chosen entry replaces the
// target's selection, or goes to the owner through OnSendValue.
class TPopupListbox : public QListWidget
{
    Q_OBJECT

public:
    enum CloseResult { crNone = 0, crAccepted = 1, crCancelled = 2 };

    Q_INVOKABLE explicit TPopupListbox(QWidget *AOwner = nullptr);
    ~TPopupListbox() override;

    void Popup(QWidget *Control, QWidget *Window, bool Refresh, int Kind);
    void PopupAtCaret(QWidget *Control, QWidget *Window);
    void CloseUp(bool Accept);
    QString GetValue() const { return m_value; }
    virtual void SendValue(QWidget *Window, const QString &S, int Offset);

    QStringList Items() const;
    void SetItems(const QStringList &lines);
    bool shown() const { return m_shown; }
    CloseResult closeResult() const { return m_closeResult; }
    QString searchText() const { return m_search; }
    int kind() const { return m_kind; }
    // Off (the default): a typed character no entry continues is ignored. On: it ends the list
    // unchosen, and what was typed into the list's search goes into the target, followed by that
    // character, so that typing on past the list keeps every character.
    bool PassUnmatched() const { return m_passUnmatched; }
    void SetPassUnmatched(bool value) { m_passUnmatched = value; }

    TNotifyEvent OnCloseUp;
    TNotifyEvent OnControlChanged; // stored, never raised
    TSendValueEvent OnSendValue;
    TGetItemsEvent OnGetItems;
    TPopupEvent OnPopup;
    TCancelModeEvent OnCancelMode;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Refill();
    void hook(QWidget *target);
    void unhook();
    // The list's answer to a key typed in the target; false when it is the target's own.
    bool handleKey(QKeyEvent *event);
    bool handleInput(QInputMethodEvent *event);
    bool trySearch(const QString &candidate);
    // Puts text into the target as typing does, with no adjustment by OnSendValue.
    static void insertInto(QWidget *Window, const QString &text, int Offset);

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_targetWindow;
    QPointer<QWidget> m_popupControl;
    QPointer<QWidget> m_popupWindow;
    QString m_search;
    QString m_value;
    CloseResult m_closeResult = crNone;
    bool m_shown = false;
    bool m_refresh = true;
    bool m_passUnmatched = false;
    int m_kind = 0;
    int m_lastKind = 0;
};
