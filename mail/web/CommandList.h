#pragma once

#include <QtCore/QString>

#include <array>

// The editing control's command ids and what a command's status means.
namespace qiv::web {

enum CommandStatus : int { StatusDisabled = 1, StatusEnabled = 3, StatusLatched = 7, StatusMixed = 11 };
// A command may run when its status is above 2.
inline bool isAvailable(int status)
{
    return status > 2;
}

enum CommandId : int {
    IDM_BOLD = 5000,
    IDM_COPY = 5002,
    IDM_CUT = 5003,
    IDM_DELETE = 5004,
    IDM_DELETECELLS = 5005,
    IDM_DELETECOLS = 5006,
    IDM_DELETEROWS = 5007,
    IDM_FINDTEXT = 5008,
    IDM_FONT = 5009,
    IDM_GETBACKCOLOR = 5010,
    IDM_GETBLOCKFMT = 5011,
    IDM_GETBLOCKFMTNAMES = 5012,
    IDM_GETFONTNAME = 5013,
    IDM_GETFONTSIZE = 5014,
    IDM_GETFORECOLOR = 5015,
    IDM_HYPERLINK = 5016,
    IDM_IMAGE = 5017,
    IDM_INDENT = 5018,
    IDM_INSERTCELL = 5019,
    IDM_INSERTCOL = 5020,
    IDM_INSERTROW = 5021,
    IDM_INSERTTABLE = 5022,
    IDM_ITALIC = 5023,
    IDM_JUSTIFYCENTER = 5024,
    IDM_JUSTIFYLEFT = 5025,
    IDM_JUSTIFYRIGHT = 5026,
    IDM_LOCK_ELEMENT = 5027,
    IDM_MAKE_ABSOLUTE = 5028,
    IDM_MERGECELLS = 5029,
    IDM_ORDERLIST = 5030,
    IDM_OUTDENT = 5031,
    IDM_PASTE = 5032,
    IDM_REDO = 5033,
    IDM_REMOVEFORMAT = 5034,
    IDM_SELECTALL = 5035,
    IDM_SEND_BACKWARD = 5036,
    IDM_BRING_FORWARD = 5037,
    IDM_SEND_BELOW_TEXT = 5038,
    IDM_BRING_ABOVE_TEXT = 5039,
    IDM_SEND_TO_BACK = 5040,
    IDM_BRING_TO_FRONT = 5041,
    IDM_SETBACKCOLOR = 5042,
    IDM_SETBLOCKFMT = 5043,
    IDM_SETFONTNAME = 5044,
    IDM_SETFONTSIZE = 5045,
    IDM_SETFORECOLOR = 5046,
    IDM_SPLITCELL = 5047,
    IDM_UNDERLINE = 5048,
    IDM_UNDO = 5049,
    IDM_UNORDERLIST = 5051,
};

// One entry of the command table: an action with tag n (1 to 36) runs entry n.
struct CommandEntry
{
    int commandId;
    const char *action; // empty: no action of its own (the image action has its own handler)
    const char16_t *caption;
};

constexpr int CommandCount = 36;
const std::array<CommandEntry, CommandCount> &commandList();
// The command id of tag n (1-based), 0 outside the table.
int commandOfTag(int tag);

} // namespace qiv::web
