#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QWidget;

// The smallest and largest size a control may take (0: no limit), applied to its widget at once;
// a change runs OnChange.
class TSizeConstraints : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int MaxHeight READ MaxHeight WRITE SetMaxHeight)
    Q_PROPERTY(int MaxWidth READ MaxWidth WRITE SetMaxWidth)
    Q_PROPERTY(int MinHeight READ MinHeight WRITE SetMinHeight)
    Q_PROPERTY(int MinWidth READ MinWidth WRITE SetMinWidth)

public:
    explicit TSizeConstraints(QWidget *Control = nullptr);

    // The constraints of a control, made on first use and gone with the control.
    static TSizeConstraints *of(QWidget *control);

    int MaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(int value) { set(m_maxHeight, value); }
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value) { set(m_maxWidth, value); }
    // The least size a control takes is refused past the control bound (text::checkControlExtent).
    int MinHeight() const { return m_minHeight; }
    void SetMinHeight(int value);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value);
    Q_INVOKABLE void Assign(const TSizeConstraints *Source);

    std::function<void(QObject *Sender)> OnChange;

private:
    void set(int &field, int value);
    void apply();

    QPointer<QWidget> m_control;
    int m_maxHeight = 0;
    int m_maxWidth = 0;
    int m_minHeight = 0;
    int m_minWidth = 0;
};
