#!/usr/bin/env python3
"""Finds every event handler of a control that Qt's own code calls without the guard around it.

A control's handlers (its std::function members named On..., where a script keeps its procedures)
raise when the handler fails. Raised inside a slot or a virtual that Qt calls in the middle of its
own work (an item view moving its current item, a combo box changing its index, a model asked for
its data), the error leaves through Qt's code and leaves its state half done; such a handler must
end in its handler, through qiv::ui::guarded. Read from the program's sources, comments left out
(tests/, bench/, fuzz/ and scripts/ are not the program):

  * a handler is a member declared as a std::function (or as a name given to one) whose name
    starts with On and a capital;
  * a function calls it unguarded when the call stands outside the arguments of guarded(...) and
    outside a try block that catches every std::exception, or
    when it calls, outside them, a function of its own class (of its own file, for one written
    in its class) or named with its class that does;
  * a call of a function of its own class follows that function and every override of it in a
    class derived from it, of whatever file (a virtual a subclass fills in elsewhere);
  * reported is every connect(...) whose lambda calls a handler unguarded, or whose slot (a member
    function of ours) does, every override of a virtual that Qt calls inside its own work
    (QT_CALLED below) that does, and every override of an event function or an event filter
    (event, eventFilter, mousePressEvent, closeEvent ...) that does: Qt's Gui and Widgets are built
    without exception tables, so an error that leaves through QApplication::notify runs none of
    the destructors of the frames it crosses.

Every event loop the program starts (the exec of a dialog, a menu, a drag or a QEventLoop) stands
after qiv::ui::refuseEventLoop (or eventLoopAllowed) in its function; one that does not is reported.

No event loop runs inside Qt's own work: a model filtering or asked for its data, a delegate, a
layout (LOOP_FREE below). Such a callback that calls a handler (guarded or not: the handler may show
a modal form) or starts a loop (exec, processEvents, ShowModal ...) holds a qiv::ui::QtWork scope
(or a canvas's PaintScope), which refuses every loop started inside it, before the call; one that
does not is reported.

  callout-check.py [root]        checks the sources under root (the checkout by default)
  callout-check.py --self-test   checks the fixtures in tests/callout-check: every line marked
                                 "// 应报" must be reported, no other
"""

import importlib.util
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location('write_check', os.path.join(HERE, 'write-check.py'))
write_check = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(write_check)
Source = write_check.Source

# Virtuals Qt calls from inside its models, views, delegates, editors and layouts.
QT_CALLED = {
    # models and proxies
    'data', 'setData', 'flags', 'headerData', 'canFetchMore', 'fetchMore', 'mimeData', 'dropMimeData',
    'rowCount', 'columnCount', 'index', 'parent', 'hasChildren',
    'filterAcceptsRow', 'filterAcceptsColumn', 'lessThan', 'operator<',
    # delegates
    'paint', 'sizeHint', 'createEditor', 'setEditorData', 'setModelData', 'updateEditorGeometry',
    'editorEvent', 'helpEvent', 'displayText', 'initStyleOption',
    # item views and headers
    'currentChanged', 'selectionChanged', 'dataChanged', 'rowsInserted', 'rowsAboutToBeRemoved',
    'closeEditor', 'commitData', 'edit', 'editorDestroyed', 'drawRow', 'drawBranches', 'scrollContentsBy',
    'updateGeometries', 'verticalScrollbarValueChanged', 'horizontalScrollbarValueChanged', 'moveCursor',
    'startDrag', 'paintSection', 'sectionSizeFromContents', 'paintCell', 'keyboardSearch', 'scrollTo',
    'indexAt', 'visualRect', 'visualRegionForSelection', 'setSelection',
    # dialogs, from their buttons and keys; showing and hiding, from Qt's show, hide and close
    'done', 'accept', 'reject', 'setVisible', 'focusNextPrevChild',
    # editors, buttons, bars, spin boxes, validators
    'validate', 'fixup', 'stepBy', 'stepEnabled', 'textFromValue', 'valueFromText', 'showPopup', 'hidePopup',
    'nextCheckState', 'checkStateSet', 'sliderChange', 'insertFromMimeData', 'canInsertFromMimeData',
    'createMimeDataFromSelection', 'tabSizeHint', 'minimumTabSizeHint', 'tabInserted', 'tabRemoved',
    'tabLayoutChange', 'highlightBlock', 'splitPath', 'pathFromIndex',
    # layouts
    'minimumSizeHint', 'heightForWidth',
}

