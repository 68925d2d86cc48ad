#pragma once

#include <QtCore/QString>

// The data layer's own messages, in one place so that the texts stay consistent; errors of the
// database itself are passed on in the database's words and never go through here.
namespace qiv::data::msg {

inline QString fieldNotFound(const QString &name) { return QStringLiteral("字段“%1”没有找到").arg(name); }
inline QString notEditing() { return QStringLiteral("数据集不在编辑或插入状态"); }
inline QString notActive() { return QStringLiteral("数据集没有打开，不能进行此操作"); }
inline QString isActive() { return QStringLiteral("数据集已经打开，不能进行此操作"); }
inline QString readOnlyDataSet() { return QStringLiteral("不能修改只读数据集"); }
inline QString fieldReadOnly(const QString &name) { return QStringLiteral("字段“%1”是只读的，不能修改").arg(name); }
inline QString fieldRequired(const QString &name) { return QStringLiteral("字段“%1”必须有值").arg(name); }
inline QString dataSetEmpty() { return QStringLiteral("数据集中没有记录，不能进行此操作"); }
inline QString invalidValue(const QString &value, const QString &field, const QString &kind)
{
    return QStringLiteral("“%1”不是字段“%2”的有效%3").arg(value, field, kind);
}
inline QString paramNotFound(const QString &name) { return QStringLiteral("参数“%1”没有找到").arg(name); }
inline QString odbcNotSupported(const QString &name) { return QStringLiteral("不支持ODBC数据源：") + name; }
inline QString unknownDatabase(const QString &name) { return QStringLiteral("未知的数据库：%1").arg(name); }
inline QString unknownDriver(const QString &name) { return QStringLiteral("不支持的数据库驱动：%1").arg(name); }
// A database that would not open: which one, then the database's own words for why.
inline QString cannotOpen(const QString &name, const QString &reason)
{
    return QStringLiteral("无法打开数据库“%1”：%2").arg(name, reason);
}
// A SQLite file whose locks this program cannot keep to itself is not used: another program could
// then remove the log this one writes into.
inline QString locksNotKept(const QString &file, const QString &reason)
{
    return QStringLiteral("无法为数据库文件“%1”保持文件锁（%2），为免丢失数据，文件没有打开。"
                          "请关闭不用的窗口和程序后再试；文件在网络文件夹中时，请把它复制到本机磁盘上使用。")
        .arg(file, reason);
}
// Another program holds a SQLite file longer than this one waits.
inline QString databaseBusy(const QString &file, const QString &reason)
{
    return QStringLiteral("数据库文件“%1”正被其他程序使用（%2）。"
                          "请关闭正在使用它的程序（如另一个Qiv信息平台或sqlite3），然后再试。")
        .arg(file, reason);
}
inline QString noWriteAheadLog(const QString &file, const QString &mode)
{
    return QStringLiteral("数据库文件“%1”不能切换到预写日志（WAL）模式，仍是“%2”模式，为免读写互相阻塞，文件没有打开。")
        .arg(file, mode);
}
inline QString commitFailed(const QString &reason)
{
    return QStringLiteral("事务提交失败，事务中的修改已全部撤消：%1").arg(reason);
}
inline QString noTableName() { return QStringLiteral("没有指定表名"); }
inline QString noSql() { return QStringLiteral("没有SQL语句"); }
inline QString severalStatements() { return QStringLiteral("一次只能执行一条SQL语句"); }
inline QString noResultSet() { return QStringLiteral("SQL语句没有返回记录"); }
inline QString changedByOthers() { return QStringLiteral("记录已被其他用户修改，请刷新后再试。"); }
inline QString masterGone() { return QStringLiteral("主表记录已被其他用户删除或修改，副表记录没有保存，请刷新主表后再试。"); }
inline QString invalidBookmark() { return QStringLiteral("书签无效"); }
inline QString filterSyntax(const QString &text, const QString &detail)
{
    // A text too long to read in a message shows its beginning; the detail says where it fails.
    constexpr qsizetype shown = 200;
    const QString head = text.size() > shown ? text.left(shown) + QStringLiteral("…") : text;
    return QStringLiteral("过滤条件“%1”有错误：%2").arg(head, detail);
}
inline QString missingDataPacket() { return QStringLiteral("缺少数据提供者或数据包"); }
inline QString noKeyForUpdate(const QString &table)
{
    return QStringLiteral("表“%1”没有主键，不能修改").arg(table);
}
inline QString noProcedureName() { return QStringLiteral("没有指定存储过程名"); }
inline QString noStoredProcedures(const QString &driver, const QString &name)
{
    return QStringLiteral("数据库驱动 %1 不支持存储过程，不能执行“%2”").arg(driver, name);
}
inline QString noCommandText() { return QStringLiteral("没有指定命令文本"); }
inline QString tableCommandNeedsDataSet() { return QStringLiteral("表命令不返回结果以外的内容，请用数据集打开表"); }
inline QString noIndexFields() { return QStringLiteral("没有指定索引字段"); }
inline QString circularLink() { return QStringLiteral("数据源不能循环引用"); }
inline QString notConnected() { return QStringLiteral("数据库没有连接"); }
inline QString noConnection() { return QStringLiteral("没有指定数据库连接"); }
inline QString noTransaction() { return QStringLiteral("没有活动的事务"); }
inline QString noFieldDefs() { return QStringLiteral("没有字段定义，不能创建数据集"); }
inline QString duplicateFieldName(const QString &name) { return QStringLiteral("字段名“%1”重复").arg(name); }
// A handler (of the named event, or one the change ran) closed the dataset, or put it in another
// state, under an operation that was about to work on it.
inline QString closedInEvent(const QString &event, const QString &operation)
{
    return event.isEmpty() ? QStringLiteral("数据集在事件处理程序中被关闭，%1已停止").arg(operation)
                           : QStringLiteral("数据集在 %1 事件中被关闭，%2已停止").arg(event, operation);
}
inline QString stateChangedInEvent(const QString &event, const QString &operation)
{
    return event.isEmpty()
        ? QStringLiteral("数据集的状态在事件处理程序中被改变（例如被取消或重新打开），%1已停止").arg(operation)
        : QStringLiteral("数据集的状态在 %1 事件中被改变（例如被取消或重新打开），%2已停止").arg(event, operation);
}
// What a dataset refuses while it presents a record to a filter or a calculation.
inline QString recordMovedInEvent(const QString &operation)
{
    return QStringLiteral("当前记录在事件处理程序中换成了另一条记录，%1已停止，没有删除或改动任何记录").arg(operation);
}
inline QString busyInEvent(const QString &event)
{
    return QStringLiteral("数据集正在 %1 事件中，不能在此时关闭、刷新、移动、编辑或过滤它").arg(event);
}

} // namespace qiv::data::msg
