#include "fuzz/ScriptWriter.h"

#include "platform/pascal/ScriptApi.h"

#include <QtCore/QSet>

#include <algorithm>
#include <array>
#include <optional>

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

// What scripts do to the objects around them beyond calling a member with arguments: free it,
// end it, empty it, re-enter the event loop through it.
const std::array<const char *, 24> kDeeds = {
    "FREE",  "CLOSE", "CLEAR",  "SHOWMODAL", "PROCESSMESSAGES", "TERMINATE", "DELETE",     "RELEASE",
    "HIDE",  "OPEN",  "REFRESH", "FIRST",    "NEXT",            "LAST",      "POST",       "CANCEL",
    "EDIT",  "APPEND", "SORT",  "ALPHASORT", "SHOW",            "POPUP",     "EXECUTE",    "CLICK"};

// The error a statement caught, as a line the fuzz target reads.
const char kCatch[] = " except WriteLn('!', Ord(ExceptionType), '|', ExceptionParam); end;";

QByteArray guarded(const QByteArray &statement) { return "  try " + statement + ";" + kCatch; }

bool isClass(const Type *t) { return t && t->kind == TypeKind::Class && t->cls; }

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
        std::vector<Line> body;
    };

    const ObjectVar &object(const std::vector<ObjectVar> &extra);
    QByteArray scratch(const Type *t);
    QByteArray derived(const ClassDecl *cls);
    std::optional<QByteArray> value(const Type *t, const std::vector<ObjectVar> &extra, int depth = 0);
    std::optional<QByteArray> arguments(const MemberDecl &m, const std::vector<ObjectVar> &extra);
    std::optional<QByteArray> target(const std::vector<ObjectVar> &extra, const ClassDecl *&cls);
    std::optional<QByteArray> action(const std::vector<ObjectVar> &extra);
    std::optional<QByteArray> handlerFor(const Type *eventType);
    void make(int index);
    void setUp(ObjectVar v, std::vector<Line> &out);

    const ScriptWriter &m_w;
    Choices &m_c;
    std::vector<ObjectVar> m_objects;
    std::vector<QByteArray> m_declarations;
    QHash<QByteArray, QByteArray> m_scratch; // type name -> its variable
    std::vector<Handler> m_handlers;
    std::vector<Line> m_main;
};

const ObjectVar &ScriptWriter::Writing::object(const std::vector<ObjectVar> &extra)
{
    const size_t n = m_objects.size() + extra.size();
    const size_t i = m_c.pick(n);
    return i < extra.size() ? extra[i] : m_objects[i - extra.size()];
}

QByteArray ScriptWriter::Writing::scratch(const Type *t)
{
    const QByteArray name = t->name;
    auto it = m_scratch.find(name.toUpper());
    if (it != m_scratch.end())
        return *it;
    const QByteArray var = "S" + QByteArray::number(m_scratch.size());
    m_declarations.push_back("  " + var + ": " + name + ";");
    m_scratch.insert(name.toUpper(), var);
    return var;
}

