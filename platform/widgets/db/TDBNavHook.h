#pragma once

#include "platform/widgets/skin/TSeSkinNavigator.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

// Watches one navigator button and tells its hook whenever the button's enabled state changes.
class TBtnHooker : public QObject
{
    Q_OBJECT
public:
    TBtnHooker(TSeSkinNavButton *button, std::function<void(TSeSkinNavButton *)> report);
    ~TBtnHooker() override;
    TSeSkinNavButton *button() const { return m_button; }
    void report();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TSeSkinNavButton> m_button;
    std::function<void(TSeSkinNavButton *)> m_report;
};

// Reports every change of the enabled state of a navigator's buttons (and each button once when
// the navigator is set), so that a form can keep its own buttons in step with the navigator's.
class TDBNavHook : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TSeSkinNavigator *Navigator READ Navigator WRITE SetNavigator)

public:
    using TBtnEnabledChanged =
        std::function<void(TSeSkinNavButton *Sender, TSeSkinNavigator::TSeSkinNavigateBtn Index, bool AEnabled)>;

    Q_INVOKABLE explicit TDBNavHook(QObject *AOwner = nullptr);
    ~TDBNavHook() override;

    TSeSkinNavigator *Navigator() const { return m_navigator; }
    void SetNavigator(TSeSkinNavigator *value);

    TBtnEnabledChanged OnBtnEnabledChanged;

private:
    void report(TSeSkinNavButton *button);

    QPointer<TSeSkinNavigator> m_navigator;
    std::vector<std::unique_ptr<TBtnHooker>> m_hookers;
};