# Event functions and filters: Qt's event delivery calls them from QApplication::notify.
EVENT_FUNCTION = re.compile(r'^(?:event|eventFilter|nativeEvent|\w+Event)$')

# Callbacks in the middle of Qt's work that no event loop may run inside: the model, the proxy or
# the view would go on with rows the loop's events changed under it.
LOOP_FREE = {
    'data', 'setData', 'flags', 'headerData', 'rowCount', 'columnCount', 'index', 'parent', 'hasChildren',
    'canFetchMore', 'fetchMore', 'mimeData', 'filterAcceptsRow', 'filterAcceptsColumn', 'lessThan', 'operator<',
    'paint', 'sizeHint', 'createEditor', 'setEditorData', 'setModelData', 'updateEditorGeometry', 'displayText',
    'initStyleOption', 'drawRow', 'drawBranches', 'paintSection', 'sectionSizeFromContents', 'paintCell',
    'visualRect', 'indexAt', 'validate', 'fixup', 'textFromValue', 'valueFromText', 'highlightBlock',
    'splitPath', 'pathFromIndex', 'minimumSizeHint', 'heightForWidth', 'tabSizeHint', 'minimumTabSizeHint',
}
# What starts an event loop.
LOOP_CALLS = {'exec', 'processEvents', 'ShowModal', 'ProcessMessages', 'HandleMessage', 'ShowMessage'}
# Every event loop the program starts (a dialog's, a menu's, a drag's, a loop's exec) passes the
# one check first, in its function: refuseEventLoop, or eventLoopAllowed where the caller decides.
LOOP_CHECK = re.compile(r'\b(?:refuseEventLoop|eventLoopAllowed)\s*\(')
EXEC_CALL = re.compile(r'([\w\]\)]+)\s*(?:\.|->)\s*exec\s*\(')
LOOP_ARGS = re.compile(r'^(?:QEventLoop|Qt)\s*::|[Pp]os\b|[Pp]os\(|mapToGlobal|QCursor|QPoint')
# Receivers whose exec runs SQL, not a loop.
SQL_RECEIVER = re.compile(r'(?i)(?:query|sql|connection|cursor|^q$|^db$|^m_db$)')
# Libraries below the windows (qiv_ui): no event loop of theirs.
BELOW_UI = ('platform/text/', 'platform/pascal/', 'platform/data/', 'platform/sheet/', 'platform/vcl/', 'platform/os/',
            'platform/report/', 'platform/mail/', 'mailengine/')
# The scopes that refuse every loop started inside them (a canvas's paint is one).
QT_WORK = re.compile(r'\b(?:QtWork|PaintScope)\b')

GUARD = re.compile(r'\bguarded\s*\(')
# A try block whose catch takes every error guards what it holds as guarded(...) does.
TRY = re.compile(r'\btry\s*\{')
CATCH_ALL = re.compile(r'\s*catch\s*\(\s*(?:\.\.\.|const\s+std\s*::\s*exception\b)')
CALL = re.compile(r'(?:(\w+)\s*::\s*)?(?<![\w~])(~?\w+)\s*\(')
CONNECT = re.compile(r'\bconnect\s*\(')
SLOT = re.compile(r'&\s*((?:\w+\s*::\s*)+)(\w+)(?!\s*\()')
CLASS_HEAD = re.compile(r'\b(?:class|struct)\s+(?:\w+_EXPORT\s+)?(\w+)\b([^;{()]*)\{')
BASE = re.compile(r'(?:public|protected|private)?\s*(?:virtual\s+)?(?:\w+\s*::\s*)*(\w+)\s*(?:<[^<>]*>)?\s*$')
FUNCTION_TYPE = re.compile(r'\bstd\s*::\s*function\s*<')
ALIAS = re.compile(r'\busing\s+(\w+)\s*=\s*std\s*::\s*function\s*<|\btypedef\s+std\s*::\s*function\s*<[^;]*?\b(\w+)\s*;')
KEYWORDS = {'if', 'for', 'while', 'switch', 'return', 'catch', 'sizeof', 'decltype', 'static_cast', 'const_cast',
            'dynamic_cast', 'reinterpret_cast', 'alignof', 'noexcept', 'throw', 'new', 'delete'}