// A variable for an object a script reaches through another (its items, its dataset, a node).
QByteArray ScriptWriter::Writing::derived(const ClassDecl *cls)
{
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
    // The sender is a TObject: taken as the class of another live object, as handlers do.
    if (&v == extra.data() && !extra.empty()) {
        const ObjectVar &as = m_objects[m_c.pick(m_objects.size())];
        if (!as.cls)
            return std::nullopt;
        expr = as.cls->name + "(" + v.name + ")";
        cls = as.cls;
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

std::optional<QByteArray> ScriptWriter::Writing::action(const std::vector<ObjectVar> &extra)
{
    const ClassDecl *cls = nullptr;
    const auto on = target(extra, cls);
    if (!on)
        return std::nullopt;
    const ClassInfo *info = m_w.infoOf(cls);
    if (!info)
        return std::nullopt;
    const size_t kind = m_c.pick(16);
    const auto call = [&](const MemberDecl *m) -> std::optional<QByteArray> {
        const auto args = arguments(*m, extra);
        if (!args)
            return std::nullopt;
        const QByteArray callText = *on + "." + m->key + *args;
        if (m->sig && isClass(m->sig->result) && m_c.chance(4))
            return derived(m->sig->result->cls) + " := " + callText;
        return callText;
    };
    if (kind < 6 && !info->methods.empty())
        return call(info->methods[m_c.pick(info->methods.size())]);
    if (kind == 12)
        return *on + ".Free";
    if (kind == 13 || kind == 15 || (kind < 6 && info->methods.empty())) {
        std::vector<const MemberDecl *> deeds;
        for (const MemberDecl *m : info->methods)
            if (std::find(kDeeds.begin(), kDeeds.end(), m->key) != kDeeds.end())
                deeds.push_back(m);
        if (deeds.empty())
            return *on + ".Free";
        return call(deeds[m_c.pick(deeds.size())]);
    }
    if (kind == 14) {
        // Moved under another control, or out of its window.
        const auto parent = std::find_if(info->properties.begin(), info->properties.end(),
                                         [](const MemberDecl *p) { return p->key == "PARENT"; });
        if (parent != info->properties.end() && (*parent)->access != 1)
            if (const auto to = value((*parent)->propType, extra))
                return *on + ".Parent := " + *to;
        return *on + ".Free";
    }
    if (info->properties.empty())
        return std::nullopt;
    const MemberDecl *p = info->properties[m_c.pick(info->properties.size())];
    QByteArray prop = *on + "." + p->key;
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
    const bool write = kind < 10 ? p->access != 1 : p->access == 2;
    if (write) {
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

// A new handler of the event type, its body a few actions; its name.
std::optional<QByteArray> ScriptWriter::Writing::handlerFor(const Type *eventType)
{
    const auto params = m_w.m_handlerParams.find(eventType);
    if (params == m_w.m_handlerParams.end() || m_handlers.size() >= 48)
        return std::nullopt;
    Handler h;
    h.name = "H" + QByteArray::number(qsizetype(m_handlers.size()));
    h.type = eventType;
    int n = 0;
    for (const pascal::Param &p : eventType->sig->params) {
        if (isClass(p.type) && p.mode != ParamMode::Var)
            h.params.push_back({p.name.isEmpty() ? "P" + QByteArray::number(n) : p.name, p.type->cls, false});
        ++n;
    }
    const size_t actions = 1 + m_c.pick(4);
    for (size_t i = 0; i < actions; ++i)
        if (const auto a = action(h.params))
            h.body.push_back({guarded(*a), true});
    m_handlers.push_back(std::move(h));
    return m_handlers.back().name;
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
        std::vector<const ObjectVar *> windows;
        for (const ObjectVar &o : m_objects)
            if (o.name != v.name && o.cls->findMember("CONTROLCOUNT", true))
                windows.push_back(&o);
        if (!windows.empty())
            add(".Parent := " + windows[m_c.pick(windows.size())]->name);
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
    // then handlers on their events, written once every object is there for them to reach.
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
        for (const MemberDecl *e : info->events) {
            if (!m_c.chance(5))
                continue;
            if (const auto h = handlerFor(e->propType))
                m_main.push_back({guarded(v.name + "." + e->key + " := @" + *h), true});
        }
    }
    // Operations that raise the events, as long as the input lasts (and at most a hundred).
    for (int i = 0; i < 100 && (i < 4 || m_c.more()); ++i)
        if (const auto a = action({}))
            m_main.push_back({guarded(*a), true});
    Script script;
    script.push_back({"var", false});
    script.push_back({"  Budget: Integer;", false});
    for (const QByteArray &d : m_declarations)
        script.push_back({d, false});
    for (const Handler &h : m_handlers) {
        script.push_back({"procedure " + h.name + "(" + m_w.m_handlerParams.value(h.type) + ");", false});
        script.push_back({"begin", false});
        // Handlers that raise events that run handlers end: the whole run has a budget of them.
        script.push_back({"  if Budget <= 0 then Exit; Budget := Budget - 1;", false});
        script.insert(script.end(), h.body.begin(), h.body.end());
        script.push_back({"end;", false});
    }
    script.push_back({"begin", false});
    script.push_back({"  Budget := 300;", false});
    script.insert(script.end(), m_main.begin(), m_main.end());
    // What the script reached goes, then what the main block made, the last made first (freeing
    // one already freed with its owner is an error caught).
    for (bool made : {false, true})
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
            if (it->made == made)
                script.push_back({"  try " + it->name + ".Free; except end;", false});
    script.push_back({"end.", false});
    return script;
}

ScriptWriter::ScriptWriter(const pascal::ScriptApi &api, const std::function<bool(const QByteArray &)> &runs)
    : m_api(api)
{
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
    for (const ClassDecl &cls : api.classes()) {
        ClassInfo info;
        info.decl = &cls;
        QSet<QByteArray> seen;
        for (const ClassDecl *c = &cls; c; c = c->parent == c ? nullptr : c->parent) {
            for (auto it = c->members.rbegin(); it != c->members.rend(); ++it) {
                const MemberDecl &m = *it;
                const QByteArray key = (m.kind == MemberKind::Property ? "P" : "M") + m.key;
                if (seen.contains(key) || kLeftOut.contains(m.key))
                    continue;
                seen.insert(key);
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
                    if (m_handlerParams.contains(m.propType))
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

bool ScriptWriter::dropNaming(Script &script, const QByteArray &identifier)
{
    const QByteArray key = identifier.toUpper();
    const auto before = script.size();
    std::erase_if(script, [&](const Line &l) { return l.droppable && l.text.toUpper().contains(key); });
    return script.size() != before;
}

} // namespace qiv::fuzz
