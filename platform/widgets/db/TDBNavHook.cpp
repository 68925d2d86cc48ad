/*
 * Puts an event filter on each button of a navigator and passes enabled-state changes to
 * OnBtnEnabledChanged, with the button's index and its present state. The hook owns the filters
 * and replaces them all when another navigator is set.
 */
#include "platform/widgets/db/TDBNavHook.h"

#include <QtCore/QEvent>

TBtnHooker::TBtnHooker(TSeSkinNavButton *button, std::function<void(TSeSkinNavButton *)> report)
    : m_button(button), m_report(std::move(report))
{
    button->installEventFilter(this);
}

TBtnHooker::~TBtnHooker()
{
    if (m_button)
        m_button->removeEventFilter(this);
}

void TBtnHooker::report()
{
    if (m_button && m_report)
        m_report(m_button);
}

bool TBtnHooker::eventFilter(QObject *watched, QEvent *event)
{
    // The button has already taken its new state when the change is announced.
    if (watched == m_button && event->type() == QEvent::EnabledChange)
        report();
    return false;
}

TDBNavHook::TDBNavHook(QObject *AOwner) : QObject(AOwner) {}

TDBNavHook::~TDBNavHook()
{
    SetNavigator(nullptr);
}

void TDBNavHook::SetNavigator(TSeSkinNavigator *value)
{
    // A destroyed navigator reads as null here while its hookers are still held, so the second
    // test lets SetNavigator(nullptr) go on and clear them.
    if (value == m_navigator && (m_hookers.empty() == !value))
        return;
    m_hookers.clear();
    m_navigator = value;
    if (!value)
        return;
    for (int i = 0; i < TSeSkinNavigator::ButtonCount; ++i) {
        m_hookers.push_back(std::make_unique<TBtnHooker>(
            value->button(TSeSkinNavigator::TSeSkinNavigateBtn(i)), [this](TSeSkinNavButton *b) { report(b); }));
    }
    // Reporting starts only after every button has its hooker.
    for (const auto &hooker : m_hookers)
        hooker->report();
}

void TDBNavHook::report(TSeSkinNavButton *button)
{
    if (OnBtnEnabledChanged)
        OnBtnEnabledChanged(button, TSeSkinNavigator::TSeSkinNavigateBtn(button->Index()), button->isEnabled());
}
