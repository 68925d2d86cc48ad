#pragma once

#include <QtCore/QString>

#include <exception>
#include <functional>

class QWidget;
class TDataSet;

namespace qiv::controls {

// A write the user asked for (a node made, renamed or deleted, a record posted, a design saved)
// and what the box says when it fails: which object and what was not done, what 重试 then does,
// and what becomes of it after 取消.
struct FailedWrite
{
    QString context;   // the box's context id ("nodeTree.renameFailed")
    QString caption;   // the box's title ("改名")
    QString notDone;   // "节点“客户”没有改名为“客户甲”"
    QString retryDoes; // what the write does once it succeeds: "节点就会改名"
    QString ifGivenUp; // "节点仍叫“客户”。"
    // The failures that get the box; the others pass to the caller unchanged. A refusal of what
    // was asked (a name the rules refuse, a record that lacks a value the table requires) would
    // only fail again: 重试 cannot mend it while the box is up.
    enum Failures { Busy, Database, Any };
    Failures boxed = Database; // Busy: another program holds the file; Database: any failure of the database
};

// Runs write until it succeeds or the user gives up. A write that fails is never passed over: the
// box names the object and what was not done, says why, and offers 重试, which runs write again
// (once another program has let go of a busy database file) and 取消. True when written; throws
// only the failures that get no box (see boxed). The box stands over the window the user
// works in (a modal one open), not behind it.
bool retryWrite(QWidget *parent, const FailedWrite &failed, const std::function<void()> &write);
// The same for a write that has failed already (first): the box comes first, with its reason.
bool retryWrite(QWidget *parent, const FailedWrite &failed, const std::function<void()> &write, std::exception_ptr first);

// Posts the record the user edits in the dataset, at the user's own command (保存, F2): a post
// that meets a file another program holds gets the box, which names the record (the new one, or
// the one at its number) and offers 重试. After 取消 the record stays in edit with everything
// typed, and EAbort (silent) stops the command as a failed post does; every other failure passes
// unchanged.
void postRecord(QWidget *parent, TDataSet &dataSet);

} // namespace qiv::controls