def matching(code, open_at, opening, closing):
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == opening:
            depth += 1
        elif code[k] == closing:
            depth -= 1
            if depth == 0:
                return k
    return len(code)


def handler_names(sources):
    """The names of every member declared as a std::function or as a name given to one."""
    types = {'std::function'}
    for s in sources:
        for m in ALIAS.finditer(s.code):
            types.add(m.group(1) or m.group(2))
    names = set()
    declared = re.compile(r'\b([Oo]n[A-Z]\w*)\s*(?:;|=|\{)')
    for s in sources:
        for m in declared.finditer(s.code):
            # The declaration's type: what stands before the name in its statement.
            start = max(s.code.rfind(';', 0, m.start()), s.code.rfind('{', 0, m.start()),
                        s.code.rfind('}', 0, m.start()))
            head = s.code[start + 1:m.start()]
            if FUNCTION_TYPE.search(head) or any(re.search(r'\b%s\b' % re.escape(t), head) for t in types if t != 'std::function'):
                names.add(m.group(1))
    return names


class Unit:
    def __init__(self, source, start, end, name, qualified):
        self.source, self.start, self.end, self.name = source, start, end, name
        head = source.code[max(0, start - 200):start]
        if re.search(r'\boperator\s*<\s*\([^()]*\)[^(){};]*$', head):
            self.name, qualified = 'operator<', (qualified or '').rsplit('::', 1)[0] + '::operator<'
        parts = (qualified or '').split('::')
        self.owner = parts[-2] if len(parts) > 1 else None
        self.qualified = qualified or name
        self.fires = {}  # per rule: (position, what) of its first call the rule reports, or False


# The rules: an error leaving through Qt's code, an event loop inside Qt's work, an event loop
# started without the one check.
RAISE, LOOP, EXEC = 'raise', 'loop', 'exec'


