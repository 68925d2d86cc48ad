#pragma once

#include <functional>

namespace qiv::shell {

// Registers the node forms in the form-template registries and gives the expression function
// RecordLocate the find dialog's locate; app/ calls it once at start-up, before any node runs. The
// cell dialog offers the templates in registration order: "浏览编辑", "主副表", "察看邮件", "导航编辑",
// then what registerHigherForms registers (the web browser and the e-mail forms, which live above
// this library), then "自定义窗体". The query-entry forms are "浏览编辑" and "主副表".
void registerNodeForms(const std::function<void()> &registerHigherForms = {});

} // namespace qiv::shell
