/*
 * Keeps the insertable HTML snippets in one constant table, handed out whole for reading names and
 * captions or entry by entry as text.
 */
#include "mail/web/HTMLObjectList.h"

#include <array>

namespace {

// The position is the entry's number, so entry 11 holds its place even without action and caption:
// without it "<br>" would move from 12 to 11 and tag 113 would insert the next snippet.
const std::array<THTMLObjectType, HTMLObjectCount> kObjects{{
    {"<INPUT name=Text>", "actInsertTextBox", u"单行文本框"},
    {"<TEXTAREA rows=2 cols=20 name=textareal>", "actInsertTextArea", u"多行文本框"},
    {"<INPUT name=password type=password>", "actInsertPasswordBox", u"密码框"},
    {"<INPUT name=file type=file>", "actInsertFileSelectBox", u"文件选择框"},
    {"<INPUT name=button type=button value=Button>", "actInsertButton", u"标准按钮"},
    {"<INPUT name=button type=reset value=Reset>", "actInsertResetButton", u"重设按钮"},
    {"<INPUT name=button type=submit value=Submit>", "actInsertSubmitButton", u"提交按钮"},
    {"<INPUT name=checkbox type=checkbox>", "actInsertCheckBox", u"复选框"},
    {"<INPUT name=radio type=radio>", "actInserRadioButton", u"单选按钮"},
    {"<SELECT name=select size=2>", "actInsertListBox", u"列表框"},
    {"<SELECT name=select <OPTION selected></OPTION></SELECT>", "actInsertComboBox", u"下拉框"},
    {"<SELECT name=select <OPTION selected></OPTION></SELECT>", "", u""},
    {"<br>", "actLineBreakNormal", u"正常换行"},
    {"<br clear=\"left\">", "actLBClearLMargin", u"清除左边距"},
    {"<br clear=\"right\">", "actLBClearRMargin", u"清除右边距"},
    {"<br clear=\"all\">", "actLBClearLRMargin", u"清除两个边距"},
    {"<HR>", "actInsertHLine", u"水平线"},
}};

} // namespace

// Points to HTMLObjectCount entries in static storage; no end marker follows them, so a caller has
// to stop at the count.
const THTMLObjectType *HTMLObjectList()
{
    return kObjects.data();
}

QString GetHTMLObject(int Index)
{
    if (Index < 0 || Index >= HTMLObjectCount)
        return QString();
    return QString::fromLatin1(kObjects[size_t(Index)].html);
}
