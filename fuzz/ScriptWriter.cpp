#include "fuzz/ScriptWriter.h"

#include "platform/pascal/Program.h"
#include "platform/pascal/ScriptApi.h"
#include "platform/text/BuildSize.h"
#include "platform/text/ChainDepth.h"

#include <QtCore/QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace qiv::fuzz {

using pascal::ClassDecl;
using pascal::MemberDecl;
using pascal::MemberKind;
using pascal::ParamMode;
using pascal::Type;
using pascal::TypeKind;

namespace {

// Members a script may call but a fuzzing run should not: the application's own main loop (it
// runs until the program ends) and printing (a printer the machine may not have).
const QSet<QByteArray> kLeftOut = {"RUN", "PRINT", "PRINTDIALOG", "PRINTPREVIEW", "PRINTERSETUP"};
// Members named like a statement of the language: a script cannot name them after a dot.
const QSet<QByteArray> kStatementNames = {"BREAK", "CONTINUE", "EXIT"};

// What scripts do to the objects around them beyond calling a member with arguments: free it,
// end it, empty it, re-enter the event loop through it.
const std::array<const char *, 24> kDeeds = {
    "FREE",  "CLOSE", "CLEAR",  "SHOWMODAL", "PROCESSMESSAGES", "TERMINATE", "DELETE",     "RELEASE",
    "HIDE",  "OPEN",  "REFRESH", "FIRST",    "NEXT",            "LAST",      "POST",       "CANCEL",
    "EDIT",  "APPEND", "SORT",  "ALPHASORT", "SHOW",            "POPUP",     "EXECUTE",    "CLICK"};

// The members of the moves that break what an event's caller assumes: a container emptied, sorted
// or moved under it, a window moved, hidden or restyled, a dataset closed or moved.
const QSet<QByteArray> kContainerDeeds = {"CLEAR", "DELETE", "SORT", "ALPHASORT", "CUSTOMSORT", "MOVE", "EXCHANGE",
                                          "MOVETO", "DELETESELECTED", "FREE", "BEGINUPDATE", "ENDUPDATE", "INSERT"};
const QSet<QByteArray> kWindowMoves = {"PARENT",  "PAGECONTROL", "STAYONTOP", "BORDERSTYLE", "VISIBLE",    "WINDOWSTATE",
                                       "FORMSTYLE", "ALIGN",      "ACTIVEPAGE", "UNDOCKED",   "ACTIVECONTROL"};
const QSet<QByteArray> kDataSetMoves = {"CLOSE", "OPEN",   "FIRST", "NEXT",   "PRIOR", "LAST", "MOVEBY",
                                        "DELETE", "INSERT", "APPEND", "EDIT", "POST",  "CANCEL", "REFRESH"};
// Re-entering the event loop: a modal form, a dialog, a menu, the loop itself.
const QSet<QByteArray> kReentries = {"SHOWMODAL", "EXECUTE", "POPUP", "PROCESSMESSAGES", "HANDLEMESSAGE"};
// Properties that size what they hold: pictures, lists, grids.
const QSet<QByteArray> kSizes = {"WIDTH", "HEIGHT", "COUNT", "CAPACITY", "ROWCOUNT", "COLCOUNT", "SIZE", "MAXLENGTH"};

// The moves that raise an event, for an object whose class has the members named: the object
// stands for each %. The user's input (the mouse, keys, focus, drags) comes when the script asks
// the user to go over its windows.
struct Firing {
    const char *event;
    const char *members; // separated by spaces
    const char *statement;
};
const Firing kFirings[] = {
    {"ONCLICK", "CLICK", "%.Click"},
    {"ONCLICK", "CHECKED", "%.Checked := not %.Checked"},
    {"ONCLICK", "ITEMINDEX", "%.ItemIndex := 0"},
    {"ONCHANGE", "TEXT", "%.Text := 'x1'"},
    {"ONCHANGE", "ITEMINDEX", "%.ItemIndex := 1"},
    {"ONCHANGE", "CHECKED", "%.Checked := not %.Checked"},
    {"ONCHANGE", "POSITION", "%.Position := %.Position + 1"},
    {"ONCHANGE", "ASSTRING", "%.DataSet.Edit; %.AsString := '7'"},
    {"ONCHANGE", "LINES", "%.Lines.Add('x2')"},
    {"ONCHANGE", "ACTIVEPAGEINDEX", "%.ActivePageIndex := 1"},
    {"ONCHANGE", "TABINDEX", "%.TabIndex := 1"},
    {"ONCHANGE", "SELECTED", "%.Selected := %.Items.Item[1]"},
    {"ONCHANGE", "ADD SORTED", "%.Add('c')"},
    {"ONCHANGING", "ACTIVEPAGEINDEX", "%.ActivePageIndex := 0"},
    {"ONCHANGING", "TABINDEX", "%.TabIndex := 0"},
    {"ONCHANGING", "SELECTED", "%.Selected := %.Items.Item[0]"},
    {"ONCHANGING", "TEXT", "%.Text := 'x3'"},
    {"ONCHANGED", "TEXT", "%.Text := 'x4'"},
    {"ONCHANGED", "CHECKED", "%.Checked := not %.Checked"},
    {"ONSHOW", "SHOW", "%.Show"},
    {"ONSHOW", "EXECUTE", "%.Execute"},
    {"ONSHOW", "POPUP", "%.Popup(5, 5)"},
    {"ONCLOSE", "EXECUTE", "%.Execute"},
    {"ONPOPUP", "POPUP", "%.Popup(5, 5)"},
    {"ONHIDE", "HIDE", "%.Show; %.Hide"},
    {"ONCLOSE", "CLOSE", "%.Show; %.Close"},
    {"ONCLOSEQUERY", "CLOSE", "%.Show; %.Close"},
    {"ONCANCLOSE", "CLOSE", "%.Close"},
    {"ONDESTROY", "RELEASE", "%.Release"},
    {"ONACTIVATE", "SHOW", "%.Show; %.BringToFront"},
    {"ONDEACTIVATE", "HIDE", "%.Hide"},
    {"ONRESIZE", "WIDTH", "%.Width := %.Width + 7"},
    {"ONCANRESIZE", "WIDTH", "%.Width := %.Width + 9"},
    {"ONPAINT", "REPAINT", "%.Repaint"},
    {"ONTIMER", "ENABLED", "%.Enabled := True"},
    {"ONEXECUTE", "EXECUTE", "%.Execute"},
    {"ONUPDATE", "UPDATE", "%.Update"},
    {"ONMINIMIZE", "MINIMIZE", "%.Minimize"},
    {"ONRESTORE", "RESTORE", "%.Minimize; %.Restore"},
    {"ONHINT", "HINT", "%.Hint := 'h1'"},
    {"ONHELP", "HELPCONTEXT", "%.HelpContext(1)"},
    {"ONEXCEPTION", "HANDLEEXCEPTION", "%.HandleException(nil)"},
    {"ONEXPANDING", "FULLEXPAND", "%.FullExpand"},
    {"ONEXPANDED", "FULLEXPAND", "%.FullExpand"},
    {"ONCOLLAPSING", "FULLCOLLAPSE", "%.FullExpand; %.FullCollapse"},
    {"ONCOLLAPSED", "FULLCOLLAPSE", "%.FullExpand; %.FullCollapse"},
    {"ONCOMPARE", "ALPHASORT", "%.AlphaSort"},
    {"ONCOMPARE", "SORT", "%.Sort"},
    {"ONDELETION", "ITEMS", "%.Items.Clear"},
    {"ONINSERT", "ITEMS", "%.Items.Add"},
    {"ONEDITING", "SELECTED", "%.Selected := %.Items.Item[0]; %.Selected.EditText"},
    {"ONEDITED", "SELECTED", "%.Selected := %.Items.Item[0]; %.Selected.EditText"},
    {"ONSELECTITEM", "ITEMS", "%.Items.Item[0].Selected := True"},
    {"ONGETTEXT", "DISPLAYTEXT", "Str := %.DisplayText"},
    {"ONSETTEXT", "TEXT", "%.DataSet.Edit; %.Text := '5'"},
    {"ONVALIDATE", "ASSTRING", "%.DataSet.Edit; %.AsString := '8'"},
    {"ONDATACHANGE", "DATASET", "%.DataSet.Next"},
    {"ONSTATECHANGE", "DATASET", "%.DataSet.Edit; %.DataSet.Cancel"},
    {"ONUPDATEDATA", "DATASET", "%.DataSet.Edit; %.DataSet.Post"},
    {"BEFOREOPEN", "OPEN", "%.Close; %.Open"},
    {"AFTEROPEN", "OPEN", "%.Close; %.Open"},
    {"BEFORECLOSE", "CLOSE", "%.Close; %.Open"},
    {"AFTERCLOSE", "CLOSE", "%.Close; %.Open"},
    {"BEFOREINSERT", "APPEND", "%.Append; %.Cancel"},
    {"AFTERINSERT", "INSERT", "%.Insert; %.Cancel"},
    {"ONNEWRECORD", "APPEND", "%.Append; %.Post"},
    {"BEFOREEDIT", "EDIT", "%.Edit"},
    {"AFTEREDIT", "EDIT", "%.Edit"},
    {"BEFOREPOST", "POST", "%.Edit; %.Post"},
    {"AFTERPOST", "POST", "%.Edit; %.Post"},
    {"ONPOSTERROR", "POST", "%.Edit; %.FieldByName('n').AsString := 'x'; %.Post"},
    {"BEFORECANCEL", "CANCEL", "%.Edit; %.Cancel"},
    {"AFTERCANCEL", "CANCEL", "%.Edit; %.Cancel"},
    {"BEFOREDELETE", "DELETE", "%.Last; %.Delete"},
    {"AFTERDELETE", "DELETE", "%.Last; %.Delete"},
    {"ONDELETEERROR", "DELETE", "%.Close; %.Delete"},
    {"ONEDITERROR", "EDIT", "%.Close; %.Edit"},
    {"BEFORESCROLL", "NEXT", "%.First; %.Next"},
    {"AFTERSCROLL", "NEXT", "%.First; %.Next"},
    {"BEFOREREFRESH", "REFRESH", "%.Refresh"},
    {"AFTERREFRESH", "REFRESH", "%.Refresh"},
    {"ONFILTERRECORD", "FILTERED", "%.Filtered := True; %.First; %.Filtered := False"},
    {"ONCALCFIELDS", "REFRESH", "%.Edit; %.Post; %.Refresh"},
};

const QByteArray kRaise = "raise Exception.Create('事件处理中出错')";

// The error a statement caught, as a line the fuzz target reads.
const char kCatch[] = " except WriteLn('!', Ord(ExceptionType), '|', ExceptionParam); end;";

QByteArray guarded(const QByteArray &statement) { return "  try " + statement + ";" + kCatch; }

bool isClass(const Type *t) { return t && t->kind == TypeKind::Class && t->cls; }

// Whether a script can free an object of the class: it descends from TObject as declared.
bool freeable(const ClassDecl *cls) { return cls && cls->findMember("FREE", true); }

std::optional<QByteArray> freed(const QByteArray &on, const ClassDecl *cls)
{
    if (!freeable(cls))
        return std::nullopt;
    return on + ".Free";
}

// The name a declaration can give the type, or nothing for a type the script cannot name.
std::optional<QByteArray> nameOf(const Type *t)
{
    if (!t || t->name.isEmpty())
        return std::nullopt;
    return t->name;
}

// The bytes of an input as a stream of choices; an input that has run out chooses 0.
class Choices
{
public:
    Choices(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    size_t pick(size_t n)
    {
        if (n <= 1)
            return 0;
        size_t v = next();
        if (n > 256)
            v = v << 8 | next();
        return v % n;
    }
    bool chance(int inEight) { return int(next() & 7) < inEight; }
    bool more() const { return m_at < m_size; }

private:
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

struct ObjectVar {
    QByteArray name;
    const ClassDecl *cls = nullptr;
    bool made = false; // by a constructor of the main block, so freed at its end
};

class ScriptWriter::Writing
{
public:
    Writing(const ScriptWriter &w, Choices &c) : m_w(w), m_c(c) {}

    Script run();

private:
    struct Handler {
        QByteArray name;
        const Type *type = nullptr;
        std::vector<ObjectVar> params; // its class-typed parameters, Sender first
        const ClassDecl *sender = nullptr; // the class of the object whose event it is, if known
        std::vector<Line> body;
    };
    // A member reached from a live object: the expression of the object, the member.
    struct Reached {
        QByteArray on;
        const MemberDecl *member = nullptr;
    };

    const ObjectVar &object(const std::vector<ObjectVar> &extra);
    QByteArray scratch(const Type *t);
    QByteArray scratch(const QByteArray &typeName);
    QByteArray derived(const ClassDecl *cls, bool fresh = false);
    std::optional<QByteArray> value(const Type *t, const std::vector<ObjectVar> &extra, int depth = 0);
    std::optional<QByteArray> arguments(const MemberDecl &m, const std::vector<ObjectVar> &extra);
    std::optional<QByteArray> target(const std::vector<ObjectVar> &extra, const ClassDecl *&cls);
    std::optional<QByteArray> call(const QByteArray &on, const MemberDecl *m, const std::vector<ObjectVar> &extra);
    std::optional<QByteArray> write(const QByteArray &on, const MemberDecl *p, const std::vector<ObjectVar> &extra);
    std::optional<QByteArray> action(const std::vector<ObjectVar> &extra);
    std::vector<Reached> reach(const QSet<QByteArray> &keys, bool properties, const std::vector<ObjectVar> &extra);
    std::optional<QByteArray> hostile(const std::vector<ObjectVar> &extra);
    std::optional<QByteArray> answer();
    std::optional<QByteArray> atBound();
    std::optional<QByteArray> chain();
    std::optional<QByteArray> handlerFor(const MemberDecl *event, const ClassDecl *sender);
    void hook(const ObjectVar &v, const ClassInfo &info);
    void fire(const ObjectVar &v, const ClassInfo &info, const MemberDecl *event);
    void make(int index);
    void setUp(ObjectVar v, std::vector<Line> &out);

    const ScriptWriter &m_w;
    Choices &m_c;
    std::vector<ObjectVar> m_objects;
    std::vector<QByteArray> m_declarations;
    QHash<QByteArray, QByteArray> m_scratch; // type name -> its variable
    std::vector<Handler> m_handlers;
    const Handler *m_in = nullptr; // the handler whose body is being written
    std::vector<Line> m_main;
    std::vector<Line> m_firings; // the moves that raise the events hooked, once the windows are up
};

const ObjectVar &ScriptWriter::Writing::object(const std::vector<ObjectVar> &extra)
{
    const size_t n = m_objects.size() + extra.size();
    const size_t i = m_c.pick(n);
    return i < extra.size() ? extra[i] : m_objects[i - extra.size()];
}

QByteArray ScriptWriter::Writing::scratch(const Type *t) { return scratch(t->name); }

QByteArray ScriptWriter::Writing::scratch(const QByteArray &typeName)
{
    auto it = m_scratch.find(typeName.toUpper());
    if (it != m_scratch.end())
        return *it;
    const QByteArray var = "S" + QByteArray::number(m_scratch.size());
    m_declarations.push_back("  " + var + ": " + typeName + ";");
    m_scratch.insert(typeName.toUpper(), var);
    return var;
}

// A variable for an object a script reaches through another (its items, its dataset, a node); a
// fresh one keeps the object it is given while others of its class are reached.
QByteArray ScriptWriter::Writing::derived(const ClassDecl *cls, bool fresh)
{
    if (!fresh)
        for (const ObjectVar &v : m_objects)
            if (!v.made && v.cls == cls)
                return v.name;
    ObjectVar v{"D" + QByteArray::number(m_objects.size()), cls, false};
    m_declarations.push_back("  " + v.name + ": " + cls->name + ";");
    m_objects.push_back(v);
    return v.name;
}

std::optional<QByteArray> ScriptWriter::Writing::value(const Type *t, const std::vector<ObjectVar> &extra, int depth)
{
    if (!t)
        return std::nullopt;
    switch (t->kind) {
    case TypeKind::Boolean: return QByteArray(m_c.chance(4) ? "True" : "False");
    case TypeKind::Integer: {
        const int64_t lo = pascal::intMin(t->ik), hi = pascal::intMax(t->ik);
        const int64_t picks[] = {0, 1, -1, 2, 3, 7, 100, 255, 100000, lo, hi, hi - 1};
        int64_t v = picks[m_c.pick(std::size(picks))];
        v = std::clamp(v, lo, hi);
        return v < 0 ? "(" + QByteArray::number(qlonglong(v)) + ")" : QByteArray::number(qlonglong(v));
    }
    case TypeKind::Float: {
        const char *picks[] = {"0", "1", "(-1)", "0.5", "1e10", "(-1e300)"};
        return QByteArray(picks[m_c.pick(std::size(picks))]);
    }
    case TypeKind::Char:
    case TypeKind::WideChar: return QByteArray(m_c.chance(6) ? "'a'" : "#0");
    case TypeKind::String:
    case TypeKind::WideString: {
        const char *picks[] = {"''", "'a'", "'n'", "'s'", "'中文'", "'n=1'", "'a'#13#10'b'", "StringOfChar('x', 70000)", "'-1'", "'0'"};
        return QByteArray(picks[m_c.pick(std::size(picks))]);
    }
    case TypeKind::Enum:
        if (t->enumNames.empty())
            return std::nullopt;
        return t->enumNames[m_c.pick(t->enumNames.size())];
    case TypeKind::Set:
        if (t->elem && t->elem->kind == TypeKind::Enum && !t->elem->enumNames.empty() && m_c.chance(5))
            return "[" + t->elem->enumNames[m_c.pick(t->elem->enumNames.size())] + "]";
        return QByteArray("[]");
    case TypeKind::Variant: {
        const char *picks[] = {"1", "'a'", "0", "''"};
        return QByteArray(picks[m_c.pick(std::size(picks))]);
    }
    case TypeKind::Pointer:
    case TypeKind::Nil: return QByteArray("nil");
    case TypeKind::Class: {
        if (!m_c.chance(7))
            return QByteArray("nil");
        std::vector<const ObjectVar *> fits;
        for (const ObjectVar &v : extra)
            if (v.cls && t->cls && v.cls->inheritsFrom(t->cls))
                fits.push_back(&v);
        for (const ObjectVar &v : m_objects)
            if (v.cls && t->cls && v.cls->inheritsFrom(t->cls))
                fits.push_back(&v);
        if (fits.empty())
            return QByteArray("nil");
        return fits[m_c.pick(fits.size())]->name;
    }
    case TypeKind::Proc: {
        // One of the handlers written so far, of that type or (a mismatch scripts may write) of another.
        if (m_handlers.empty() || !m_c.chance(6))
            return QByteArray("nil");
        std::vector<const Handler *> fits;
        for (const Handler &h : m_handlers)
            if (h.type == t || m_c.chance(1))
                fits.push_back(&h);
        if (fits.empty())
            return QByteArray("nil");
        return "@" + fits[m_c.pick(fits.size())]->name;
    }
    case TypeKind::ArrayOfConst: {
        if (m_c.chance(3))
            return QByteArray("[]");
        return "[" + QByteArray::number(int(m_c.pick(5))) + ", 'a']";
    }
    case TypeKind::OpenArray:
    case TypeKind::DynArray: {
        if (depth > 0 || !t->elem)
            return std::nullopt;
        if (t->kind == TypeKind::DynArray)
            return nameOf(t) ? std::optional(scratch(t)) : std::nullopt;
        QByteArray items;
        const size_t n = m_c.pick(3);
        for (size_t i = 0; i < n; ++i) {
            const auto item = value(t->elem, extra, depth + 1);
            if (!item)
                return std::nullopt;
            items += (i ? ", " : "") + *item;
        }
        return "[" + items + "]";
    }
    default:
        if (nameOf(t))
            return scratch(t);
        return std::nullopt;
    }
}

std::optional<QByteArray> ScriptWriter::Writing::arguments(const MemberDecl &m, const std::vector<ObjectVar> &extra)
{
    if (!m.sig)
        return QByteArray();
    QByteArray args;
    for (const pascal::Param &p : m.sig->params) {
        std::optional<QByteArray> a;
        if (p.mode == ParamMode::Var)
            a = nameOf(p.type) && !isClass(p.type) ? std::optional(scratch(p.type)) : std::nullopt;
        else
            a = value(p.type, extra);
        if (!a)
            return std::nullopt;
        args += (args.isEmpty() ? "" : ", ") + *a;
    }
    return args.isEmpty() ? QByteArray() : "(" + args + ")";
}

// A live object to act on: a variable, a parameter (the sender first), or one reached through a
// property of either (its owner, its parent, its dataset, its items).
std::optional<QByteArray> ScriptWriter::Writing::target(const std::vector<ObjectVar> &extra, const ClassDecl *&cls)
{
    const ObjectVar &v = object(extra);
    QByteArray expr = v.name;
    cls = v.cls;
    if (!cls)
        return std::nullopt;
    // The sender is a TObject: taken as the class of the object whose event it is, or of another
    // live object, as handlers do.
    if (&v == extra.data() && !extra.empty()) {
        const ClassDecl *as = m_in && m_in->sender && m_c.chance(6) ? m_in->sender : m_objects[m_c.pick(m_objects.size())].cls;
        if (!as)
            return std::nullopt;
        expr = as->name + "(" + v.name + ")";
        cls = as;
    }
    for (int hops = 0; hops < 2 && m_c.chance(2); ++hops) {
        const ClassInfo *info = m_w.infoOf(cls);
        if (!info || info->properties.empty())
            break;
        const MemberDecl *p = info->properties[m_c.pick(info->properties.size())];
        if (!isClass(p->propType) || p->access == 2 || !p->indexTypes.empty())
            break;
        expr += "." + p->key;
        cls = p->propType->cls;
    }
    return expr;
}

std::optional<QByteArray> ScriptWriter::Writing::call(const QByteArray &on, const MemberDecl *m,
                                                     const std::vector<ObjectVar> &extra)
{
    const auto args = arguments(*m, extra);
    if (!args)
        return std::nullopt;
    const QByteArray callText = on + "." + m->key + *args;
    if (m->sig && isClass(m->sig->result) && m_c.chance(4))
        return derived(m->sig->result->cls) + " := " + callText;
    return callText;
}

// A property written (or, when it cannot be, read) with an ordinary or boundary value.
std::optional<QByteArray> ScriptWriter::Writing::write(const QByteArray &on, const MemberDecl *p,
                                                      const std::vector<ObjectVar> &extra)
{
    QByteArray prop = on + "." + p->key;
    if (!p->indexTypes.empty()) {
        QByteArray index;
        for (const Type *t : p->indexTypes) {
            const auto i = value(t, extra);
            if (!i)
                return std::nullopt;
            index += (index.isEmpty() ? "" : ", ") + *i;
        }
        prop += "[" + index + "]";
    }
    if (p->access != 1) {
        const auto v = value(p->propType, extra);
        if (!v)
            return std::nullopt;
        return prop + " := " + *v;
    }
    if (isClass(p->propType))
        return derived(p->propType->cls) + " := " + prop;
    if (!nameOf(p->propType))
        return std::nullopt;
    return scratch(p->propType) + " := " + prop;
}

std::optional<QByteArray> ScriptWriter::Writing::action(const std::vector<ObjectVar> &extra)
{
    // Handlers make the breaking moves on purpose, more often than the main block does.
    if (m_c.chance(m_in ? 3 : 1))
        return hostile(extra);
    const ClassDecl *cls = nullptr;
    const auto on = target(extra, cls);
    if (!on)
        return std::nullopt;
    const ClassInfo *info = m_w.infoOf(cls);
    if (!info)
        return std::nullopt;
    const size_t kind = m_c.pick(16);
    if (kind < 6 && !info->methods.empty())
        return call(*on, info->methods[m_c.pick(info->methods.size())], extra);
    if (kind == 12)
        return freed(*on, cls);
    if (kind == 13 || kind == 15 || (kind < 6 && info->methods.empty())) {
        std::vector<const MemberDecl *> deeds;
        for (const MemberDecl *m : info->methods)
            if (std::find(kDeeds.begin(), kDeeds.end(), m->key) != kDeeds.end())
                deeds.push_back(m);
        if (deeds.empty())
            return freed(*on, cls);
        return call(*on, deeds[m_c.pick(deeds.size())], extra);
    }
    if (kind == 14) {
        // Moved under another control, or out of its window.
        const auto parent = std::find_if(info->properties.begin(), info->properties.end(),
                                         [](const MemberDecl *p) { return p->key == "PARENT"; });
        if (parent != info->properties.end() && (*parent)->access != 1)
            if (const auto to = value((*parent)->propType, extra))
                return *on + ".Parent := " + *to;
        return freed(*on, cls);
    }
    if (info->properties.empty())
        return std::nullopt;
    const MemberDecl *p = info->properties[m_c.pick(info->properties.size())];
    // Some properties are read, most written.
    if (kind >= 10 && p->access != 2) {
        if (isClass(p->propType) && p->indexTypes.empty())
            return derived(p->propType->cls) + " := " + *on + "." + p->key;
        if (p->indexTypes.empty() && nameOf(p->propType))
            return scratch(p->propType) + " := " + *on + "." + p->key;
    }
    return write(*on, p, extra);
}

// The members of those keys that a handler can reach: on the sender as the class of its object,
// on what one of its properties holds, on every live object.
std::vector<ScriptWriter::Writing::Reached> ScriptWriter::Writing::reach(const QSet<QByteArray> &keys, bool properties,
                                                                         const std::vector<ObjectVar> &extra)
{
    std::vector<Reached> found;
    const auto add = [&](const QByteArray &on, const ClassDecl *cls, int hops, const auto &self) -> void {
        const ClassInfo *info = m_w.infoOf(cls);
        if (!info)
            return;
        for (const MemberDecl *m : properties ? info->properties : info->methods)
            if (keys.contains(m->key) && (!properties || m->access != 1))
                found.push_back({on, m});
        if (hops == 0)
            return;
        for (const MemberDecl *p : info->properties)
            if (isClass(p->propType) && p->access != 2 && p->indexTypes.empty() && m_c.chance(2))
                self(on + "." + p->key, p->propType->cls, hops - 1, self);
    };
    if (m_in && m_in->sender && !extra.empty())
        add(m_in->sender->name + "(" + extra.front().name + ")", m_in->sender, 1, add);
    for (const ObjectVar &v : m_objects)
        add(v.name, v.cls, 0, add);
    return found;
}

namespace {

// A move that takes seconds (a chain of a thousand controls, a string of the bound's size): made
// by the first few handler runs only, so that a handler an event runs again and again does not
// take the input's whole time.
std::optional<QByteArray> heavy(const std::optional<QByteArray> &move)
{
    if (!move)
        return std::nullopt;
    return "if Heavy > 0 then begin Heavy := Heavy - 1; " + *move + "; end";
}

} // namespace

// A move that breaks what the code raising an event assumes.
std::optional<QByteArray> ScriptWriter::Writing::hostile(const std::vector<ObjectVar> &extra)
{
    const auto oneOf = [&](const QSet<QByteArray> &keys, bool properties) -> std::optional<QByteArray> {
        const std::vector<Reached> found = reach(keys, properties, extra);
        if (found.empty())
            return std::nullopt;
        const Reached &r = found[m_c.pick(found.size())];
        return properties ? write(r.on, r.member, extra) : call(r.on, r.member, extra);
    };
    switch (m_c.pick(12)) {
    case 0: return answer();
    case 1: {
        // The sender, its owner or its parent freed while its event runs.
        if (!m_in || !m_in->sender || extra.empty())
            return oneOf({"FREE", "RELEASE"}, false);
        const QByteArray sender = m_in->sender->name + "(" + extra.front().name + ")";
        const size_t whose = m_c.pick(3);
        if (whose == 1 && m_in->sender->findMember("OWNER", true))
            return sender + ".Owner.Free";
        if (whose == 2 && m_in->sender->findMember("PARENT", true))
            return sender + ".Parent.Free";
        return sender + ".Free";
    }
    case 2: return oneOf(kContainerDeeds, false);
    case 3: return QByteArray(kRaise);
    case 4: return oneOf(kWindowMoves, true);
    case 5: return oneOf(kDataSetMoves, false);
    case 6: {
        const char *shows[] = {"ShowMessage('消息')", "MessageDlg('确认', mtConfirmation, [mbYes, mbNo], 0)"};
        if (m_c.chance(3))
            return QByteArray(shows[m_c.pick(std::size(shows))]);
        return oneOf(kReentries, false);
    }
    case 7: return oneOf({"PROCESSMESSAGES"}, false);
    case 8: {
        // Variant arrays nested about as deep as any chain may go, or far deeper.
        const int depths[] = {text::kMaxChainDepth - 1, text::kMaxChainDepth + 1, 100000};
        const int depth = depths[m_c.pick(std::size(depths))];
        return heavy("for I := 1 to " + QByteArray::number(depth) + " do Va := VarArrayOf([Va, I])");
    }
    case 9: return heavy(chain());
    case 10: return heavy(atBound());
    default: return oneOf(kSizes, true);
    }
}

// An answer through the handler's var parameters: a comparison that says one thing and then the
// other, a permission granted and then refused, a text far longer than any asked.
std::optional<QByteArray> ScriptWriter::Writing::answer()
{
    if (!m_in || !m_in->type->sig)
        return std::nullopt;
    std::vector<const pascal::Param *> vars;
    for (const pascal::Param &p : m_in->type->sig->params)
        if (p.mode == ParamMode::Var)
            vars.push_back(&p);
    if (vars.empty())
        return std::nullopt;
    const size_t i = m_c.pick(vars.size());
    const pascal::Param &p = *vars[i];
    int n = 0;
    for (const pascal::Param &q : m_in->type->sig->params) {
        if (&q == &p)
            break;
        ++n;
    }
    const QByteArray name = p.name.isEmpty() ? "P" + QByteArray::number(n) : p.name;
    switch (p.type->kind) {
    case TypeKind::Integer: return name + " := Flip; Flip := -Flip";
    case TypeKind::Boolean: return name + " := Flip > 0; Flip := -Flip";
    case TypeKind::String:
    case TypeKind::WideString: return name + " := StringOfChar('x', 70000)";
    default:
        if (const auto v = value(p.type, {}))
            return name + " := " + *v;
        return std::nullopt;
    }
}

// Strings, blocks and lists built at their bounds: just under, just over, far over.
std::optional<QByteArray> ScriptWriter::Writing::atBound()
{
    const qint64 bytes = text::kMaxBuildBytes;
    switch (m_c.pick(4)) {
    case 0: {
        const qint64 sizes[] = {bytes / 4, bytes + 1, 2147483647};
        return "Str := StringOfChar('x', " + QByteArray::number(sizes[m_c.pick(std::size(sizes))]) + ")";
    }
    case 1:
        // Doubling until the bound refuses the next step: the string must stay as it was.
        return QByteArray("Str := 'ab'; for I := 1 to 40 do begin Insert(Str, Str, 2); if Length(Str) > 40000000 then Break; end");
    case 2: {
        // A block is one build: at the bound, just past it, and far past it.
        const qint64 sizes[] = {bytes, bytes + 1, 2000000000};
        return "Blk := AllocMem(" + QByteArray::number(sizes[m_c.pick(std::size(sizes))]) + "); FreeMem(Blk)";
    }
    default: {
        const std::vector<Reached> lists = reach({"ADD"}, false, {});
        for (const Reached &r : lists)
            if (r.member->sig && r.member->sig->params.size() == 1 && r.member->sig->params.front().type
                && r.member->sig->params.front().type->kind == TypeKind::String)
                return "for I := 1 to 100000 do " + r.on + ".Add(IntToStr(I))";
        return std::nullopt;
    }
    }
}

// A chain as deep as the bound allows, or one step deeper: objects of one class, each put into
// the one before through a property or a method that takes its own kind (a parent, a menu item's
// Add, a tree node's MoveTo), owned by the first form so that they go with it.
std::optional<QByteArray> ScriptWriter::Writing::chain()
{
    struct Link {
        const ClassInfo *info;
        const MemberDecl *member;
    };
    std::vector<Link> links;
    for (const ClassInfo &info : m_w.m_classes) {
        for (const MemberDecl *p : info.properties)
            if (p->access != 1 && p->indexTypes.empty() && isClass(p->propType) && info.decl->inheritsFrom(p->propType->cls))
                links.push_back({&info, p});
        for (const MemberDecl *m : info.methods)
            if (m->sig && m->sig->params.size() == 1 && isClass(m->sig->params.front().type)
                && m->sig->params.front().mode != ParamMode::Var && info.decl->inheritsFrom(m->sig->params.front().type->cls))
                links.push_back({&info, m});
    }
    if (links.empty())
        return std::nullopt;
    const Link &l = links[m_c.pick(links.size())];
    const QByteArray cls = l.info->decl->name;
    if (!l.info->constructor || !l.info->constructor->sig || l.info->constructor->sig->params.empty())
        return std::nullopt;
    QByteArray owner;
    for (const ObjectVar &v : m_objects)
        if (v.made && v.cls->key == "TFORM") {
            owner = "(" + v.name + ")";
            break;
        }
    if (owner.isEmpty())
        return std::nullopt;
    const QByteArray first = scratch(cls), next = "C" + first;
    if (!m_scratch.contains("C" + cls.toUpper())) {
        m_declarations.push_back("  " + next + ": " + cls + ";");
        m_scratch.insert("C" + cls.toUpper(), next);
    }
    // Past the bound by one only: a member that chains nothing (a look-up taking its own kind) is
    // never refused, and thousands of windows made for it take longer than an input may.
    const int depths[] = {text::kMaxChainDepth - 1, text::kMaxChainDepth, text::kMaxChainDepth + 1};
    const QByteArray depth = QByteArray::number(depths[m_c.pick(std::size(depths))]);
    const QByteArray join = l.member->kind == MemberKind::Property ? next + "." + l.member->key + " := " + first
                                                                    : first + "." + l.member->key + "(" + next + ")";
    return first + " := " + cls + ".Create" + owner + "; for I := 1 to " + depth + " do begin " + next + " := " + cls
           + ".Create" + owner + "; " + join + "; " + first + " := " + next + "; end";
}

// A new handler of the event, its body a few actions; its name.
std::optional<QByteArray> ScriptWriter::Writing::handlerFor(const MemberDecl *event, const ClassDecl *sender)
{
    const Type *eventType = event->propType;
    const auto params = m_w.m_handlerParams.find(eventType);
    if (params == m_w.m_handlerParams.end() || m_handlers.size() >= 128)
        return std::nullopt;
    Handler h;
    h.name = "H" + QByteArray::number(qsizetype(m_handlers.size()));
    h.type = eventType;
    h.sender = sender;
    int n = 0;
    for (const pascal::Param &p : eventType->sig->params) {
        if (isClass(p.type) && p.mode != ParamMode::Var)
            h.params.push_back({p.name.isEmpty() ? "P" + QByteArray::number(n) : p.name, p.type->cls, false});
        ++n;
    }
    h.body.push_back({"  WriteLn('" + QByteArray(1, kFiredMark) + QByteArray::number(m_w.m_eventIndex.value(event, -1)) + "');", false});
    // Handlers that raise events that run handlers end: the whole run has a budget of them.
    h.body.push_back({"  if Budget <= 0 then Exit; Budget := Budget - 1;", false});
    // Mostly a handler grants what its event asks (a drop accepted, a change or a close allowed),
    // so that what follows the grant runs too.
    n = 0;
    for (const pascal::Param &p : eventType->sig->params) {
        if (p.mode == ParamMode::Var && p.type && p.type->kind == TypeKind::Boolean && m_c.chance(6))
            h.body.push_back({"  " + (p.name.isEmpty() ? "P" + QByteArray::number(n) : p.name) + " := True;", true});
        ++n;
    }
    m_in = &h;
    const size_t actions = 1 + m_c.pick(4);
    for (size_t i = 0; i < actions; ++i) {
        const auto a = action(h.params);
        if (!a)
            continue;
        // An error let out of the handler, to whatever raised its event: nothing after it runs.
        if (*a == kRaise) {
            h.body.push_back({"  " + *a + ";", true});
            break;
        }
        h.body.push_back({guarded(*a), true});
    }
    m_in = nullptr;
    m_handlers.push_back(std::move(h));
    return m_handlers.back().name;
}

// Handlers on an object's events (most of them), and the objects it holds that take events of
// their own and cannot be made alone (a dataset's fields, a tree's nodes, a form's menu).
void ScriptWriter::Writing::hook(const ObjectVar &v, const ClassInfo &info)
{
    for (const MemberDecl *e : info.events) {
        if (!m_c.chance(6))
            continue;
        if (const auto h = handlerFor(e, v.cls)) {
            m_main.push_back({guarded(v.name + "." + e->key + " := @" + *h), true});
            fire(v, info, e);
        }
    }
    // One object of each held class is enough to reach its events; what it holds in turn is
    // reached from it too, up to a bound on the script's objects.
    if (m_objects.size() >= 48)
        return;
    const auto reached = [&](const ClassDecl *cls) {
        const ClassInfo *held = m_w.infoOf(cls);
        return !held || held->events.empty()
               || std::any_of(m_objects.begin(), m_objects.end(), [cls](const ObjectVar &o) { return o.cls == cls; });
    };
    for (const MemberDecl *p : info.properties) {
        if (!isClass(p->propType) || p->access == 2 || !p->indexTypes.empty() || reached(p->propType->cls) || !m_c.chance(5))
            continue;
        m_main.push_back({guarded(derived(p->propType->cls, true) + " := " + v.name + "." + p->key), true});
    }
    for (const MemberDecl *m : info.methods) {
        if (!m->sig || !isClass(m->sig->result) || m->sig->params.size() > 2 || reached(m->sig->result->cls) || !m_c.chance(5))
            continue;
        if (const auto args = arguments(*m, {}))
            m_main.push_back({guarded(derived(m->sig->result->cls, true) + " := " + v.name + "." + m->key + *args), true});
    }
}

// The moves that raise a hooked event, for the object's class: those of the table whose member
// it has. An event no move raises waits for the user, the loop or another handler.
void ScriptWriter::Writing::fire(const ObjectVar &v, const ClassInfo &info, const MemberDecl *event)
{
    // A property the move assigns must be one a script may write.
    const auto has = [&](const QByteArray &key, bool written) {
        const auto named = [&](const MemberDecl *m) { return m->key == key && !(written && m->access == 1); };
        return std::any_of(info.methods.begin(), info.methods.end(), named)
               || std::any_of(info.properties.begin(), info.properties.end(), named);
    };
    const auto hasAll = [&](const Firing &f) {
        const QList<QByteArray> keys = QByteArray(f.members).split(' ');
        const QByteArray statement = QByteArray(f.statement).toUpper();
        return std::all_of(keys.begin(), keys.end(),
                           [&](const QByteArray &key) { return has(key, statement.contains("%." + key + " :=")); });
    };
    for (const Firing &f : kFirings)
        if (event->key == f.event && hasAll(f))
            m_firings.push_back({guarded(QByteArray(f.statement).replace('%', v.name)), true});
}

void ScriptWriter::Writing::make(int index)
{
    const ClassInfo &info = m_w.m_classes[index];
    ObjectVar v{"V" + QByteArray::number(qsizetype(m_objects.size())), info.decl, true};
    m_declarations.push_back("  " + v.name + ": " + info.decl->name + ";");
    QByteArray args;
    if (info.constructor && info.constructor->sig && !info.constructor->sig->params.empty()) {
        // The owner: one of the objects made so far, or none.
        std::vector<ObjectVar> none;
        const auto owner = value(info.constructor->sig->params.front().type, none);
        args = "(" + owner.value_or("nil") + ")";
    }
    m_main.push_back({guarded(v.name + " := " + info.decl->name + ".Create" + args), true});
    m_objects.push_back(v);
    setUp(m_objects.back(), m_main);
}

// What makes an object of its kind do anything: a control lies in a window, a dataset has fields
// and records, a list has items, a menu item lies in a menu.
void ScriptWriter::Writing::setUp(ObjectVar v, std::vector<Line> &out)
{
    const auto has = [&](const char *key) {
        const MemberDecl *m = v.cls->findMember(key, true);
        return m || v.cls->findMember(key, false);
    };
    const auto add = [&](const QByteArray &statement) { out.push_back({guarded(v.name + statement), true}); };
    if (has("PARENT")) {
        const MemberDecl *parent = v.cls->findMember("PARENT", true);
        const ClassDecl *fits = parent && isClass(parent->propType) ? parent->propType->cls : nullptr;
        std::vector<const ObjectVar *> windows;
        for (const ObjectVar &o : m_objects)
            if (o.name != v.name && o.cls->findMember("CONTROLCOUNT", true) && (!fits || o.cls->inheritsFrom(fits)))
                windows.push_back(&o);
        // Mostly the first form, which is up when the user comes; else any window made before.
        if (!windows.empty())
            add(".Parent := " + windows[m_c.chance(5) ? 0 : m_c.pick(windows.size())]->name);
    }
    if (has("FIELDDEFS") && has("CREATEDATASET")) {
        add(".FieldDefs.Add('n', ftInteger, 0, False)");
        add(".FieldDefs.Add('s', ftString, 20, False)");
        // A lookup field into another dataset made before, or a detail of its data source.
        for (const ObjectVar &o : m_objects) {
            if (o.name == v.name || !o.cls->findMember("CREATEDATASET", false))
                continue;
            const ClassDecl *field = m_w.m_api.findClass("TSTRINGFIELD");
            if (field && m_c.chance(3)) {
                const QByteArray f = derived(field);
                out.push_back({guarded(f + " := TStringField.Create(" + v.name + ")"), true});
                for (const char *s : {".FieldName := 'look'", ".FieldKind := fkLookup", ".KeyFields := 'n'",
                                      ".LookupKeyFields := 'n'", ".LookupResultField := 's'"})
                    out.push_back({guarded(f + s), true});
                out.push_back({guarded(f + ".LookupDataSet := " + o.name), true});
                out.push_back({guarded(f + ".DataSet := " + v.name), true});
            }
            break;
        }
        add(".CreateDataSet");
        for (int r = 0; r < 3; ++r)
            add(".AppendRecord([" + QByteArray::number(r + 1) + ", 's" + QByteArray::number(r) + "'])");
        for (const ObjectVar &o : m_objects)
            if (o.name != v.name && o.cls->findMember("DATASET", true) && o.cls->findMember("ONDATACHANGE", true) && m_c.chance(4)) {
                add(".MasterSource := " + o.name);
                add(".MasterFields := 'n'");
                break;
            }
    }
    if (has("ITEMS") && v.cls->findMember("ITEMS", true)->propType && isClass(v.cls->findMember("ITEMS", true)->propType)) {
        const ClassDecl *items = v.cls->findMember("ITEMS", true)->propType->cls;
        if (items->findMember("ADDCHILD", false)) {
            add(".Items.AddChild(" + v.name + ".Items.Add(nil, 'a'), 'a1')");
            add(".Items.Add(nil, 'b')");
        } else if (items->findMember("ADD", false) && items->name == "TStrings") {
            add(".Items.Add('a')");
            add(".Items.Add('b')");
        }
    }
    if (has("ADD") && has("COUNT") && has("SORTED")) {
        add(".Add('b')");
        add(".Add('a')");
    }
    if (v.cls->key == "TMENUITEM") {
        for (const ObjectVar &o : m_objects)
            if (o.name != v.name && o.cls->findMember("ITEMS", true) && o.cls->findMember("POPUP", false)) {
                out.push_back({guarded(o.name + ".Items.Add(" + v.name + ")"), true});
                break;
            }
    }
    // Named, as the controls of a designed form are: a drag drops on the named control under the
    // mouse (an unnamed one is taken for a part of the control it lies in).
    if (has("PARENT") && has("NAME"))
        add(".Name := '" + v.name + "'");
    // Dragged with the mouse, when the user comes.
    if (has("DRAGMODE") && m_c.chance(5))
        add(".DragMode := dmAutomatic");
    if (has("INTERVAL"))
        add(".Interval := " + QByteArray::number(1 + int(m_c.pick(40))));
}

ScriptWriter::Script ScriptWriter::Writing::run()
{
    // The application first, a form second: every control finds a window, every handler the
    // event loop to re-enter.
    const auto indexOf = [&](const char *key) {
        for (size_t i = 0; i < m_w.m_classes.size(); ++i)
            if (m_w.m_classes[i].decl->key == key)
                return int(i);
        return -1;
    };
    for (const char *first : {"TAPPLICATION", "TFORM"})
        if (const int i = indexOf(first); i >= 0)
            make(i);
    const size_t count = 2 + m_c.pick(12);
    for (size_t i = 0; i < count && !m_w.m_classes.empty(); ++i)
        make(int(m_c.pick(m_w.m_classes.size())));
    // Links between the objects (each may point at another through a property of object type),
    // then handlers on their events, written once every object is there for them to reach; the
    // objects reached through them are linked and hooked in their turn.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const ObjectVar v = m_objects[i];
        const ClassInfo *info = m_w.infoOf(v.cls);
        if (!info)
            continue;
        for (const MemberDecl *p : info->properties) {
            if (!isClass(p->propType) || p->access == 1 || !p->indexTypes.empty() || !m_c.chance(2))
                continue;
            if (const auto to = value(p->propType, {}))
                m_main.push_back({guarded(v.name + "." + p->key + " := " + *to), true});
        }
        hook(v, *info);
    }
    // Windows up (the first form always) and the loop run a while, so that paints, timers and the
    // user's input reach them; the user goes over them before and after the moves that raise the
    // events hooked.
    bool first = true;
    for (const ObjectVar &v : m_objects)
        if (v.made && v.cls->findMember("SHOW", false) && (std::exchange(first, false) || m_c.chance(5)))
            m_main.push_back({guarded(v.name + ".Show"), true});
    for (const ObjectVar &v : m_objects)
        if (v.made && v.cls->findMember("PROCESSMESSAGES", false))
            m_main.push_back({guarded("for J := 1 to 300 do " + v.name + ".ProcessMessages"), true});
    const Line user{"  WriteLn('" + QByteArray(kUserMark) + "');", false};
    m_main.push_back(user);
    m_main.insert(m_main.end(), m_firings.begin(), m_firings.end());
    m_main.push_back(user);
    // Operations that raise the events, as long as the input lasts (and at most a hundred).
    for (int i = 0; i < 100 && (i < 4 || m_c.more()); ++i)
        if (const auto a = action({}))
            m_main.push_back({guarded(*a), true});
    Script script;
    script.push_back({"var", false});
    script.push_back({"  Budget, Heavy, Flip, I, J: Integer;", false});
    script.push_back({"  Va: Variant;", false});
    script.push_back({"  Str: string;", false});
    script.push_back({"  Blk: Pointer;", false});
    for (const QByteArray &d : m_declarations)
        script.push_back({d, false});
    for (const Handler &h : m_handlers) {
        script.push_back({"procedure " + h.name + "(" + m_w.m_handlerParams.value(h.type) + ");", false});
        script.push_back({"begin", false});
        script.insert(script.end(), h.body.begin(), h.body.end());
        script.push_back({"end;", false});
    }
    script.push_back({"begin", false});
    script.push_back({"  Budget := 300; Heavy := 3; Flip := 1;", false});
    script.insert(script.end(), m_main.begin(), m_main.end());
    // What the script reached goes, then what the main block made, the last made first (freeing
    // one already freed with its owner is an error caught).
    for (bool made : {false, true})
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
            if (it->made == made && freeable(it->cls))
                script.push_back({"  try " + it->name + ".Free; except end;", false});
    script.push_back({"end.", false});
    return script;
}

ScriptWriter::ScriptWriter(const pascal::ScriptApi &api, const std::function<bool(const QByteArray &)> &runs,
                           const std::function<bool(const pascal::MemberImport &)> &bound)
    : m_api(api)
{
    const auto binds = [&](const ClassDecl &cls, const MemberDecl &m, pascal::ImportKind kind) {
        return bound(pascal::MemberImport{kind, &cls, &m});
    };
    // What a script written of the member needs bound: a method's call, a property's read unless
    // it is written only and its write unless it is read only (an event is written).
    const auto usable = [&](const ClassDecl &cls, const MemberDecl &m) {
        using pascal::ImportKind;
        if (m.kind == MemberKind::Method)
            return binds(cls, m, ImportKind::Call);
        if (m.kind != MemberKind::Property)
            return true;
        const bool event = m.propType && m.propType->kind == TypeKind::Proc;
        return ((event || m.access == 2) || binds(cls, m, ImportKind::Read)) && (m.access == 1 || binds(cls, m, ImportKind::Write));
    };
    const auto paramList = [](const Type *t) -> std::optional<QByteArray> {
        if (!t || t->kind != TypeKind::Proc || !t->sig || t->sig->result)
            return std::nullopt;
        QByteArray list;
        int n = 0;
        for (const pascal::Param &p : t->sig->params) {
            const auto name = nameOf(p.type);
            if (!name)
                return std::nullopt;
            const QByteArray mode = p.mode == ParamMode::Var ? "var " : p.mode == ParamMode::Const ? "const " : "";
            const QByteArray param = p.name.isEmpty() ? "P" + QByteArray::number(n) : p.name;
            list += (list.isEmpty() ? "" : "; ") + mode + param + ": " + *name;
            ++n;
        }
        return list;
    };
    // The declared events: each event property once, under the class that declares it (the one
    // registered last where a class registers a name twice).
    for (const ClassDecl &cls : api.classes())
        for (const MemberDecl &m : cls.members)
            if (m.kind == MemberKind::Property && m.propType && m.propType->kind == TypeKind::Proc
                && cls.findMember(m.key, true) == &m) {
                m_eventIndex.insert(&m, int(m_events.size()));
                m_events.push_back(&m);
            }
    for (const ClassDecl &cls : api.classes()) {
        ClassInfo info;
        info.decl = &cls;
        QSet<QByteArray> seen;
        for (const ClassDecl *c = &cls; c; c = c->parent == c ? nullptr : c->parent) {
            for (auto it = c->members.rbegin(); it != c->members.rend(); ++it) {
                const MemberDecl &m = *it;
                const QByteArray key = (m.kind == MemberKind::Property ? "P" : "M") + m.key;
                if (seen.contains(key) || kLeftOut.contains(m.key) || kStatementNames.contains(m.key))
                    continue;
                seen.insert(key);
                if (!usable(cls, m))
                    continue;
                if (m.kind == MemberKind::Constructor) {
                    if (!info.constructor && m.key == "CREATE")
                        info.constructor = &m;
                } else if (m.kind == MemberKind::Method) {
                    info.methods.push_back(&m);
                } else if (m.propType && m.propType->kind == TypeKind::Proc) {
                    if (m.access != 1 && !m_handlerParams.contains(m.propType)) {
                        const auto list = paramList(m.propType);
                        // Handlers that take what the declaration can name and that compile.
                        if (list && runs("procedure H(" + *list + "); begin end; begin end."))
                            m_handlerParams.insert(m.propType, *list);
                    }
                    // An event a script may only read takes no handler.
                    if (m.access != 1 && m_handlerParams.contains(m.propType))
                        info.events.push_back(&m);
                } else {
                    info.properties.push_back(&m);
                }
            }
        }
        m_members.insert(cls.key, info);
        // The classes that raise events and that a script can make.
        const auto *ctor = info.constructor;
        if (info.events.empty() || !ctor || !ctor->sig || ctor->sig->params.size() > 1)
            continue;
        if (!ctor->sig->params.empty() && !isClass(ctor->sig->params.front().type))
            continue;
        const QByteArray args = ctor->sig->params.empty() ? QByteArray() : QByteArray("(nil)");
        if (runs("var X: " + cls.name + "; begin X := " + cls.name + ".Create" + args + "; X.Free; end."))
            m_classes.push_back(info);
    }
}

const ScriptWriter::ClassInfo *ScriptWriter::infoOf(const ClassDecl *decl) const
{
    if (!decl)
        return nullptr;
    const auto it = m_members.constFind(decl->key);
    return it == m_members.constEnd() ? nullptr : &*it;
}

ScriptWriter::Script ScriptWriter::write(const uint8_t *data, size_t size) const
{
    Choices choices(data, size);
    Writing writing(*this, choices);
    return writing.run();
}

QByteArray ScriptWriter::text(const Script &script)
{
    QByteArray out;
    for (const Line &l : script)
        out += l.text + '\n';
    return out;
}

bool ScriptWriter::dropRow(Script &script, int row)
{
    if (row < 1 || row > int(script.size()) || !script[size_t(row - 1)].droppable)
        return false;
    script.erase(script.begin() + (row - 1));
    return true;
}

void ScriptWriter::forget(const QByteArray &classKey, const QByteArray &memberKey)
{
    const auto named = [&](const MemberDecl *m) { return m->key == memberKey && m->owner && m->owner->key == classKey; };
    const auto drop = [&](ClassInfo &info) {
        std::erase_if(info.methods, named);
        std::erase_if(info.properties, named);
        std::erase_if(info.events, named);
    };
    for (ClassInfo &info : m_members)
        drop(info);
    for (ClassInfo &info : m_classes)
        drop(info);
}

bool ScriptWriter::dropNaming(Script &script, const QByteArray &identifier)
{
    const QByteArray key = identifier.toUpper();
    const auto before = script.size();
    std::erase_if(script, [&](const Line &l) { return l.droppable && l.text.toUpper().contains(key); });
    return script.size() != before;
}

} // namespace qiv::fuzz