class Checker:
    def __init__(self, root, files):
        self.sources = []
        for path in files:
            with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                self.sources.append(Source(path, f.read()))
        self.handlers = handler_names(self.sources)
        self.classes = {}  # class name: the bodies that define it
        self.bases = {}  # class name: the names of its direct bases
        self.units = []
        self.by_name = {}
        for s in self.sources:
            s.guards = [(m.end() - 1, matching(s.code, m.end() - 1, '(', ')')) for m in GUARD.finditer(s.code)]
            s.connects = [(m.end() - 1, matching(s.code, m.end() - 1, '(', ')')) for m in CONNECT.finditer(s.code)]
            for m in TRY.finditer(s.code):
                close = matching(s.code, m.end() - 1, '{', '}')
                if CATCH_ALL.match(s.code, close + 1):
                    s.guards.append((m.end() - 1, close))
            for start, end, name, qualified in s.units:
                if name:
                    u = Unit(s, start, end, name, qualified)
                    self.units.append(u)
                    self.by_name.setdefault(u.name, []).append(u)
            spans = []
            for m in CLASS_HEAD.finditer(s.code):
                close = matching(s.code, m.end() - 1, '{', '}')
                body = s.code[m.end() - 1:close]
                self.classes.setdefault(m.group(1), []).append(body)
                spans.append((m.end() - 1, close, m.group(1)))
                head = m.group(2).strip()
                if head.startswith(':'):
                    for part in head[1:].split(','):
                        base = BASE.search(part)
                        if base:
                            self.bases.setdefault(m.group(1), set()).add(base.group(1))
            # A function written in its class's body belongs to the innermost class around it.
            for u in self.units:
                if u.source is s and not u.owner:
                    around = [c for c in spans if c[0] < u.start < c[1]]
                    if around:
                        u.owner = max(around)[2]
                        u.qualified = '%s::%s' % (u.owner, u.name)
        self.derived = {}  # class name: every class derived from it, however far
        for name in self.bases:
            seen, todo = set(), [name]
            while todo:
                for b in self.bases.get(todo.pop(), ()):
                    if b not in seen:
                        seen.add(b)
                        todo.append(b)
            for b in seen:
                self.derived.setdefault(b, set()).add(name)

    @staticmethod
    def guarded(s, pos):
        return any(a < pos < b for a, b in s.guards)

    def callees(self, unit, name, qualifier):
        """Our functions a call of name from unit may reach: of its class, and the overrides of
        its subclasses when the call is virtual (not qualified)."""
        found = []
        below = self.derived.get(unit.owner, set()) if unit.owner and not qualifier else set()
        for u in self.by_name.get(name, []):
            if u is unit:
                continue
            if qualifier:
                if u.owner == qualifier:
                    found.append(u)
            elif unit.owner and u.owner == unit.owner:
                found.append(u)
            elif u.owner in below and self.overrides(u):
                found.append(u)
            elif u.source is unit.source and (not unit.owner or not u.owner):
                found.append(u)
        return found

    def first_call(self, s, start, end, unit, seen, rule):
        """The first call between start and end, direct or through our functions, that the rule
        reports: for RAISE a handler call no guard holds, for LOOP a handler call or a loop no
        QtWork scope before it in unit holds. (position, what) or None."""
        code = s.code
        # What a connect made here runs later, from its signal: it is reported on its own.
        later = [(a, b) for a, b in s.connects if start < a < end]
        for m in CALL.finditer(code, start, end):
            name = m.group(2)
            if name in KEYWORDS or any(a < m.start() < b for a, b in later):
                continue
            if rule == RAISE and self.guarded(s, m.start(2)):
                continue
            if rule == LOOP and QT_WORK.search(code, unit.start, m.start()):
                return None
            before = code[max(0, m.start() - 2):m.start()]
            member = before.endswith('.') or before.endswith('->')
            if name in self.handlers and not m.group(1):
                return m.start(2), name
            if rule == LOOP and name in LOOP_CALLS and (name != 'exec' or member):
                return m.start(2), name
            if member and not re.search(r'\bthis\s*->\s*$', code[max(0, m.start() - 8):m.start()]):
                # Another object's function: followed only when it is of this file.
                targets = [u for u in self.by_name.get(name, []) if u.source is s and u is not unit]
            else:
                targets = self.callees(unit, name, m.group(1))
            for t in targets:
                # A new object has no handler yet.
                if t.name == t.owner:
                    continue
                if self.fires(t, rule, seen):
                    return m.start(2), '%s（经 %s）' % (t.fires[rule][1], t.qualified)
        return None

    def fires(self, unit, rule=RAISE, seen=()):
        if rule not in unit.fires:
            if unit in seen:
                return False
            found = self.first_call(unit.source, unit.start, unit.end, unit, seen + (unit,), rule)
            unit.fires[rule] = found or False
        return unit.fires[rule]

    def overrides(self, unit):
        """Whether unit's class declares it with override."""
        declared = re.compile(r'\b%s\s*\((?:[^()]|\([^()]*\))*\)[^;{}=]*\boverride\b' % re.escape(unit.name))
        return any(declared.search(body) for body in self.classes.get(unit.owner, []))

    def check(self):
        reported = []
        for u in self.units:
            if not u.owner or not (u.name in QT_CALLED or u.name in LOOP_FREE or EVENT_FUNCTION.match(u.name)):
                continue
            if not self.overrides(u):
                continue
            if (u.name in QT_CALLED or EVENT_FUNCTION.match(u.name)) and self.fires(u, RAISE):
                reported.append((u.source, u.fires[RAISE][0], 'Qt 调用的 %s' % u.qualified, u.fires[RAISE][1], RAISE))
            if u.name in LOOP_FREE and self.fires(u, LOOP):
                reported.append((u.source, u.fires[LOOP][0], 'Qt 工作中调用的 %s' % u.qualified, u.fires[LOOP][1], LOOP))
        for s in self.sources:
            for m in CONNECT.finditer(s.code):
                open_at = m.end() - 1
                close = matching(s.code, open_at, '(', ')')
                unit = next((u for u in self.units if u.source is s and u.start < open_at < u.end), None)
                if unit is None:
                    continue
                for lam in re.finditer(r'\[[^\[\]]*\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\)\s*)?(?:mutable\s*)?(?:->\s*[\w:<>*& ]+)?\{', s.code[open_at:close]):
                    body = open_at + lam.end() - 1
                    found = self.first_call(s, body, matching(s.code, body, '{', '}'), unit, (unit,), RAISE)
                    if found:
                        reported.append((s, found[0], 'connect 的 lambda', found[1], RAISE))
                for slot in SLOT.finditer(s.code, open_at, close):
                    owner = re.sub(r'\s+', '', slot.group(1)).rstrip(':').split('::')[-1]
                    for t in self.by_name.get(slot.group(2), []):
                        if t.owner == owner and self.fires(t):
                            reported.append((s, slot.start(), 'connect 的槽 %s' % t.qualified, t.fires[RAISE][1], RAISE))
        for s in self.sources:
            if s.path.startswith(BELOW_UI):
                continue
            for m in EXEC_CALL.finditer(s.code):
                if SQL_RECEIVER.search(m.group(1)):
                    continue
                # A loop's exec takes nothing, its flags, a drag's actions or a menu's place; an
                # exec given anything else (an SQL statement, an editor's command) runs no loop.
                args = s.code[m.end():matching(s.code, m.end() - 1, '(', ')')].strip()
                if args and not LOOP_ARGS.search(args):
                    continue
                unit = next((u for u in self.units if u.source is s and u.start < m.start() < u.end), None)
                if unit is None or LOOP_CHECK.search(s.code, unit.start, m.start()):
                    continue
                # Our own exec (a window's run), followed where it is written.
                if any(u.source is s for u in self.by_name.get('exec', [])):
                    continue
                reported.append((s, m.start(), unit.qualified, 'exec', EXEC))
        unique = {}
        for r in reported:
            unique.setdefault((r[0].path, r[0].line(r[1])), r)
        return [unique[k] for k in sorted(unique)]


