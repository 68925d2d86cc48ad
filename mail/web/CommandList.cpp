/*
 * Maps the editor's action tags to command ids, action names and captions. The table stands in tag
 * order, and commandOfTag turns a 1-based tag into a 0-based entry. An entry's place is therefore
 * part of its meaning: moving or inserting one makes other tags run different commands.
 */
#include "mail/web/CommandList.h"

namespace qiv::web {

// The list is built on the first call and kept for the process, so the reference stays valid. An
// entry too many does not compile, but one too few leaves a last entry with id 0 and null texts,
// so CommandCount has to change together with the list.
const std::array<CommandEntry, CommandCount> &commandList()
{
    // The action names of tags 26, 27, 33 and 34 run the opposite way to their captions; caption
    // and command id belong together.
    static const std::array<CommandEntry, CommandCount> list{{
        {IDM_CUT, "actEditCut", u"剪切(&I)"},
        {IDM_COPY, "actEditCopy", u"复制(&C)"},
        {IDM_PASTE, "actEditPaste", u"粘贴(&P)"},
        {IDM_DELETE, "actEditDelete", u"删除(&D)"},
        {IDM_SELECTALL, "actEditSelectAll", u"全选(&A)"},
        {IDM_UNDO, "actEditUndo", u"撤消(&U)"},
        {IDM_REDO, "actEditRedo", u"重做(&R)"},
        {IDM_FINDTEXT, "actFindText", u"查找(&F)"},
        {IDM_IMAGE, "", u""},
        {IDM_HYPERLINK, "actInsertAnchor", u"超级链接..."},
        {IDM_FONT, "actFont", u"字体(&F)"},
        {IDM_BOLD, "actFontBold", u"加粗"},
        {IDM_ITALIC, "actFontITalic", u"倾斜"},
        {IDM_UNDERLINE, "actFontUnderline", u"下划线"},
        {IDM_JUSTIFYLEFT, "actAlignmentLeft", u"靠左(&L)"},
        {IDM_JUSTIFYCENTER, "actAlignmentCenter", u"居中(&C)"},
        {IDM_JUSTIFYRIGHT, "actAlignmentRight", u"靠右(&R)"},
        {IDM_INSERTROW, "actInsertRow", u"插入行(&R)"},
        {IDM_DELETEROWS, "actDeleteRows", u"删除行(&R)"},
        {IDM_INSERTCOL, "actInsertColumn", u"插入列(&C)"},
        {IDM_DELETECOLS, "actDeleteColumns", u"删除列(&C)"},
        {IDM_INSERTCELL, "actInsertCell", u"插入单元格(&C)"},
        {IDM_DELETECELLS, "actDeleteCells", u"删除单元格(&C)"},
        {IDM_MERGECELLS, "actMergeCells", u"合并单元格(&M)"},
        {IDM_SPLITCELL, "actSplitCells", u"拆分单元格(&S)"},
        {IDM_INDENT, "actOutdent", u"增加缩进量(&O)"},
        {IDM_OUTDENT, "actIndent", u"减少缩进量(&I)"},
        {IDM_MAKE_ABSOLUTE, "actMakeAbsolute", u"绝对坐标(&A)"},
        {IDM_BRING_TO_FRONT, "actBringFront", u"置最前面(&F)"},
        {IDM_SEND_TO_BACK, "actSendBack", u"置最后面(&B)"},
        {IDM_BRING_FORWARD, "actBringForward", u"置前面(&F)"},
        {IDM_SEND_BACKWARD, "actSendBackward", u"置后面(&C)"},
        {IDM_SEND_BELOW_TEXT, "actBringAboveText", u"置于文字下"},
        {IDM_BRING_ABOVE_TEXT, "actSendBelowText", u"置于文字上"},
        {IDM_LOCK_ELEMENT, "actLockElement", u"锁定实体(&L)"},
        {IDM_REMOVEFORMAT, "actClearFormat", u"删除格式(&R)"},
    }};
    return list;
}

int commandOfTag(int tag)
{
    // Tag 1 gives entry 0, IDM_CUT, and tag 36 gives entry 35, IDM_REMOVEFORMAT; 0 and 37 stop
    // here, before the subtraction could index outside the array.
    if (tag < 1 || tag > CommandCount)
        return 0;
    return commandList()[size_t(tag - 1)].commandId;
}

} // namespace qiv::web
