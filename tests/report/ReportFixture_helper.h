#pragma once

#include "platform/report/ReportLayout.h"

#include <QtCore/QString>

#include <memory>

class TClientDataSet;

namespace qiv::test {

// Sales records for report tests: 编号 1..count, 名称 "货品N", 城市 by turns of cities in
// blocks of cityBlock records, 金额 N * 1.5.
std::unique_ptr<TClientDataSet> salesRecords(int count, int cityBlock = 5);
QString cityOf(int number, int cityBlock = 5);

// A list layout over "AfrDBDataset": a title, a master header, a data band of the four fields
// (height rowHeight), a page footer "第[Page#]页 共[TotalPages#]页" and a summary with the sum.
qiv::report::ReportLayout salesLayout(double rowHeight = 25);

} // namespace qiv::test