def describe(r):
    s, pos, where, what, rule = r
    if rule == EXEC:
        return '%s:%d: %s 没有先经过 qiv::ui::refuseEventLoop 就启动了事件循环（exec）。' % (s.path, s.line(pos), where)
    if rule == LOOP:
        return '%s:%d: %s 没有 qiv::ui::QtWork 就调用了 %s（其中可能启动事件循环）。' % (s.path, s.line(pos), where, what)
    return '%s:%d: %s 没有经过 qiv::ui::guarded 就调用了处理程序 %s。' % (s.path, s.line(pos), where, what)


def self_test(fixtures):
    checker = Checker(fixtures, write_check.source_files(fixtures))
    return write_check.check_marks(checker.sources, checker.check(), lambda r: (r[0].path, r[0].line(r[1])), describe)


def main(argv):
    root = os.path.dirname(HERE)
    if argv[1:] == ['--self-test']:
        if self_test(os.path.join(root, 'tests', 'callout-check')):
            print('回调检查的自检通过。')
            return 0
        return 1
    if argv[1:]:
        root = argv[1]
    reported = Checker(root, write_check.source_files(root)).check()
    for r in reported:
        print(describe(r))
    if reported:
        print('共 %d 处：错误可能穿过 Qt 自己的代码，或事件循环可能在 Qt 的工作中启动。' % len(reported))
        return 1
    print('Qt 自己的代码调用的每一个处理程序都经过 qiv::ui::guarded，每一个事件循环都先经过 qiv::ui::refuseEventLoop。')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
