#pragma once

namespace qiv::shell {

// Registers the node forms in the form-template registries (the entry and query-entry forms as
// "浏览编辑", their master/detail forms as "主副表", the custom form as "自定义窗体", the navigation
// page as "导航编辑", the mail view as "察看邮件") and gives the expression function RecordLocate the
// find dialog's locate; app/ calls it once at start-up, before any node runs.
void registerNodeForms();

} // namespace qiv::shell
