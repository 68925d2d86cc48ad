#pragma once

#include "platform/ui/MessageService.h"

#include <exception>
#include <utility>

class QWidget;

namespace qiv::ui {

// Runs f where no exception may pass (a slot, an event handler, any call made by Qt): an exception
// is shown in the error box (context "exception") above parent, and false tells the caller that f
// did not finish.
template <class F>
bool guarded(QWidget *parent, F &&f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception &e) {
        showException(parent, e);
    } catch (...) {
        showException(parent, QStringLiteral("未知错误"));
    }
    return false;
}

} // namespace qiv::ui
