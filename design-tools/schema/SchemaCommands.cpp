/*
 * Turns the administrator's table, column and index commands into schema statements and runs them
 * through the SchemaRunner. Every statement is described twice, as SQL text and as fields (kind,
 * table, column, index), so a change to one has to be made in the other. A command first turns
 * away protected tables and unusable input, then asks where data would be lost, and changes the
 * database last. Commands of several statements run inside a SchemaTransaction that is committed
 * at their end, so an early return leaves nothing half done. Within them a step() must succeed,
 * while a sideStep() may fail without stopping the command. The commands return true when their
 * main statement went through, and false after a message or a declined question.
 */
#include "design-tools/schema/SchemaCommands.h"

#include "design-tools/schema/SchemaVocabulary.h"

#include "core/PlatformSchema.h"
#include "platform/ui/MessageService.h"

using qiv::data::NullRule;
using qiv::data::SchemaColumn;
using qiv::data::SchemaStatement;
using qiv::data::SchemaTransaction;
namespace ui = qiv::ui;

namespace qiv::designtools {

namespace {

const QString kCaption = QStringLiteral("数据库管理");

// Fills what the statements have in common. The column, the index name and the unique flag are
// added by the caller where the kind needs them; CreateTable passes an empty text and sets it once
// its rows are read.
SchemaStatement schemaStatement(SchemaStatement::Kind kind, const QString &table, const QString &text)
{
    SchemaStatement s;
    s.kind = kind;
    s.table = table;
    s.text = text;
    return s;
}

// The null rule and the default value stay as SchemaColumn sets them until a caller states them.
// An empty word is used where only the column's name matters, as for dropping a column or making
// an index.
SchemaColumn schemaColumn(const QString &name, const QString &word, const QString &length = QString())
{
    SchemaColumn c;
    c.name = name;
    c.typeWord = word;
    c.length = length;
    return c;
}

// The index name goes into its own field as well as into the text, so both have to be given the
// same name by the caller.
SchemaStatement schemaDropIndex(const QString &table, const QString &index, const QString &text)
{
    SchemaStatement s = schemaStatement(SchemaStatement::Kind::DropIndex, table, text);
    s.index = index;
    return s;
}

// Compares the type name shown to the user, not the SQL word: AlterFieldType gets the old type in
// the first form and the new one in the second.
bool schemaIsTextTypeName(const QString &name) { return name == QStringLiteral("字符") || name == QStringLiteral("文本"); }

} // namespace

SchemaCommands::SchemaCommands(qiv::data::SchemaRunner &runner, QWidget *parent, QStringList protectedTables)
    : m_runner(runner), m_parent(parent), m_protected(std::move(protectedTables))
{
}

// The version table comes first and takes no prefix; the built-in tables follow under the names
// they have with the given prefix.
QStringList SchemaCommands::platformTables(const QString &prefix)
{
    QStringList names{QStringLiteral("qiv_schema_version")};
    for (const qiv::core::PlatformSchema::Table &t : qiv::core::PlatformSchema::builtIn().tables())
        names << t.nameFor(prefix);
    return names;
}

// Compares twice: first the trimmed name without regard to case, so " AQ_Setup " matches
// "aq_setup" at once, then the runner's key for the name, which also catches a name written with
// its schema.
bool SchemaCommands::isProtected(const QString &table) const
{
    const QString name = table.trimmed();
    if (m_protected.contains(name, Qt::CaseInsensitive))
        return true;
    // The name as the database reads it: "public.User_aq" and "main.aq_setup" are the program's own.
    const QString key = m_runner.tableKey(name);
    // A name without a key ends the search here. Otherwise it would equal any listed table whose
    // key is empty too, and be refused as the program's own.
    if (key.isEmpty())
        return false;
    for (const QString &own : m_protected)
        if (m_runner.tableKey(own) == key)
            return true;
    return false;
}

// True means refused, and the user has been told: the caller returns false at once. The commands
// call it before their first question and their first change.
bool SchemaCommands::refuseProtected(const QString &table) const
{
    if (!isProtected(table))
        return false;
    message(QStringLiteral("dbManage.protectedTable"),
            QStringLiteral("“%1”是平台自身的表，程序运行需要它，不能在这里删除或修改。").arg(table.trimmed()),
            int(ui::Icon::Warning));
    return true;
}

void SchemaCommands::message(const QString &context, const QString &text, int icon) const
{
    ui::messageBox(m_parent, context, text, kCaption, ui::Buttons::Ok, ui::Icon(icon));
}

// Puts the exception's own message under the command's text, separated by a blank line, so the
// user sees both what failed and why.
void SchemaCommands::failed(const QString &context, const QString &text, const std::exception &e) const
{
    message(context, text + QStringLiteral("\n\n") + ui::exceptionMessage(e), int(ui::Icon::Error));
}

// Runs a statement the command depends on. It opens no transaction of its own: inside one, the
// caller must return on false without committing, which is what undoes the steps before it.
bool SchemaCommands::step(const SchemaStatement &statement, const QString &context, const QString &failure)
{
    try {
        m_runner.run(statement);
        return true;
    } catch (const std::exception &e) {
        failed(context, failure, e);
        return false;
    }
}

// Runs a statement the command can do without, such as a null rule or an index. Its own nested
// transaction confines a failure to this one statement, so the steps already taken in the outer
// transaction remain and can still be committed. Nothing is returned, so a caller cannot tell that
// it failed.
void SchemaCommands::sideStep(const SchemaStatement &statement)
{
    try {
        SchemaTransaction savepoint(m_runner);
        m_runner.run(statement);
        savepoint.commit();
    } catch (const std::exception &e) {
        // The command goes on without it, but the administrator learns what did not happen.
        failed(QStringLiteral("dbManage.stepFailed"), QStringLiteral("这一步没有完成：%1").arg(statement.text), e);
    }
}

// Builds the statement from all rows, asks before overwriting, then drops and creates. A row of
// word "char" named a, without a length and marked "True", gives table t1 the text "create table
// t1(id int null ,a char(10) not null)"; the same column goes into create.columns with length 10
// and NullRule::NotNull.
bool SchemaCommands::SaveTable(const QString &tableName, const QList<NewColumn> &rows)
{
    const QString name = tableName.trimmed();
    if (refuseProtected(name))
        return false;
    // The rows are read before anything is dropped: a table is only replaced by one that can be made.
    if (rows.isEmpty()) {
        message(QStringLiteral("dbManage.noFields"), QStringLiteral("没有输入字段或没有保存字段"), int(ui::Icon::Warning));
        return false;
    }
    SchemaStatement create = schemaStatement(SchemaStatement::Kind::CreateTable, name, QString());
    QString text = QStringLiteral("create table ") + name + QStringLiteral("(id int null ");
    SchemaColumn id = schemaColumn(QStringLiteral("id"), QStringLiteral("int"));
    id.nullRule = NullRule::Null;
    // Each new table gets this id column ahead of the user's rows. The row key mark exists only in
    // the column's fields; the text says no more than "id int null".
    id.rowKey = true;
    create.columns << id;
    for (int i = 0; i < rows.size(); ++i) {
        const QString field = rows[i].name.trimmed();
        const QString typeName = rows[i].typeName.trimmed();
        // An empty word means the type is not one a new table may have. It is tested below, after
        // the field name, so a row lacking both is reported for its name.
        const QString word = newTableTypeWord(typeName);
        if (field.isEmpty()) {
            // Rows are counted from 1 for the user: i = 0 is reported as row 1. One bad row ends
            // the whole command.
            message(QStringLiteral("dbManage.rowWithoutName"), QStringLiteral("第%1行没有字段名").arg(i + 1),
                    int(ui::Icon::Warning));
            return false;
        }
        if (word.isEmpty()) {
            message(QStringLiteral("dbManage.rowWithoutType"),
                    QStringLiteral("字段“%1”的类型“%2”不是可选的类型").arg(field, typeName), int(ui::Icon::Warning));
            return false;
        }
        SchemaColumn column = schemaColumn(field, word);
        text += QLatin1Char(',') + field + QLatin1Char(' ') + word;
        // Only char takes a length, 10 when the cell is blank; a length entered for another type
        // is ignored. A bit column gets the default 0 instead.
        if (word == QLatin1String("char")) {
            const QString length = rows[i].length.trimmed().isEmpty() ? QStringLiteral("10") : rows[i].length.trimmed();
            text += QLatin1Char('(') + length + QLatin1Char(')');
            column.length = length;
        } else if (word == QLatin1String("bit")) {
            text += QStringLiteral(" default 0");
            column.defaultValue = QStringLiteral("0");
        }
        // The comparison is case-sensitive: just the text "True", apart from surrounding blanks,
        // makes the column not null. Anything else leaves the null rule unstated.
        if (rows[i].notNull.toString().trimmed() == QLatin1String("True")) {
            text += QStringLiteral(" not null");
            column.nullRule = NullRule::NotNull;
        }
        create.columns << column;
    }
    create.text = text + QLatin1Char(')');

    // Kept for the transaction below, where the drop is issued only if the table was there. The
    // record count is read now so that the question can say what would be lost.
    const bool exists = m_runner.tableExists(name);
    if (exists) {
        const qint64 count = m_runner.rowCount(name);
        const QString question = QStringLiteral("此表名已经存在，要覆盖吗？\n\n表“%1”中有%2条记录，覆盖后表中的记录将全部丢失。")
                                     .arg(name)
                                     .arg(count);
        if (ui::messageBox(m_parent, QStringLiteral("dbManage.confirmOverwrite"), question, kCaption, ui::Buttons::YesNo,
                           ui::Icon::Question)
            != ui::IDYES)
            return false;
    }
    // The transaction is declared inside the try block, so on an exception it has ended before the
    // handler opens its box, and none stays open while the user reads.
    try {
        // Dropped and made again together: a table that cannot be made leaves the old one as it was.
        SchemaTransaction transaction(m_runner);
        if (exists)
            m_runner.run(schemaStatement(SchemaStatement::Kind::DropTable, name, QStringLiteral("Drop Table ") + name));
        m_runner.run(create);
        transaction.commit();
    } catch (const std::exception &e) {
        // One box: the failure with its reason.
        failed(QStringLiteral("dbManage.createFailed"), QStringLiteral("建表失败！"), e);
        return false;
    }
    return true;
}

// Checks the cheap conditions first, and counts the records only for a table that exists and may
// be dropped. The drop is a single statement, so it needs no transaction.
bool SchemaCommands::DropTable(const QString &tableName)
{
    const QString name = tableName.trimmed();
    if (name.isEmpty()) {
        message(QStringLiteral("dbManage.noTableChosen"), QStringLiteral("请选择要删除的表"), int(ui::Icon::Warning));
        return false;
    }
    if (refuseProtected(name))
        return false;
    if (!m_runner.tableExists(name)) {
        message(QStringLiteral("dbManage.dropFailed"), QStringLiteral("此表不存在"), int(ui::Icon::Warning));
        return false;
    }
    const qint64 count = m_runner.rowCount(name);
    const QString question =
        QStringLiteral("要删除表“%1”吗？\n\n表中有%2条记录，删除后不能恢复。").arg(name).arg(count);
    ui::Question q;
    q.context = QStringLiteral("dbManage.confirmDropTable");
    q.text = question;
    q.caption = kCaption;
    q.icon = ui::Icon::Warning;
    q.buttons = ui::buttonIds(ui::Buttons::YesNo);
    // No is the default button, so confirming the box without choosing keeps the table.
    q.defaultButton = ui::IDNO;
    if (ui::ask(m_parent, q) != ui::IDYES)
        return false;
    return step(schemaStatement(SchemaStatement::Kind::DropTable, name, QStringLiteral("Drop Table ") + name),
                QStringLiteral("dbManage.dropFailed"), QStringLiteral("删除表“%1”失败").arg(name));
}

// Takes the SQL type word, not the name shown to the user. For table t1, field c, word "char",
// default x, no length and notNull, the text is "Alter Table t1 Add c char(10) Not Null  Default
// 'x'". Only char has its default quoted in the text; the column's defaultValue holds it bare in
// every case.
bool SchemaCommands::AddColumn(const QString &table, const QString &field, const QString &word,
                               const QString &defaultValue, const QString &length, bool notNull)
{
    if (refuseProtected(table))
        return false;
    SchemaStatement s = schemaStatement(SchemaStatement::Kind::AddColumn, table, QString());
    s.column = schemaColumn(field, word);
    QString text = QStringLiteral("Alter Table ") + table + QStringLiteral(" Add ") + field + QLatin1Char(' ') + word;
    const bool hasDefault = !defaultValue.isEmpty();
    if (word == QLatin1String("char")) {
        const QString n = length.isEmpty() ? QStringLiteral("10") : length;
        text += QLatin1Char('(') + n + QLatin1Char(')');
        s.column.length = n;
        if (notNull) {
            text += QStringLiteral(" Not Null ");
            s.column.nullRule = NullRule::NotNull;
        }
        if (hasDefault) {
            text += QStringLiteral(" Default '") + defaultValue + QLatin1Char('\'');
            s.column.defaultValue = defaultValue;
        }
    } else if (word == QLatin1String("bit")) {
        // A Yes/No column always has a default and never a null rule.
        text += QStringLiteral(" Default ") + (hasDefault ? defaultValue : QStringLiteral("0"));
        s.column.defaultValue = hasDefault ? defaultValue : QStringLiteral("0");
    } else {
        if (notNull) {
            text += QStringLiteral(" Not Null ");
            s.column.nullRule = NullRule::NotNull;
        }
        if (hasDefault) {
            text += QStringLiteral(" Default ") + defaultValue;
            s.column.defaultValue = defaultValue;
        }
    }
    s.text = text;
    try {
        m_runner.run(s);
        return true;
    } catch (const std::exception &e) {
        // The reason is looked up only after the failure: a column already there gets a plain
        // warning, anything else the exception's message. If the lookup fails too, exists stays
        // false and the first failure is the one shown.
        bool exists = false;
        try {
            exists = m_runner.columnExists(table, field);
        } catch (const std::exception &) {
        }
        if (exists)
            message(QStringLiteral("dbManage.addFieldFailed"), QStringLiteral("此字段名已存在，增加字段失败"),
                    int(ui::Icon::Warning));
        else
            failed(QStringLiteral("dbManage.addFieldFailed"), QStringLiteral("增加字段失败"), e);
        return false;
    }
}

// Converts in a fixed order: refusals, the question (only if the table has rows), the drop of the
// column's index, the new type with its default and null rule, the index again, the commit.
// oldTypeName is the name shown to the user, while word is the SQL word, which is why the tests
// below compare one with Chinese names and the other with SQL words.
bool SchemaCommands::AlterFieldType(const QString &table, const QString &field, const QString &oldTypeName,
                                    const QString &word, const QString &length, const QString &defaultValue,
                                    bool notNull)
{
    if (refuseProtected(table))
        return false;
    if (word == QLatin1String("image") || oldTypeName == QStringLiteral("图片")) {
        message(QStringLiteral("dbManage.imageConversion"), QStringLiteral("image 不能与其他类型相互转化！"),
                int(ui::Icon::Warning));
        return false;
    }
    // The question comes before any change, so that No leaves the table as it was.
    if (m_runner.hasRows(table)
        && ui::messageBox(m_parent, QStringLiteral("dbManage.confirmConversion"),
                          QStringLiteral("表中有数据，转化数据类型将导致数据丢失或精度不准确，要继续吗？"), kCaption,
                          ui::Buttons::YesNo, ui::Icon::Warning)
               != ui::IDYES)
        return false;

    // The stem of the conversion statements; length, default and null rule are appended to it.
    const QString base = QStringLiteral("Alter Table ") + table + QStringLiteral(" Alter Column ") + field
                         + QLatin1Char(' ') + word;
    // The column is copied into the statement, so a caller can go on adding a default or a null
    // rule to its own column for the next statement.
    const auto alter = [&](const QString &text, const SchemaColumn &column) {
        SchemaStatement s = schemaStatement(SchemaStatement::Kind::AlterColumn, table, text);
        s.column = column;
        return s;
    };
    const bool hasDefault = !defaultValue.isEmpty();
    const QString textOld = oldTypeName;

    // Every step below belongs to one conversion: it takes effect whole or not at all.
    SchemaTransaction transaction(m_runner);
    // Tried ahead of the index, so that a memo conversion that fails is reported with its own
    // message. Success does not end the command: the branches below issue the conversion again
    // with its default and null rule.
    if (oldTypeName == QStringLiteral("备注") || word == QLatin1String("Text")) {
        if (!step(alter(base, schemaColumn(field, word)), QStringLiteral("dbManage.conversionFailed"),
                  QStringLiteral("备注类型只能与字符类型相转化，转化发生错误！")))
            return false;
    }
    // Looked up before the first change to the index, because the name is needed to drop it and
    // the unique flag to make it again at the end. A database may refuse to alter a column while
    // an index covers it.
    const std::optional<qiv::data::SchemaIndex> index = m_runner.indexOn(table, field);
    if (index)
        sideStep(schemaDropIndex(table, index->name, QStringLiteral("drop index ") + index->name + QStringLiteral(" on ") + table));

    if (word == QLatin1String("char")) {
        const QString n = length.isEmpty() ? QStringLiteral("10") : length;
        const QString s1 = base + QLatin1Char('(') + n + QLatin1Char(')');
        SchemaColumn column = schemaColumn(field, word, n);
        if (!step(alter(s1, column), QStringLiteral("dbManage.conversionFailed"),
                  QStringLiteral("此类型不能向字符型转化，转化发生错误！")))
            return false;
        // Holds the longest text accepted so far, and the null rule is appended to it. With length
        // 20 and default x the statements end in "char(20)", then "char(20) Default 'x'", then,
        // for notNull, "char(20) Default 'x' Not Null". Sending them one by one lets each failure
        // have its own message.
        QString last = s1;
        if (hasDefault) {
            last = s1 + QStringLiteral(" Default '") + defaultValue + QLatin1Char('\'');
            column.defaultValue = defaultValue;
            if (!step(alter(last, column), QStringLiteral("dbManage.defaultFailed"), QStringLiteral("默认值输入错误")))
                return false;
        }
        if (notNull) {
            column.nullRule = NullRule::NotNull;
            sideStep(alter(last + QStringLiteral(" Not Null"), column));
        } else {
            // A fresh column rather than the one above, so that this statement carries no default,
            // just as its text has none. Only the conversion to char states Null outright; the
            // other types leave the null rule alone when notNull is false.
            SchemaColumn nullable = schemaColumn(field, word, n);
            nullable.nullRule = NullRule::Null;
            sideStep(alter(QStringLiteral("Alter Table ") + table + QStringLiteral(" Alter Column ") + field
                               + QLatin1Char(' ') + word + QLatin1Char('(') + n + QStringLiteral(")  Null"),
                           nullable));
        }
    } else {
        // The cases that end the same way: the conversion, its default, its null rule.
        const auto convert = [&](const QString &failure, const QString &defaultWord) {
            // Type and default must succeed; the null rule is a side step, so a column that still
            // holds nulls keeps its conversion and convert returns true.
            SchemaColumn column = schemaColumn(field, word);
            if (!step(alter(base, column), QStringLiteral("dbManage.conversionFailed"), failure))
                return false;
            QString last = base;
            if (hasDefault) {
                last = base + defaultWord + defaultValue;
                column.defaultValue = defaultValue;
                if (!step(alter(last, column), QStringLiteral("dbManage.defaultFailed"), QStringLiteral("默认值输入错误")))
                    return false;
            }
            if (notNull) {
                column.nullRule = NullRule::NotNull;
                sideStep(alter(last + QStringLiteral(" Not Null "), column));
            }
            return true;
        };
        bool other = true;
        if (schemaIsTextTypeName(textOld) && word == QLatin1String("bit")) {
            SchemaColumn column = schemaColumn(field, word);
            if (!step(alter(base, column), QStringLiteral("dbManage.conversionFailed"),
                      QStringLiteral("此字段中包含非数字字符，转化发生错误！")))
                return false;
            // A conversion from text to bit ends with a default even if none was given: the text
            // then closes with "bit Default 0".
            const QString value = hasDefault ? defaultValue : QStringLiteral("0");
            const QString s2 = base + QStringLiteral(" Default ") + value;
            column.defaultValue = value;
            if (!step(alter(s2, column), QStringLiteral("dbManage.defaultFailed"), QStringLiteral("默认值输入错误")))
                return false;
            if (notNull) {
                column.nullRule = NullRule::NotNull;
                sideStep(alter(s2 + QStringLiteral(" Not Null "), column));
            }
        } else if (schemaIsTextTypeName(textOld)
                   && (word == QLatin1String("int") || word == QLatin1String("smallint")
                       || word == QLatin1String("float"))) {
            // convert runs here with the message about non-numeric content. Leaving the flag set
            // would run the same conversion again under the general message.
            other = false;
            if (!convert(QStringLiteral("此字段内容中包含非数字字符，不能转化"), QStringLiteral(" default ")))
                return false;
        }
        if (other && !convert(QStringLiteral("这两种类型不兼容，不能转化"), QStringLiteral(" default ")))
            return false;
    }

    // The new index is named after the field: an index ix1 on field f of table t comes back
    // through "create index f on t(f)". As a side step, its failure, say because converted values
    // now coincide under a unique index, does not undo the conversion.
    if (index) {
        // Made again as it was: a unique index stays unique.
        SchemaStatement s = schemaStatement(SchemaStatement::Kind::CreateIndex, table,
                                            (index->unique ? QStringLiteral("create unique index ")
                                                           : QStringLiteral("create index "))
                                                + field + QStringLiteral(" on ") + table + QLatin1Char('(') + field
                                                + QLatin1Char(')'));
        s.column = schemaColumn(field, QString());
        s.unique = index->unique;
        sideStep(s);
    }
    // Reached only when each required step succeeded; the returns above leave the transaction
    // uncommitted.
    transaction.commit();
    return true;
}

// Asks in every case, even for an empty table, and before the transaction opens, so nothing is
// held while the user decides.
bool SchemaCommands::DropColumn(const QString &table, const QString &field)
{
    if (refuseProtected(table))
        return false;
    if (ui::messageBox(m_parent, QStringLiteral("dbManage.confirmDropField"), QStringLiteral("字段删除后将丢失数据，且不能恢复！"),
                       kCaption, ui::Buttons::YesNo, ui::Icon::Warning)
        != ui::IDYES)
        return false;
    // Covers the index and the column together: if the column cannot be dropped, the return comes
    // before the commit and the index stays as well.
    SchemaTransaction transaction(m_runner);
    // The index is found by what it covers, not by its name.
    if (const auto index = m_runner.indexOn(table, field))
        sideStep(schemaDropIndex(table, index->name, QStringLiteral("Drop index ") + index->name + QStringLiteral(" On ") + table));
    SchemaStatement s = schemaStatement(SchemaStatement::Kind::DropColumn, table,
                                        QStringLiteral("Alter Table ") + table + QStringLiteral(" Drop Column ") + field);
    s.column = schemaColumn(field, QString());
    if (!step(s, QStringLiteral("dbManage.dropFieldFailed"), QStringLiteral("删除字段“%1”失败").arg(field)))
        return false;
    transaction.commit();
    return true;
}

// Names the index after its field, as AlterFieldType does when it makes one again: "Create Unique
// index f on t(f)".
bool SchemaCommands::AddIndex(const QString &table, const QString &field, bool unique)
{
    if (field.isEmpty()) {
        message(QStringLiteral("dbManage.noFieldChosen"), QStringLiteral("请选择字段"), int(ui::Icon::Warning));
        return false;
    }
    if (refuseProtected(table))
        return false;
    // Any index found on the field ends the command, whatever its kind: a plain index has to be
    // dropped before a unique one can be asked for.
    if (m_runner.indexOn(table, field)) {
        message(QStringLiteral("dbManage.alreadyIndexed"), QStringLiteral("此字段已设为索引"), int(ui::Icon::Information));
        return false;
    }
    SchemaStatement s = schemaStatement(SchemaStatement::Kind::CreateIndex, table,
                                        (unique ? QStringLiteral("Create Unique index ") : QStringLiteral("Create index "))
                                            + field + QStringLiteral(" on ") + table + QLatin1Char('(') + field
                                            + QLatin1Char(')'));
    s.column = schemaColumn(field, QString());
    s.unique = unique;
    // The text for a unique index gives the usual cause, equal values in the column; step adds the
    // database's own reason below it.
    return step(s, QStringLiteral("dbManage.indexFailed"),
                unique ? QStringLiteral("此字段现有内容中含有相同值，创建唯一索引失败") : QStringLiteral("创建索引失败"));
}

// Takes the index by name, unlike the column commands, which look it up by the field it covers. No
// question is asked, since the table's records are not touched.
bool SchemaCommands::DropIndex(const QString &table, const QString &index)
{
    if (table.isEmpty()) {
        message(QStringLiteral("dbManage.noTable"), QStringLiteral("没有选择表"), int(ui::Icon::Warning));
        return false;
    }
    if (index.isEmpty()) {
        message(QStringLiteral("dbManage.noIndex"), QStringLiteral("请选择索引名称"), int(ui::Icon::Warning));
        return false;
    }
    if (refuseProtected(table))
        return false;
    return step(schemaDropIndex(table, index, QStringLiteral("drop index ") + index + QStringLiteral(" on ") + table), QStringLiteral("dbManage.dropIndexFailed"), QStringLiteral("索引删除失败"));
}

} // namespace qiv::designtools
